#include "core/events/COrvEventFiles.h"

#include "core/events/COrvPrintEvent.h"
#include "core/text/IniFile.h"
#include "core/text/StringList.h"
#include "core/text/TextEncoding.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace orv {

namespace {

const char *const kSection = "EventFiles";

// Works on the text of the path, so symbolic links are not resolved and two links to one file stay
// different. If the absolute path cannot be had, the path is normalised as given.
std::filesystem::path Normal(const std::filesystem::path &Path) {
  std::error_code Error;
  const std::filesystem::path Absolute = std::filesystem::absolute(Path, Error);
  return (Error ? Path : Absolute).lexically_normal();
}

bool IsEventFile(const std::filesystem::path &Path) {
  std::string Ext = Path.extension().string();
  std::transform(Ext.begin(), Ext.end(), Ext.begin(),
                 [](char C) { return C >= 'A' && C <= 'Z' ? char(C - 'A' + 'a') : C; });
  return Ext == ".eve";
}

// How much of a file one step of the search holds, and how much of one line: a routine's
// label is short, so a longer line is kept to its start.
constexpr size_t kSearchPiece = size_t(1) << 20;
constexpr size_t kKeptLineStart = 4096;

enum class TMayHold { No, Yes, Unknown };

// Whether a file may hold the map's routines, read a piece at a time. Each line is looked at
// as Shift-JIS and, when it is UTF-8, as its Shift-JIS form too, so nothing a load would find
// is missed; a file that looks like UTF-16 (a NUL byte) is left to the full read.
TMayHold MayHoldRoutines(const TOrvEventPrinter &Printer, const std::filesystem::path &File) {
  std::ifstream In(File, std::ios::binary);
  if (!In) {
    return TMayHold::Unknown; // the full read says why
  }
  std::string Piece(kSearchPiece, '\0');
  std::string Line;
  bool LineCut = false;
  bool First = true;
  TStringList Lines;
  const auto EndLine = [&] {
    Lines.Add(Line);
    if (IsUtf8Text(Line)) {
      Lines.Add(Utf8ToSjis(Line));
    }
    Line.clear();
    LineCut = false;
  };
  for (;;) {
    In.read(Piece.data(), std::streamsize(Piece.size()));
    const size_t Got = size_t(In.gcount());
    if (Got == 0) {
      break;
    }
    std::string_view Bytes(Piece.data(), Got);
    if (First && Bytes.starts_with("\xEF\xBB\xBF")) {
      Bytes.remove_prefix(3);
    }
    First = false;
    if (Bytes.find('\0') != std::string_view::npos) {
      return TMayHold::Unknown;
    }
    Lines.Clear();
    size_t Start = 0;
    for (size_t I = 0; I < Bytes.size(); ++I) {
      if (Bytes[I] != '\r' && Bytes[I] != '\n') {
        continue;
      }
      if (!LineCut) {
        Line.append(Bytes.substr(Start, std::min(I - Start, kKeptLineStart - Line.size())));
      }
      // A CR LF split between two pieces makes an empty line here, which holds no label.
      EndLine();
      Start = I + 1;
    }
    if (!LineCut) {
      Line.append(
          Bytes.substr(Start, std::min(Bytes.size() - Start, kKeptLineStart - Line.size())));
      LineCut = Line.size() >= kKeptLineStart;
    }
    if (Printer.HoldsRoutines(Lines)) {
      return TMayHold::Yes;
    }
  }
  Lines.Clear();
  EndLine();
  return Printer.HoldsRoutines(Lines) ? TMayHold::Yes : TMayHold::No;
}

} // namespace

void TOrvEventFileMemory::ReadFrom(const TIniFile &File) {
  FPairs.clear();
  for (int32_t I = 1; I <= kCapacity; ++I) {
    const std::string N = std::to_string(I);
    const std::filesystem::path Map = File.ReadPath(kSection, "Map" + N, {});
    const std::filesystem::path Event = File.ReadPath(kSection, "Event" + N, {});
    // A half-filled or missing number is skipped without ending the loop. For a map listed twice
    // the lower number wins, being the more recent.
    if (!Map.empty() && !Event.empty() && EventFileOf(Map).empty()) {
      FPairs.push_back({Normal(Map), Normal(Event)});
    }
  }
}

void TOrvEventFileMemory::WriteTo(TIniFile &File) const {
  // Without this, a shorter list would leave the higher numbers of an earlier write behind.
  File.EraseSection(kSection);
  for (size_t I = 0; I < FPairs.size(); ++I) {
    const std::string N = std::to_string(I + 1);
    File.WritePath(kSection, "Map" + N, FPairs[I].Map);
    File.WritePath(kSection, "Event" + N, FPairs[I].Event);
  }
}

std::filesystem::path TOrvEventFileMemory::EventFileOf(const std::filesystem::path &MapFile) const {
  const std::filesystem::path Map = Normal(MapFile);
  for (const TPair &P : FPairs) {
    if (P.Map == Map) {
      return P.Event;
    }
  }
  return {};
}

void TOrvEventFileMemory::Remember(const std::filesystem::path &MapFile,
                                   const std::filesystem::path &EventFile) {
  // Dropping the old pair first keeps one pair per map; the resize below then cuts the least
  // recent.
  Forget(MapFile);
  FPairs.insert(FPairs.begin(), TPair{Normal(MapFile), Normal(EventFile)});
  if (FPairs.size() > static_cast<size_t>(kCapacity)) {
    FPairs.resize(static_cast<size_t>(kCapacity));
  }
}

void TOrvEventFileMemory::Forget(const std::filesystem::path &MapFile) {
  const std::filesystem::path Map = Normal(MapFile);
  std::erase_if(FPairs, [&Map](const TPair &P) { return P.Map == Map; });
}

std::vector<std::filesystem::path> FindMapEventFiles(const std::filesystem::path &Folder,
                                                     const std::filesystem::path &MapFile,
                                                     std::vector<std::filesystem::path> *Skipped) {
  std::vector<std::filesystem::path> Found;
  std::error_code Error;
  std::filesystem::recursive_directory_iterator It(
      Folder, std::filesystem::directory_options::skip_permission_denied, Error);
  if (Error) {
    return Found;
  }
  TOrvEventPrinter Printer;
  try {
    Printer.SetMapName(MapFile);
  } catch (const std::exception &) {
    return Found; // a name no routine can carry
  }
  for (; It != std::filesystem::recursive_directory_iterator(); It.increment(Error)) {
    if (Error) {
      break;
    }
    std::error_code Kind;
    if (!It->is_regular_file(Kind) || !IsEventFile(It->path())) {
      continue;
    }
    const uintmax_t Size = It->file_size(Kind);
    if (!Kind && Size > kMaxSearchedEventFile) {
      if (Skipped) {
        Skipped->push_back(It->path());
      }
      continue;
    }
    try {
      const TMayHold May = MayHoldRoutines(Printer, It->path());
      // The whole file decides, read as a load reads it (a UTF-8 file as a whole).
      if (May != TMayHold::No && Printer.FileHoldsRoutines(It->path())) {
        Found.push_back(It->path());
      }
    } catch (const std::exception &) {
      // An unreadable file holds nothing this map can use.
    }
  }
  std::sort(Found.begin(), Found.end());
  if (Skipped) {
    std::sort(Skipped->begin(), Skipped->end());
  }
  return Found;
}

} // namespace orv
