/*
 * Remembers which event file goes with which map, and searches a folder for candidates. Both paths
 * of a pair go through Normal before they are stored, and lookups normalise the map path they are
 * given, so relative and absolute spellings of one path match. The pairs stay ordered from most to
 * least recent, and the numbers of the settings keys carry that order through WriteTo and
 * ReadFrom. The folder search uses none of these pairs; it asks TOrvEventPrinter about each ".eve"
 * file instead.
 */
#include "core/events/COrvEventFiles.h"

#include "core/events/COrvPrintEvent.h"
#include "core/text/IniFile.h"

#include <algorithm>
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
                                                     const std::filesystem::path &MapFile) {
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
    try {
      if (Printer.FileHoldsRoutines(It->path())) {
        Found.push_back(It->path());
      }
    } catch (const std::exception &) {
      // An unreadable file holds nothing this map can use.
    }
  }
  // Directory iteration has no defined order, so sorting makes the result repeatable.
  std::sort(Found.begin(), Found.end());
  return Found;
}

} // namespace orv
