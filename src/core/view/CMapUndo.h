#pragma once

// The map view: the open document, one picture per layer, the composed picture the edit
// module scales onto the screen, the active layer and the edit history. Every change to the
// map goes through it.

#include "core/map/CMap.h"
#include "core/render/ABitmap.h"
#include "core/view/CMapUndoRecords.h"
#include "core/view/MapCompose.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace orv {

namespace CMapChip {
class TSRCMapChipList;
}

class TSRCMapUndoList : public TPersistent {
public:
  using TNotifyEvent = std::function<void(TPersistent *Sender)>;
  // Cells is the part of Bitmap that was recomposed, in cells.
  using TRectNotifyEvent = std::function<void(TPersistent *Sender, const TCellRect &Cells)>;

  TSRCMapUndoList();
  TSRCMapUndoList(const TSRCMapUndoList &) = delete;
  TSRCMapUndoList &operator=(const TSRCMapUndoList &) = delete;
  ~TSRCMapUndoList() override;
  const char *ClassName() const override { return "TSRCMapUndoList"; }

  // --- Document ---
  // NewMap and LoadFromFile put a new document in place: keep no reference across them.
  TSRCMapData &Map() { return *FMap; }
  const TSRCMapData &Map() const { return *FMap; }
  // A new document of LayerCount layers, 20 by 15 cells; raises no notification.
  void NewMap(int32_t LayerCount);
  // Reads a map file into a fresh document and takes it over only when the read succeeds:
  // a failed read (ENotMapError for a file without layers) leaves the view as it was.
  void LoadFromFile(const std::filesystem::path &FileName);
  // Writes the document without its trailing all-EmptyCell upper layers, which stay in
  // memory; marks the map saved only once the file is written.
  void SaveToFile(const std::filesystem::path &FileName);
  bool Modified() const { return FPointer != FSavedPointer; }
  // The document counts as edited until it is saved (work restored after a crash).
  void MarkUnsaved() { FSavedPointer = -1; }

  // --- Display ---
  int32_t Layer() const { return FLayer; }
  // Stores the index and recomposes; callers append layers first (AddEmptyLayer).
  void SetLayer(int32_t Value);
  // The active layer; the caller keeps Layer below the layer count.
  TSRCMapLayer &ActiveLayer() { return *FMap->Layers(FLayer); }
  TDeActiveLayerMode MapShower() const { return FMapShower; }
  void SetMapShower(TDeActiveLayerMode Value);

  // The composed picture, map width times 32 by map height times 32 pixels. The unit layer
  // draws its markers straight into it; the next composition of those cells removes them.
  TABitmap &Bitmap() { return *FBitmap; }
  const TABitmap &Bitmap() const { return *FBitmap; }
  // Picture i shows layer i at 32 pixels per cell (null when the slot is empty).
  const TABitmap *LayerBitmap(int32_t Index) const;
  int32_t LayerBitmapCount() const { return static_cast<int32_t>(FLayerBitmaps.size()); }

  // Rebuilds Bitmap from the layer pictures by MapShower.
  void Compose();
  // Rebuilds only the given cells of Bitmap (byte for byte what Compose gives there).
  void ComposeRect(const TCellRect &Cells);
  // Repaints every layer picture from the document and composes the whole Bitmap (after
  // the chip folders changed, for instance).
  void RebuildPictures();
  // Appends a layer of EmptyCell with its white picture (outside the history).
  void AddEmptyLayer();
  // Paints one cell square of a layer picture (see PaintMapCell).
  void PaintCell(int32_t LayerIndex, int32_t X, int32_t Y, TPoint Chip);

  CMapChip::TSRCMapChipList *Chips() const { return FChips; }
  void SetChips(CMapChip::TSRCMapChipList *Value) { FChips = Value; }

  // --- History ---
  // The most records kept; 0 or less keeps every record.
  int32_t Maximum() const { return FMaximum; }
  void SetMaximum(int32_t Value) { FMaximum = Value; }
  int32_t Pointer() const { return FPointer; }
  int32_t Count() const { return static_cast<int32_t>(FRecords.size()); }
  int32_t SavedPointer() const { return FSavedPointer; }
  const TSRCMapUndo *Records(int32_t Index) const { return FRecords[Index].get(); }
  bool CanUndo() const { return FPointer > 0; }
  bool CanRedo() const { return FPointer < Count(); }
  void Undo();
  void Redo();
  void ClearHistory();

  // --- Edits (on the active layer, except ChangeSize; Right and Bottom exclusive) ---
  void BeginPen(int32_t X, int32_t Y, TPoint Chip);
  // Adds one cell to the stroke BeginPen started (callers send only cells that do not yet
  // hold the chip).
  void ContinuePen(int32_t X, int32_t Y);
  void EndPen();
  // The rectangle is clipped to the map; one that misses the map records nothing.
  void PaintRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, TPoint Chip);
  // Nothing happens when the cell already holds Chip or lies outside the map.
  void FloodFill(int32_t X, int32_t Y, TPoint Chip);
  // Nothing happens for the current size. New ground cells take FillChip.
  void ChangeSize(int32_t Width, int32_t Height, TPoint FillChip);
  // Writes Block with its top left cell at (Left, Top); the parts outside the map are cut.
  void PasteBlock(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom,
                  const TSRCMapLayer &Block);

  // --- Notifications (raised synchronously after the change) ---
  // The map's content changed (also raised by EndPen).
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }
  // The map's size changed (before OnChange).
  void SetOnSizeChange(TNotifyEvent Value) { FOnSizeChange = std::move(Value); }
  // Raised right before OnChange whenever Bitmap was recomposed, with the cells that were:
  // the touched rectangle after an edit, undo or redo, the whole map after a load or resize.
  // A screen can rescale just those cells.
  void SetOnChangeRect(TRectNotifyEvent Value) { FOnChangeRect = std::move(Value); }
  // The cells recomposed by the last content change (empty when none were).
  const TCellRect &LastChangedRect() const { return FLastChangedRect; }

private:
  void ResetDocument();
  void BuildPictures();
  std::unique_ptr<TABitmap> NewPicture() const;
  void EnsureLayer(int32_t Index);
  void PrepareRecord();
  void AddRecord(std::unique_ptr<TSRCMapUndo> Record);
  void Step(TSRCMapUndo &Record, bool Forward);
  void ComposeCells(const TCellRect &Cells);
  void ComposeRecord(const TSRCMapUndo &Record);
  TCellRect WholeMap() const;
  bool InsideMap(int32_t X, int32_t Y) const;
  void Changed(const TCellRect &Cells, bool SizeChanged);

  std::unique_ptr<TSRCMapData> FMap;
  TLayerBitmaps FLayerBitmaps;
  TDeActiveLayerMode FMapShower = dlmHide;
  int32_t FLayer = 0;
  CMapChip::TSRCMapChipList *FChips = nullptr;
  std::vector<std::unique_ptr<TSRCMapUndo>> FRecords;
  TSRCPenUndo *FOpenPen = nullptr; // the stroke between BeginPen and EndPen
  int32_t FMaximum = 0;
  int32_t FPointer = 0;
  int32_t FSavedPointer = 0;
  TNotifyEvent FOnChange;
  TNotifyEvent FOnSizeChange;
  TRectNotifyEvent FOnChangeRect;
  TCellRect FLastChangedRect;
  std::unique_ptr<TABitmap> FBitmap;
};

} // namespace orv
