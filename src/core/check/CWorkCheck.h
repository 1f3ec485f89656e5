#pragma once

// The editor's check of the work in hand: the scenario as its files hold it, read once and
// again only when its files change, with the open map and its placements checked as they are
// in memory instead of as their files last held them. That part is cheap enough to run after
// every edit, even on the largest map.

#include "core/check/CScenarioCheck.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace orv {

class TOrvCreateCommandList;
class TSRCMapData;

class TWorkCheck {
public:
  TWorkCheck();
  ~TWorkCheck();

  // The scenario folder (may be empty: then only the open map and its placements are checked)
  // and the installation; the scenario is read again on the next Check when they change.
  void SetFolders(const std::filesystem::path &GameDir, const std::filesystem::path &SRCDir);
  // The scenario's files changed on disk: read them again on the next Check.
  void Invalidate() { FLoaded = false; }
  bool Loaded() const { return FLoaded; }

  // Every problem: the scenario's, those of the open map and its placements as in hand. MapFile
  // and EventFile may be empty (a new map, placements not yet written).
  std::vector<TScenarioProblem> Check(const TSRCMapData &Map, const std::filesystem::path &MapFile,
                                      const TOrvCreateCommandList &Placements,
                                      const std::filesystem::path &EventFile);

  // The files and folders whose change on disk calls for Invalidate.
  std::vector<std::filesystem::path> WatchedPaths() const;

private:
  void Load();
  void NameLines(std::vector<TScenarioProblem> &Problems, size_t From) const;

  std::filesystem::path FGameDir;
  std::filesystem::path FSRCDir;
  bool FLoaded = false;
  std::unique_ptr<TScenarioCheck> FScenario;
  std::unique_ptr<TChipCheck> FChips;
  std::vector<TScenarioProblem> FOnDisk;
};

} // namespace orv
