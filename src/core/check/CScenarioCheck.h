#pragma once

// A scenario checked as a whole, for what otherwise shows only when the game runs: the
// placements of every map's routines against the pilots, units and items the data files
// define, each routine against the map it was written for, every map cell against the terrain
// table and the chip files. orv check prints the problems; the editor lists them in a panel,
// checking its open map and placements as they are in hand.

#include "core/check/CCheckEvents.h"
#include "core/check/CNameIndex.h"
#include "core/chips/MMap.h"
#include "core/map/CMap.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace orv {

class TOrvCreateCommandList;

// How many messages a check lists for one file, as a compiler stops listing errors: past it,
// one summary says how many more there are, so that a file of countless faults is reported
// in the time and memory of its first ones.
constexpr int32_t kFileMessageLimit = 1000;

enum TProblemSeverity : uint8_t { psError, psWarning, psNotice };

enum TProblemKind : uint8_t {
  pkUnreadable,    // a map or event file that does not read
  pkUndefinedName, // a placement names a pilot, unit or item no data file defines
  pkOutsideMap,    // a placement off its map
  pkNoMap,         // a routine for a map the scenario no longer has
  pkUpperLayer,    // an upper-layer routine that no longer paints the map's upper layer
  pkSameCell,      // two placements of one scene on one cell
  pkTerrain,       // cells whose terrain ID no terrain table holds
  pkChip,          // cells whose chip no chip file provides
  pkNoEventFile,   // a map with placements but no event file of its name
  pkNoMapFile,     // an event file with routines but no map of its name
  pkOmitted,       // how many more problems a file has past the listed ones
};

struct TScenarioProblem {
  TProblemSeverity Severity = psError;
  TProblemKind Kind = pkUnreadable;
  std::filesystem::path File;
  int32_t Line = 0; // counted from 1; 0 when the problem has no line
  int32_t X = 0;    // the cell counted from 1; 0 when it has none
  int32_t Y = 0;
  std::string Message; // Shift-JIS
  std::string Text;    // the line at fault, quoted; Shift-JIS
  std::string MapName; // the map the problem belongs to, when one does
  std::string SceneID; // of a placement's problem
  // Of pkOmitted: the problems it stands for, by severity.
  int32_t Omitted[3] = {0, 0, 0};
  bool operator==(const TScenarioProblem &) const = default;
};

const char *SeverityName(TProblemSeverity Severity);
// By file, line, cell, then errors first.
void SortProblems(std::vector<TScenarioProblem> &Problems);
// Of sorted problems, the first kFileMessageLimit of each file, then one pkOmitted problem
// counting the rest by severity, at the line of the first of them and as severe as the most
// severe.
void LimitProblems(std::vector<TScenarioProblem> &Problems);
// The problems by severity, those a pkOmitted problem stands for included.
void CountProblems(const std::vector<TScenarioProblem> &Problems, int32_t (&Counts)[3]);

// The names the placements may use: the scenario's data and the installation's.
struct TSRCNames {
  TSRCNameIndex Pilots;
  TSRCNameIndex Units;
  TSRCNameIndex Items;
  // Reads the pilot, unit and item files of a folder's Data folder and its direct sub-folders;
  // files that do not read are passed over (orv check reports them on their own).
  void AddFolder(const std::filesystem::path &Folder);
  // The data files AddFolder reads.
  static std::vector<std::filesystem::path> DataFiles(const std::filesystem::path &Folder);
};

// What each map cell's chip is: looked up once per terrain ID and chip number.
class TChipCheck {
public:
  explicit TChipCheck(const CMapChip::TSRCMapChipList &Chips) : FChips(Chips) {}
  // Whether there is a terrain table to check against at all.
  bool Usable() const { return FChips.Count() > 0; }
  // The warnings for the cells of every layer: one per layer and chip, at its first cell
  // (column by column), with the number of cells.
  void CheckMap(const TSRCMapData &Map, const std::filesystem::path &File,
                const std::string &MapName, std::vector<TScenarioProblem> &Problems);

private:
  enum TStatus : uint8_t { csOk, csNoTerrain, csNoChip };
  TStatus StatusOf(TPoint Cell);
  const CMapChip::TSRCMapChipList &FChips;
  std::unordered_map<uint64_t, TStatus> FStatus;
};

// One map and what its routines place, for the checks of placements.
struct TCheckedMap {
  std::filesystem::path File;
  std::string Name; // Shift-JIS, the file name's stem
  std::unique_ptr<TSRCMapData> Map;
};

class TScenarioCheck {
public:
  TScenarioCheck();
  ~TScenarioCheck();

  // The scenario folder (holding Data) and the installation (holding SRC.exe; may be empty).
  void Load(const std::filesystem::path &GameDir, const std::filesystem::path &SRCDir);
  // Every problem of the scenario as its files hold it.
  std::vector<TScenarioProblem> Problems();

  const TSRCNames &Names() const { return FNames; }
  TMapModule &Module() { return FModule; }
  const std::vector<TCheckedMap> &Maps() const { return FMaps; }
  const std::vector<TCheckEventFile> &EventFiles() const { return FEvents; }
  // The map of this name (letter case ignored), or null.
  const TCheckedMap *FindMap(std::string_view Name) const;

  // The checks of placements: names against the data, cells against the map (a null Map
  // checks no cells), two of one scene on one cell. File and lines name where they stand.
  void CheckPlacements(const std::vector<const TCheckPlacement *> &Placements,
                       const std::vector<const TCheckEquipLine *> &Equips, const TSRCMapData *Map,
                       const std::string &MapName, const std::filesystem::path &File,
                       std::vector<TScenarioProblem> &Problems) const;
  // The same for placements in hand (the editor's), which stand on no line yet.
  void CheckPlacements(const TOrvCreateCommandList &Placements, const TSRCMapData *Map,
                       const std::string &MapName, const std::filesystem::path &File,
                       std::vector<TScenarioProblem> &Problems) const;
  // An upper-layer routine against the map's upper layer, as the event-file writer would
  // write it now; nothing without an installation.
  void CheckUpperLayer(const TCheckRoutine &Routine, const TCheckEventFile &File,
                       const TCheckedMap &Map, std::vector<TScenarioProblem> &Problems);

private:
  void LoadMaps(const std::filesystem::path &GameDir, std::vector<TScenarioProblem> &Problems);
  void LoadEvents(const std::filesystem::path &GameDir, std::vector<TScenarioProblem> &Problems);
  void CheckRoutines(std::vector<TScenarioProblem> &Problems);
  void CheckPairs(std::vector<TScenarioProblem> &Problems) const;

  TSRCNames FNames;
  TMapModule FModule;
  std::vector<TCheckedMap> FMaps;
  std::vector<TCheckEventFile> FEvents;
  std::vector<TScenarioProblem> FLoadProblems;
};

} // namespace orv
