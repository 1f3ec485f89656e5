/*
 * Keeps map edits as records that can be undone and redone. The pen record paints each cell as it
 * records it; the other constructors only read the map, so their edit appears when Redo is called.
 * Cell records work on the one layer named by FLayerIndex, while resize records change the map's
 * size and then walk its layers to refill or restore cells. Records keep absolute coordinates, and
 * one derives its target size from the map's current size, so Undo and Redo must alternate and run
 * in sequence with the other edits of the same map.
 */
#include "core/view/CMapUndoRecords.h"

#include <algorithm>

namespace orv {

namespace {

TSRCMapLayer &LayerOf(TSRCMapData &Map, int32_t Index) { return *Map.Layers(Index); }

std::unique_ptr<TSRCMapLayer> CopyOf(const TSRCMapLayer &Source, int32_t Left, int32_t Top,
                                     int32_t Right, int32_t Bottom) {
  auto block = std::make_unique<TSRCMapLayer>();
  block->CopyRect(Source, Left, Top, Right, Bottom);
  return block;
}

int64_t CellBytes(const TSRCMapLayer &Layer) {
  // Widened before the first multiplication, so the product is computed in 64 bits.
  return int64_t(Layer.Width()) * Layer.Height() * int64_t(sizeof(TPoint));
}

int64_t StripBytes(const std::vector<std::unique_ptr<TSRCMapLayer>> &Strips) {
  int64_t bytes = 0;
  for (const auto &strip : Strips)
    bytes += CellBytes(*strip) + 64;
  return bytes;
}

} // namespace

// --- TCellRect ---

void TCellRect::Include(int32_t X, int32_t Y) { Include(TCellRect{X, Y, X + 1, Y + 1}); }

void TCellRect::Include(const TCellRect &Other) {
  if (Other.IsEmpty())
    return;
  // An empty rectangle is replaced, not merged, because its zero edges would count as real ones:
  // adding cell (5, 7) to a default rectangle must give {5, 7, 6, 8}, not {0, 0, 6, 8}.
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
  // With no overlap the edges can cross: {12, 0, 15, 4} clipped to a width of 10 gives Left 12 and
  // Right 10. Such results become the default rectangle, so all empty results compare equal.
  if (r.IsEmpty())
    return {};
  return r;
}

// --- Cells ---

void WriteCells(TSRCMapLayer &Layer, const TCellRect &Area, TPoint Value) {
  for (int32_t x = Area.Left; x < Area.Right; ++x)
    for (int32_t y = Area.Top; y < Area.Bottom; ++y)
      Layer.SetCells(x, y, Value);
}

// --- TSRCMapUndo ---

TSRCMapUndo::~TSRCMapUndo() = default;

// --- TSRCPenUndo ---

TSRCPenUndo::TSRCPenUndo(TSRCMapData &Map, int32_t LayerIndex, int32_t X, int32_t Y, TPoint Chip)
    : FChip(Chip) {
  // Must be set before Record, which picks the layer by it.
  FLayerIndex = LayerIndex;
  FPositions.reserve(10);
  FOldCells.reserve(10);
  Record(Map, X, Y);
}

void TSRCPenUndo::Record(TSRCMapData &Map, int32_t X, int32_t Y) {
  TSRCMapLayer &layer = LayerOf(Map, FLayerIndex);
  // Room in both lists first: a cell is recorded in both or in neither, and set only then.
  if (FPositions.size() == FPositions.capacity())
    FPositions.reserve(FPositions.size() * 2 + 10);
  // Growing by doubling plus 10 asks for 30 entries after the first 10, then for 70 once 30 are
  // full, so long strokes reallocate rarely.
  if (FOldCells.size() == FOldCells.capacity())
    FOldCells.reserve(FOldCells.size() * 2 + 10);
  FPositions.push_back(TPoint{X, Y});
  // The old value has to be read before SetCells overwrites it.
  FOldCells.push_back(layer.Cells(X, Y));
  layer.SetCells(X, Y, FChip);
  FBounds.Include(X, Y);
}

void TSRCPenUndo::Continue(TSRCMapData &Map, int32_t X, int32_t Y) { Record(Map, X, Y); }

int64_t TSRCPenUndo::Bytes() const {
  // Counts capacity, not used length, so the figure can fall once End has trimmed the lists.
  return 64 + int64_t(FPositions.capacity() + FOldCells.capacity()) * int64_t(sizeof(TPoint));
}

void TSRCPenUndo::End() {
  FPositions.shrink_to_fit();
  FOldCells.shrink_to_fit();
}

void TSRCPenUndo::Undo(TSRCMapData &Map) {
  TSRCMapLayer &layer = LayerOf(Map, FLayerIndex);
  // The edit module sends each cell once, so the order of the entries does not
  // matter.
  for (size_t i = 0; i < FPositions.size(); ++i) {
    // Entry i of both lists describes the same cell. If a cell were recorded twice, its second old
    // value would be FChip, and this forward pass would leave that in place.
    const TPoint p = FPositions[i];
    layer.SetCells(p.X, p.Y, FOldCells[i]);
  }
}

void TSRCPenUndo::Redo(TSRCMapData &Map) {
  TSRCMapLayer &layer = LayerOf(Map, FLayerIndex);
  for (const TPoint p : FPositions)
    layer.SetCells(p.X, p.Y, FChip);
}

// --- TSRCRectUndo ---

TSRCRectUndo::TSRCRectUndo(const TSRCMapData &Map, int32_t LayerIndex, int32_t Left, int32_t Top,
                           int32_t Right, int32_t Bottom, TPoint Chip)
    : FChip(Chip), FLeft(Left), FTop(Top),
      FOldBlock(CopyOf(*Map.Layers(LayerIndex), Left, Top, Right, Bottom)) {
  FLayerIndex = LayerIndex;
}

TSRCRectUndo::~TSRCRectUndo() = default;

int64_t TSRCRectUndo::Bytes() const { return 64 + CellBytes(*FOldBlock); }

TCellRect TSRCRectUndo::Bounds() const {
  // The right and bottom edges are not stored but follow from the saved block: Left 3 and Right 7
  // save a block 4 wide, and 3 + 4 gives 7 again.
  return {FLeft, FTop, FLeft + FOldBlock->Width(), FTop + FOldBlock->Height()};
}

void TSRCRectUndo::Redo(TSRCMapData &Map) {
  WriteCells(LayerOf(Map, FLayerIndex), Bounds().Clipped(Map.Width(), Map.Height()), FChip);
}

void TSRCRectUndo::Undo(TSRCMapData &Map) {
  FOldBlock->PasteInto(LayerOf(Map, FLayerIndex), FLeft, FTop);
}

// --- TSRCFillUndo ---

TSRCFillUndo::TSRCFillUndo(const TSRCMapData &Map, int32_t LayerIndex, int32_t X, int32_t Y,
                           TPoint Chip)
    : FSeed{X, Y}, FChip(Chip) {
  FLayerIndex = LayerIndex;
  const TSRCMapLayer &layer = *Map.Layers(LayerIndex);
  FOldChip = layer.Cells(X, Y);
  // If the seed already holds the chip, the position list stays empty and Undo and Redo change
  // nothing.
  if (!(FOldChip == FChip))
    Search(layer);
}

int64_t TSRCFillUndo::Bytes() const {
  return 64 + int64_t(FPositions.capacity()) * int64_t(sizeof(TPoint));
}

// Depth first, neighbours left, right, up, down, each visited completely before
// the next is looked at; an explicit stack keeps that order without the call
// stack's depth limit. Cells found are marked aside, not painted.
void TSRCFillUndo::Search(const TSRCMapLayer &Layer) {
  struct Frame {
    int32_t X, Y;
    int32_t Next; // the neighbour to look at next, 0 to 3
  };
  static constexpr int32_t kDX[4] = {-1, 1, 0, 0};
  static constexpr int32_t kDY[4] = {0, 0, -1, 1};
  const int32_t width = Layer.Width();
  const int32_t height = Layer.Height();
  std::vector<Frame> stack;
  std::vector<bool> found(size_t(width) * size_t(height));
  // Marks a cell in the same step that lists it, so no cell enters FPositions twice and the stack
  // never holds more frames than the map has cells.
  auto visit = [&](int32_t x, int32_t y) {
    FPositions.push_back(TPoint{x, y});
    found[size_t(y) * size_t(width) + size_t(x)] = true;
    FBounds.Include(x, y);
    stack.push_back(Frame{x, y, 0});
  };
  visit(FSeed.X, FSeed.Y);
  while (!stack.empty()) {
    Frame &top = stack.back();
    // All four neighbours have been looked at. Popping returns to the cell this one was reached
    // from, whose Next already points past it.
    if (top.Next == 4) {
      stack.pop_back();
      continue;
    }
    const int32_t nx = top.X + kDX[top.Next];
    const int32_t ny = top.Y + kDY[top.Next];
    ++top.Next;
    // The range tests come first because the index into found is valid only inside the map. At
    // width 10, x = 10 in row 2 would otherwise alias cell (0, 3).
    if (nx >= 0 && nx < width && ny >= 0 && ny < height &&
        !found[size_t(ny) * size_t(width) + size_t(nx)] && Layer.Cells(nx, ny) == FOldChip)
      visit(nx, ny); // may reallocate the stack: top is not used after this
  }
  FPositions.shrink_to_fit();
}

// One value is enough for Undo as well, since the search accepts only cells equal to FOldChip.
void TSRCFillUndo::SetAll(TSRCMapData &Map, TPoint Value) {
  TSRCMapLayer &layer = LayerOf(Map, FLayerIndex);
  for (const TPoint p : FPositions) {
    layer.SetCells(p.X, p.Y, Value);
  }
}

void TSRCFillUndo::Redo(TSRCMapData &Map) { SetAll(Map, FChip); }

void TSRCFillUndo::Undo(TSRCMapData &Map) { SetAll(Map, FOldChip); }

// --- Resize records ---

void TSRCSetSizeUndo::ResizeAll(TSRCMapData &Map, int32_t Width, int32_t Height) {
  Map.SetSize(Width, Height);
}

void TSRCSetSizeUndo::FillNewCells(TSRCMapData &Map, const TCellRect &Area, TPoint FillChip) {
  if (Area.IsEmpty())
    return;
  // Uses the map's present layer count, so layers added after the record was made are filled too.
  for (int32_t i = 0; i < Map.Count(); ++i)
    WriteCells(LayerOf(Map, i), Area, i == 0 ? FillChip : EmptyCell);
}

TSRCBiggerSetSizeUndo::TSRCBiggerSetSizeUndo(const TSRCMapData &Map, int32_t NewWidth,
                                             int32_t NewHeight, TPoint FillChip)
    : FOldWidth(Map.Width()), FOldHeight(Map.Height()), FNewWidth(NewWidth), FNewHeight(NewHeight),
      FFillChip(FillChip) {}

void TSRCBiggerSetSizeUndo::Redo(TSRCMapData &Map) {
  ResizeAll(Map, FNewWidth, FNewHeight);
  // The new area is split into two rectangles that do not overlap. From 10 by 8 to 12 by 9 they
  // are {10, 0, 12, 8} and {0, 8, 12, 9}, the second taking the new corner. A side that stays the
  // same gives an empty rectangle, which is skipped.
  FillNewCells(Map, {FOldWidth, 0, FNewWidth, FOldHeight}, FFillChip);
  FillNewCells(Map, {0, FOldHeight, FNewWidth, FNewHeight}, FFillChip);
}

void TSRCBiggerSetSizeUndo::Undo(TSRCMapData &Map) {
  // The cut cells held only the fill values: nothing to restore.
  ResizeAll(Map, FOldWidth, FOldHeight);
}

TSRCOneSmallSetSizeUndo::TSRCOneSmallSetSizeUndo(const TSRCMapData &Map, int32_t NewWidth,
                                                 int32_t NewHeight, TPoint FillChip)
    : FOldWidth(Map.Width()), FOldHeight(Map.Height()), FNewWidth(NewWidth), FNewHeight(NewHeight),
      FFillChip(FillChip) {
  // Saves what the shrinking side cuts off, over the full old length of the other side: 10 by 8 to
  // 7 by 12 keeps columns 7 to 9 of rows 0 to 7.
  for (int32_t i = 0; i < Map.Count(); ++i) {
    const TSRCMapLayer &layer = *Map.Layers(i);
    if (WidthShrinks())
      FStrips.push_back(CopyOf(layer, FNewWidth, 0, FOldWidth, FOldHeight));
    else
      FStrips.push_back(CopyOf(layer, 0, FNewHeight, FOldWidth, FOldHeight));
  }
}

TSRCOneSmallSetSizeUndo::~TSRCOneSmallSetSizeUndo() = default;

int64_t TSRCOneSmallSetSizeUndo::Bytes() const { return 64 + StripBytes(FStrips); }

void TSRCOneSmallSetSizeUndo::Redo(TSRCMapData &Map) {
  ResizeAll(Map, FNewWidth, FNewHeight);
  if (WidthShrinks())
    FillNewCells(Map, {0, FOldHeight, FNewWidth, FNewHeight}, FFillChip);
  else
    FillNewCells(Map, {FOldWidth, 0, FNewWidth, FNewHeight}, FFillChip);
}

void TSRCOneSmallSetSizeUndo::Undo(TSRCMapData &Map) {
  // The old size comes first, so that the cut cells exist again before the strips are pasted;
  // cells added on the growing side are dropped by the same call.
  ResizeAll(Map, FOldWidth, FOldHeight);
  const TCellRect strip = WidthShrinks() ? TCellRect{FNewWidth, 0, FOldWidth, FOldHeight}
                                         : TCellRect{0, FNewHeight, FOldWidth, FOldHeight};
  for (int32_t i = 0; i < Map.Count(); ++i) {
    TSRCMapLayer &layer = LayerOf(Map, i);
    // A layer added after the resize was recorded has no strip: its restored
    // cells are empty.
    if (i < static_cast<int32_t>(FStrips.size()))
      FStrips[i]->PasteInto(layer, strip.Left, strip.Top);
    else
      WriteCells(layer, strip, EmptyCell);
  }
}

TSRCSmallerSetSizeUndo::TSRCSmallerSetSizeUndo(const TSRCMapData &Map, int32_t NewWidth,
                                               int32_t NewHeight) {
  const int32_t oldWidth = Map.Width();
  const int32_t oldHeight = Map.Height();
  for (int32_t i = 0; i < Map.Count(); ++i) {
    const TSRCMapLayer &layer = *Map.Layers(i);
    // The right strip stops at NewHeight, leaving the corner to the bottom strip. From 10 by 8 to
    // 7 by 5 the strips are 3 by 5 and 10 by 3: 45 cells, exactly the 80 - 35 removed.
    FRightStrips.push_back(CopyOf(layer, NewWidth, 0, oldWidth, NewHeight));
    FBottomStrips.push_back(CopyOf(layer, 0, NewHeight, oldWidth, oldHeight));
  }
}

TSRCSmallerSetSizeUndo::~TSRCSmallerSetSizeUndo() = default;

int64_t TSRCSmallerSetSizeUndo::Bytes() const {
  return 64 + StripBytes(FRightStrips) + StripBytes(FBottomStrips);
}

void TSRCSmallerSetSizeUndo::Redo(TSRCMapData &Map) {
  // The new size is not stored: the strips of layer 0 give it, as in 10 - 3 = 7 and 8 - 3 = 5.
  // This needs a map at its old size and at least one layer at recording.
  ResizeAll(Map, Map.Width() - FRightStrips[0]->Width(), Map.Height() - FBottomStrips[0]->Height());
}

void TSRCSmallerSetSizeUndo::Undo(TSRCMapData &Map) {
  // Taken before the resize, because the small size marks where the strips begin; after it,
  // Map.Width() and Map.Height() give the old size.
  const int32_t w = Map.Width();
  const int32_t h = Map.Height();
  ResizeAll(Map, FRightStrips[0]->Width() + w, FBottomStrips[0]->Height() + h);
  const TCellRect right{w, 0, Map.Width(), h};
  const TCellRect bottom{0, h, Map.Width(), Map.Height()};
  for (int32_t i = 0; i < Map.Count(); ++i) {
    TSRCMapLayer &layer = LayerOf(Map, i);
    // One size test serves both lists, since the constructor adds to them in pairs.
    if (i < static_cast<int32_t>(FRightStrips.size())) {
      FRightStrips[i]->PasteInto(layer, w, 0);
      FBottomStrips[i]->PasteInto(layer, 0, h);
    } else {
      WriteCells(layer, right, EmptyCell);
      WriteCells(layer, bottom, EmptyCell);
    }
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
  // A block that misses the map skips the copy. Otherwise both edges lie between 0 and the map's
  // size, so narrowing them to 32 bits loses nothing.
  if (right > left && bottom > top)
    FOldBlock->CopyRect(*Map.Layers(LayerIndex), left, top, static_cast<int32_t>(right),
                        static_cast<int32_t>(bottom));
}

TSRCAreaRectUndo::~TSRCAreaRectUndo() = default;

int64_t TSRCAreaRectUndo::Bytes() const { return 64 + CellBytes(*FBlock) + CellBytes(*FOldBlock); }

TCellRect TSRCAreaRectUndo::Bounds() const {
  // Repeats the constructor's clamping, so the result matches where FOldBlock was taken. With
  // FLeft -2, a block 5 wide and a map 10 wide, columns 0 to 2 are saved and the bounds run from 0
  // to 3.
  const int32_t left = std::max(FLeft, 0);
  const int32_t top = std::max(FTop, 0);
  return {left, top, left + FOldBlock->Width(), top + FOldBlock->Height()};
}

// The ground is never empty: an empty cell of the block leaves the ground cell as it is (the
// holes of a block copied from the upper layer, the empty places of a stamp).
void TSRCAreaRectUndo::Redo(TSRCMapData &Map) {
  TSRCMapLayer &layer = LayerOf(Map, FLayerIndex);
  const TCellRect area = Bounds();
  for (int32_t y = area.Top; y < area.Bottom; ++y)
    for (int32_t x = area.Left; x < area.Right; ++x) {
      // Offsets count from the unclamped corner: with FLeft -2, map column 0 takes block column 2.
      const TPoint cell = FBlock->Cells(x - FLeft, y - FTop);
      // On layers other than 0 empty cells are written too, and so erase what was there.
      if (FLayerIndex != 0 || !(cell == EmptyCell))
        layer.SetCells(x, y, cell);
    }
}

void TSRCAreaRectUndo::Undo(TSRCMapData &Map) {
  const TCellRect area = Bounds();
  if (area.IsEmpty())
    return;
  // Pasted at the clamped corner, not at FLeft and FTop, because FOldBlock holds only the part
  // inside the map.
  FOldBlock->PasteInto(LayerOf(Map, FLayerIndex), area.Left, area.Top);
}

} // namespace orv
