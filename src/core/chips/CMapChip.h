#pragma once

// The chip registry: the chip genres of the installation's and the scenario's terrain tables,
// the lookup of a chip's bitmap file under Bitmap\Map\, and the per-genre bitmap caches.

#include "core/chips/CMapChipBMP.h"
#include "core/chips/CMapChipList.h"
#include "core/chips/CTerrain.h"
#include "core/map/CMap.h"
#include "core/render/ABitmap.h"
#include "core/text/CQerl3List.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace orv::CMapChip {

using CMapChipList::TSRCLandData;

// Raised once per file that exists but does not load (a chip picture, a terrain table): the
// file and the error text (Shift-JIS). Such a chip is drawn as a white square; such a terrain
// table is passed over.
using TLoadErrorEvent =
    std::function<void(const std::filesystem::path &FileName, const std::string &Message)>;

class TSRCMapChipList : public TPersistent {
public:
  TSRCMapChipList();
  ~TSRCMapChipList() override;

  const char *ClassName() const override { return "TSRCMapChipList"; }

  int32_t Count() const { return static_cast<int32_t>(FGenres.size()); }
  // The caller keeps Index within 0..Count-1.
  TSRCLandData *Genres(int32_t Index) const { return FGenres[static_cast<size_t>(Index)].get(); }
  TSRCLandBitmaps *Bitmaps(int32_t Index) const {
    return FBitmaps[static_cast<size_t>(Index)].get();
  }
  // The first genre with this terrain ID, or -1.
  int32_t IndexOfID(int32_t TerrainID) const;

  // Scenario folder, or empty.
  const std::filesystem::path &GameDir() const { return FGameDir; }
  void SetGameDir(const std::filesystem::path &Value) { FGameDir = Value; }
  // Installation folder, or empty.
  const std::filesystem::path &SRCDir() const { return FSRCDir; }
  void SetSRCDir(const std::filesystem::path &Value) { FSRCDir = Value; }
  // The most bitmaps a genre caches before its cache is emptied; 0 is no limit.
  uint16_t MaxJanreBitmaps() const { return FMaxJanreBitmaps; }
  void SetMaxJanreBitmaps(uint16_t Value) { FMaxJanreBitmaps = Value; }

  const TLoadErrorEvent &OnLoadError() const { return FOnLoadError; }
  void SetOnLoadError(TLoadErrorEvent Value) { FOnLoadError = std::move(Value); }

  // Builds the genres from the installation's terrain table and then the scenario's. Without
  // a readable installation table nothing changes; an unreadable scenario table is left out.
  void LoadTerrains();
  // Fills every genre's chip lists; genres without chips are hidden.
  void LoadChips();

  // The bitmap of chip Number of genre GenreIndex, loaded on first use; null when no file
  // holds it. A file that exists but does not load gives a white chip and one OnLoadError.
  TABitmap *GetChipBitmap(int32_t GenreIndex, int32_t Number);
  // The same by terrain ID; null for 10000 in either half or an unknown terrain ID.
  TABitmap *FindChipBitmap(int32_t TerrainID, int32_t Number);
  TABitmap *FindChipCanvas(TPoint Cell) { return FindChipBitmap(Cell.X, Cell.Y); }

  // Loads ahead the bitmaps of every chip Map's cells name that no cache holds yet: the files
  // are found and decoded in parallel, each once, and the caches then hold exactly what
  // GetChipBitmap would have loaded (white chips and one OnLoadError for files that do not
  // load). A genre whose MaxJanreBitmaps would not hold all of them is left to load on use.
  void LoadChipBitmaps(const TSRCMapData &Map);
  // The same for the cells from (Left, Top) up to but not including (Right, Bottom), cut to the
  // map: what a part of the map about to be drawn needs.
  void LoadChipBitmaps(const TSRCMapData &Map, int32_t Left, int32_t Top, int32_t Right,
                       int32_t Bottom);

  // How many chip files of the genre GetChipBitmap has read one by one since the genres were
  // built, not loaded ahead: for the chips of a map just opened, 0.
  int64_t LoadsOnUse(int32_t GenreIndex) const { return FLoadsOnUse[size_t(GenreIndex)]; }

  // The chip file that GetChipBitmap would load, or empty when there is none.
  std::filesystem::path ChipFile(int32_t GenreIndex, int32_t Number) const;

  void ClearBitmaps();
  void Clear();

private:
  void ApplyTerrains(const TSRCTerrainList &List);
  struct TChipLoad;
  std::vector<TChipLoad> ChipsToLoad(const TSRCMapData &Map, int32_t Left, int32_t Top,
                                     int32_t Right, int32_t Bottom) const;
  void ReportLoadError(const std::filesystem::path &FileName, const std::string &Message);

  std::vector<std::unique_ptr<TSRCLandData>> FGenres;
  // Terrain ID to genre position: a table of many thousand terrains must not be searched
  // from the start for every cell drawn or terrain read.
  std::unordered_map<int32_t, int32_t> FIndexOfID;
  std::vector<std::unique_ptr<TSRCLandBitmaps>> FBitmaps;
  std::filesystem::path FGameDir;
  std::filesystem::path FSRCDir;
  uint16_t FMaxJanreBitmaps = 0;
  std::vector<int64_t> FLoadsOnUse; // by genre
  TLoadErrorEvent FOnLoadError;
  std::set<std::filesystem::path> FReportedFiles;
};

} // namespace orv::CMapChip
