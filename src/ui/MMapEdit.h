#pragma once

// The edit module: between the user and the map view. It owns the editing commands (undo,
// redo, cut, copy, zoom, clear, map settings), turns mouse actions on the map box into edits
// by the drawing tool, keeps the zoomed picture of the map, and shows the chip palette and
// the selected chip. With no tool active it hands the mouse to the main window.

#include "core/chips/MMap.h"
#include "core/map/CMap.h"
#include "core/render/ABitmap.h"
#include "core/render/ZoomedPicture.h"
#include "core/view/CMapUndoRecords.h"
#include "ui/PaintBox.h"

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QAbstractScrollArea;
class QAction;
class QEvent;

namespace orv {

class TMapSizeForm;
class TSRCMapUndoList;

// The frame around the chosen chip's cell on the palette, drawn inside the cell.
inline constexpr QRgb kPaletteFrameColor = 0xFFFF0000;
inline constexpr int kPaletteFrameWidth = 2;

enum TMapEditDrawMode { mdNone, mdPen, mdRect, mdEllipse, mdFill, mdSelect };

// Given the map's width and height in cells, the zoom that fits it.
using TMapSizeOptimizer = std::function<int32_t(int32_t MapWidth, int32_t MapHeight)>;
// The cell under the mouse and what the active layer holds there; Inside is false when the
// mouse left the map.
using TCellUnderMouseEvent =
    std::function<void(QObject *Sender, bool Inside, TPoint Cell, TPoint Chip)>;

class TMapEditModule : public QObject {
  Q_OBJECT
public:
  explicit TMapEditModule(QObject *Parent = nullptr);
  ~TMapEditModule() override;

  // Where chips, palettes and the map settings dialog come from (not owned).
  void SetMapModule(TMapModule *Value);
  TMapModule *MapModule() const { return FMapModule; }
  void SetMapSizeForm(TMapSizeForm *Value) { FMapSizeForm = Value; }

  TMapListDrawType ListDrawType() const { return FListDrawType; }
  void SetListDrawType(TMapListDrawType Value);
  const TABitmap &ChipBitmap() const { return FChipBitmap; }
  // The map at the zoom. A large map is held only over the part around the visible area:
  // VisibleOrigin is where the held part's top left pixel lies on the map box.
  const TABitmap &VisibleBitmap() const { return FVisible.Bitmap(); }
  QPoint VisibleOrigin() const { return FVisible.Window().topLeft(); }
  TMapEditDrawMode DrawMode() const { return FDrawMode; }
  void SetDrawMode(TMapEditDrawMode Value);
  int32_t ChipJanre() const { return FChipJanre; }
  void SetChipJanre(int32_t Value);
  TPoint SelectedChip() const { return FSelectedChip; }
  void SetSelectedChip(TPoint Value);
  TSRCMapUndoList *MapUndo() const { return FMapUndo; }
  void SetMapUndo(TSRCMapUndoList *Value);
  TPoint DragStart() const { return FDragStart; }
  TPoint DragEnd() const { return FDragEnd; }
  bool UseMMX() const { return FUseMMX; }
  void SetUseMMX(bool Value);
  bool ShowGrid() const { return FShowGrid; }
  void SetShowGrid(bool Value);
  int32_t ZoomPixel() const { return FZoomPixel; }
  void SetZoomPixel(int32_t Value);
  // The zooms that zooming in and out step through: each about 1.4 times the one before, so
  // that two steps double the size and the steps back retrace the steps forth.
  static constexpr int32_t kZoomSteps[] = {2, 3, 4, 6, 8, 11, 16, 22, 32, 44, 64};
  // The step after (before) Zoom, which need not be a step itself; the last (first) at the end.
  static int32_t NextZoomStep(int32_t Zoom);
  static int32_t PreviousZoomStep(int32_t Zoom);
  // Sets the zoom (clamped to 2 to 64) keeping the map point under At, a place in the map's
  // scroll area's viewport, where it is.
  void ZoomAt(int32_t Zoom, QPointF At);
  // Whether the last zoom command was the fit: a window resize fits again only then.
  bool Fitting() const { return FFitting; }
  bool TurnEditStop() const { return FTurnEditStop; }
  void SetTurnEditStop(bool Value) { FTurnEditStop = Value; }
  bool DeletePen() const { return FDeletePen; }
  void SetDeletePen(bool Value) { FDeletePen = Value; }

  TPaintBox *MapPaintBox() const { return FMapPaintBox; }
  void SetMapPaintBox(TPaintBox *Value);
  TPaintBox *ChipPaintBox() const { return FChipPaintBox; }
  void SetChipPaintBox(TPaintBox *Value);
  TPaintBox *MapChipPreviewPaintBox() const { return FMapChipPreviewPaintBox; }
  void SetMapChipPreviewPaintBox(TPaintBox *Value);

  void SetOnZoomChange(TNotifyEvent Value) { FOnZoomChange = std::move(Value); }
  void SetOnChangeChip(TNotifyEvent Value) { FOnChangeChip = std::move(Value); }
  void SetOnBeforeSizeChange(TNotifyEvent Value) { FOnBeforeSizeChange = std::move(Value); }
  void SetOnAfterSizeChange(TNotifyEvent Value) { FOnAfterSizeChange = std::move(Value); }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }
  void SetOnMapResize(TNotifyEvent Value) { FOnMapResize = std::move(Value); }
  // Raised at the end of each paint of the map box, to draw over the map (in box pixels).
  void SetOnPaintOver(std::function<void(QPainter &Canvas)> Value) {
    FOnPaintOver = std::move(Value);
  }
  // Asked first by undo and redo (Sender is the command); true when it took the command, so
  // the map's history is left alone (the unit layer has a history of its own).
  void SetOnUndo(std::function<bool(QObject *Sender)> Value) { FOnUndo = std::move(Value); }
  void SetOnMapSizeOptimize(TMapSizeOptimizer Value) { FOnMapSizeOptimize = std::move(Value); }
  void SetOnNoPenMapDown(TMouseEvent Value) { FOnNoPenMapDown = std::move(Value); }
  void SetOnNoPenMapUp(TMouseEvent Value) { FOnNoPenMapUp = std::move(Value); }
  void SetOnNoPenMapMove(TMouseMoveEvent Value) { FOnNoPenMapMove = std::move(Value); }
  void SetOnMouseRide(TMouseMoveEvent Value) { FOnMouseRide = std::move(Value); }
  // The cells of the map that changed (an edit, an undo, a load), after the screen followed.
  void SetOnCellsChanged(std::function<void(const TCellRect &Cells)> Value) {
    FOnCellsChanged = std::move(Value);
  }
  // For the status bar: raised on every mouse move over the map box, whatever the tool.
  void SetOnCellUnderMouse(TCellUnderMouseEvent Value) { FOnCellUnderMouse = std::move(Value); }

  // The cell the pencil paints: SelectedChip, or the eraser's value for the active layer.
  TPoint PenChip() const;
  // What the eraser paints on the active layer: (0, 0) on the ground, EmptyCell above.
  TPoint EraserChip() const;
  // The block of chips the pencil and the rectangle paint instead of SelectedChip (a rectangle
  // dragged on the palette, or on the map with the right button); null for the one chip.
  const TSRCMapLayer *Stamp() const { return FStamp.get(); }
  void SetStamp(std::unique_ptr<TSRCMapLayer> Stamp, QObject *Sender = nullptr);
  // Whether the pencil and the rectangle lay the stamp (not while erasing).
  bool Stamping() const;
  // Whether a finished selection is waiting for copy, cut or delete.
  bool HasSelection() const { return FSelection; }
  void UpdateActions(QObject *Sender);
  void PasteLayer(int32_t X, int32_t Y, const TSRCMapLayer &Block);

  // The commands, as the menus and tool bars show them.
  QAction *Cut1() const { return FCut1; }
  QAction *Copy1() const { return FCopy1; }
  QAction *Paste1() const { return FPaste1; }
  QAction *Delete1() const { return FDelete1; }
  QAction *Undo1() const { return FUndo1; }
  QAction *Redo1() const { return FRedo1; }
  QAction *Zoom1() const { return FZoom1; }
  QAction *Zoom2() const { return FZoom2; }
  QAction *Zoom4() const { return FZoom4; }
  QAction *Zoom8() const { return FZoom8; }
  QAction *ZoomIn1() const { return FZoomIn1; }
  QAction *ZoomOut1() const { return FZoomOut1; }
  QAction *RightZoom1() const { return FRightZoom1; }
  QAction *MapClear1() const { return FMapClear1; }
  QAction *Option1() const { return FOption1; }

  virtual void PaintChip(QObject *Sender, QPainter &Canvas, const QRect &Dirty);
  virtual void PaintPalette(QObject *Sender, QPainter &Canvas, const QRect &Dirty);
  virtual void PaletteMouseUp(QObject *Sender, Qt::MouseButton Button, TShiftState Shift, int X,
                              int Y);
  virtual void PaintMap(QObject *Sender, QPainter &Canvas, const QRect &Dirty);
  virtual void MapMouseDown(QObject *Sender, Qt::MouseButton Button, TShiftState Shift, int X,
                            int Y);
  virtual void MapMouseMove(QObject *Sender, TShiftState Shift, int X, int Y);
  virtual void MapMouseUp(QObject *Sender, Qt::MouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MapSizeChanged();
  virtual void RedrawMap();
  // Rescales only the cells given (what the view reports after an edit).
  void RedrawCells(const TCellRect &Cells);

  void Cut1Execute();
  void Copy1Execute();
  void Delete1Execute();
  void UndoProc(QObject *Sender);
  void ChangeZoom(QObject *Sender);
  void MapFuncExecute(QObject *Sender);

protected:
  // The palette's tooltips: the file name of the chip under the mouse.
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  // Repaints what shows the chosen chip: its preview and its frame on the palette.
  void SelectedChipChanged();
  void CreateActions();
  QAbstractScrollArea *MapScrollArea() const;
  void ViewChanged();
  bool SyncPicture();
  QRect WantedArea() const;
  void CoverAndRender(const QRect &Need);
  void DrawGrid(const QRect &Part);
  QRect DragRectangle() const;
  void RepaintDrag(const QRect &Before);
  void EndSelection();
  TPoint ClampedCell(int X, int Y) const;
  void ContinueStroke(TPoint Cell);
  void PaletteStamp(QObject *Sender, const QRect &Cells);
  std::unique_ptr<TSRCMapLayer> TiledStamp(const TCellRect &Area) const;
  void StampAt(TPoint Cell);
  void MouseOver(QObject *Sender, int X, int Y);
  void Raise(const TNotifyEvent &Event) {
    if (Event) {
      Event(this);
    }
  }

  TMapModule *FMapModule = nullptr;
  TMapSizeForm *FMapSizeForm = nullptr;
  TMapListDrawType FListDrawType = mldtCustom;
  TABitmap FChipBitmap;
  TZoomedPicture FVisible;
  TCellRect FPendingCells; // reported by the view, rescaled on its next OnChange
  TMapEditDrawMode FDrawMode = mdNone;
  int32_t FChipJanre = 0;
  TPoint FSelectedChip;
  TSRCMapUndoList *FMapUndo = nullptr;
  TPoint FDragStart;
  TPoint FDragEnd;
  bool FUseMMX = false;
  bool FShowGrid = false;
  int32_t FZoomPixel = 32;
  TPaintBox *FMapPaintBox = nullptr;
  TPaintBox *FChipPaintBox = nullptr;
  TPaintBox *FMapChipPreviewPaintBox = nullptr;
  TNotifyEvent FOnZoomChange;
  TNotifyEvent FOnChangeChip;
  TNotifyEvent FOnBeforeSizeChange;
  TNotifyEvent FOnAfterSizeChange;
  TNotifyEvent FOnChange;
  TNotifyEvent FOnMapResize;
  std::function<bool(QObject *Sender)> FOnUndo;
  std::function<void(QPainter &Canvas)> FOnPaintOver;
  TMapSizeOptimizer FOnMapSizeOptimize;
  TMouseEvent FOnNoPenMapDown;
  TMouseEvent FOnNoPenMapUp;
  TMouseMoveEvent FOnNoPenMapMove;
  TMouseMoveEvent FOnMouseRide;
  TCellUnderMouseEvent FOnCellUnderMouse;
  std::function<void(const TCellRect &Cells)> FOnCellsChanged;
  bool FTurnEditStop = false;
  bool FDeletePen = false;
  bool FZooming = false;
  bool FFitting = false;
  bool FSelection = false;
  bool FStroke = false; // a pencil stroke is open
  TPoint FLastPenCell;
  std::unique_ptr<TSRCMapLayer> FStamp;
  QRect FStampOnPalette;               // the stamp's cells on the palette, when it came from there
  std::optional<QPoint> FPalettePress; // the palette cell pressed
  bool FPicking = false;               // a right drag picks a stamp
  TPoint FStampOrigin;                 // where the pencil's stamps line up
  TPoint FLastStampCell;

  QAction *FCut1 = nullptr;
  QAction *FCopy1 = nullptr;
  QAction *FPaste1 = nullptr;
  QAction *FDelete1 = nullptr;
  QAction *FUndo1 = nullptr;
  QAction *FRedo1 = nullptr;
  QAction *FZoom1 = nullptr;
  QAction *FZoom2 = nullptr;
  QAction *FZoom4 = nullptr;
  QAction *FZoom8 = nullptr;
  QAction *FZoomIn1 = nullptr;
  QAction *FZoomOut1 = nullptr;
  QAction *FRightZoom1 = nullptr;
  QAction *FMapClear1 = nullptr;
  QAction *FOption1 = nullptr;
};

} // namespace orv
