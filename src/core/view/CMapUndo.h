#pragma once

// The map view: the open document, the composed picture the edit module shows, the active layer
// and the edit history. Every change to the map goes through it. The picture is composed at the
// zoom it is shown at and held as tiles of cells drawn from the cells when first read, in a
// cache of bounded size: a map costs the pixels that are looked at, not its whole picture.

#include "core/map/CMap.h"
#include "core/render/ABitmap.h"
#include "core/render/ZoomedPicture.h"
#include "core/view/CMapUndoRecords.h"
#include "core/view/MapCompose.h"
#include "core/view/ScaledChips.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace orv {

namespace CMapChip {
class TSRCMapChipList;
}

class TSRCMapUndoList : public TPersistent, public TPictureSource {
public:
  using TNotifyEvent = std::function<void(TPersistent *Sender)>;
  // Cells is the part of the picture that was composed again, in cells.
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
  // Stores the index and recomposes; callers append layers first (AddEmptyLayer). An index
  // from kMaxLayerCount on raises ELayerCountError.
  void SetLayer(int32_t Value);
  // The active layer; the caller keeps Layer below the layer count.
  TSRCMapLayer &ActiveLayer() { return *FMap->Layers(FLayer); }
  // The active layer, or null while it does not exist yet (edits append it).
  const TSRCMapLayer *FindActiveLayer() const {
    return FLayer < FMap->Count() ? FMap->Layers(FLayer) : nullptr;
  }
  TDeActiveLayerMode MapShower() const { return FMapShower; }
  void SetMapShower(TDeActiveLayerMode Value);

  // The pixels a cell takes in the picture (2 to 64; 32 at creation), and whether cells are
  // shrunk by averaging rather than by picking pixels. Held tiles go.
  void SetPictureZoom(int32_t Zoom, bool Smooth);
  int32_t PictureZoom() const { return FScaled.Zoom(); }
  bool PictureSmooth() const { return FScaled.Smooth(); }

  // The composed picture, map width by map height cells at the picture zoom, read in parts.
  int32_t PictureWidth() const override;
  int32_t PictureHeight() const override;
  void ReadPicture(int32_t X, int32_t Y, TABitmap &Into) override;
  // The whole composed picture at once (small maps, tests).
  TABitmap WholePicture();
  // The picture of layer Index alone over the whole map (white where it has no layer).
  TABitmap LayerPicture(int32_t Index) const;
  // Drawn over the cells it names as tiles are composed, and over a cell composed again, until
  // it is set empty (the unit layer's markers). Where answers the cells of Cells that carry a
  // drawing; Draw then gets each such cell's own picture at 32 pixels, Origin and Cells that
  // cell, and the result is scaled to the zoom as a whole. Setting it composes the picture
  // again. A tile with a drawing over it is a tile like any other: it counts against the bound
  // and is dropped and drawn again like any other.
  using TOverlay = std::function<void(TABitmap &Tile, TPoint Origin, const TCellRect &Cells)>;
  using TOverlayCells = std::function<std::vector<TPoint>(const TCellRect &Cells)>;
  void SetOverlay(TOverlay Draw, TOverlayCells Where);
  void SetOverlay(std::nullptr_t) { SetOverlay(TOverlay(), TOverlayCells()); }
  bool HasOverlay() const { return bool(FOverlay); }

  // Drops every tile: the whole picture is composed again as it is read.
  void Compose();
  // Composes the given cells again wherever their tiles are held.
  void ComposeRect(const TCellRect &Cells);
  // After the chip folders changed, for instance: the same as Compose.
  void RebuildPictures();
  // Appends a layer of EmptyCell (outside the history).
  void AddEmptyLayer();

  // Tiles are this many cells square.
  static constexpr int32_t kTileCells = 16;
  // The most bytes of tiles held (at least one tile is always held).
  int64_t TileCacheBytes() const { return FTileCacheBytes; }
  void SetTileCacheBytes(int64_t Value);
  int64_t HeldTileBytes() const { return FHeldTileBytes; }

  CMapChip::TSRCMapChipList *Chips() const { return FChips; }
  void SetChips(CMapChip::TSRCMapChipList *Value);

  // --- History ---
  // The most records kept; 0 or less keeps every record.
  int32_t Maximum() const { return FMaximum; }
  void SetMaximum(int32_t Value) { FMaximum = Value; }
  // The most bytes the records may hold; the oldest go first, the latest always stays. 0 or
  // less keeps every record. Taken at the next edit.
  int64_t MaximumBytes() const { return FMaximumBytes; }
  void SetMaximumBytes(int64_t Value);
  static constexpr int64_t kDefaultMaximumBytes = int64_t(256) << 20;
  // What the records held after the last edit.
  int64_t HistoryBytes() const { return FHistoryBytes; }
  int32_t Pointer() const { return FPointer; }
  int32_t Count() const { return static_cast<int32_t>(FRecords.size()); }
  int32_t SavedPointer() const { return FSavedPointer; }
  const TSRCMapUndo *Records(int32_t Index) const { return FRecords[Index].get(); }
  TSRCMapUndo *Records(int32_t Index) { return FRecords[Index].get(); }
  bool CanUndo() const { return FPointer > 0; }
  bool CanRedo() const { return FPointer < Count(); }
  void Undo();
  void Redo();
  void ClearHistory();
  // Drops the records that Redo would bring back (another kind of edit came after them).
  void DiscardRedo() noexcept;
  // Raised when the history changed other than by Undo and Redo: Added is true when a new
  // record became the latest; older records may have been dropped by the bounds, and a
  // cleared history raises it with false. The document keeps its one history by it.
  void SetOnRecord(std::function<void(bool Added)> Value) { FOnRecord = std::move(Value); }

  // --- Edits (on the active layer, except ChangeSize; Right and Bottom exclusive) ---
  void BeginPen(int32_t X, int32_t Y, TPoint Chip);
  // Adds one cell to the stroke BeginPen started (callers send only cells that do not yet
  // hold the chip).
  void ContinuePen(int32_t X, int32_t Y);
  // ContinuePen for a cell that does not already hold the stroke's chip; answers whether the
  // cell joined the stroke.
  bool ContinuePenIfNew(int32_t X, int32_t Y);
  // The cells of the line from From (left out: the stroke's last cell) to To, each through
  // ContinuePenIfNew, so that a fast mouse leaves no gap; answers whether any joined.
  bool ContinuePenLine(TPoint From, TPoint To);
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
  // Raised right before OnChange whenever the picture changed, with the cells that did:
  // the touched rectangle after an edit, undo or redo, the whole map after a load or resize.
  // A screen can rescale just those cells.
  void SetOnChangeRect(TRectNotifyEvent Value) { FOnChangeRect = std::move(Value); }
  // The cells recomposed by the last content change (empty when none were).
  const TCellRect &LastChangedRect() const { return FLastChangedRect; }

private:
  struct TTile {
    TABitmap Pixels;
    uint64_t Used = 0;
  };
  TTile &Tile(int32_t TX, int32_t TY);
  TTile *HeldTile(int32_t TX, int32_t TY);
  TCellRect TileCells(int32_t TX, int32_t TY) const;
  void Evict(const TTile *Keep);
  void DropTiles();
  int32_t TilePixels() const { return kTileCells * FScaled.Zoom(); }

  void EnsureLayer(int32_t Index);
  // Runs a new edit computed aside: the record applied, the history cut and trimmed, the
  // record kept, its cells composed and the listeners told.
  void Push(std::unique_ptr<TSRCMapUndo> Record, bool Applied);
  void PrepareRecord();
  void CutHistory(int64_t Adding) noexcept;
  void Step(TSRCMapUndo &Record, bool Forward);
  void Show(const TSRCMapUndo &Record);
  void ComposeCells(const TCellRect &Cells);
  void ComposePart(TABitmap &Pixels, int32_t TX, int32_t TY, const TCellRect &Part);
  void ComposeRecord(const TSRCMapUndo &Record);
  TCellRect WholeMap() const;
  bool InsideMap(int32_t X, int32_t Y) const;
  void Changed(const TCellRect &Cells, bool SizeChanged);

  std::unique_ptr<TSRCMapData> FMap;
  TDeActiveLayerMode FMapShower = dlmHide;
  int32_t FLayer = 0;
  CMapChip::TSRCMapChipList *FChips = nullptr;
  std::vector<std::unique_ptr<TSRCMapUndo>> FRecords;
  TSRCPenUndo *FOpenPen = nullptr; // the stroke between BeginPen and EndPen
  int32_t FMaximum = 0;
  int64_t FMaximumBytes = kDefaultMaximumBytes;
  int64_t FHistoryBytes = 0;
  int32_t FPointer = 0;
  int32_t FSavedPointer = 0;
  TNotifyEvent FOnChange;
  TNotifyEvent FOnSizeChange;
  TRectNotifyEvent FOnChangeRect;
  TCellRect FLastChangedRect;
  TOverlay FOverlay;
  std::function<void(bool Added)> FOnRecord;
  std::unordered_map<int64_t, std::unique_ptr<TTile>> FTiles;
  int64_t FTileCacheBytes = int64_t(128) << 20;
  int64_t FHeldTileBytes = 0;
  uint64_t FTileClock = 0;
  TScaledChips FScaled;
  TOverlayCells FOverlayCells;
  TABitmap FOverlayCell; // one cell at 32 pixels with its drawing
};

} // namespace orv
