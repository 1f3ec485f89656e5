/*
 * Connects the chip registry with palettes and map drawing. Setting a valid installation or
 * scenario folder reloads the terrains, and filling the genre list then loads the chips and yields
 * the visible genres, whose list positions the palette methods take as ListIndex. Three palette
 * layouts are each described in three places: the sheet size, the drawing and the lookup of a chip
 * by cell. These must change together, or a click picks a different chip from the one shown. Map
 * cells are drawn by stacking the layers' chips on a white ground.
 */
#include "core/chips/MMap.h"

#include "core/platform/SrcPath.h"
#include "core/render/ABitmapFilters32.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <system_error>

// The resources of a static library are registered by hand; outside any namespace.
static void InitCoreResources() { Q_INIT_RESOURCE(orvcore); }

namespace orv {
namespace {

constexpr int32_t kCampCount = 4;

// Rounds up for a non-negative a and a positive b: 7 chips in rows of 3 need (7 + 2) / 3 = 3 rows,
// and 0 chips need none.
int32_t CeilDiv(int32_t a, int32_t b) { return (a + b - 1) / b; }

// Fills a rectangle of the bitmap with one colour, leaving its brush as it was.
void FillArea(TABitmap &bitmap, int32_t x, int32_t y, int32_t w, int32_t h, TColor color) {
  const TColor brush = bitmap.BrushColor();
  bitmap.SetBrushColor(color);
  bitmap.FillRect(x, y, w, h);
  bitmap.SetBrushColor(brush);
}

// At most one cell is taken from the chip's top left corner, so a larger picture does not run into
// the neighbouring cells.
void CopyChip(TABitmap &dest, int32_t x, int32_t y, const TABitmap &chip) {
  dest.CopyRect(x, y, chip, 0, 0, std::min(chip.Width(), kChipSize),
                std::min(chip.Height(), kChipSize));
}

} // namespace

TMapModule::TMapModule() : FChips(std::make_unique<CMapChip::TSRCMapChipList>()) {
  // Has to come first, as the icon below is read from these resources.
  InitCoreResources();
  const QImage icons(QStringLiteral(":/OrvIcon"), "BMP");
  if (!icons.isNull()) {
    FCampIcons.Assign(icons);
  } else {
    // Without the icon the strip still gets the size of four icons side by side.
    FCampIcons.SetSize(kCampCount * kChipSize, kChipSize);
  }
}

TMapModule::~TMapModule() = default;

void TMapModule::SetSRCDir(const std::filesystem::path &Path) {
  if (Path.empty()) {
    return;
  }
  std::error_code ec;
  // A folder counts as an installation only if it holds SRC.exe; otherwise the folder set before
  // stays in use.
  if (!std::filesystem::is_regular_file(ResolveSrcPath(Path, "SRC.exe"), ec)) {
    return;
  }
  FSRCDir = Path;
  ReloadTerrains();
}

void TMapModule::SetGameDir(const std::filesystem::path &Path) {
  // An empty path drops the scenario folder, whereas a path without a Data folder is ignored and
  // leaves the current one in place.
  if (Path.empty()) {
    FGameDir.clear();
    FChips->SetGameDir({});
    return;
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(ResolveSrcPath(Path, "Data"), ec)) {
    return;
  }
  FGameDir = Path;
  ReloadTerrains();
}

void TMapModule::ReloadTerrains() {
  // A scenario folder set before the installation is kept in FGameDir and reaches the registry
  // once SetSRCDir succeeds.
  if (FSRCDir.empty()) {
    return;
  }
  FChips->SetGameDir(FGameDir);
  FChips->SetSRCDir(FSRCDir);
  FChips->LoadTerrains();
}

void TMapModule::FillGenreList(std::vector<std::string> &Items) {
  // Must run before the loop, because loading the chips decides which genres are visible.
  FChips->LoadChips();
  Items.clear();
  for (int32_t i = 0; i < FChips->Count(); ++i) {
    if (FChips->Genres(i)->Visible()) {
      Items.push_back(FChips->Genres(i)->Caption());
    }
  }
}

// Turns a terrain ID into a position in the list from FillGenreList by subtracting the hidden
// genres passed: with only the second of three hidden, the third has i = 2 and gets 1. An unknown
// or hidden terrain gives -1.
int32_t TMapModule::GenreListIndex(int32_t TerrainID) const {
  int32_t hidden = 0;
  for (int32_t i = 0; i < FChips->Count(); ++i) {
    const auto *genre = FChips->Genres(i);
    if (!genre->Visible()) {
      ++hidden;
    } else if (genre->ID() == TerrainID) {
      return i - hidden;
    }
  }
  return -1;
}

// The way back, from list position to registry position, counting down over visible genres only.
// With the second of three hidden, position 1 gives 2.
int32_t TMapModule::GenreOfListIndex(int32_t ListIndex) const {
  // A negative position, such as that of an empty selection, is treated as the first visible
  // genre.
  int32_t n = std::max(ListIndex, 0);
  for (int32_t i = 0; i < FChips->Count(); ++i) {
    if (FChips->Genres(i)->Visible()) {
      if (n == 0) {
        return i;
      }
      --n;
    }
  }
  return -1;
}

std::string TMapModule::GenreCaption(int32_t TerrainID) const {
  const int32_t g = FChips->IndexOfID(TerrainID);
  return g < 0 ? std::string() : FChips->Genres(g)->Caption();
}

std::string TMapModule::ChipFileName(TPoint Cell) const {
  const int32_t g = FChips->IndexOfID(Cell.X);
  if (g < 0 || FChips->Genres(g)->FileName().empty()) {
    return {};
  }
  // Widened to 64 bits first, since the lowest 32-bit number has no positive counterpart in 32
  // bits.
  std::string digits = std::to_string(std::llabs(static_cast<int64_t>(Cell.Y)));
  // Pads to at least four digits and never cuts: -12 ends in "-0012.bmp", while 70000 keeps its
  // five digits.
  if (digits.size() < 4) {
    digits.insert(0, 4 - digits.size(), '0');
  }
  return FChips->Genres(g)->FileName() + (Cell.Y < 0 ? "-" : "") + digits + ".bmp";
}

namespace {

// The cells of the arranged layout: the genre's arrangement file, or, for a genre without one,
// its installation chips in chip order, so that the default layout never shows an empty genre.
const std::vector<int16_t> &Arrangement(const CMapChipList::TSRCLandData &Genre) {
  // Both lists are dereferenced unchecked, so the genre must have its lists. The result refers to
  // a list owned by the genre, not to a copy.
  return Genre.Custom()->Count() > 0 ? Genre.Custom()->Numbers() : Genre.Numeric()->Numbers();
}

} // namespace

// Takes a registry position, not a list position. Installation chips come before scenario chips,
// and a number present in both appears twice; PaletteChipAt counts through the two lists in this
// same order.
std::vector<int32_t> TMapModule::ChipSequence(int32_t Genre) const {
  std::vector<int32_t> seq;
  const auto *genre = FChips->Genres(Genre);
  if (!genre->HasLists()) {
    return seq;
  }
  for (int16_t n : genre->Numeric()->Numbers()) {
    seq.push_back(n);
  }
  for (int16_t n : genre->Local()->Numbers()) {
    seq.push_back(n);
  }
  return seq;
}

void TMapModule::PaletteSize(int32_t ListIndex, TMapListDrawType DrawType, int32_t &Width,
                             int32_t &Height) const {
  Width = 0;
  Height = 0;
  const int32_t g = GenreOfListIndex(ListIndex);
  if (g < 0) {
    return;
  }
  const auto *genre = FChips->Genres(g);
  const int32_t c = genre->HasLists() ? genre->Numeric()->Count() : 0;
  const int32_t n = genre->HasLists() ? genre->Local()->Count() : 0;
  switch (DrawType) {
  case mldtCllasic:
    Width = 3 * kChipSize;
    Height = kChipSize * CeilDiv(c + n, 3);
    break;
  case mldtNumeric: {
    const int32_t d = CeilDiv(c + n, 3);
    Width = 6 * kChipSize;
    // Here d counts rows of three. Sixteen of them fill a block of eight sheet rows in two strips,
    // and the remainder fills the left strip first. For 60 chips d is 20, so the height is 8 + 4 =
    // 12 rows.
    Height = kChipSize * (8 * (d / 16) + std::min(d % 16, 8));
    break;
  }
  case mldtCustom: {
    const int32_t a = genre->HasLists() ? int32_t(Arrangement(*genre).size()) : 0;
    Width = 6 * kChipSize;
    // Rounded up separately, because the scenario's chips begin on a new row: 7 arranged and 4
    // scenario chips take 2 + 1 rows.
    Height = kChipSize * (CeilDiv(a, 6) + CeilDiv(n, 6));
    break;
  }
  }
}

void TMapModule::DrawPalette(int32_t ListIndex, TMapListDrawType DrawType, TABitmap &Bitmap) {
  int32_t width = 0;
  int32_t height = 0;
  PaletteSize(ListIndex, DrawType, width, height);
  const int32_t g = GenreOfListIndex(ListIndex);
  if (g < 0) {
    Bitmap.SetSize(0, 0);
    return;
  }
  Bitmap.SetSize(width, height);
  const auto drawAt = [&](int32_t number, int32_t x, int32_t y) {
    // The bitmap is loaded on first use; a number without a file leaves the background as filled.
    if (const TABitmap *chip = FChips->GetChipBitmap(g, number)) {
      CopyChip(Bitmap, x, y, *chip);
    }
  };
  const std::vector<int32_t> seq = ChipSequence(g);
  const auto count = static_cast<int32_t>(seq.size());
  switch (DrawType) {
  case mldtCllasic:
    // A chip without a picture shows white rather than what the sheet held before.
    FillArea(Bitmap, 0, 0, width, height, clWhite);
    // The last row may be incomplete, and this colour keeps its unused places from looking like
    // white chips.
    FillArea(Bitmap, 0, height - kChipSize, width, kChipSize, clBtnFace);
    for (int32_t k = 0; k < count; ++k) {
      drawAt(seq[k], kChipSize * (k % 3), kChipSize * (k / 3));
    }
    break;
  case mldtNumeric:
    FillArea(Bitmap, 0, 0, width, height, clBtnFace);
    for (int32_t k = 0; k < count; ++k) {
      // Chip 30 goes to x = 96 + 0 and y = two chips down: second strip, first column, third row.
      // TwoStripPosition must stay the inverse of this. The 96 and 256 stand for three columns and
      // eight rows of 32-pixel chips and do not follow kChipSize.
      const int32_t x = 96 * ((k % 48) / 24) + kChipSize * ((k % 24) % 3);
      const int32_t y = 256 * (k / 48) + kChipSize * ((k % 24) / 3);
      drawAt(seq[k], x, y);
    }
    break;
  case mldtCustom: {
    FillArea(Bitmap, 0, 0, width, height, clBtnFace);
    const auto *genre = FChips->Genres(g);
    const std::vector<int16_t> &custom = Arrangement(*genre);
    for (size_t i = 0; i < custom.size(); ++i) {
      if (custom[i] != CMapChipList::kNoChip) {
        drawAt(custom[i], kChipSize * int32_t(i % 6), kChipSize * int32_t(i / 6));
      }
    }
    // The scenario's own chips start on the first row below the arrangement.
    const int32_t firstRow = CeilDiv(static_cast<int32_t>(custom.size()), 6);
    const auto &local = genre->Local()->Numbers();
    for (size_t j = 0; j < local.size(); ++j) {
      drawAt(local[j], kChipSize * int32_t(j % 6), kChipSize * (firstRow + int32_t(j / 6)));
    }
    break;
  }
  }
}

TPoint TMapModule::PaletteChipAt(TMapListDrawType DrawType, int32_t ListIndex,
                                 int32_t CellNumber) const {
  const int32_t g = GenreOfListIndex(ListIndex);
  if (g < 0) {
    return {0, kNoPaletteChip};
  }
  const auto *genre = FChips->Genres(g);
  // The terrain ID is filled in even when the cell holds no chip; only Y tells whether one was
  // found.
  TPoint result{genre->ID(), kNoPaletteChip};
  if (!genre->HasLists() || CellNumber < 0) {
    return result;
  }
  const int32_t c = genre->Numeric()->Count();
  const int32_t n = genre->Local()->Count();
  // Positions past the installation chips continue in the scenario's: with c = 5, position 6 is
  // scenario item 1. Beyond both lists the result keeps kNoPaletteChip.
  const auto fromSequence = [&](int32_t k) {
    if (k >= 0 && k < c) {
      result.Y = genre->Numeric()->Items(k);
    } else if (k >= c && k - c < n) {
      result.Y = genre->Local()->Items(k - c);
    }
  };
  switch (DrawType) {
  case mldtCllasic:
    fromSequence(CellNumber);
    break;
  case mldtNumeric:
    fromSequence(CMapChipList::TSRCMapChipList::TwoStripPosition(CellNumber));
    break;
  case mldtCustom: {
    const std::vector<int16_t> &custom = Arrangement(*genre);
    const auto a = int32_t(custom.size());
    if (CellNumber < a) {
      // An empty place in the arrangement comes back as kNoChip, not as kNoPaletteChip, so a
      // caller has to expect both.
      result.Y = custom[size_t(CellNumber)];
      break;
    }
    // The scenario's chips start on the next full row: with 7 arranged cells that is cell 12, and
    // the unused cells 7 to 11 give a negative j and no chip.
    const int32_t j = CellNumber - 6 * CeilDiv(a, 6);
    if (j >= 0 && j < n) {
      result.Y = genre->Local()->Items(j);
    }
    break;
  }
  }
  return result;
}

int32_t TMapModule::PaletteColumns(TMapListDrawType DrawType) {
  return DrawType == mldtCllasic ? 3 : 6;
}

TPoint TMapModule::PaletteChipAtPixel(TMapListDrawType DrawType, int32_t ListIndex, int32_t X,
                                      int32_t Y) const {
  int32_t width = 0;
  int32_t height = 0;
  PaletteSize(ListIndex, DrawType, width, height);
  const int32_t columns = PaletteColumns(DrawType);
  // A point right of the last column would otherwise name a cell of the next row.
  if (X < 0 || Y < 0 || X >= width || X >= columns * kChipSize || Y >= height) {
    const int32_t g = GenreOfListIndex(ListIndex);
    return {g < 0 ? 0 : FChips->Genres(g)->ID(), kNoPaletteChip};
  }
  return PaletteChipAt(DrawType, ListIndex, (Y / kChipSize) * columns + X / kChipSize);
}

std::vector<int32_t> TMapModule::PaletteCellsOf(TMapListDrawType DrawType, int32_t ListIndex,
                                                TPoint Chip) const {
  std::vector<int32_t> cells;
  // Without the kNoChip test, every empty place of an arrangement would match.
  if (Chip.Y <= kNoPaletteChip || Chip.Y == CMapChipList::kNoChip) {
    return cells;
  }
  int32_t width = 0;
  int32_t height = 0;
  PaletteSize(ListIndex, DrawType, width, height);
  // The sheets hold a few hundred cells, and asking PaletteChipAt keeps each answer the cell a
  // click there would pick.
  const int32_t count = (height / kChipSize) * PaletteColumns(DrawType);
  // More than one cell can match, as an arrangement may repeat a number and both chip lists may
  // hold it.
  for (int32_t cell = 0; cell < count; ++cell) {
    if (PaletteChipAt(DrawType, ListIndex, cell) == Chip) {
      cells.push_back(cell);
    }
  }
  return cells;
}

void TMapModule::DrawChip(TABitmap &Canvas, int32_t X, int32_t Y, TPoint Cell) {
  if (FSRCDir.empty()) {
    return;
  }
  if (const TABitmap *chip = FChips->FindChipCanvas(Cell)) {
    CopyChip(Canvas, X, Y, *chip);
  }
}

void TMapModule::DrawCell(const TSRCMapData &Map, TABitmap &Bitmap, int32_t X, int32_t Y) {
  // The layer count is tested because layer 0 is read below without a further check.
  if (Map.Count() == 0 || X < 0 || Y < 0 || X >= Map.Width() || Y >= Map.Height()) {
    return;
  }
  const int32_t px = X * kChipSize;
  const int32_t py = Y * kChipSize;
  // White first: a marker moved off a cell whose ground chip has no picture must not stay.
  FillArea(Bitmap, px, py, kChipSize, kChipSize, clWhite);
  // The ground layer is copied whole, so its white pixels stay white.
  if (const TABitmap *chip = FChips->FindChipCanvas(Map.Layers(0)->Cells(X, Y))) {
    CopyChip(Bitmap, px, py, *chip);
  }
  // Upper layers go on in ascending order, with white as the transparent colour so that the chips
  // below show through. An empty cell has no chip here and changes nothing.
  for (int32_t layer = 1; layer < Map.Count(); ++layer) {
    if (const TABitmap *chip = FChips->FindChipCanvas(Map.Layers(layer)->Cells(X, Y))) {
      DrawTransparent(*chip, px, py, std::min(chip->Width(), kChipSize),
                      std::min(chip->Height(), kChipSize), 0, 0, Bitmap, clWhite);
    }
  }
}

} // namespace orv
