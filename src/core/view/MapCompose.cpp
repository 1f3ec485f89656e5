#include "core/view/MapCompose.h"

#include "core/chips/CMapChip.h"
#include "core/render/ABitmapFilters32.h"

#include <algorithm>
#include <exception>
#include <new>

namespace orv {

namespace {

constexpr int32_t kCellPixels = 32;
constexpr uint8_t kHalf = 128;

// The chip picture a cell shows, or null for white. Neighbours mostly share a chip, so the
// last answer is kept; only the last, since the registry may empty a genre's cache on any
// lookup.
class TChipLookup {
public:
  explicit TChipLookup(CMapChip::TSRCMapChipList *Chips) : FChips(Chips) {}

  const TABitmap *Find(TPoint Cell) {
    if (!FChips || Cell == EmptyCell)
      return nullptr;
    if (FHasLast && Cell == FLast)
      return FPicture;
    const TABitmap *picture = nullptr;
    try {
      picture = FChips->FindChipCanvas(Cell);
    } catch (const std::bad_alloc &) {
      throw;
    } catch (const std::exception &) {
      // A chip file that exists but does not read is drawn as a missing chip.
      picture = nullptr;
    }
    if (picture && !picture->HasPixels())
      picture = nullptr;
    FLast = Cell;
    FPicture = picture;
    FHasLast = true;
    return picture;
  }

private:
  CMapChip::TSRCMapChipList *FChips;
  TPoint FLast;
  const TABitmap *FPicture = nullptr;
  bool FHasLast = false;
};

// The cells of Area whose squares (Side pixels) reach into a Width by Height picture when cell
// (Area.Left, Area.Top) lies at (X, Y); X and Y move to the first cell kept.
TCellRect CellsInside(TCellRect Area, int64_t &X, int64_t &Y, int32_t Width, int32_t Height,
                      int32_t Side) {
  const auto cut = [Side](int32_t &First, int32_t &Last, int64_t &Origin, int32_t Limit) {
    if (Origin < 0) {
      const int64_t skip = std::min<int64_t>(-Origin / Side, int64_t(Last) - First);
      First += int32_t(skip);
      Origin += skip * Side;
    }
    const int64_t room = (int64_t(Limit) - Origin + Side - 1) / Side;
    Last = int32_t(std::min<int64_t>(Last, First + std::max<int64_t>(room, 0)));
  };
  cut(Area.Left, Area.Right, X, Width);
  cut(Area.Top, Area.Bottom, Y, Height);
  return Area.IsEmpty() ? TCellRect{} : Area;
}

// The one composition, for any cell size: Find answers the picture of a cell's chip (null for
// white) and the place of its square in that picture.
template <typename TFind>
void ComposeCells(const TSRCMapData &Map, const TCellRect &Cells, TDeActiveLayerMode Shower,
                  int32_t ActiveLayer, int32_t Side, TFind &&Find, TABitmap &Dest, int32_t X,
                  int32_t Y) {
  const TCellRect clipped = Cells.Clipped(Map.Width(), Map.Height());
  if (clipped.IsEmpty() || !Dest.HasPixels())
    return;
  int64_t left = int64_t(X) + int64_t(clipped.Left - Cells.Left) * Side;
  int64_t top = int64_t(Y) + int64_t(clipped.Top - Cells.Top) * Side;
  const TCellRect area = CellsInside(clipped, left, top, Dest.Width(), Dest.Height(), Side);
  if (area.IsEmpty())
    return;
  // Inside Dest now, give or take one cell on each side: 32-bit pixel positions.
  const int32_t x0 = int32_t(left);
  const int32_t y0 = int32_t(top);
  const int32_t w = area.Width() * Side;
  const int32_t h = area.Height() * Side;

  const TColor brush = Dest.BrushColor();
  Dest.SetBrushColor(clWhite);
  Dest.FillRect(x0, y0, w, h);
  Dest.SetBrushColor(brush);

  for (int32_t i = 0; i < Map.Count(); ++i) {
    if (Shower == dlmHide && i != ActiveLayer)
      continue;
    if (Shower == dlmDark && i == ActiveLayer)
      Tint(Dest, x0, y0, w, h, clBlack, kHalf);
    const TSRCMapLayer &layer = *Map.Layers(i);
    for (int32_t cx = area.Left; cx < area.Right; ++cx) {
      const int32_t px = x0 + (cx - area.Left) * Side;
      for (int32_t cy = area.Top; cy < area.Bottom; ++cy) {
        int32_t sx = 0, sy = 0, cw = Side, ch = Side;
        const TABitmap *chip = Find(layer.Cells(cx, cy), sx, sy, cw, ch);
        if (!chip)
          continue; // white: the key colour, and what dlmHide's square already holds
        const int32_t py = y0 + (cy - area.Top) * Side;
        switch (Shower) {
        case dlmHide:
          Dest.CopyRect(px, py, *chip, sx, sy, cw, ch);
          break;
        case dlmDark:
          if (i <= ActiveLayer)
            DrawTransparent(*chip, px, py, cw, ch, sx, sy, Dest, clWhite);
          else
            DrawBlended(*chip, px, py, cw, ch, sx, sy, Dest, clWhite, kHalf);
          break;
        case dlmShow:
          DrawTransparent(*chip, px, py, cw, ch, sx, sy, Dest, clWhite);
          break;
        }
      }
    }
  }
  // An active layer past the last one counts as an empty layer there: in dlmDark it still
  // darkens everything below it.
  if (Shower == dlmDark && ActiveLayer >= Map.Count())
    Tint(Dest, x0, y0, w, h, clBlack, kHalf);
}

} // namespace

void ComposeMapCells(const TSRCMapData &Map, const TCellRect &Cells, TDeActiveLayerMode Shower,
                     int32_t ActiveLayer, CMapChip::TSRCMapChipList *Chips, TABitmap &Dest,
                     int32_t X, int32_t Y) {
  TChipLookup lookup(Chips);
  ComposeCells(
      Map, Cells, Shower, ActiveLayer, kCellPixels,
      [&](TPoint Cell, int32_t &, int32_t &, int32_t &W, int32_t &H) {
        const TABitmap *chip = lookup.Find(Cell);
        if (chip) {
          W = std::min(chip->Width(), kCellPixels);
          H = std::min(chip->Height(), kCellPixels);
        }
        return chip;
      },
      Dest, X, Y);
}

void ComposeZoomedCells(const TSRCMapData &Map, const TCellRect &Cells, TDeActiveLayerMode Shower,
                        int32_t ActiveLayer, CMapChip::TSRCMapChipList *Chips, TScaledChips &Scaled,
                        TABitmap &Dest, int32_t X, int32_t Y) {
  // Neighbours mostly share a chip: the last answer is kept.
  TPoint last{};
  const TABitmap *lastChip = nullptr;
  int32_t lastY = 0;
  bool hasLast = false;
  ComposeCells(
      Map, Cells, Shower, ActiveLayer, Scaled.Zoom(),
      [&](TPoint Cell, int32_t &, int32_t &SY, int32_t &, int32_t &) {
        if (!hasLast || !(Cell == last)) {
          lastChip = Scaled.Find(Chips, Cell, lastY);
          last = Cell;
          hasLast = true;
        }
        SY = lastY;
        return lastChip;
      },
      Dest, X, Y);
}

void ComposeLayerCells(const TSRCMapData &Map, int32_t LayerIndex, const TCellRect &Cells,
                       CMapChip::TSRCMapChipList *Chips, TABitmap &Dest, int32_t X, int32_t Y) {
  ComposeMapCells(Map, Cells, dlmHide, LayerIndex, Chips, Dest, X, Y);
}

} // namespace orv
