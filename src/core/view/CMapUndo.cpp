#include "core/view/CMapUndo.h"

#include "core/chips/CMapChip.h"
#include "core/render/CellScale.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace orv {

namespace {

constexpr int32_t kCellPixels = 32;
constexpr int32_t kMaxZoom = 64;

// Pictures are addressed in 32-bit pixels at every zoom: a map whose picture would not fit is
// refused.
void CheckPictureSize(int32_t Width, int32_t Height) {
  constexpr int64_t kMaxSide = std::numeric_limits<int32_t>::max() / kMaxZoom;
  if (Width < 0 || Height < 0 || Width > kMaxSide || Height > kMaxSide)
    throw EMapSizeError(Width, Height);
}

// Packs both tile indices into one key, TX in the upper half: (1, 2) gives 0x100000002. The
// uint32_t cast keeps the sign bits of TY out of the upper half.
int64_t TileKey(int32_t TX, int32_t TY) { return (int64_t(TX) << 32) | uint32_t(TY); }

} // namespace

TSRCMapUndoList::TSRCMapUndoList() : FMap(std::make_unique<TSRCMapData>()) {}

TSRCMapUndoList::~TSRCMapUndoList() = default;

// --- Document ---

void TSRCMapUndoList::NewMap(int32_t LayerCount) {
  ClearHistory();
  DropTiles();
  FScaled.Clear();
  // A fresh document, so that a new map is never written in the old form of the
  // last one.
  FMap = std::make_unique<TSRCMapData>();
  for (int32_t i = 0; i < std::max(LayerCount, 1); ++i)
    FMap->AddLayer();
  FMap->SetSize(20, 15);
  for (int32_t i = 1; i < FMap->Count(); ++i)
    FMap->Layers(i)->Fill(EmptyCell);
  FLayer = 0;
}

void TSRCMapUndoList::LoadFromFile(const std::filesystem::path &FileName) {
  // Everything is read aside first; the view changes only once nothing can fail.
  std::unique_ptr<TSRCMapData> map = ReadMapFile(FileName);
  while (FLayer >= map->Count())
    map->AddLayer()->Fill(EmptyCell);
  CheckPictureSize(map->Width(), map->Height());
  if (FChips) {
    FChips->ClearBitmaps();
    FChips->LoadChipBitmaps(*map);
  }

  ClearHistory();
  DropTiles();
  FScaled.Clear();
  FMap = std::move(map);
  Changed(WholeMap(), true);
}

void TSRCMapUndoList::SaveToFile(const std::filesystem::path &FileName) {
  // Trailing empty upper layers are left out of the file only: the active layer
  // may be one.
  FMap->SaveToFile(FileName, FMap->UsedLayerCount());
  // Reached only when the write did not throw, so after a failed save Modified still answers as
  // before.
  FSavedPointer = FPointer;
}

// --- The picture ---

int32_t TSRCMapUndoList::PictureWidth() const { return FMap->Width() * FScaled.Zoom(); }

int32_t TSRCMapUndoList::PictureHeight() const { return FMap->Height() * FScaled.Zoom(); }

void TSRCMapUndoList::SetPictureZoom(int32_t Zoom, bool Smooth) {
  Zoom = std::clamp(Zoom, 2, kMaxZoom);
  if (Zoom == FScaled.Zoom() && Smooth == FScaled.Smooth())
    return;
  FTiles.clear();
  FHeldTileBytes = 0;
  FScaled.SetZoom(Zoom, Smooth);
}

void TSRCMapUndoList::SetChips(CMapChip::TSRCMapChipList *Value) {
  FChips = Value;
  FScaled.Clear();
  DropTiles();
}

// Tiles at the right and bottom edges are cut to the map. On a map 20 cells wide, tile 1 covers
// columns 16 to 19 and is 128 pixels wide.
TCellRect TSRCMapUndoList::TileCells(int32_t TX, int32_t TY) const {
  return TCellRect{TX * kTileCells, TY * kTileCells, TX * kTileCells + kTileCells,
                   TY * kTileCells + kTileCells}
      .Clipped(FMap->Width(), FMap->Height());
}

TSRCMapUndoList::TTile *TSRCMapUndoList::HeldTile(int32_t TX, int32_t TY) {
  const auto found = FTiles.find(TileKey(TX, TY));
  return found == FTiles.end() ? nullptr : found->second.get();
}

TSRCMapUndoList::TTile &TSRCMapUndoList::Tile(int32_t TX, int32_t TY) {
  if (TTile *held = HeldTile(TX, TY)) {
    held->Used = ++FTileClock;
    return *held;
  }
  const TCellRect cells = TileCells(TX, TY);
  auto tile = std::make_unique<TTile>();
  const int32_t zoom = FScaled.Zoom();
  tile->Pixels.SetSize(cells.Width() * zoom, cells.Height() * zoom);
  ComposePart(tile->Pixels, TX, TY, cells);
  tile->Used = ++FTileClock;
  TTile &added = *tile;
  FHeldTileBytes += int64_t(added.Pixels.BytesPerLine()) * added.Pixels.Height();
  FTiles.emplace(TileKey(TX, TY), std::move(tile));
  Evict(&added);
  return added;
}

// The least recently read tiles go first; Keep stays.
void TSRCMapUndoList::Evict(const TTile *Keep) {
  while (FHeldTileBytes > FTileCacheBytes) {
    auto oldest = FTiles.end();
    for (auto it = FTiles.begin(); it != FTiles.end(); ++it)
      if (it->second.get() != Keep &&
          (oldest == FTiles.end() || it->second->Used < oldest->second->Used))
        oldest = it;
    if (oldest == FTiles.end())
      return;
    const TABitmap &pixels = oldest->second->Pixels;
    FHeldTileBytes -= int64_t(pixels.BytesPerLine()) * pixels.Height();
    FTiles.erase(oldest);
  }
}

void TSRCMapUndoList::DropTiles() {
  FTiles.clear();
  FHeldTileBytes = 0;
}

void TSRCMapUndoList::SetTileCacheBytes(int64_t Value) {
  FTileCacheBytes = std::max<int64_t>(Value, 0);
  Evict(nullptr);
}

void TSRCMapUndoList::ReadPicture(int32_t X, int32_t Y, TABitmap &Into) {
  if (!Into.HasPixels())
    return;
  const int32_t tilePixels = TilePixels();
  const int32_t firstX = std::max(X, 0) / tilePixels;
  const int32_t firstY = std::max(Y, 0) / tilePixels;
  const int64_t right = std::min<int64_t>(int64_t(X) + Into.Width(), PictureWidth());
  const int64_t bottom = std::min<int64_t>(int64_t(Y) + Into.Height(), PictureHeight());
  for (int32_t ty = firstY; int64_t(ty) * tilePixels < bottom; ++ty)
    for (int32_t tx = firstX; int64_t(tx) * tilePixels < right; ++tx) {
      const TABitmap &pixels = Tile(tx, ty).Pixels;
      Into.CopyRect(tx * tilePixels - X, ty * tilePixels - Y, pixels, 0, 0, pixels.Width(),
                    pixels.Height());
    }
}

TABitmap TSRCMapUndoList::WholePicture() {
  TABitmap picture(PictureWidth(), PictureHeight());
  ReadPicture(0, 0, picture);
  return picture;
}

// Composes straight from the cells, bypassing the tiles, so nothing drawn by PaintOver appears
// here.
TABitmap TSRCMapUndoList::LayerPicture(int32_t Index) const {
  TABitmap picture(PictureWidth(), PictureHeight());
  ComposeLayerCells(*FMap, Index, WholeMap(), FChips, picture, 0, 0);
  return picture;
}

void TSRCMapUndoList::SetOverlay(TOverlay Draw, TOverlayCells Where) {
  FOverlay = std::move(Draw);
  FOverlayCells = std::move(Where);
  DropTiles();
}

void TSRCMapUndoList::Compose() {
  DropTiles();
  FScaled.Clear();
}

void TSRCMapUndoList::ComposeRect(const TCellRect &Cells) { ComposeCells(Cells); }

void TSRCMapUndoList::RebuildPictures() {
  CheckPictureSize(FMap->Width(), FMap->Height());
  DropTiles();
  FScaled.Clear();
}

void TSRCMapUndoList::AddEmptyLayer() { FMap->AddLayer()->Fill(EmptyCell); }

// Layers added here are not recorded, so undoing the edit that needed them leaves them in the map.
void TSRCMapUndoList::EnsureLayer(int32_t Index) {
  while (Index >= FMap->Count())
    AddEmptyLayer();
}

// A value that is too large throws before anything changes, and a negative one becomes 0. The
// tiles are dropped because their composition depends on the active layer.
void TSRCMapUndoList::SetLayer(int32_t Value) {
  if (Value >= kMaxLayerCount)
    throw ELayerCountError(Value);
  FLayer = std::max(Value, 0);
  DropTiles();
}

void TSRCMapUndoList::SetMapShower(TDeActiveLayerMode Value) {
  FMapShower = Value;
  DropTiles();
}

// Only the tiles held are composed again; the others are drawn afresh when read.
void TSRCMapUndoList::ComposeCells(const TCellRect &Cells) {
  const TCellRect area = Cells.Clipped(FMap->Width(), FMap->Height());
  if (area.IsEmpty())
    return;
  if (FTiles.empty())
    return;
  for (int32_t ty = area.Top / kTileCells; ty <= (area.Bottom - 1) / kTileCells; ++ty)
    for (int32_t tx = area.Left / kTileCells; tx <= (area.Right - 1) / kTileCells; ++tx) {
      TTile *tile = HeldTile(tx, ty);
      if (!tile)
        continue;
      const TCellRect part{std::max(area.Left, tx * kTileCells),
                           std::max(area.Top, ty * kTileCells),
                           std::min(area.Right, (tx + 1) * kTileCells),
                           std::min(area.Bottom, (ty + 1) * kTileCells)};
      ComposePart(tile->Pixels, tx, ty, part);
    }
}

void TSRCMapUndoList::ComposePart(TABitmap &Pixels, int32_t TX, int32_t TY, const TCellRect &Part) {
  const TPoint origin{TX * kTileCells, TY * kTileCells};
  const int32_t zoom = FScaled.Zoom();
  ComposeZoomedCells(*FMap, Part, FMapShower, FLayer, FChips, FScaled, Pixels,
                     (Part.Left - origin.X) * zoom, (Part.Top - origin.Y) * zoom);
  if (!FOverlay || !FOverlayCells)
    return;
  // A drawing goes over the cell's picture at 32 pixels, and the two are scaled as one, so that
  // it looks the same at every zoom and in orv's pictures.
  for (const TPoint cell : FOverlayCells(Part)) {
    if (!Part.Contains(cell.X, cell.Y))
      continue;
    const TCellRect one{cell.X, cell.Y, cell.X + 1, cell.Y + 1};
    FOverlayCell.SetSize(kCellPixels, kCellPixels);
    ComposeMapCells(*FMap, one, FMapShower, FLayer, FChips, FOverlayCell, 0, 0);
    FOverlay(FOverlayCell, cell, one);
    ScaleCell(FOverlayCell, 0, 0, zoom, FScaled.Smooth(), false, Pixels, (cell.X - origin.X) * zoom,
              (cell.Y - origin.Y) * zoom);
  }
}

// Composes what a record changed: cell by cell when its cells cover little of their bounds
// (a long diagonal stroke), so that the cost follows the cells, not the rectangle.
void TSRCMapUndoList::ComposeRecord(const TSRCMapUndo &Record) {
  const TCellRect bounds = Record.Bounds();
  const std::vector<TPoint> *cells = Record.ChangedCells();
  const int64_t area = int64_t(bounds.Width()) * bounds.Height();
  // Ten diagonal cells in a 10 by 10 rectangle give 20 against 100 and are composed singly; 60
  // cells give 120 and the whole rectangle is composed. A record without a cell list takes the
  // rectangle too.
  if (!cells || int64_t(cells->size()) * 2 >= area) {
    ComposeCells(bounds);
    return;
  }
  for (const TPoint p : *cells)
    ComposeCells(TCellRect{p.X, p.Y, p.X + 1, p.Y + 1});
}

TCellRect TSRCMapUndoList::WholeMap() const { return {0, 0, FMap->Width(), FMap->Height()}; }

void TSRCMapUndoList::Changed(const TCellRect &Cells, bool SizeChanged) {
  // Stored before the listeners run, so they can read LastChangedRect. Size listeners come first,
  // then the rectangle, then the general one, which is called even when the rectangle is empty.
  FLastChangedRect = Cells.Clipped(FMap->Width(), FMap->Height());
  if (SizeChanged && FOnSizeChange)
    FOnSizeChange(this);
  if (!FLastChangedRect.IsEmpty() && FOnChangeRect)
    FOnChangeRect(this, FLastChangedRect);
  if (FOnChange)
    FOnChange(this);
}

// --- History ---

void TSRCMapUndoList::ClearHistory() {
  FOpenPen = nullptr;
  FRecords.clear();
  FHistoryBytes = 0;
  FPointer = 0;
  FSavedPointer = 0;
  if (FOnRecord)
    FOnRecord(false);
}

void TSRCMapUndoList::DiscardRedo() noexcept {
  if (FPointer >= Count())
    return;
  if (FSavedPointer > FPointer)
    FSavedPointer = -1;
  FRecords.erase(FRecords.begin() + FPointer, FRecords.end());
}

// Room for one more record before anything changes: committing it then cannot fail.
void TSRCMapUndoList::PrepareRecord() {
  FOpenPen = nullptr;
  FRecords.reserve(FRecords.size() + 1);
}

// Drops the records that can no longer be redone, then the oldest ones beyond the bounds in
// count and in bytes (Adding is the record about to be added, which always stays).
void TSRCMapUndoList::CutHistory(int64_t Adding) noexcept {
  if (FPointer < Count()) {
    if (FSavedPointer > FPointer)
      FSavedPointer = -1; // the saved state is being discarded
    FRecords.erase(FRecords.begin() + FPointer, FRecords.end());
  }
  int64_t bytes = Adding;
  for (const auto &record : FRecords)
    bytes += record->Bytes();
  int32_t drop = 0;
  while (drop < FPointer && ((FMaximum > 0 && FPointer - drop >= FMaximum) ||
                             (FMaximumBytes > 0 && bytes > FMaximumBytes))) {
    bytes -= FRecords[size_t(drop)]->Bytes();
    ++drop;
  }
  if (drop > 0) {
    FRecords.erase(FRecords.begin(), FRecords.begin() + drop);
    FPointer -= drop;
    if (FSavedPointer >= 0)
      FSavedPointer = FSavedPointer >= drop ? FSavedPointer - drop : -1;
  }
  FHistoryBytes = bytes;
}

void TSRCMapUndoList::SetMaximumBytes(int64_t Value) { FMaximumBytes = Value; }

// The record was computed aside and nothing has changed yet: it is applied first (a resize may
// still run out of memory here, and changes nothing then), and only then does the history
// change. Composing comes last; a picture that cannot be composed now is composed when read.
void TSRCMapUndoList::Push(std::unique_ptr<TSRCMapUndo> Record, bool Applied) {
  PrepareRecord();
  if (!Applied)
    Record->Redo(*FMap);
  CutHistory(Record->Bytes());
  TSRCMapUndo &record = *Record;
  FRecords.push_back(std::move(Record));
  FPointer = Count();
  if (FOnRecord)
    FOnRecord(true);
  Show(record);
}

void TSRCMapUndoList::Show(const TSRCMapUndo &Record) {
  if (Record.IsSizeRecord()) {
    DropTiles();
    Changed(WholeMap(), true);
    return;
  }
  try {
    ComposeRecord(Record);
  } catch (const std::bad_alloc &) {
    DropTiles();
  }
  Changed(Record.Bounds(), false);
}

void TSRCMapUndoList::Step(TSRCMapUndo &Record, bool Forward) {
  EnsureLayer(Record.LayerIndex());
  if (Forward)
    Record.Redo(*FMap);
  else
    Record.Undo(*FMap);
}

// The pointer moves only once the step is done: a resize that runs out of memory is still
// there to undo or redo.
void TSRCMapUndoList::Undo() {
  if (FPointer <= 0)
    return;
  FOpenPen = nullptr;
  TSRCMapUndo &record = *FRecords[size_t(FPointer - 1)];
  Step(record, false);
  --FPointer;
  Show(record);
}

void TSRCMapUndoList::Redo() {
  if (FPointer >= Count())
    return;
  FOpenPen = nullptr;
  TSRCMapUndo &record = *FRecords[size_t(FPointer)];
  Step(record, true);
  ++FPointer;
  Show(record);
}

// --- Edits ---

bool TSRCMapUndoList::InsideMap(int32_t X, int32_t Y) const {
  return X >= 0 && Y >= 0 && X < FMap->Width() && Y < FMap->Height();
}

void TSRCMapUndoList::BeginPen(int32_t X, int32_t Y, TPoint Chip) {
  if (!InsideMap(X, Y))
    return;
  EnsureLayer(FLayer);
  PrepareRecord(); // before the record sets its first cell
  auto record = std::make_unique<TSRCPenUndo>(*FMap, FLayer, X, Y, Chip);
  TSRCPenUndo *pen = record.get();
  Push(std::move(record), true);
  FOpenPen = pen;
}

void TSRCMapUndoList::ContinuePen(int32_t X, int32_t Y) {
  // Only the stroke BeginPen opened, while it is still the latest applied
  // record.
  if (!FOpenPen || FPointer != Count() || FRecords.back().get() != FOpenPen || !InsideMap(X, Y))
    return;
  FOpenPen->Continue(*FMap, X, Y);
  const TCellRect cell{X, Y, X + 1, Y + 1};
  try {
    ComposeCells(cell);
  } catch (const std::bad_alloc &) {
    DropTiles();
  }
  Changed(cell, false);
}

bool TSRCMapUndoList::ContinuePenIfNew(int32_t X, int32_t Y) {
  if (!FOpenPen || !InsideMap(X, Y))
    return false;
  const TSRCMapLayer *layer = FindActiveLayer();
  // The cell is compared only while the active layer is the stroke's own; after a switch of
  // layers, the active layer's cells say nothing about the stroke.
  if (layer && layer == FMap->Layers(FOpenPen->LayerIndex()) &&
      layer->Cells(X, Y) == FOpenPen->Chip())
    return false;
  ContinuePen(X, Y);
  return true;
}

// Bresenham's line, stepping x, y or both by the sign of the running error. From (0, 0) to (3, 1)
// it visits (1, 0), (2, 1) and (3, 1). Equal points visit nothing.
bool TSRCMapUndoList::ContinuePenLine(TPoint From, TPoint To) {
  int32_t x = From.X, y = From.Y;
  const int32_t dx = std::abs(To.X - x), dy = -std::abs(To.Y - y);
  const int32_t sx = x < To.X ? 1 : -1, sy = y < To.Y ? 1 : -1;
  int32_t error = dx + dy;
  bool joined = false;
  while (x != To.X || y != To.Y) {
    const int32_t e2 = 2 * error;
    if (e2 >= dy) {
      error += dy;
      x += sx;
    }
    if (e2 <= dx) {
      error += dx;
      y += sy;
    }
    // The call stands left of || so that it runs for every cell, even once joined is true.
    joined = ContinuePenIfNew(x, y) || joined;
  }
  return joined;
}

void TSRCMapUndoList::EndPen() {
  if (FOpenPen) {
    FOpenPen->End();
    // The stroke's size is known only now: older records may have to make room for it.
    if (FPointer == Count() && !FRecords.empty() && FRecords.back().get() == FOpenPen) {
      std::unique_ptr<TSRCMapUndo> pen = std::move(FRecords.back());
      FRecords.pop_back();
      --FPointer;
      CutHistory(pen->Bytes());
      FRecords.push_back(std::move(pen)); // in the room it just left
      FPointer = Count();
      if (FOnRecord)
        FOnRecord(false);
    }
  }
  FOpenPen = nullptr;
  FLastChangedRect = {};
  if (FOnChange)
    FOnChange(this);
}

void TSRCMapUndoList::PaintRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom,
                                TPoint Chip) {
  const TCellRect area = TCellRect{Left, Top, Right, Bottom}.Clipped(FMap->Width(), FMap->Height());
  if (area.IsEmpty())
    return;
  EnsureLayer(FLayer);
  Push(std::make_unique<TSRCRectUndo>(*FMap, FLayer, area.Left, area.Top, area.Right, area.Bottom,
                                      Chip),
       false);
}

void TSRCMapUndoList::FloodFill(int32_t X, int32_t Y, TPoint Chip) {
  if (!InsideMap(X, Y))
    return;
  EnsureLayer(FLayer);
  if (FMap->Layers(FLayer)->Cells(X, Y) == Chip)
    return;
  // The fill finds its cells aside; Push paints them.
  Push(std::make_unique<TSRCFillUndo>(*FMap, FLayer, X, Y, Chip), false);
}

void TSRCMapUndoList::ChangeSize(int32_t Width, int32_t Height, TPoint FillChip) {
  if (Width == FMap->Width() && Height == FMap->Height())
    return;
  if (Width < 1 || Height < 1)
    throw EMapSizeError(Width, Height);
  CheckPictureSize(Width, Height);
  if (FMap->Count() == 0)
    return;
  const int shrinking = (Width < FMap->Width() ? 1 : 0) + (Height < FMap->Height() ? 1 : 0);
  std::unique_ptr<TSRCMapUndo> record;
  if (shrinking == 0)
    record = std::make_unique<TSRCBiggerSetSizeUndo>(*FMap, Width, Height, FillChip);
  else if (shrinking == 1)
    record = std::make_unique<TSRCOneSmallSetSizeUndo>(*FMap, Width, Height, FillChip);
  else
    record = std::make_unique<TSRCSmallerSetSizeUndo>(*FMap, Width, Height);
  Push(std::move(record), false);
}

void TSRCMapUndoList::PasteBlock(int32_t Left, int32_t Top, int32_t /*Right*/, int32_t /*Bottom*/,
                                 const TSRCMapLayer &Block) {
  // The block's own size decides what is written; Right and Bottom only repeat
  // it.
  EnsureLayer(FLayer);
  Push(std::make_unique<TSRCAreaRectUndo>(*FMap, FLayer, Left, Top, Block), false);
}

} // namespace orv
