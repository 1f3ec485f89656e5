#include "core/view/CMapUndo.h"

#include "core/chips/CMapChip.h"
#include "core/render/ABitmapFilters32.h"

#include <algorithm>
#include <limits>

namespace orv {

namespace {

constexpr int32_t kCellPixels = 32;
constexpr uint8_t kHalf = 128;

// Pictures are addressed in 32-bit pixels: a map whose picture would not fit is
// refused.
void CheckPictureSize(int32_t Width, int32_t Height) {
  constexpr int64_t kMaxSide = std::numeric_limits<int32_t>::max() / kCellPixels;
  if (Width < 0 || Height < 0 || Width > kMaxSide || Height > kMaxSide)
    throw EMapSizeError(Width, Height);
}

std::unique_ptr<TABitmap> WhitePicture(int32_t Width, int32_t Height) {
  auto picture = std::make_unique<TABitmap>();
  picture->SetBrushColor(clWhite);
  picture->SetSize(Width * kCellPixels, Height * kCellPixels);
  return picture;
}

// Every layer picture drawn cell by cell from the document (new pictures are
// all white).
TLayerBitmaps BuildLayerPictures(const TSRCMapData &Map, CMapChip::TSRCMapChipList *Chips) {
  TLayerBitmaps pictures;
  for (int32_t i = 0; i < Map.Count(); ++i) {
    pictures.push_back(WhitePicture(Map.Width(), Map.Height()));
    const TSRCMapLayer &layer = *Map.Layers(i);
    if (!Chips)
      continue;
    for (int32_t y = 0; y < layer.Height(); ++y)
      for (int32_t x = 0; x < layer.Width(); ++x) {
        const TPoint cell = layer.Cells(x, y);
        if (!(cell == EmptyCell))
          PaintMapCell(pictures, i, x, y, cell, Chips);
      }
  }
  return pictures;
}

} // namespace

TSRCMapUndoList::TSRCMapUndoList()
    : FMap(std::make_unique<TSRCMapData>()), FBitmap(std::make_unique<TABitmap>()) {
  FBitmap->SetBrushColor(clWhite);
}

TSRCMapUndoList::~TSRCMapUndoList() = default;

const TABitmap *TSRCMapUndoList::LayerBitmap(int32_t Index) const {
  if (Index < 0 || Index >= LayerBitmapCount())
    return nullptr;
  return FLayerBitmaps[Index].get();
}

// --- Document ---

void TSRCMapUndoList::ResetDocument() {
  ClearHistory();
  FLayerBitmaps.clear();
  FBitmap->Clear();
}

void TSRCMapUndoList::NewMap(int32_t LayerCount) {
  ResetDocument();
  // A fresh document, so that a new map is never written in the old form of the
  // last one.
  FMap = std::make_unique<TSRCMapData>();
  for (int32_t i = 0; i < std::max(LayerCount, 1); ++i)
    FMap->AddLayer();
  FMap->SetSize(20, 15);
  for (int32_t i = 1; i < FMap->Count(); ++i)
    FMap->Layers(i)->Fill(EmptyCell);
  BuildPictures();
  FLayer = 0;
  Compose();
}

void TSRCMapUndoList::LoadFromFile(const std::filesystem::path &FileName) {
  // Everything is read and drawn aside first; the view changes only once
  // nothing can fail.
  std::unique_ptr<TSRCMapData> map = ReadMapFile(FileName);
  while (FLayer >= map->Count())
    map->AddLayer()->Fill(EmptyCell);
  CheckPictureSize(map->Width(), map->Height());
  if (FChips)
    FChips->ClearBitmaps();
  TLayerBitmaps pictures = BuildLayerPictures(*map, FChips);
  auto bitmap = WhitePicture(map->Width(), map->Height());

  ClearHistory();
  FMap = std::move(map);
  FLayerBitmaps = std::move(pictures);
  FBitmap = std::move(bitmap);
  Compose();
  Changed(WholeMap(), true);
}

void TSRCMapUndoList::SaveToFile(const std::filesystem::path &FileName) {
  // Trailing empty upper layers are left out of the file only: the active layer
  // may be one.
  FMap->SaveToFile(FileName, FMap->UsedLayerCount());
  FSavedPointer = FPointer;
}

// --- Pictures and composition ---

void TSRCMapUndoList::BuildPictures() {
  CheckPictureSize(FMap->Width(), FMap->Height());
  FLayerBitmaps = BuildLayerPictures(*FMap, FChips);
  FBitmap->SetSize(FMap->Width() * kCellPixels, FMap->Height() * kCellPixels);
}

std::unique_ptr<TABitmap> TSRCMapUndoList::NewPicture() const {
  return WhitePicture(FMap->Width(), FMap->Height());
}

void TSRCMapUndoList::RebuildPictures() {
  BuildPictures();
  Compose();
}

void TSRCMapUndoList::AddEmptyLayer() {
  FMap->AddLayer()->Fill(EmptyCell);
  FLayerBitmaps.resize(static_cast<size_t>(FMap->Count()));
  FLayerBitmaps.back() = NewPicture();
}

void TSRCMapUndoList::EnsureLayer(int32_t Index) {
  while (Index >= FMap->Count())
    AddEmptyLayer();
}

void TSRCMapUndoList::PaintCell(int32_t LayerIndex, int32_t X, int32_t Y, TPoint Chip) {
  PaintMapCell(FLayerBitmaps, LayerIndex, X, Y, Chip, FChips);
}

void TSRCMapUndoList::SetLayer(int32_t Value) {
  FLayer = std::max(Value, 0);
  Compose();
}

void TSRCMapUndoList::SetMapShower(TDeActiveLayerMode Value) {
  FMapShower = Value;
  Compose();
}

// The whole picture with the whole-picture routines; ComposeCells must give the
// same bytes.
void TSRCMapUndoList::Compose() {
  TABitmap &bitmap = *FBitmap;
  FillColor(bitmap, 255, 255, 255);
  const int32_t count = LayerBitmapCount();
  for (int32_t i = 0; i < count; ++i) {
    const TABitmap *picture = FLayerBitmaps[i].get();
    if (!picture)
      continue;
    const int32_t w = picture->Width();
    const int32_t h = picture->Height();
    switch (FMapShower) {
    case dlmHide:
      if (i == FLayer)
        bitmap.CopyRect(0, 0, *picture, 0, 0, w, h);
      break;
    case dlmDark:
      if (i == FLayer)
        Tint(bitmap, 0, 0, bitmap.Width(), bitmap.Height(), clBlack, kHalf);
      if (i <= FLayer)
        DrawTransparent(*picture, 0, 0, w, h, 0, 0, bitmap, clWhite);
      else
        DrawBlended(*picture, 0, 0, w, h, 0, 0, bitmap, clWhite, kHalf);
      break;
    case dlmShow:
      DrawTransparent(*picture, 0, 0, w, h, 0, 0, bitmap, clWhite);
      break;
    }
  }
}

void TSRCMapUndoList::ComposeRect(const TCellRect &Cells) { ComposeCells(Cells); }

void TSRCMapUndoList::ComposeCells(const TCellRect &Cells) {
  const TCellRect area = Cells.Clipped(FMap->Width(), FMap->Height());
  if (area.IsEmpty())
    return;
  TABitmap &bitmap = *FBitmap;
  const int32_t x = area.Left * kCellPixels;
  const int32_t y = area.Top * kCellPixels;
  const int32_t w = area.Width() * kCellPixels;
  const int32_t h = area.Height() * kCellPixels;
  bitmap.FillRect(x, y, w, h); // white, fourth byte 0, as FillColor writes
  const int32_t count = LayerBitmapCount();
  for (int32_t i = 0; i < count; ++i) {
    const TABitmap *picture = FLayerBitmaps[i].get();
    if (!picture)
      continue;
    switch (FMapShower) {
    case dlmHide:
      if (i == FLayer)
        bitmap.CopyRect(x, y, *picture, x, y, w, h);
      break;
    case dlmDark:
      if (i == FLayer)
        Tint(bitmap, x, y, w, h, clBlack, kHalf);
      if (i <= FLayer)
        DrawTransparent(*picture, x, y, w, h, x, y, bitmap, clWhite);
      else
        DrawBlended(*picture, x, y, w, h, x, y, bitmap, clWhite, kHalf);
      break;
    case dlmShow:
      DrawTransparent(*picture, x, y, w, h, x, y, bitmap, clWhite);
      break;
    }
  }
}

// Recomposes what a record changed: cell by cell when its cells cover little of their bounds
// (a long diagonal stroke), so that the cost follows the cells, not the rectangle.
void TSRCMapUndoList::ComposeRecord(const TSRCMapUndo &Record) {
  const TCellRect bounds = Record.Bounds();
  const std::vector<TPoint> *cells = Record.ChangedCells();
  const int64_t area = int64_t(bounds.Width()) * bounds.Height();
  if (!cells || int64_t(cells->size()) * 2 >= area) {
    ComposeCells(bounds);
    return;
  }
  for (const TPoint p : *cells)
    ComposeCells(TCellRect{p.X, p.Y, p.X + 1, p.Y + 1});
}

TCellRect TSRCMapUndoList::WholeMap() const { return {0, 0, FMap->Width(), FMap->Height()}; }

void TSRCMapUndoList::Changed(const TCellRect &Cells, bool SizeChanged) {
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
  FPointer = 0;
  FSavedPointer = 0;
}

void TSRCMapUndoList::PrepareRecord() {
  FOpenPen = nullptr;
  if (FPointer < Count()) {
    if (FSavedPointer > FPointer)
      FSavedPointer = -1; // the saved state is being discarded
    FRecords.erase(FRecords.begin() + FPointer, FRecords.end());
  }
  if (FMaximum > 0 && FPointer >= FMaximum) {
    const int32_t drop = FPointer - FMaximum + 1;
    FRecords.erase(FRecords.begin(), FRecords.begin() + drop);
    FPointer -= drop;
    if (FSavedPointer >= 0)
      FSavedPointer -= drop;
  }
}

void TSRCMapUndoList::AddRecord(std::unique_ptr<TSRCMapUndo> Record) {
  FRecords.push_back(std::move(Record));
  FPointer = Count();
}

void TSRCMapUndoList::Step(TSRCMapUndo &Record, bool Forward) {
  EnsureLayer(Record.LayerIndex());
  if (Forward)
    Record.Redo(*FMap, FLayerBitmaps, FChips);
  else
    Record.Undo(*FMap, FLayerBitmaps, FChips);
}

void TSRCMapUndoList::Undo() {
  if (FPointer <= 0)
    return;
  FOpenPen = nullptr;
  --FPointer;
  TSRCMapUndo &record = *FRecords[FPointer];
  Step(record, false);
  if (record.IsSizeRecord()) {
    FBitmap->SetSize(FMap->Width() * kCellPixels, FMap->Height() * kCellPixels);
    Compose();
    Changed(WholeMap(), true);
  } else {
    ComposeRecord(record);
    Changed(record.Bounds(), false);
  }
}

void TSRCMapUndoList::Redo() {
  if (FPointer >= Count())
    return;
  FOpenPen = nullptr;
  TSRCMapUndo &record = *FRecords[FPointer];
  Step(record, true);
  ++FPointer;
  if (record.IsSizeRecord()) {
    FBitmap->SetSize(FMap->Width() * kCellPixels, FMap->Height() * kCellPixels);
    Compose();
    Changed(WholeMap(), true);
  } else {
    ComposeRecord(record);
    Changed(record.Bounds(), false);
  }
}

// --- Edits ---

bool TSRCMapUndoList::InsideMap(int32_t X, int32_t Y) const {
  return X >= 0 && Y >= 0 && X < FMap->Width() && Y < FMap->Height();
}

void TSRCMapUndoList::BeginPen(int32_t X, int32_t Y, TPoint Chip) {
  if (!InsideMap(X, Y))
    return;
  PrepareRecord();
  EnsureLayer(FLayer);
  auto record = std::make_unique<TSRCPenUndo>(*FMap, FLayer, X, Y, Chip);
  PaintCell(FLayer, X, Y, Chip);
  FOpenPen = record.get();
  AddRecord(std::move(record));
  const TCellRect cell{X, Y, X + 1, Y + 1};
  ComposeCells(cell);
  Changed(cell, false);
}

void TSRCMapUndoList::ContinuePen(int32_t X, int32_t Y) {
  // Only the stroke BeginPen opened, while it is still the latest applied
  // record.
  if (!FOpenPen || FPointer != Count() || FRecords.back().get() != FOpenPen || !InsideMap(X, Y))
    return;
  FOpenPen->Continue(*FMap, X, Y);
  PaintCell(FOpenPen->LayerIndex(), X, Y, FOpenPen->Chip());
  const TCellRect cell{X, Y, X + 1, Y + 1};
  ComposeCells(cell);
  Changed(cell, false);
}

void TSRCMapUndoList::EndPen() {
  if (FOpenPen)
    FOpenPen->End();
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
  PrepareRecord();
  EnsureLayer(FLayer);
  auto record = std::make_unique<TSRCRectUndo>(*FMap, FLayer, area.Left, area.Top, area.Right,
                                               area.Bottom, Chip);
  record->Redo(*FMap, FLayerBitmaps, FChips);
  AddRecord(std::move(record));
  ComposeCells(area);
  Changed(area, false);
}

void TSRCMapUndoList::FloodFill(int32_t X, int32_t Y, TPoint Chip) {
  if (!InsideMap(X, Y))
    return;
  EnsureLayer(FLayer);
  if (FMap->Layers(FLayer)->Cells(X, Y) == Chip)
    return;
  PrepareRecord();
  auto record = std::make_unique<TSRCFillUndo>(*FMap, FLayer, X, Y, Chip);
  record->Redo(*FMap, FLayerBitmaps, FChips);
  const TCellRect bounds = record->Bounds();
  ComposeRecord(*record);
  AddRecord(std::move(record));
  Changed(bounds, false);
}

void TSRCMapUndoList::ChangeSize(int32_t Width, int32_t Height, TPoint FillChip) {
  if (Width == FMap->Width() && Height == FMap->Height())
    return;
  if (Width < 1 || Height < 1)
    throw EMapSizeError(Width, Height);
  CheckPictureSize(Width, Height);
  if (FMap->Count() == 0)
    return;
  PrepareRecord();
  const int shrinking = (Width < FMap->Width() ? 1 : 0) + (Height < FMap->Height() ? 1 : 0);
  std::unique_ptr<TSRCMapUndo> record;
  if (shrinking == 0)
    record = std::make_unique<TSRCBiggerSetSizeUndo>(*FMap, Width, Height, FillChip);
  else if (shrinking == 1)
    record = std::make_unique<TSRCOneSmallSetSizeUndo>(*FMap, Width, Height, FillChip);
  else
    record = std::make_unique<TSRCSmallerSetSizeUndo>(*FMap, Width, Height);
  record->Redo(*FMap, FLayerBitmaps, FChips);
  AddRecord(std::move(record));
  FBitmap->SetSize(Width * kCellPixels, Height * kCellPixels);
  Compose();
  Changed(WholeMap(), true);
}

void TSRCMapUndoList::PasteBlock(int32_t Left, int32_t Top, int32_t /*Right*/, int32_t /*Bottom*/,
                                 const TSRCMapLayer &Block) {
  // The block's own size decides what is written; Right and Bottom only repeat
  // it.
  PrepareRecord();
  EnsureLayer(FLayer);
  auto record = std::make_unique<TSRCAreaRectUndo>(*FMap, FLayer, Left, Top, Block);
  record->Redo(*FMap, FLayerBitmaps, FChips);
  const TCellRect bounds = record->Bounds();
  AddRecord(std::move(record));
  ComposeCells(bounds);
  Changed(bounds, false);
}

} // namespace orv
