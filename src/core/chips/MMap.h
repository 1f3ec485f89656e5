#pragma once

// The map module: the one way to the SRC installation and the scenario folder. It owns the
// chip registry, fills the genre list, draws the chip palette and map cells, and names chip
// files for the event file. The placements' markers are drawn a layer up (view/UnitMarkers.h).

#include "core/chips/CMapChip.h"
#include "core/map/CMap.h"
#include "core/render/ABitmap.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// The palette layout: three columns of all chips, two strips of three columns, or the
// genre's SelectConfig.txt arrangement six columns wide.
enum TMapListDrawType : uint8_t { mldtCllasic, mldtNumeric, mldtCustom };

// The number a palette cell without a chip reports.
inline constexpr int32_t kNoPaletteChip = -32768;
// The colour of palette places without a chip (the system's button face).
inline constexpr TColor clBtnFace = 0x00F0F0F0;

class TMapModule {
public:
  TMapModule();
  ~TMapModule();
  TMapModule(const TMapModule &) = delete;
  TMapModule &operator=(const TMapModule &) = delete;

  // The scenario folder, or empty.
  const std::filesystem::path &GameDir() const { return FGameDir; }
  // The installation folder, or empty until one holding "SRC.exe" is accepted.
  const std::filesystem::path &SRCDir() const { return FSRCDir; }

  // Accepted only when Path holds "SRC.exe"; otherwise nothing changes.
  void SetSRCDir(const std::filesystem::path &Path);
  // Accepted only when Path holds a "Data" folder; an empty Path forgets the scenario folder
  // (keeping its terrains until the next reload); anything else changes nothing.
  void SetGameDir(const std::filesystem::path &Path);
  void SetMaxJanreBitmaps(uint16_t Value) { FChips->SetMaxJanreBitmaps(Value); }

  CMapChip::TSRCMapChipList &Chips() { return *FChips; }
  const CMapChip::TSRCMapChipList &Chips() const { return *FChips; }

  // Raised once per chip file or terrain table that exists but does not load.
  void SetOnLoadError(CMapChip::TLoadErrorEvent Value) { FChips->SetOnLoadError(std::move(Value)); }

  // Rescans the chips, then fills Items with the caption of every visible genre.
  void FillGenreList(std::vector<std::string> &Items);
  // The genre-list position of the first visible genre with this ID, or -1.
  int32_t GenreListIndex(int32_t TerrainID) const;
  // The registry position of the visible genre at list position ListIndex (negative counts as
  // 0), or -1.
  int32_t GenreOfListIndex(int32_t ListIndex) const;
  // The caption of the first genre with this ID, visible or not, or empty.
  std::string GenreCaption(int32_t TerrainID) const;
  // The chip's bitmap file name without folder ("plain0005.bmp", "water-0012.bmp"), or empty.
  std::string ChipFileName(TPoint Cell) const;

  // Size of the palette sheet of a genre in one layout, in pixels (0 by 0 for no genre).
  void PaletteSize(int32_t ListIndex, TMapListDrawType DrawType, int32_t &Width,
                   int32_t &Height) const;
  // Draws the palette sheet of the genre at list position ListIndex.
  void DrawPalette(int32_t ListIndex, TMapListDrawType DrawType, TABitmap &Bitmap);
  // The chip that palette cell CellNumber (row * width + column) shows; the number is -32768
  // for a cell without a chip and 10000 for a blank place of an arrangement.
  TPoint PaletteChipAt(TMapListDrawType DrawType, int32_t ListIndex, int32_t CellNumber) const;
  // Palette cells per row in a layout.
  static int32_t PaletteColumns(TMapListDrawType DrawType);
  // The chip shown at pixel (X, Y) of the palette sheet, as PaletteChipAt; a point off the
  // sheet shows no chip.
  TPoint PaletteChipAtPixel(TMapListDrawType DrawType, int32_t ListIndex, int32_t X,
                            int32_t Y) const;
  // The palette cell numbers showing Chip, in order (an arrangement may show a chip twice).
  std::vector<int32_t> PaletteCellsOf(TMapListDrawType DrawType, int32_t ListIndex,
                                      TPoint Chip) const;
  // Copies the chip's bitmap to (X, Y) of Canvas.
  void DrawChip(TABitmap &Canvas, int32_t X, int32_t Y, TPoint Cell);
  // Redraws every layer of map cell (X, Y) at (X * 32, Y * 32): white first, then the ground
  // chip, then the chips of the further layers with white as the transparent colour.
  void DrawCell(const TSRCMapData &Map, TABitmap &Bitmap, int32_t X, int32_t Y);

  // The four camp markers (friendly, NPC, enemy, neutral), 32 by 32 side by side.
  const TABitmap &CampIcons() const { return FCampIcons; }

private:
  void ReloadTerrains();
  // Numeric followed by Local of genre g.
  std::vector<int32_t> ChipSequence(int32_t Genre) const;

  std::filesystem::path FGameDir;
  std::filesystem::path FSRCDir;
  std::unique_ptr<CMapChip::TSRCMapChipList> FChips;
  TABitmap FCampIcons;
};

// Chip pictures are this many pixels square.
inline constexpr int32_t kChipSize = 32;

} // namespace orv
