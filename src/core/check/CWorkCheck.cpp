#include "core/check/CWorkCheck.h"

#include "core/events/COrv.h"
#include "core/platform/Cp932.h"
#include "core/platform/SrcPath.h"
#include "core/text/StringUnitLight.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <tuple>

namespace orv {

namespace fs = std::filesystem;

namespace {

bool SameFile(const fs::path &A, const fs::path &B) {
  if (A.empty() || B.empty())
    return false;
  std::error_code ec;
  const bool same = fs::equivalent(A, B, ec);
  return ec ? A.lexically_normal() == B.lexically_normal() : same;
}

// Whether a file is File, asked of the disk once for each run of problems of one file: an
// event file of countless problems is not looked up on disk for each of them.
class TSameFileAs {
public:
  explicit TSameFileAs(const fs::path &File) : FFile(File) {}
  bool operator()(const fs::path &Other) {
    if (!FAsked || Other.native() != FLast.native()) {
      FLast = Other;
      FSame = SameFile(Other, FFile);
      FAsked = true;
    }
    return FSame;
  }

private:
  const fs::path &FFile;
  fs::path FLast;
  bool FSame = false;
  bool FAsked = false;
};

// Problems the open work gives again from memory: those of its map's cells and of the
// placements of its event file.
bool ReplacedByWork(const TScenarioProblem &P, const std::string &MapKey, TSameFileAs &MapFile,
                    TSameFileAs &EventFile) {
  if (MapKey.empty() || FoldTextJ(P.MapName) != MapKey)
    return false;
  switch (P.Kind) {
  case pkTerrain:
  case pkChip:
    return MapFile(P.File);
  case pkUndefinedName:
  case pkOutsideMap:
  case pkSameCell:
    return EventFile(P.File);
  default:
    return false;
  }
}

} // namespace
// The placements in hand stand on no line; where the event file holds the same placement with
// the same problem, the problem names that file's line.
// Looked up by cell and message, so that an event file of countless faulty placements is not
// searched through once for each of them.
void TWorkCheck::NameLines(std::vector<TScenarioProblem> &Problems, size_t From) const {
  if (From >= Problems.size())
    return;
  using TKey = std::tuple<int32_t, int32_t, std::string_view>;
  std::multimap<TKey, const TScenarioProblem *> onDisk;
  for (const TScenarioProblem &d : FOnDisk)
    if (d.Line > 0)
      onDisk.emplace(TKey{d.X, d.Y, d.Message}, &d);
  // The problems in hand stand in a file or two: one look on disk for each pair.
  const fs::path *lastDisk = nullptr;
  const fs::path *lastHand = nullptr;
  bool lastSame = false;
  const auto same = [&](const fs::path &Disk, const fs::path &Hand) {
    if (!lastDisk || Disk.native() != lastDisk->native() || Hand.native() != lastHand->native()) {
      lastDisk = &Disk;
      lastHand = &Hand;
      lastSame = SameFile(Disk, Hand);
    }
    return lastSame;
  };
  for (size_t i = From; i < Problems.size(); ++i) {
    TScenarioProblem &p = Problems[i];
    const auto [first, last] = onDisk.equal_range(TKey{p.X, p.Y, p.Message});
    for (auto at = first; at != last; ++at) {
      const TScenarioProblem &d = *at->second;
      if (d.Kind == p.Kind && d.SceneID == p.SceneID && same(d.File, p.File)) {
        p.Line = d.Line;
        p.Text = d.Text;
        break;
      }
    }
  }
}

TWorkCheck::TWorkCheck() = default;
TWorkCheck::~TWorkCheck() = default;

void TWorkCheck::SetFolders(const fs::path &GameDir, const fs::path &SRCDir) {
  if (GameDir == FGameDir && SRCDir == FSRCDir && FScenario)
    return;
  FGameDir = GameDir;
  FSRCDir = SRCDir;
  FLoaded = false;
}

void TWorkCheck::Load() {
  FScenario = std::make_unique<TScenarioCheck>();
  FScenario->Module().SetOnLoadError([](const fs::path &, const std::string &) {});
  FScenario->Load(FGameDir, FSRCDir);
  FOnDisk = FScenario->Problems();
  FChips = std::make_unique<TChipCheck>(FScenario->Module().Chips());
  FLoaded = true;
}

std::vector<TScenarioProblem> TWorkCheck::Check(const TSRCMapData &Map, const fs::path &MapFile,
                                                const TOrvCreateCommandList &Placements,
                                                const fs::path &EventFile) {
  static const std::string kNoEventFile =
      Sjis(u8"配置はありますが、まだどのイベントファイルにも書かれていません");
  if (!FLoaded)
    Load();
  const std::string mapName =
      MapFile.empty() ? std::string() : PathToSjisForDisplay(MapFile.stem());
  const std::string mapKey = FoldTextJ(mapName);
  std::vector<TScenarioProblem> problems;
  TSameFileAs isMapFile(MapFile);
  TSameFileAs isEventFile(EventFile);
  // A file lists only its first problems: those on disk past them are only counted here, and
  // the count joins the file's own once the problems in hand are added.
  const fs::path *file = nullptr;
  size_t ofFile = 0;
  size_t more = 0;
  for (const TScenarioProblem &p : FOnDisk) {
    if (ReplacedByWork(p, mapKey, isMapFile, isEventFile))
      continue;
    if (!file || p.File.native() != file->native()) {
      file = &p.File;
      ofFile = 0;
    }
    if (ofFile++ < static_cast<size_t>(kFileMessageLimit)) {
      problems.push_back(p);
      continue;
    }
    if (ofFile == static_cast<size_t>(kFileMessageLimit) + 1) {
      more = problems.size();
      TScenarioProblem count;
      count.Kind = pkOmitted;
      count.Severity = p.Severity;
      count.File = p.File;
      count.Line = p.Line;
      problems.push_back(std::move(count));
    }
    TScenarioProblem &count = problems[more];
    ++count.Omitted[p.Severity];
    count.Severity = std::min(count.Severity, p.Severity);
  }
  FChips->CheckMap(Map, MapFile, mapName, problems);
  const size_t inHand = problems.size();
  FScenario->CheckPlacements(Placements, &Map, mapName, EventFile, problems);
  NameLines(problems, inHand);
  if (Placements.Count() > 0 && EventFile.empty()) {
    TScenarioProblem p;
    p.Severity = psNotice;
    p.Kind = pkNoEventFile;
    p.File = MapFile;
    p.Message = kNoEventFile;
    p.MapName = mapName;
    problems.push_back(std::move(p));
  }
  SortProblems(problems);
  LimitProblems(problems);
  return problems;
}

std::vector<fs::path> TWorkCheck::WatchedPaths() const {
  std::set<fs::path> paths;
  if (FGameDir.empty())
    return {};
  for (const fs::path &folder : {FGameDir, FSRCDir})
    if (!folder.empty())
      for (const fs::path &file : TSRCNames::DataFiles(folder))
        paths.insert(file);
  if (FScenario) {
    for (const TCheckedMap &map : FScenario->Maps()) {
      paths.insert(map.File);
      paths.insert(map.File.parent_path());
    }
    for (const TCheckEventFile &file : FScenario->EventFiles()) {
      paths.insert(file.File);
      paths.insert(file.File.parent_path());
    }
  }
  paths.insert(FGameDir);
  return {paths.begin(), paths.end()};
}

} // namespace orv
