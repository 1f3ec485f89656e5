/*
 * Serves any pixel rectangle of a map's picture by widening it to whole cells and composing those
 * through ComposeMapCells. A part that starts inside a cell and has an overdraw takes a detour
 * over the FCells buffer; every other part is composed straight into the caller's bitmap.
 */
#include "core/view/MapPicture.h"

namespace orv {

namespace {

constexpr int32_t kCellPixels = 32;

} // namespace

TMapPictureSource::TMapPictureSource(const TSRCMapData &Map, CMapChip::TSRCMapChipList *Chips,
                                     TDeActiveLayerMode Shower, int32_t ActiveLayer)
    : FMap(Map), FChips(Chips), FShower(Shower), FActiveLayer(ActiveLayer) {}

int32_t TMapPictureSource::PictureWidth() const { return FMap.Width() * kCellPixels; }
int32_t TMapPictureSource::PictureHeight() const { return FMap.Height() * kCellPixels; }

void TMapPictureSource::ReadPicture(int32_t X, int32_t Y, TABitmap &Into) {
  if (!Into.HasPixels())
    return;
  // Left and top round down, right and bottom round up, so partly covered cells are included: X =
  // 40 with a part 100 pixels wide gives cells 1 to 5 (5 excluded), composed from pixel 32 - 40 =
  // -8.
  const TCellRect cells{X / kCellPixels, Y / kCellPixels,
                        (X + Into.Width() + kCellPixels - 1) / kCellPixels,
                        (Y + Into.Height() + kCellPixels - 1) / kCellPixels};
  const TPoint origin{cells.Left, cells.Top};
  if (!FOnDrawOver || (X % kCellPixels == 0 && Y % kCellPixels == 0)) {
    ComposeMapCells(FMap, cells, FShower, FActiveLayer, FChips, Into, cells.Left * kCellPixels - X,
                    cells.Top * kCellPixels - Y);
    if (FOnDrawOver)
      FOnDrawOver(Into, origin);
    return;
  }
  // What is drawn over goes by whole cells: draw on whole cells, then cut the part out.
  FCells.SetSize(cells.Width() * kCellPixels, cells.Height() * kCellPixels);
  ComposeMapCells(FMap, cells, FShower, FActiveLayer, FChips, FCells, 0, 0);
  FOnDrawOver(FCells, origin);
  Into.CopyRect(0, 0, FCells, X - cells.Left * kCellPixels, Y - cells.Top * kCellPixels,
                Into.Width(), Into.Height());
}

} // namespace orv
