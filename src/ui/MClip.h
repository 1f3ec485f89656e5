#pragma once

// The floating paste: a block of cells read from the clipboard text floats over the map in a
// box of its own, moves cell by cell with the mouse, and is dropped onto the active layer
// (one undo step) or cancelled.

#include "core/map/CMap.h"
#include "core/render/ABitmap.h"
#include "ui/PaintBox.h"

#include <QObject>

#include <cstdint>
#include <memory>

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

  // Whether the system clipboard holds text that reads as a block.
  static bool ClipboardHoldsBlock();

  void BeginPaste();
  void Drop();
  void Cancel();

private:
  TPaintBox *FFloatBox = nullptr;
  TPaintBox *FMapBox = nullptr;
  TScrollBox *FScrollBox = nullptr;
  TMapEditModule *FEditModule = nullptr;
  CMapChip::TSRCMapChipList *FChips = nullptr;
  std::unique_ptr<TSRCMapLayer> FBlock;
  std::unique_ptr<TABitmap> FBlockBitmap;
  TABitmap FPreviewBitmap;
  TPoint FPosition;
  QPoint FDragOrigin;
  uint8_t FZoom = 32;
  TSRCMapData *FTargetMap = nullptr;
  TNotifyEvent FOnPasteEnd;
};

} // namespace orv
