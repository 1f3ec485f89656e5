/*
 * Renders a zoomed map piece by piece: each ReadPicture call fills one bitmap with the part of the
 * whole picture that starts at pixel (X, Y). ComposeZoomedCells draws the cells first, then the
 * cells given to SetOnDrawOver are redrawn one at a time with the callback's drawing on top. Both
 * passes take their zoom from FScaled.
 */
#include "core/view/MapPicture.h"

#include "core/render/CellScale.h"

#include <algorithm>
#include <set>

namespace orv {

namespace {

constexpr int32_t kCellPixels = 32;

} // namespace

TMapPictureSource::TMapPictureSource(const TSRCMapData &Map, CMapChip::TSRCMapChipList *Chips,
                                     TDeActiveLayerMode Shower, int32_t ActiveLayer, int32_t Zoom,
                                     bool Smooth)
    : FMap(Map), FChips(Chips), FShower(Shower), FActiveLayer(ActiveLayer) {
  // At least 2, so the divisions by the zoom in ReadPicture never meet zero.
  FScaled.SetZoom(std::clamp(Zoom, 2, 64), Smooth);
}

void TMapPictureSource::SetOnDrawOver(const std::vector<TPoint> &Cells, TDrawOver Value) {
  FOnDrawOver = std::move(Value);
  // Cells off the map and repeats are dropped here, so ReadPicture draws each cell once.
  std::set<std::pair<int32_t, int32_t>> seen;
  FDrawnCells.clear();
  for (const TPoint cell : Cells)
    if (cell.X >= 0 && cell.Y >= 0 && cell.X < FMap.Width() && cell.Y < FMap.Height() &&
        seen.emplace(cell.Y, cell.X).second)
      FDrawnCells.push_back(cell);
}

int32_t TMapPictureSource::PictureWidth() const { return FMap.Width() * FScaled.Zoom(); }
int32_t TMapPictureSource::PictureHeight() const { return FMap.Height() * FScaled.Zoom(); }

void TMapPictureSource::ReadPicture(int32_t X, int32_t Y, TABitmap &Into) {
  if (!Into.HasPixels())
    return;
  const int32_t zoom = FScaled.Zoom();
  // Left rounds down and Right up, so partly covered cells count: at zoom 24, X = 30 and width 50
  // give cells 1 to 3, the first drawn at pixel -6.
  const TCellRect cells{X / zoom, Y / zoom, int32_t((int64_t(X) + Into.Width() + zoom - 1) / zoom),
                        int32_t((int64_t(Y) + Into.Height() + zoom - 1) / zoom)};
  ComposeZoomedCells(FMap, cells, FShower, FActiveLayer, FChips, FScaled, Into,
                     cells.Left * zoom - X, cells.Top * zoom - Y);
  if (!FOnDrawOver)
    return;
  // As the map view draws over cells: each cell at 32 pixels with its drawing, then scaled.
  for (const TPoint cell : FDrawnCells) {
    if (cell.X < cells.Left || cell.X >= cells.Right || cell.Y < cells.Top ||
        cell.Y >= cells.Bottom)
      continue;
    FCell.SetSize(kCellPixels, kCellPixels);
    // Repaints the shared FCell from white, clearing the previous cell's drawing.
    ComposeMapCells(FMap, TCellRect{cell.X, cell.Y, cell.X + 1, cell.Y + 1}, FShower, FActiveLayer,
                    FChips, FCell, 0, 0);
    FOnDrawOver(FCell, cell);
    FZoomedCell.SetSize(zoom, zoom);
    ScaleCell(FCell, 0, 0, zoom, FScaled.Smooth(), false, FZoomedCell, 0, 0);
    Into.CopyRect(int32_t(int64_t(cell.X) * zoom - X), int32_t(int64_t(cell.Y) * zoom - Y),
                  FZoomedCell, 0, 0, zoom, zoom);
  }
}

} // namespace orv
