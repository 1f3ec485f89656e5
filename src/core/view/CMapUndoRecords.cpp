#include "core/view/CMapUndoRecords.h"

#include "core/chips/CMapChip.h"

#include <algorithm>

namespace orv {

namespace {

constexpr int32_t kCellPixels = 32;

TSRCMapLayer &LayerOf(TSRCMapData &Map, int32_t Index) { return *Map.Layers(Index); }

std::unique_ptr<TSRCMapLayer> CopyOf(const TSRCMapLayer &Source, int32_t Left, int32_t Top,
                                     int32_t Right, int32_t Bottom) {
  auto block = std::make_unique<TSRCMapLayer>();
  block->CopyRect(Source, Left, Top, Right, Bottom);
  return block;
}

// Repaints every cell of Area on one layer from the document.
void PaintArea(TSRCMapData &Map, TLayerBitmaps &LayerBitmaps, CMapChip::TSRCMapChipList *Chips,
               int32_t LayerIndex, const TCellRect &Area) {
  const TSRCMapLayer &layer = LayerOf(Map, LayerIndex);
  for (int32_t y = Area.Top; y < Area.Bottom; ++y)
    for (int32_t x = Area.Left; x < Area.Right; ++x)
      PaintMapCell(LayerBitmaps, LayerIndex, x, y, layer.Cells(x, y), Chips);
}

// Sets every cell of Area to Value, for layers that had no strip when a shrink
// was recorded.
void FillArea(TSRCMapLayer &Layer, const TCellRect &Area, TPoint Value) {
  for (int32_t x = Area.Left; x < Area.Right; ++x)
    for (int32_t y = Area.Top; y < Area.Bottom; ++y)
      Layer.SetCells(x, y, Value);
}

} // namespace

// --- TCellRect ---

void TCellRect::Include(int32_t X, int32_t Y) { Include(TCellRect{X, Y, X + 1, Y + 1}); }

void TCellRect::Include(const TCellRect &Other) {
  if (Other.IsEmpty())
    return;
  if (IsEmpty()) {
    *this = Other;
    return;
  }
  Left = std::min(Left, Other.Left);
  Top = std::min(Top, Other.Top);
  Right = std::max(Right, Other.Right);
  Bottom = std::max(Bottom, Other.Bottom);
}

TCellRect TCellRect::Clipped(int32_t Width, int32_t Height) const {
  TCellRect r{std::max(Left, 0), std::max(Top, 0), std::min(Right, Width),
              std::min(Bottom, Height)};
  if (r.IsEmpty())
    return {};
  return r;
}

// --- Painting ---

void PaintMapCell(TLayerBitmaps &LayerBitmaps, int32_t LayerIndex, int32_t X, int32_t Y,
                  TPoint Chip, CMapChip::TSRCMapChipList *Chips) {
  if (LayerIndex < 0 || LayerIndex >= static_cast<int32_t>(LayerBitmaps.size()))
    return;
  TABitmap *picture = LayerBitmaps[LayerIndex].get();
  if (!picture)
    return;
  const TABitmap *chip = nullptr;
  if (Chips && !(Chip == EmptyCell)) {
    // A chip file that exists but does not read is drawn as a missing chip:
    // failing here would leave a changed cell outside the history.
    try {
      chip = Chips->FindChipCanvas(Chip);
    } catch (const std::exception &) {
      chip = nullptr;
    }
  }
  const int32_t px = X * kCellPixels;
  const int32_t py = Y * kCellPixels;
  if (chip && chip->HasPixels())
    picture->CopyRect(px, py, *chip, 0, 0, kCellPixels, kCellPixels);
  else
    picture->FillRect(px, py, kCellPixels, kCellPixels);
}

// --- TSRCMapUndo ---

TSRCMapUndo::~TSRCMapUndo() = default;

// --- TSRCPenUndo ---

TSRCPenUndo::TSRCPenUndo(TSRCMapData &Map, int32_t LayerIndex, int32_t X, int32_t Y, TPoint Chip)
    : FChip(Chip) {
  FLayerIndex = LayerIndex;
  FPositions.reserve(10);
  FOldCells.reserve(10);
  Record(Map, X, Y);
}

void TSRCPenUndo::Record(TSRCMapData &Map, int32_t X, int32_t Y) {
  TSRCMapLayer &layer = LayerOf(Map, FLayerIndex);
  FPositions.push_back(TPoint{X, Y});
  FOldCells.push_back(layer.Cells(X, Y));
  layer.SetCells(X, Y, FChip);
  FBounds.Include(X, Y);
}

void TSRCPenUndo::Continue(TSRCMapData &Map, int32_t X, int32_t Y) { Record(Map, X, Y); }

void TSRCPenUndo::End() {
  FPositions.shrink_to_fit();
  FOldCells.shrink_to_fit();
}

void TSRCPenUndo::Undo(TSRCMapData &Map, TLayerBitmaps &LayerBitmaps,
                       CMapChip::TSRCMapChipList *Chips) {
  TSRCMapLayer &layer = LayerOf(Map, FLayerIndex);
  // The edit module sends each cell once, so the order of the entries does not
  // matter.
  for (size_t i = 0; i < FPositions.size(); ++i) {
    const TPoint p = FPositions[i];
    layer.SetCells(p.X, p.Y, FOldCells[i]);
    PaintMapCell(LayerBitmaps, FLayerIndex, p.X, p.Y, FOldCells[i], Chips);
  }
}

void TSRCPenUndo::Redo(TSRCMapData &Map, TLayerBitmaps &LayerBitmaps,
                       CMapChip::TSRCMapChipList *Chips) {
  TSRCMapLayer &layer = LayerOf(Map, FLayerIndex);
  for (const TPoint p : FPositions) {
    layer.SetCells(p.X, p.Y, FChip);
    PaintMapCell(LayerBitmaps, FLayerIndex, p.X, p.Y, FChip, Chips);
  }
}

// --- TSRCRectUndo ---

TSRCRectUndo::TSRCRectUndo(const TSRCMapData &Map, int32_t LayerIndex, int32_t Left, int32_t Top,
                           int32_t Right, int32_t Bottom, TPoint Chip)
    : FChip(Chip), FLeft(Left), FTop(Top),
      FOldBlock(CopyOf(*Map.Layers(LayerIndex), Left, Top, Right, Bottom)) {
  FLayerIndex = LayerIndex;
}

TSRCRectUndo::~TSRCRectUndo() = default;

TCellRect TSRCRectUndo::Bounds() const {
  return {FLeft, FTop, FLeft + FOldBlock->Width(), FTop + FOldBlock->Height()};
}

void TSRCRectUndo::Redo(TSRCMapData &Map, TLayerBitmaps &LayerBitmaps,
                        CMapChip::TSRCMapChipList *Chips) {
  TSRCMapLayer &layer = LayerOf(Map, FLayerIndex);
  const TCellRect area = Bounds().Clipped(Map.Width(), Map.Height());
  for (int32_t y = area.Top; y < area.Bottom; ++y)
    for (int32_t x = area.Left; x < area.Right; ++x) {
      layer.SetCells(x, y, FChip);
      PaintMapCell(LayerBitmaps, FLayerIndex, x, y, FChip, Chips);
    }
}

void TSRCRectUndo::Undo(TSRCMapData &Map, TLayerBitmaps &LayerBitmaps,
                        CMapChip::TSRCMapChipList *Chips) {
  FOldBlock->PasteInto(LayerOf(Map, FLayerIndex), FLeft, FTop);
  PaintArea(Map, LayerBitmaps, Chips, FLayerIndex, Bounds().Clipped(Map.Width(), Map.Height()));
}

// --- TSRCFillUndo ---

TSRCFillUndo::TSRCFillUndo(TSRCMapData &Map, int32_t LayerIndex, int32_t X, int32_t Y, TPoint Chip)
    : FSeed{X, Y}, FChip(Chip) {
  FLayerIndex = LayerIndex;
  TSRCMapLayer &layer = LayerOf(Map, LayerIndex);
  FOldChip = layer.Cells(X, Y);
  if (!(FOldChip == FChip))
    Search(layer);
}

// Depth first, neighbours left, right, up, down, each visited completely before
// the next is looked at; an explicit stack keeps that order without the call
// stack's depth limit.
void TSRCFillUndo::Search(TSRCMapLayer &Layer) {
  struct Frame {
    int32_t X, Y;
    int32_t Next; // the neighbour to look at next, 0 to 3
  };
  static constexpr int32_t kDX[4] = {-1, 1, 0, 0};
  static constexpr int32_t kDY[4] = {0, 0, -1, 1};
  const int32_t width = Layer.Width();
  const int32_t height = Layer.Height();
  std::vector<Frame> stack;
  auto visit = [&](int32_t x, int32_t y) {
    FPositions.push_back(TPoint{x, y});
    Layer.SetCells(x, y, FChip);
    FBounds.Include(x, y);
    stack.push_back(Frame{x, y, 0});
  };
  visit(FSeed.X, FSeed.Y);
  while (!stack.empty()) {
    Frame &top = stack.back();
    if (top.Next == 4) {
      stack.pop_back();
      continue;
    }
    const int32_t nx = top.X + kDX[top.Next];
    const int32_t ny = top.Y + kDY[top.Next];
    ++top.Next;
    if (nx >= 0 && nx < width && ny >= 0 && ny < height && Layer.Cells(nx, ny) == FOldChip)
      visit(nx, ny); // may reallocate the stack: top is not used after this
  }
  FPositions.shrink_to_fit();
}

void TSRCFillUndo::SetAll(TSRCMapData &Map, TLayerBitmaps &LayerBitmaps,
                          CMapChip::TSRCMapChipList *Chips, TPoint Value) {
  TSRCMapLayer &layer = LayerOf(Map, FLayerIndex);
  for (const TPoint p : FPositions) {
    layer.SetCells(p.X, p.Y, Value);
    PaintMapCell(LayerBitmaps, FLayerIndex, p.X, p.Y, Value, Chips);
  }
}

void TSRCFillUndo::Redo(TSRCMapData &Map, TLayerBitmaps &LayerBitmaps,
                        CMapChip::TSRCMapChipList *Chips) {
  SetAll(Map, LayerBitmaps, Chips, FChip);
}

void TSRCFillUndo::Undo(TSRCMapData &Map, TLayerBitmaps &LayerBitmaps,
                        CMapChip::TSRCMapChipList *Chips) {
  SetAll(Map, LayerBitmaps, Chips, FOldChip);
}

// --- Resize records ---

void TSRCSetSizeUndo::ResizeAll(TSRCMapData &Map, TLayerBitmaps &LayerBitmaps, int32_t Width,
                                int32_t Height) {
  Map.SetSize(Width, Height);
  for (auto &picture : LayerBitmaps)
    if (picture)
      picture->SetSize(Width * kCellPixels, Height * kCellPixels);
}

void TSRCSetSizeUndo::FillNewCells(TSRCMapData &Map, TLayerBitmaps &LayerBitmaps,
                                   CMapChip::TSRCMapChipList *Chips, const TCellRect &Area,
                                   TPoint FillChip) {
  if (Area.IsEmpty())
    return;
  for (int32_t i = 0; i < Map.Count(); ++i)
    FillArea(LayerOf(Map, i), Area, i == 0 ? FillChip : EmptyCell);
  // The other layers' new pixels are white already, as EmptyCell paints.
  if (Map.Count() > 0)
    PaintArea(Map, LayerBitmaps, Chips, 0, Area);
}

TSRCBiggerSetSizeUndo::TSRCBiggerSetSizeUndo(const TSRCMapData &Map, int32_t NewWidth,
                                             int32_t NewHeight, TPoint FillChip)
    : FOldWidth(Map.Width()), FOldHeight(Map.Height()), FNewWidth(NewWidth), FNewHeight(NewHeight),
      FFillChip(FillChip) {}

void TSRCBiggerSetSizeUndo::Redo(TSRCMapData &Map, TLayerBitmaps &LayerBitmaps,
                                 CMapChip::TSRCMapChipList *Chips) {
  ResizeAll(Map, LayerBitmaps, FNewWidth, FNewHeight);
  FillNewCells(Map, LayerBitmaps, Chips, {FOldWidth, 0, FNewWidth, FOldHeight}, FFillChip);
  FillNewCells(Map, LayerBitmaps, Chips, {0, FOldHeight, FNewWidth, FNewHeight}, FFillChip);
}

void TSRCBiggerSetSizeUndo::Undo(TSRCMapData &Map, TLayerBitmaps &LayerBitmaps,
                                 CMapChip::TSRCMapChipList *) {
  // The cut cells held only the fill values: nothing to restore.
  ResizeAll(Map, LayerBitmaps, FOldWidth, FOldHeight);
}

TSRCOneSmallSetSizeUndo::TSRCOneSmallSetSizeUndo(const TSRCMapData &Map, int32_t NewWidth,
                                                 int32_t NewHeight, TPoint FillChip)
    : FOldWidth(Map.Width()), FOldHeight(Map.Height()), FNewWidth(NewWidth), FNewHeight(NewHeight),
      FFillChip(FillChip) {
  for (int32_t i = 0; i < Map.Count(); ++i) {
    const TSRCMapLayer &layer = *Map.Layers(i);
    if (WidthShrinks())
      FStrips.push_back(CopyOf(layer, FNewWidth, 0, FOldWidth, FOldHeight));
    else
      FStrips.push_back(CopyOf(layer, 0, FNewHeight, FOldWidth, FOldHeight));
  }
}

TSRCOneSmallSetSizeUndo::~TSRCOneSmallSetSizeUndo() = default;

void TSRCOneSmallSetSizeUndo::Redo(TSRCMapData &Map, TLayerBitmaps &LayerBitmaps,
                                   CMapChip::TSRCMapChipList *Chips) {
  ResizeAll(Map, LayerBitmaps, FNewWidth, FNewHeight);
  if (WidthShrinks())
    FillNewCells(Map, LayerBitmaps, Chips, {0, FOldHeight, FNewWidth, FNewHeight}, FFillChip);
  else
    FillNewCells(Map, LayerBitmaps, Chips, {FOldWidth, 0, FNewWidth, FNewHeight}, FFillChip);
}

void TSRCOneSmallSetSizeUndo::Undo(TSRCMapData &Map, TLayerBitmaps &LayerBitmaps,
                                   CMapChip::TSRCMapChipList *Chips) {
  ResizeAll(Map, LayerBitmaps, FOldWidth, FOldHeight);
  const TCellRect strip = WidthShrinks() ? TCellRect{FNewWidth, 0, FOldWidth, FOldHeight}
                                         : TCellRect{0, FNewHeight, FOldWidth, FOldHeight};
  for (int32_t i = 0; i < Map.Count(); ++i) {
    TSRCMapLayer &layer = LayerOf(Map, i);
    // A layer added after the resize was recorded has no strip: its restored
    // cells are empty.
    if (i < static_cast<int32_t>(FStrips.size()))
      FStrips[i]->PasteInto(layer, strip.Left, strip.Top);
    else
      FillArea(layer, strip, EmptyCell);
    PaintArea(Map, LayerBitmaps, Chips, i, strip);
  }
}

TSRCSmallerSetSizeUndo::TSRCSmallerSetSizeUndo(const TSRCMapData &Map, int32_t NewWidth,
                                               int32_t NewHeight) {
  const int32_t oldWidth = Map.Width();
  const int32_t oldHeight = Map.Height();
  for (int32_t i = 0; i < Map.Count(); ++i) {
    const TSRCMapLayer &layer = *Map.Layers(i);
    FRightStrips.push_back(CopyOf(layer, NewWidth, 0, oldWidth, NewHeight));
    FBottomStrips.push_back(CopyOf(layer, 0, NewHeight, oldWidth, oldHeight));
  }
}

TSRCSmallerSetSizeUndo::~TSRCSmallerSetSizeUndo() = default;

void TSRCSmallerSetSizeUndo::Redo(TSRCMapData &Map, TLayerBitmaps &LayerBitmaps,
                                  CMapChip::TSRCMapChipList *) {
  ResizeAll(Map, LayerBitmaps, Map.Width() - FRightStrips[0]->Width(),
            Map.Height() - FBottomStrips[0]->Height());
}

void TSRCSmallerSetSizeUndo::Undo(TSRCMapData &Map, TLayerBitmaps &LayerBitmaps,
                                  CMapChip::TSRCMapChipList *Chips) {
  const int32_t w = Map.Width();
  const int32_t h = Map.Height();
  ResizeAll(Map, LayerBitmaps, FRightStrips[0]->Width() + w, FBottomStrips[0]->Height() + h);
  const TCellRect right{w, 0, Map.Width(), h};
  const TCellRect bottom{0, h, Map.Width(), Map.Height()};
  for (int32_t i = 0; i < Map.Count(); ++i) {
    TSRCMapLayer &layer = LayerOf(Map, i);
    if (i < static_cast<int32_t>(FRightStrips.size())) {
      FRightStrips[i]->PasteInto(layer, w, 0);
      FBottomStrips[i]->PasteInto(layer, 0, h);
    } else {
      FillArea(layer, right, EmptyCell);
      FillArea(layer, bottom, EmptyCell);
    }
    PaintArea(Map, LayerBitmaps, Chips, i, right);
    PaintArea(Map, LayerBitmaps, Chips, i, bottom);
  }
}

// --- TSRCAreaRectUndo ---

TSRCAreaRectUndo::TSRCAreaRectUndo(const TSRCMapData &Map, int32_t LayerIndex, int32_t Left,
                                   int32_t Top, const TSRCMapLayer &Block)
    : FBlock(std::make_unique<TSRCMapLayer>()), FOldBlock(std::make_unique<TSRCMapLayer>()),
      FLeft(Left), FTop(Top) {
  FLayerIndex = LayerIndex;
  FBlock->Assign(Block);
  // 64-bit edges: a block far off the map must not wrap around into it.
  const int64_t right = std::min<int64_t>(int64_t(Left) + Block.Width(), Map.Width());
  const int64_t bottom = std::min<int64_t>(int64_t(Top) + Block.Height(), Map.Height());
  const int32_t left = std::max(Left, 0);
  const int32_t top = std::max(Top, 0);
  if (right > left && bottom > top)
    FOldBlock->CopyRect(*Map.Layers(LayerIndex), left, top, static_cast<int32_t>(right),
                        static_cast<int32_t>(bottom));
}

TSRCAreaRectUndo::~TSRCAreaRectUndo() = default;

TCellRect TSRCAreaRectUndo::Bounds() const {
  const int32_t left = std::max(FLeft, 0);
  const int32_t top = std::max(FTop, 0);
  return {left, top, left + FOldBlock->Width(), top + FOldBlock->Height()};
}

void TSRCAreaRectUndo::Redo(TSRCMapData &Map, TLayerBitmaps &LayerBitmaps,
                            CMapChip::TSRCMapChipList *Chips) {
  TSRCMapLayer &layer = LayerOf(Map, FLayerIndex);
  const TCellRect area = Bounds();
  for (int32_t y = area.Top; y < area.Bottom; ++y)
    for (int32_t x = area.Left; x < area.Right; ++x) {
      const TPoint cell = FBlock->Cells(x - FLeft, y - FTop);
      layer.SetCells(x, y, cell);
      PaintMapCell(LayerBitmaps, FLayerIndex, x, y, cell, Chips);
    }
}

void TSRCAreaRectUndo::Undo(TSRCMapData &Map, TLayerBitmaps &LayerBitmaps,
                            CMapChip::TSRCMapChipList *Chips) {
  const TCellRect area = Bounds();
  if (area.IsEmpty())
    return;
  FOldBlock->PasteInto(LayerOf(Map, FLayerIndex), area.Left, area.Top);
  PaintArea(Map, LayerBitmaps, Chips, FLayerIndex, area);
}

} // namespace orv
