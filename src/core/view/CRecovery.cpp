#include "core/view/CRecovery.h"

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

namespace orv {

namespace {

const std::string kSignature = "TiravoOrvRecovery 1";
const char *const kExtension = ".orvrec";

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
    if (End == std::string_view::npos) {
      Lines.emplace_back(Bytes.substr(Start));
      break;
    }
    Lines.emplace_back(Bytes.substr(Start, End - Start));
    Start = End + 2;
  }
  return Lines;
}

// Each placement field by field, one line each, so that fields its command text leaves out
// come back as they were.
std::string EncodePlacements(const TOrvCreateCommandList &List) {
  TStringList Lines;
  for (int32_t I = 0; I < List.Count(); ++I) {
    const TOrvCreateCommand &C = *List.Items(I);
    for (int32_t Value : {int32_t(C.Command()), C.X(), C.Y(), int32_t(C.Camp()), int32_t(C.Anime()),
                          int32_t(C.Overcrowd())}) {
      Lines.Add(std::to_string(Value));
    }
    for (const std::string *Text : {&C.SceneID(), &C.Pilot(), &C.UnitName(), &C.UnitID(), &C.Rank(),
                                    &C.Level(), &C.BossRank()}) {
      Lines.Add(*Text);
    }
    const TStringList *Items = C.EquipItemsOrNull();
    Lines.Add(Items ? std::to_string(Items->Count()) : "-1");
    for (int32_t K = 0; Items && K < Items->Count(); ++K) {
      Lines.Add(Items->Get(K));
    }
  }
  std::string Bytes;
  AppendLines(Bytes, Lines);
  return Bytes;
}

bool ToInt(std::string_view Text, int64_t &Value) {
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  return Error == std::errc() && End == Text.data() + Text.size();
}

bool DecodePlacement(const std::vector<std::string> &Lines, size_t &At, TOrvCreateCommand &C) {
  constexpr size_t kFields = 14;
  if (Lines.size() - At < kFields) {
    return false;
  }
  int64_t N[6] = {};
  for (size_t K = 0; K < 6; ++K) {
    if (!ToInt(Lines[At + K], N[K])) {
      return false;
    }
  }
  if (N[0] < ocCreate || N[0] > ocOrganize || N[3] < ocpFriend || N[3] > ocpNeutral ||
      N[4] < oaoNoting || N[4] > oaoNoReload || N[1] != int32_t(N[1]) || N[2] != int32_t(N[2])) {
    return false;
  }
  C.SetCommand(TOrvCommand(N[0]));
  C.SetX(int32_t(N[1]));
  C.SetY(int32_t(N[2]));
  C.SetCamp(TOrvCamp(N[3]));
  C.SetAnime(TOrvAnimeOption(N[4]));
  C.SetOvercrowd(N[5] != 0);
  C.SetSceneID(Lines[At + 6]);
  C.SetPilot(Lines[At + 7]);
  C.SetUnitName(Lines[At + 8]);
  C.SetUnitID(Lines[At + 9]);
  C.SetRank(Lines[At + 10]);
  C.SetLevel(Lines[At + 11]);
  C.SetBossRank(Lines[At + 12]);
  int64_t Items = 0;
  if (!ToInt(Lines[At + 13], Items) || Items < -1 || Items > int64_t(Lines.size() - At - kFields)) {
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

bool DecodePlacements(std::string_view Bytes, TOrvCreateCommandList &List) {
  const std::vector<std::string> Lines = SplitCrLf(Bytes);
  List.Clear();
  size_t At = 0;
  while (At < Lines.size()) {
    if (!DecodePlacement(Lines, At, *List.Add())) {
      return false;
    }
  }
  return true;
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

std::string ReadAll(const std::filesystem::path &File) {
  std::ifstream In(File, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

std::filesystem::path LockPath(const std::filesystem::path &File) {
  std::filesystem::path Lock = File;
  Lock.replace_extension(".lock");
  return Lock;
}

QString LockName(const std::filesystem::path &File) { return PathToQString(LockPath(File)); }

} // namespace

std::string MapFileBytes(const TSRCMapData &Map) {
  TStringList Lines;
  Map.SaveToLines(Lines, Map.UsedLayerCount());
  std::string Bytes;
  AppendLines(Bytes, Lines);
  return Bytes;
}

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

std::string TRecoveryStore::Encode(const TRecoveryWork &Work) {
  const std::string Units = EncodePlacements(Work.Placements);
  std::string Bytes = kSignature + "\n";
  Bytes += "MapFile=" + PathToSettingsValue(Work.MapFile) + "\n";
  Bytes += "EventFile=" + PathToSettingsValue(Work.EventFile) + "\n";
  Bytes += "Time=" + std::to_string(Work.Time) + "\n";
  Bytes += std::string("MapChanged=") + (Work.MapChanged ? "1" : "0") + "\n";
  Bytes += std::string("UnitsChanged=") + (Work.UnitsChanged ? "1" : "0") + "\n";
  Bytes += "Map=" + std::to_string(Work.MapBytes.size()) + "\n" + Work.MapBytes + "\n";
  Bytes += "Units=" + std::to_string(Units.size()) + "\n" + Units + "\n";
  return Bytes;
}

bool TRecoveryStore::Decode(std::string_view Bytes, TRecoveryWork &Work) {
  if (Bytes.substr(0, kSignature.size() + 1) != kSignature + "\n") {
    return false;
  }
  size_t At = kSignature.size() + 1;
  std::string MapFile, EventFile, Time, MapChanged, UnitsChanged, MapBytes, Units;
  int64_t Seconds = 0;
  if (!ReadField(Bytes, At, "MapFile", MapFile) || !ReadField(Bytes, At, "EventFile", EventFile) ||
      !ReadField(Bytes, At, "Time", Time) || !ToInt(Time, Seconds) ||
      !ReadField(Bytes, At, "MapChanged", MapChanged) ||
      !ReadField(Bytes, At, "UnitsChanged", UnitsChanged) ||
      !ReadBlock(Bytes, At, "Map", MapBytes) || !ReadBlock(Bytes, At, "Units", Units) ||
      !DecodePlacements(Units, Work.Placements)) {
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
}

void TRecoveryStore::Remove() {
  std::error_code Error;
  std::filesystem::remove(FOwnFile, Error);
  if (FLock) {
    FLock->unlock();
    FLock.reset();
  }
}

std::vector<std::unique_ptr<TRecoveryWork>> TRecoveryStore::Orphans() const {
  std::vector<std::unique_ptr<TRecoveryWork>> Found;
  std::error_code Error;
  for (std::filesystem::directory_iterator It(FFolder, Error), End; !Error && It != End;
       It.increment(Error)) {
    const std::filesystem::path File = It->path();
    if (File.extension() != kExtension || File == FOwnFile) {
      continue;
    }
    // A lock that can be taken belongs to an editor that is gone.
    QLockFile Lock(LockName(File));
    Lock.setStaleLockTime(0);
    if (!Lock.tryLock(0)) {
      continue;
    }
    Lock.unlock();
    auto Work = std::make_unique<TRecoveryWork>();
    if (Decode(ReadAll(File), *Work)) {
      Work->File = File;
      Found.push_back(std::move(Work));
    }
  }
  std::sort(Found.begin(), Found.end(),
            [](const auto &A, const auto &B) { return A->Time > B->Time; });
  return Found;
}

void TRecoveryStore::Discard(const std::filesystem::path &File) {
  std::error_code Error;
  std::filesystem::remove(File, Error);
  std::filesystem::remove(LockPath(File), Error);
}

} // namespace orv
