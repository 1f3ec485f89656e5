#include "core/view/CRecovery.h"

#include "core/events/COrvFields.h"
#include "core/map/CMap.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/SettingsPath.h"
#include "core/text/StringList.h"
#include "core/view/CMapUndo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLockFile>
#include <QString>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <system_error>
#include <unordered_map>

namespace orv {

namespace {

// Version 2 gives every field a length, so that any bytes (a path holding a line break) come
// back; version 1 files, left by an older editor, still read.
// Version 3 adds what ties the placements to their event file's lines (each placement's
// serial, the lines the file held when read, the lines that read as no placement), so that a
// write after a restore changes the lines a write without the crash would have.
const std::string kSignature = "TiravoOrvRecovery 3";
const std::string kSignatureV2 = "TiravoOrvRecovery 2";
const std::string kSignatureV1 = "TiravoOrvRecovery 1";
const char *const kExtension = ".orvrec";

// The last line gets its CR LF too, so SplitCrLf yields no extra empty line at the end: "a" and an
// empty line become "a\r\n\r\n" and come back as two lines.
void AppendLines(std::string &Bytes, const TStringList &Lines) {
  for (int32_t I = 0; I < Lines.Count(); ++I) {
    Bytes += Lines.Get(I);
    Bytes += "\r\n";
  }
}

// Lines ended by CR LF, as AppendLines writes them.
std::vector<std::string> SplitCrLf(std::string_view Bytes) {
  std::vector<std::string> Lines;
  size_t Start = 0;
  while (Start < Bytes.size()) {
    const size_t End = Bytes.find("\r\n", Start);
    // A tail without CR LF still counts as a line.
    if (End == std::string_view::npos) {
      Lines.emplace_back(Bytes.substr(Start));
      break;
    }
    Lines.emplace_back(Bytes.substr(Start, End - Start));
    Start = End + 2;
  }
  return Lines;
}

// Each placement field by field, so that fields its command text leaves out come back as
// they were: one value a line (version 1), or each value as its length, ":", its bytes and a
// line end (version 2), so that a value may hold any byte.
std::vector<std::string> PlacementValues(const TOrvCreateCommandList &List) {
  std::vector<std::string> Values;
  for (int32_t I = 0; I < List.Count(); ++I) {
    const TOrvCreateCommand &C = *List.Items(I);
    for (const TOrvPlacementField &Field : PlacementFields()) {
      Values.push_back(Field.Get(C));
    }
    const TStringList *Items = C.EquipItemsOrNull();
    Values.push_back(Items ? std::to_string(Items->Count()) : "-1");
    for (int32_t K = 0; Items && K < Items->Count(); ++K) {
      Values.emplace_back(Items->Get(K));
    }
  }
  return Values;
}

std::string EncodePlacements(const TOrvCreateCommandList &List) {
  std::string Bytes;
  for (const std::string &Value : PlacementValues(List)) {
    Bytes += std::to_string(Value.size());
    Bytes += ':';
    Bytes += Value;
    Bytes += '\n';
  }
  return Bytes;
}

// The whole text must be a number that fits: "", "12x" and "+5" all fail. Value may already be
// overwritten on failure, as with "12x", so callers have to test the result first.
bool ToInt(std::string_view Text, int64_t &Value) {
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  return Error == std::errc() && End == Text.data() + Text.size();
}

bool DecodePlacement(const std::vector<std::string> &Lines, size_t &At, TOrvCreateCommand &C) {
  const std::vector<TOrvPlacementField> &Fields = PlacementFields();
  const size_t kFields = Fields.size() + 1; // and the equipment's count
  if (Lines.size() - At < kFields) {
    return false;
  }
  for (size_t K = 0; K < Fields.size(); ++K) {
    if (!Fields[K].Set(C, Lines[At + K])) {
      return false;
    }
  }
  int64_t Items = 0;
  if (!ToInt(Lines[At + Fields.size()], Items) || Items < -1 ||
      Items > int64_t(Lines.size() - At - kFields)) {
    return false;
  }
  At += kFields;
  if (Items < 0) {
    C.SetEquipItems(nullptr);
    return true;
  }
  TStringList &Equip = C.EquipItems();
  Equip.Clear();
  for (int64_t K = 0; K < Items; ++K) {
    Equip.Add(Lines[At++]);
  }
  return true;
}

// The values of version 2: each its length, ":", its bytes and "\n".
bool SplitValues(std::string_view Bytes, std::vector<std::string> &Values) {
  size_t At = 0;
  while (At < Bytes.size()) {
    const size_t Colon = Bytes.find(':', At);
    int64_t N = 0;
    if (Colon == std::string_view::npos || !ToInt(Bytes.substr(At, Colon - At), N) || N < 0 ||
        uint64_t(N) + 1 > Bytes.size() - Colon - 1 || Bytes[Colon + 1 + size_t(N)] != '\n') {
      return false;
    }
    Values.emplace_back(Bytes.substr(Colon + 1, size_t(N)));
    At = Colon + 1 + size_t(N) + 1;
  }
  return true;
}

bool DecodePlacements(std::string_view Bytes, bool Version1, TOrvCreateCommandList &List) {
  std::vector<std::string> Lines;
  if (Version1) {
    Lines = SplitCrLf(Bytes);
  } else if (!SplitValues(Bytes, Lines)) {
    return false;
  }
  List.Clear();
  size_t At = 0;
  while (At < Lines.size()) {
    if (!DecodePlacement(Lines, At, *List.Add())) {
      return false;
    }
  }
  return true;
}

void AppendValue(std::string &Bytes, std::string_view Value) {
  Bytes += std::to_string(Value.size());
  Bytes += ':';
  Bytes += Value;
  Bytes += '\n';
}

// The placements' ties to their event file: serials, the lines that read as none, and the
// lines the file held for each placement it knows.
// Serials are written as numbers of this file (1, 2, ... in the order met, 0 for none): an
// editor's serials mean nothing to the next one, and the same work writes the same bytes.
std::string EncodeLines(const TOrvCreateCommandList &List) {
  std::unordered_map<uint64_t, uint64_t> Numbers;
  const auto Number = [&](uint64_t Serial) {
    if (Serial == 0) {
      return uint64_t(0);
    }
    return Numbers.try_emplace(Serial, Numbers.size() + 1).first->second;
  };
  std::string Bytes;
  AppendValue(Bytes, std::to_string(List.Count()));
  for (int32_t I = 0; I < List.Count(); ++I) {
    AppendValue(Bytes, std::to_string(Number(List.Items(I)->Serial())));
  }
  AppendValue(Bytes, std::to_string(List.KeptLines().size()));
  for (const TOrvKeptLine &Kept : List.KeptLines()) {
    AppendValue(Bytes, Kept.SceneID);
    AppendValue(Bytes, std::to_string(Kept.Line));
    AppendValue(Bytes, Kept.Text);
    AppendValue(Bytes, Kept.Utf8 ? "1" : "0");
    AppendValue(Bytes, Kept.Message);
  }
  const TOrvEventSource *Source = List.Source().get();
  AppendValue(Bytes, Source ? "1" : "0");
  if (Source) {
    AppendValue(Bytes, PathToSettingsValue(Source->File));
    AppendValue(Bytes, Source->MapName);
    AppendValue(Bytes, std::to_string(Source->Placements.size()));
    for (const TOrvKnownPlacement &Known : Source->Placements) {
      AppendValue(Bytes, std::to_string(Number(Known.Serial)));
      AppendValue(Bytes, Known.SceneID);
      AppendValue(Bytes, std::to_string(Known.Lines.size()));
      for (const std::string &Line : Known.Lines) {
        AppendValue(Bytes, Line);
      }
    }
  }
  return Bytes;
}

// Reads the values EncodeLines wrote into List, whose placements DecodePlacements read. The
// serials are made anew (this editor gives out its own), the file's knowledge following them.
bool DecodeLines(std::string_view Bytes, TOrvCreateCommandList &List) {
  std::vector<std::string> V;
  if (!SplitValues(Bytes, V)) {
    return false;
  }
  size_t At = 0;
  const auto Next = [&](std::string &Value) {
    if (At >= V.size()) {
      return false;
    }
    Value = V[At++];
    return true;
  };
  const auto NextInt = [&](int64_t &Value, int64_t Least, int64_t Most) {
    std::string Text;
    return Next(Text) && ToInt(Text, Value) && Value >= Least && Value <= Most;
  };
  const int64_t Most = int64_t(V.size());
  int64_t Count = 0;
  if (!NextInt(Count, 0, Most) || Count != List.Count()) {
    return false;
  }
  std::unordered_map<uint64_t, uint64_t> Serials; // the file's number, this editor's serial
  const auto Renamed = [&](uint64_t Number) {
    if (Number == 0) {
      return uint64_t(0);
    }
    const auto [It, Added] = Serials.try_emplace(Number, 0);
    if (Added) {
      It->second = TOrvCreateCommand::NewSerial();
    }
    return It->second;
  };
  for (int32_t I = 0; I < List.Count(); ++I) {
    int64_t Serial = 0;
    if (!NextInt(Serial, 0, INT64_MAX)) {
      return false;
    }
    List.Items(I)->SetSerial(Renamed(uint64_t(Serial)));
  }
  int64_t Kept = 0;
  if (!NextInt(Kept, 0, Most)) {
    return false;
  }
  for (int64_t K = 0; K < Kept; ++K) {
    TOrvKeptLine Line;
    std::string Utf8;
    int64_t Number = 0;
    if (!Next(Line.SceneID) || !NextInt(Number, INT32_MIN, INT32_MAX) || !Next(Line.Text) ||
        !Next(Utf8) || !Next(Line.Message)) {
      return false;
    }
    Line.Line = int32_t(Number);
    Line.Utf8 = Utf8 == "1";
    List.AddKeptLine(std::move(Line));
  }
  int64_t HasSource = 0;
  if (!NextInt(HasSource, 0, 1)) {
    return false;
  }
  if (HasSource == 1) {
    auto Source = std::make_shared<TOrvEventSource>();
    std::string File;
    int64_t Known = 0;
    if (!Next(File) || !Next(Source->MapName) || !NextInt(Known, 0, Most)) {
      return false;
    }
    Source->File = File.empty() ? std::filesystem::path() : SettingsValueToPath(File);
    for (int64_t K = 0; K < Known; ++K) {
      TOrvKnownPlacement Placement;
      int64_t Serial = 0, Lines = 0;
      if (!NextInt(Serial, 0, INT64_MAX) || !Next(Placement.SceneID) || !NextInt(Lines, 0, Most)) {
        return false;
      }
      Placement.Serial = Renamed(uint64_t(Serial));
      for (int64_t L = 0; L < Lines; ++L) {
        std::string Line;
        if (!Next(Line)) {
          return false;
        }
        Placement.Lines.push_back(std::move(Line));
      }
      Source->Placements.push_back(std::move(Placement));
    }
    Source->Reindex();
    List.SetSource(std::move(Source));
  }
  return At == V.size();
}

// Reads "Key=value\n" at At.
bool ReadField(std::string_view Bytes, size_t &At, std::string_view Key, std::string &Value) {
  const size_t End = Bytes.find('\n', At);
  if (End == std::string_view::npos) {
    return false;
  }
  const std::string_view Line = Bytes.substr(At, End - At);
  if (Line.size() <= Key.size() || Line.substr(0, Key.size()) != Key || Line[Key.size()] != '=') {
    return false;
  }
  Value.assign(Line.substr(Key.size() + 1));
  At = End + 1;
  return true;
}

// Reads "Key=n\n" followed by n bytes and "\n".
bool ReadBlock(std::string_view Bytes, size_t &At, std::string_view Key, std::string &Value) {
  std::string Size;
  int64_t N = 0;
  if (!ReadField(Bytes, At, Key, Size) || !ToInt(Size, N) || N < 0 ||
      uint64_t(N) + 1 > Bytes.size() - At || Bytes[At + size_t(N)] != '\n') {
    return false;
  }
  Value.assign(Bytes.substr(At, size_t(N)));
  At += size_t(N) + 1;
  return true;
}

// Binary mode keeps CR LF pairs and byte counts intact. A file that cannot be opened gives an
// empty string, which Decode rejects for its missing signature.
std::string ReadAll(const std::filesystem::path &File) {
  std::ifstream In(File, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

// The lock shares the stem of the recovery file but not its extension, so Orphans passes over lock
// files while listing the folder.
std::filesystem::path LockPath(const std::filesystem::path &File) {
  std::filesystem::path Lock = File;
  Lock.replace_extension(".lock");
  return Lock;
}

QString LockName(const std::filesystem::path &File) { return PathToQString(LockPath(File)); }

// The lock of File, taken when its owner is gone: a lock that can be taken belongs to an
// editor that no longer runs (or to none).
std::unique_ptr<QLockFile> TakeIfGone(const std::filesystem::path &File) {
  auto Lock = std::make_unique<QLockFile>(LockName(File));
  Lock->setStaleLockTime(0);
  if (!Lock->tryLock(0)) {
    return nullptr;
  }
  return Lock;
}

// The editor's id of a file of the folder ("<pid>-<ms>"), with the kind that follows it.
std::string IdOf(const std::filesystem::path &File, std::string_view Suffix) {
  const std::string Name = File.filename().string();
  if (Name.size() <= Suffix.size() ||
      Name.compare(Name.size() - Suffix.size(), Suffix.size(), Suffix) != 0) {
    return {};
  }
  return Name.substr(0, Name.size() - Suffix.size());
}

void OwnerOnly(const std::filesystem::path &Path, std::filesystem::perms Perms) {
  std::error_code Error;
  std::filesystem::permissions(Path, Perms, std::filesystem::perm_options::replace, Error);
}

} // namespace

std::string MapFileBytes(const TSRCMapData &Map) {
  TStringList Lines;
  Map.SaveToLines(Lines, Map.UsedLayerCount());
  std::string Bytes;
  AppendLines(Bytes, Lines);
  return Bytes;
}

// The view reads from a path, so the bytes take a detour through Scratch, which is removed whether
// the load succeeds or throws. The removal reports into an error code, so it cannot replace the
// exception being passed on.
void LoadRecoveredMap(TSRCMapUndoList &View, const std::string &MapBytes,
                      const std::filesystem::path &Scratch, bool Unsaved) {
  std::error_code Made;
  std::filesystem::create_directories(Scratch.parent_path(), Made);
  WriteFileAtomically(Scratch, MapBytes);
  try {
    View.LoadFromFile(Scratch);
  } catch (...) {
    std::error_code Error;
    std::filesystem::remove(Scratch, Error);
    throw;
  }
  std::error_code Error;
  std::filesystem::remove(Scratch, Error);
  if (Unsaved) {
    View.MarkUnsaved();
  }
}

namespace {

void AppendBlock(std::string &Bytes, std::string_view Key, std::string_view Value) {
  Bytes += Key;
  Bytes += '=';
  Bytes += std::to_string(Value.size());
  Bytes += '\n';
  Bytes += Value;
  Bytes += '\n';
}

} // namespace

std::string TRecoveryStore::Encode(const TRecoveryWork &Work) {
  std::string Bytes = kSignature + "\n";
  AppendBlock(Bytes, "MapFile", PathToSettingsValue(Work.MapFile));
  AppendBlock(Bytes, "EventFile", PathToSettingsValue(Work.EventFile));
  Bytes += "Time=" + std::to_string(Work.Time) + "\n";
  Bytes += std::string("MapChanged=") + (Work.MapChanged ? "1" : "0") + "\n";
  Bytes += std::string("UnitsChanged=") + (Work.UnitsChanged ? "1" : "0") + "\n";
  AppendBlock(Bytes, "Map", Work.MapBytes);
  AppendBlock(Bytes, "Units", EncodePlacements(Work.Placements));
  AppendBlock(Bytes, "Lines", EncodeLines(Work.Placements));
  return Bytes;
}

bool TRecoveryStore::Decode(std::string_view Bytes, TRecoveryWork &Work) {
  const bool Version1 = Bytes.substr(0, kSignatureV1.size() + 1) == kSignatureV1 + "\n";
  const bool Version2 = Bytes.substr(0, kSignatureV2.size() + 1) == kSignatureV2 + "\n";
  if (!Version1 && !Version2 && Bytes.substr(0, kSignature.size() + 1) != kSignature + "\n") {
    return false;
  }
  size_t At = kSignature.size() + 1;
  std::string MapFile, EventFile, Time, MapChanged, UnitsChanged, MapBytes, Units;
  int64_t Seconds = 0;
  const auto ReadPath = Version1 ? ReadField : ReadBlock;
  if (!ReadPath(Bytes, At, "MapFile", MapFile) || !ReadPath(Bytes, At, "EventFile", EventFile) ||
      !ReadField(Bytes, At, "Time", Time) || !ToInt(Time, Seconds) ||
      !ReadField(Bytes, At, "MapChanged", MapChanged) ||
      !ReadField(Bytes, At, "UnitsChanged", UnitsChanged) ||
      !ReadBlock(Bytes, At, "Map", MapBytes) || !ReadBlock(Bytes, At, "Units", Units) ||
      !DecodePlacements(Units, Version1, Work.Placements)) {
    return false;
  }
  std::string Lines;
  if (!Version1 && !Version2 &&
      (!ReadBlock(Bytes, At, "Lines", Lines) || !DecodeLines(Lines, Work.Placements))) {
    return false;
  }
  Work.MapFile = MapFile.empty() ? std::filesystem::path() : SettingsValueToPath(MapFile);
  Work.EventFile = EventFile.empty() ? std::filesystem::path() : SettingsValueToPath(EventFile);
  Work.Time = Seconds;
  Work.MapChanged = MapChanged == "1";
  Work.UnitsChanged = UnitsChanged == "1";
  Work.MapBytes = std::move(MapBytes);
  return true;
}

TRecoveryStore::TRecoveryStore(std::filesystem::path Folder) : FFolder(std::move(Folder)) {
  // The time keeps the name apart from a file left by an earlier process that had the same id.
  // Nothing is created on disk until Write.
  const std::string Name = std::to_string(QCoreApplication::applicationPid()) + "-" +
                           std::to_string(QDateTime::currentMSecsSinceEpoch());
  FOwnFile = FFolder / (Name + kExtension);
}

TRecoveryStore::~TRecoveryStore() = default;

void TRecoveryStore::TakeLock() {
  if (FLock) {
    return;
  }
  std::error_code Error;
  std::filesystem::create_directories(FFolder, Error);
  if (Error) {
    throw EFCreateError(FFolder, Error);
  }
  // Also a folder an older editor made readable to everyone.
  OwnerOnly(FFolder, std::filesystem::perms::owner_all);
  // The lock tells a later editor that this file's owner still runs.
  FLock = std::make_unique<QLockFile>(LockName(FOwnFile));
  FLock->setStaleLockTime(0);
  if (!FLock->tryLock(0)) {
    FLock.reset();
    throw EFCreateError(FOwnFile, std::make_error_code(std::errc::device_or_resource_busy));
  }
}

void TRecoveryStore::Write(const TRecoveryWork &Work) {
  TakeLock();
  WriteFileAtomically(FOwnFile, Encode(Work));
  // Later writes keep the mode of the file they replace.
  OwnerOnly(FOwnFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

void TRecoveryStore::Remove() {
  std::error_code Error;
  // Deleted while the lock is still held; unlocking first would let another editor pick the file
  // up as an orphan. A later Write takes a new lock.
  std::filesystem::remove(FOwnFile, Error);
  if (FLock) {
    FLock->unlock();
    FLock.reset();
  }
}

void TRecoveryStore::RemoveLeftovers() const {
  const std::string OwnId = IdOf(FOwnFile, kExtension);
  std::vector<std::filesystem::path> Entries;
  std::error_code Error;
  for (std::filesystem::directory_iterator It(FFolder, Error), End; !Error && It != End;
       It.increment(Error)) {
    Entries.push_back(It->path());
  }
  for (const std::filesystem::path &Entry : Entries) {
    // A restore writes "<id>.restoring.map" and reads it back; a crash between leaves it.
    std::string Id = IdOf(Entry, ".restoring.map");
    const bool Scratch = !Id.empty();
    if (!Scratch) {
      Id = IdOf(Entry, ".lock");
    }
    if (Id.empty() || Id == OwnId) {
      continue;
    }
    const std::filesystem::path Work = FFolder / (Id + kExtension);
    if (!Scratch && std::filesystem::exists(Work, Error)) {
      continue; // the lock of a file that may be offered
    }
    // Taking the lock tells that its owner is gone; letting it go removes a lone lock.
    if (auto Lock = TakeIfGone(Work)) {
      if (Scratch) {
        std::filesystem::remove(Entry, Error);
      }
      Lock->unlock();
    }
  }
}

std::vector<std::unique_ptr<TRecoveryWork>> TRecoveryStore::Orphans() const {
  RemoveLeftovers();
  std::vector<std::unique_ptr<TRecoveryWork>> Found;
  std::error_code Error;
  for (std::filesystem::directory_iterator It(FFolder, Error), End; !Error && It != End;
       It.increment(Error)) {
    const std::filesystem::path File = It->path();
    if (File.extension() != kExtension || File == FOwnFile) {
      continue;
    }
    std::unique_ptr<QLockFile> Lock = TakeIfGone(File);
    if (!Lock) {
      continue; // its editor runs, or another editor has claimed it
    }
    auto Work = std::make_unique<TRecoveryWork>();
    if (Decode(ReadAll(File), *Work)) {
      Work->File = File;
      Work->Claim = std::move(Lock);
      Found.push_back(std::move(Work));
    }
  }
  std::sort(Found.begin(), Found.end(),
            [](const auto &A, const auto &B) { return A->Time > B->Time; });
  return Found;
}

// Meant for the File of an entry from Orphans. The error codes are ignored, so a file that is
// already gone is no failure.
void TRecoveryStore::Discard(const std::filesystem::path &File) {
  std::error_code Error;
  std::filesystem::remove(File, Error);
  std::filesystem::remove(LockPath(File), Error);
}

} // namespace orv
