#pragma once

// The floating paste: a block of cells read from the clipboard text floats over the map in a
// box of its own, moves cell by cell with the mouse, and is dropped onto the active layer
// (one undo step) or cancelled.

#include "core/map/CMap.h"
#include "core/render/ABitmap.h"
#include "core/render/ZoomedPicture.h"
#include "ui/PaintBox.h"

#include <QObject>
#include <QPoint>

#include <cstdint>
#include <memory>
#include <optional>

namespace orv {

namespace CMapChip {
class TSRCMapChipList;
}
class TMapEditModule;

class TMapClipModule : public QObject {
  Q_OBJECT
public:
  explicit TMapClipModule(QObject *Parent = nullptr);
  ~TMapClipModule() override;

  // Wiring (not owned).
  void SetFloatBox(TPaintBox *PaintBox);
  TPaintBox *FloatBox() const { return FFloatBox; }
  void SetMapBox(TPaintBox *Value) { FMapBox = Value; }
  void SetScrollBox(TScrollBox *Value) { FScrollBox = Value; }
  void SetEditModule(TMapEditModule *Value) { FEditModule = Value; }
  void SetChips(CMapChip::TSRCMapChipList *Value) { FChips = Value; }
  void SetOnPasteEnd(TNotifyEvent Value) { FOnPasteEnd = std::move(Value); }

  void SetZoom(int32_t Zoom);
  uint8_t Zoom() const { return FZoom; }
  void SetTargetMap(TSRCMapData *Value) { FTargetMap = Value; }
  TPoint Position() const { return FPosition; }
  const TSRCMapLayer *Block() const { return FBlock.get(); }
  bool Floating() const { return FBlock != nullptr; }
  // The block at 32 pixels per cell (null while nothing floats).
  const TABitmap *BlockBitmap() const { return FBlockBitmap.get(); }
  // The block at the zoom; a large block is held only around the part on screen, whose top
  // left pixel lies at PreviewOrigin of the box.
  const TABitmap &PreviewBitmap() const { return FPreview.Bitmap(); }
  QPoint PreviewOrigin() const { return FPreview.Window().topLeft(); }
  // The most cells a block may have (its picture at 32 pixels per cell must fit in memory).
  static constexpr int64_t kMaxBlockCells = 65536;

  // Whether the system clipboard holds text that reads as a block.
  static bool ClipboardHoldsBlock();

  // The block floats at the cell At, or at the top left of the visible map without one.
  void BeginPaste(std::optional<QPoint> At = std::nullopt);
  void Drop();
  void Cancel();
  // Shows the box with the block's top left cell at (X, Y) of the map.
  void Place(int32_t X, int32_t Y);

  void PaintFloatBox(QObject *Sender, QPainter &Canvas, const QRect &Dirty);
  void BoxMouseDown(QObject *Sender, Qt::MouseButton Button, TShiftState Shift, int X, int Y);
  void BoxMouseMove(QObject *Sender, TShiftState Shift, int X, int Y);
  void BoxMouseUp(QObject *Sender, Qt::MouseButton Button, TShiftState Shift, int X, int Y);

private:
  int32_t HorzScroll() const;
  int32_t VertScroll() const;
  void MapSize(int32_t &Width, int32_t &Height) const;
  QPoint MapPixel(int X, int Y) const;
  TPoint BoxCell() const;
  void BuildBlockBitmap();
  void BuildPreview();

  TPaintBox *FFloatBox = nullptr;
  TPaintBox *FMapBox = nullptr;
  TScrollBox *FScrollBox = nullptr;
  TMapEditModule *FEditModule = nullptr;
  CMapChip::TSRCMapChipList *FChips = nullptr;
  std::unique_ptr<TSRCMapLayer> FBlock;
  std::unique_ptr<TABitmap> FBlockBitmap;
  std::unique_ptr<TSRCMapData> FBlockMap; // the block as a map of one layer, for the preview
  std::unique_ptr<class TMapPictureSource> FBlockSource;
  TZoomedPicture FPreview;
  bool FDragging = false;
  TPoint FPosition;
  QPoint FDragOrigin;
  uint8_t FZoom = 32;
  TSRCMapData *FTargetMap = nullptr;
  TNotifyEvent FOnPasteEnd;
};

} // namespace orv
