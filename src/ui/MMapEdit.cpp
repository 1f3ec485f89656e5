/*
 * Turns mouse input, palette choices and commands into edits on the undo list's map, and keeps a
 * zoomed picture of that map for the paint box. Edits come back as notifications: changed cells
 * gather in FPendingCells, and ViewChanged then redraws just those. FVisible holds only a window
 * of a large map, and SyncPicture brings it in line with the map and zoom before anything is
 * rendered. FDragStart and FDragEnd describe both a drag under way and the finished selection, so
 * UpdateActions, which follows the edits, also ends the selection.
 */
#include "ui/MMapEdit.h"

#include "core/chips/MMap.h"
#include "core/view/CMapUndo.h"
#include "ui/FMapSize.h"
#include "ui/Icons.h"

#include "core/platform/Cp932.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace orv {

namespace {

// Rounds down where plain division rounds toward zero: -1 by 3 gives -1, -3 gives -1 and -4 gives
// -2. B must be positive.
int32_t FloorDiv(int32_t A, int32_t B) { return A >= 0 ? A / B : -((-A + B - 1) / B); }

constexpr TColor kGridColor = RGBColor(64, 64, 64);
// Pixels held beyond each side of the visible part of a large map, so that scrolling a little
// does not rescale.
constexpr int kWindowMargin = 256;
// As many pixels as a map of 32 by 32 cells has at 32 pixels per cell.
constexpr int64_t kHeldWholePixels = int64_t(1024) * 1024;

} // namespace

TMapEditModule::TMapEditModule(QObject *Parent) : QObject(Parent) {
  setObjectName(QStringLiteral("MapEditModule"));
  // Every zoom step renders again: only about what is shown, unless the map is small.
  FVisible.SetWholePixels(kHeldWholePixels);
  CreateActions();
}

TMapEditModule::~TMapEditModule() = default;

void TMapEditModule::CreateActions() {
  struct Row {
    // The address of the member that receives the action, so one loop can both create the actions
    // and fill the members.
    QAction **Field;
    const char *Name;
    const char8_t *Caption;
    QKeySequence Shortcut;
  };
  const Row Rows[] = {
      {&FCut1, "Cut1", u8"切り取り(&T)", QKeySequence(Qt::CTRL | Qt::Key_X)},
      {&FCopy1, "Copy1", u8"コピー(&C)", QKeySequence(Qt::CTRL | Qt::Key_C)},
      {&FPaste1, "Paste1", u8"貼り付け(&P)", QKeySequence(Qt::CTRL | Qt::Key_V)},
      {&FDelete1, "EditDelete1", u8"削除(&D)", QKeySequence(Qt::Key_Delete)},
      {&FUndo1, "Undo1", u8"元に戻す(&U)", QKeySequence(Qt::CTRL | Qt::Key_Z)},
      {&FRedo1, "Redo1", u8"やり直す(&R)", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
      {&FZoom1, "Zoom1", u8"１／１(&1)", QKeySequence(Qt::CTRL | Qt::Key_0)},
      {&FZoom2, "Zoom2", u8"１／２(&2)", QKeySequence()},
      {&FZoom4, "Zoom4", u8"１／４(&4)", QKeySequence()},
      {&FZoom8, "Zoom8", u8"１／８(&8)", QKeySequence()},
      {&FZoomIn1, "ZoomIn1", u8"拡大(&I)", QKeySequence(Qt::CTRL | Qt::Key_Plus)},
      {&FZoomOut1, "ZoomOut1", u8"縮小(&O)", QKeySequence(Qt::CTRL | Qt::Key_Minus)},
      {&FRightZoom1, "RightZoom1", u8"全画面(&A)", QKeySequence()},
      {&FMapClear1, "MapClear1", u8"選択チップで初期化(&C)", QKeySequence()},
      {&FOption1, "Option1", u8"マップの設定(&O)", QKeySequence()},
  };
  for (const Row &R : Rows) {
    auto *A = new QAction(QString::fromUtf8(reinterpret_cast<const char *>(R.Caption)), this);
    A->setObjectName(QString::fromLatin1(R.Name));
    A->setIcon(CommandIcon(QString::fromLatin1(R.Name)));
    A->setShortcut(R.Shortcut);
    *R.Field = A;
  }
  // The other redo key users know; zoom in also on the plus key's unshifted face.
  FRedo1->setShortcuts({FRedo1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  FZoomIn1->setShortcuts({FZoomIn1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  for (QAction *Zoom : {FZoom1, FZoom2, FZoom4, FZoom8, FZoomIn1, FZoomOut1, FRightZoom1}) {
    // The action itself is handed on, because ChangeZoom tells the commands apart by their sender.
    connect(Zoom, &QAction::triggered, this, [this, Zoom] { ChangeZoom(Zoom); });
  }
  connect(FUndo1, &QAction::triggered, this, [this] { UndoProc(FUndo1); });
  connect(FRedo1, &QAction::triggered, this, [this] { UndoProc(FRedo1); });
  connect(FCut1, &QAction::triggered, this, &TMapEditModule::Cut1Execute);
  connect(FCopy1, &QAction::triggered, this, &TMapEditModule::Copy1Execute);
  connect(FDelete1, &QAction::triggered, this, &TMapEditModule::Delete1Execute);
  connect(FMapClear1, &QAction::triggered, this, [this] { MapFuncExecute(FMapClear1); });
  connect(FOption1, &QAction::triggered, this, [this] { MapFuncExecute(FOption1); });
  FCut1->setEnabled(false);
  FCopy1->setEnabled(false);
  FDelete1->setEnabled(false);
  FUndo1->setEnabled(false);
  FRedo1->setEnabled(false);
}

void TMapEditModule::SetMapModule(TMapModule *Value) { FMapModule = Value; }

void TMapEditModule::SetListDrawType(TMapListDrawType Value) {
  FListDrawType = Value;
  // The palette's layout depends on the draw type as well, so its picture is drawn again for the
  // unchanged FChipJanre.
  SetChipJanre(FChipJanre);
}

void TMapEditModule::SetSelectedChip(TPoint Value) {
  FSelectedChip = Value;
  SelectedChipChanged();
}

void TMapEditModule::SelectedChipChanged() {
  if (FChipPaintBox) {
    FChipPaintBox->update();
  }
  if (FMapChipPreviewPaintBox) {
    FMapChipPreviewPaintBox->update();
  }
}

void TMapEditModule::SetChipJanre(int32_t Value) {
  FChipJanre = Value;
  if (FMapModule) {
    FMapModule->DrawPalette(FChipJanre, FListDrawType, FChipBitmap);
  }
  if (FMapChipPreviewPaintBox) {
    // The box takes the size of the new picture, so that a palette of another length can be
    // scrolled to its end.
    FMapChipPreviewPaintBox->SetBoxSize(FChipBitmap.Width(), FChipBitmap.Height());
    FMapChipPreviewPaintBox->update();
  }
}

void TMapEditModule::SetDrawMode(TMapEditDrawMode Value) {
  FDrawMode = Value;
  FCut1->setEnabled(false);
  FCopy1->setEnabled(false);
  FDelete1->setEnabled(false);
  FSelection = false;
  // With both ends on one cell DragRectangle is empty, so the frame disappears with the repaint
  // below. Setting the mode already in force drops the selection too.
  FDragEnd = FDragStart;
  if (FMapPaintBox) {
    FMapPaintBox->update();
  }
}

void TMapEditModule::SetMapUndo(TSRCMapUndoList *Value) {
  FMapUndo = Value;
  FCut1->setEnabled(false);
  FCopy1->setEnabled(false);
  FDelete1->setEnabled(false);
  FSelection = false;
  if (FMapUndo) {
    UpdateActions(this);
    // The list is expected to report changed cells here before it raises OnChange, since
    // ViewChanged redraws only what has been gathered by then.
    FMapUndo->SetOnChangeRect(
        [this](TPersistent *, const TCellRect &Cells) { FPendingCells.Include(Cells); });
    FMapUndo->SetOnChange([this](TPersistent *) { ViewChanged(); });
    FMapUndo->SetOnSizeChange([this](TPersistent *) { MapSizeChanged(); });
  }
  // Also runs for null: the picture then has no size and the map box shrinks to nothing.
  MapSizeChanged();
}

void TMapEditModule::SetUseMMX(bool Value) {
  FUseMMX = Value;
  if (FMapUndo) {
    RedrawMap();
  }
}

void TMapEditModule::SetShowGrid(bool Value) {
  FShowGrid = Value;
  if (FMapUndo) {
    RedrawMap();
  }
}

void TMapEditModule::SetZoomPixel(int32_t Value) {
  // Value is taken as it is and must be above zero, because finding a cell divides by it. ZoomAt
  // is the way in that limits the range.
  FZoomPixel = Value;
  MapSizeChanged();
  Raise(FOnZoomChange);
}

int32_t TMapEditModule::NextZoomStep(int32_t Zoom) {
  // Relies on the steps being in ascending order. A zoom between two steps, as fitting the map can
  // give, goes to the nearest larger one; from the last step on, the last is returned.
  for (const int32_t Step : kZoomSteps) {
    if (Step > Zoom) {
      return Step;
    }
  }
  return kZoomSteps[std::size(kZoomSteps) - 1];
}

int32_t TMapEditModule::PreviousZoomStep(int32_t Zoom) {
  // Searched from the largest step down, so a zoom between two steps goes to the nearest smaller
  // one, and the first step is the floor.
  for (auto Step = std::rbegin(kZoomSteps); Step != std::rend(kZoomSteps); ++Step) {
    if (*Step < Zoom) {
      return *Step;
    }
  }
  return kZoomSteps[0];
}

QAbstractScrollArea *TMapEditModule::MapScrollArea() const {
  // A scroll area places its content in a viewport widget, so the area is the box's grandparent.
  // The result is null when the box is missing or lies elsewhere.
  QWidget *Viewport = FMapPaintBox ? FMapPaintBox->parentWidget() : nullptr;
  return Viewport ? qobject_cast<QAbstractScrollArea *>(Viewport->parentWidget()) : nullptr;
}

void TMapEditModule::ZoomAt(int32_t Zoom, QPointF At) {
  Zoom = std::clamp(Zoom, 2, 64);
  QAbstractScrollArea *Area = MapScrollArea();
  if (!Area) {
    SetZoomPixel(Zoom);
    return;
  }
  const int32_t Old = FZoomPixel;
  // The place under At, in cells with their fraction. With a scroll of 320, At 160 and zoom 32 it
  // is cell 15; at zoom 16 the scroll becomes 15 × 16 - 160 = 80, and cell 15 is still under At.
  const double MapX = (Area->horizontalScrollBar()->value() + At.x()) / Old;
  const double MapY = (Area->verticalScrollBar()->value() + At.y()) / Old;
  // Comes before the scroll bars are set: their range follows the box's new size, and a value
  // beyond the old range would be cut off.
  SetZoomPixel(Zoom);
  Area->horizontalScrollBar()->setValue(int(std::lround(MapX * Zoom - At.x())));
  Area->verticalScrollBar()->setValue(int(std::lround(MapY * Zoom - At.y())));
}

void TMapEditModule::SetMapPaintBox(TPaintBox *Value) {
  FMapPaintBox = Value;
  FMapPaintBox->SetOnPaint([this](QObject *S, QPainter &C, const QRect &D) { PaintMap(S, C, D); });
  FMapPaintBox->SetOnMouseDown([this](QObject *S, Qt::MouseButton B, TShiftState Sh, int X, int Y) {
    MapMouseDown(S, B, Sh, X, Y);
  });
  // MouseOver runs first and in every mode, so the cell under the mouse is reported even when
  // MapMouseMove returns early.
  FMapPaintBox->SetOnMouseMove([this](QObject *S, TShiftState Sh, int X, int Y) {
    MouseOver(S, X, Y);
    MapMouseMove(S, Sh, X, Y);
  });
  FMapPaintBox->SetOnMouseUp([this](QObject *S, Qt::MouseButton B, TShiftState Sh, int X, int Y) {
    MapMouseUp(S, B, Sh, X, Y);
  });
  connect(FMapPaintBox, &TPaintBox::MouseLeft, this, [this] {
    if (FOnCellUnderMouse) {
      FOnCellUnderMouse(FMapPaintBox, false, TPoint{}, TPoint{});
    }
  });
}

void TMapEditModule::SetChipPaintBox(TPaintBox *Value) {
  FChipPaintBox = Value;
  FChipPaintBox->SetOnPaint(
      [this](QObject *S, QPainter &C, const QRect &D) { PaintChip(S, C, D); });
}

void TMapEditModule::SetMapChipPreviewPaintBox(TPaintBox *Value) {
  FMapChipPreviewPaintBox = Value;
  FMapChipPreviewPaintBox->SetOnPaint(
      [this](QObject *S, QPainter &C, const QRect &D) { PaintPalette(S, C, D); });
  FMapChipPreviewPaintBox->SetOnMouseDown(
      [this](QObject *, Qt::MouseButton, TShiftState, int X, int Y) {
        // Stored as a palette cell, not a pixel; PaletteMouseUp compares it with the cell of the
        // release to tell a click from a drag.
        FPalettePress = QPoint(std::max(X, 0) / kChipSize, std::max(Y, 0) / kChipSize);
      });
  FMapChipPreviewPaintBox->SetOnMouseUp([this](QObject *S, Qt::MouseButton B, TShiftState Sh, int X,
                                               int Y) { PaletteMouseUp(S, B, Sh, X, Y); });
  FMapChipPreviewPaintBox->installEventFilter(this);
}

bool TMapEditModule::eventFilter(QObject *Watched, QEvent *Event) {
  if (Event->type() != QEvent::ToolTip || Watched != FMapChipPreviewPaintBox || !FMapModule) {
    return QObject::eventFilter(Watched, Event);
  }
  auto *Help = static_cast<QHelpEvent *>(Event);
  const TPoint Chip =
      FMapModule->PaletteChipAtPixel(FListDrawType, FChipJanre, Help->pos().x(), Help->pos().y());
  const std::string Name = Chip.Y <= kNoPaletteChip || Chip.Y == CMapChipList::kNoChip
                               ? std::string()
                               : FMapModule->ChipFileName(Chip);
  // Over a place without a chip the tip left from the previous cell is taken away.
  if (Name.empty()) {
    QToolTip::hideText();
    Event->ignore();
  } else {
    QToolTip::showText(Help->globalPos(), SjisToQString(Name), FMapChipPreviewPaintBox);
  }
  return true;
}

TPoint TMapEditModule::EraserChip() const {
  // Layer 0 is erased to chip (0,0) and any other layer to the empty cell. Without a map the
  // answer is (0,0).
  return FMapUndo && FMapUndo->Layer() != 0 ? EmptyCell : TPoint{0, 0};
}

// The empty cell picked from the upper layer paints as the eraser does: the ground is never empty.
TPoint TMapEditModule::PenChip() const {
  return FDeletePen || FSelectedChip == EmptyCell ? EraserChip() : FSelectedChip;
}

void TMapEditModule::UpdateActions(QObject *Sender) {
  if (FMapUndo) {
    FUndo1->setEnabled(FMapUndo->CanUndo());
    FRedo1->setEnabled(FMapUndo->CanRedo());
  }
  FCut1->setEnabled(false);
  FCopy1->setEnabled(false);
  FDelete1->setEnabled(false);
  // The selection ends with the commands that act on it, so its frame goes as well. The map's
  // own changes repaint through the view's notifications, so only the frame needs repainting.
  if (FSelection) {
    FSelection = false;
    // Taken before the ends meet, since afterwards the area of the old frame could no longer be
    // found and the frame would stay on screen.
    const QRect Before = DragRectangle();
    FDragEnd = FDragStart;
    RepaintDrag(Before);
  }
  if (FOnChange) {
    FOnChange(Sender);
  }
}

void TMapEditModule::EndSelection() {
  if (!FSelection) {
    return;
  }
  // The drag's ends are left alone, unlike in UpdateActions: the caller still needs them to find
  // and repaint the old frame.
  FSelection = false;
  FCut1->setEnabled(false);
  FCopy1->setEnabled(false);
  FDelete1->setEnabled(false);
}

void TMapEditModule::PasteLayer(int32_t X, int32_t Y, const TSRCMapLayer &Block) {
  if (!FMapUndo) {
    return;
  }
  // Right and bottom are exclusive: a block 2 wide at X 3 covers columns 3 and 4 and is passed as
  // 3 to 5.
  FMapUndo->PasteBlock(X, Y, X + Block.Width(), Y + Block.Height(), Block);
  UpdateActions(this);
}

// --- Painting -----------------------------------------------------------------------------

void TMapEditModule::PaintChip(QObject *, QPainter &Canvas, const QRect &) {
  TABitmap Chip(kChipSize, kChipSize);
  if (FMapModule) {
    FMapModule->DrawChip(Chip, 0, 0, FSelectedChip);
  }
  Canvas.drawImage(0, 0, Chip.AsQImage());
}

void TMapEditModule::PaintPalette(QObject *, QPainter &Canvas, const QRect &) {
  Canvas.drawImage(0, 0, FChipBitmap.AsQImage());
  if (!FMapModule) {
    return;
  }
  const int32_t Columns = TMapModule::PaletteColumns(FListDrawType);
  Canvas.setPen(QPen(QColor::fromRgb(kPaletteFrameColor), kPaletteFrameWidth, Qt::SolidLine,
                     Qt::SquareCap, Qt::MiterJoin));
  Canvas.setBrush(Qt::NoBrush);
  // A pen straddles its line, so the frame is inset by half its width to stay inside the cell.
  const int Half = kPaletteFrameWidth / 2;
  // While a stamp comes from the palette, its rectangle is framed instead of the single chip.
  if (!FStampOnPalette.isEmpty()) {
    const QRect Frame(FStampOnPalette.left() * kChipSize, FStampOnPalette.top() * kChipSize,
                      FStampOnPalette.width() * kChipSize, FStampOnPalette.height() * kChipSize);
    Canvas.drawRect(Frame.adjusted(Half, Half, -Half, -Half));
    return;
  }
  // The chosen chip may stand in more than one palette cell, and each is framed. With 8 columns,
  // cell 10 lies in column 10 % 8 = 2 and row 10 / 8 = 1.
  for (const int32_t Cell : FMapModule->PaletteCellsOf(FListDrawType, FChipJanre, FSelectedChip)) {
    const QRect Frame((Cell % Columns) * kChipSize, (Cell / Columns) * kChipSize, kChipSize,
                      kChipSize);
    Canvas.drawRect(Frame.adjusted(Half, Half, -Half, -Half));
  }
}

void TMapEditModule::PaletteMouseUp(QObject *Sender, Qt::MouseButton, TShiftState, int X, int Y) {
  if (!FMapModule) {
    return;
  }
  const QPoint Release(std::max(X, 0) / kChipSize, std::max(Y, 0) / kChipSize);
  // A release with no recorded press counts as a click on its own cell. The press is then
  // forgotten, so it cannot pair with a later release.
  const QPoint Press = FPalettePress.value_or(Release);
  FPalettePress.reset();
  if (Press != Release) {
    PaletteStamp(Sender, QRect(Press, Release).normalized());
    return;
  }
  const TPoint Chip = FMapModule->PaletteChipAtPixel(FListDrawType, FChipJanre, X, Y);
  // A click on a place without a chip changes nothing: chip and stamp stay as they were.
  if (Chip.Y <= kNoPaletteChip || Chip.Y == CMapChipList::kNoChip) {
    return;
  }
  // Choosing one chip ends the stamp, or the pen would go on laying the old block.
  FStamp.reset();
  FStampOnPalette = QRect();
  FSelectedChip = Chip;
  if (FOnChangeChip) {
    FOnChangeChip(Sender);
  }
  SelectedChipChanged();
}

// A rectangle dragged on the palette: its chips in their places, places without a chip empty.
void TMapEditModule::PaletteStamp(QObject *Sender, const QRect &Cells) {
  const int32_t Columns = TMapModule::PaletteColumns(FListDrawType);
  // A drag may end outside the palette, so only the cells within its columns and rows count; the
  // row count comes from the picture's height and is at least 1.
  const QRect Inside = Cells & QRect(0, 0, Columns, std::max(FChipBitmap.Height() / kChipSize, 1));
  if (Inside.isEmpty()) {
    return;
  }
  auto Stamp = std::make_unique<TSRCMapLayer>();
  Stamp->SetSize(Inside.width(), Inside.height());
  bool Any = false;
  for (int32_t Y = 0; Y < Inside.height(); ++Y) {
    for (int32_t X = 0; X < Inside.width(); ++X) {
      // Probes one pixel inside each cell's corner: the third column is asked at 2 × kChipSize +
      // 1.
      const TPoint Chip = FMapModule->PaletteChipAtPixel(FListDrawType, FChipJanre,
                                                         (Inside.left() + X) * kChipSize + 1,
                                                         (Inside.top() + Y) * kChipSize + 1);
      const bool Has = Chip.Y > kNoPaletteChip && Chip.Y != CMapChipList::kNoChip;
      Stamp->SetCells(X, Y, Has ? Chip : EmptyCell);
      Any = Any || Has;
    }
  }
  // A rectangle over nothing but vacant places is dropped, and the former stamp stays in use.
  if (!Any) {
    return;
  }
  SetStamp(std::move(Stamp), Sender);
  // Set after SetStamp, which clears it. The repaint asked for there happens later, so it already
  // draws this frame.
  FStampOnPalette = Inside;
}

void TMapEditModule::SetStamp(std::unique_ptr<TSRCMapLayer> Stamp, QObject *Sender) {
  // Null is allowed and ends stamping; the loop below then does nothing, and FSelectedChip stays
  // as it is, just as for a stamp of empty cells only.
  FStamp = std::move(Stamp);
  FStampOnPalette = QRect();
  // The chip shown as chosen is the stamp's first one that is not empty.
  for (int32_t Y = 0; FStamp && Y < FStamp->Height(); ++Y) {
    for (int32_t X = 0; X < FStamp->Width(); ++X) {
      if (!(FStamp->Cells(X, Y) == EmptyCell)) {
        FSelectedChip = FStamp->Cells(X, Y);
        // The break leaves only the inner loop, so Y is moved to the end to stop the outer one as
        // well.
        Y = FStamp->Height();
        break;
      }
    }
  }
  if (FOnChangeChip) {
    FOnChangeChip(Sender);
  }
  SelectedChipChanged();
}

bool TMapEditModule::Stamping() const { return FStamp && !FDeletePen; }

// The stamp over Area, repeated from its top left corner.
std::unique_ptr<TSRCMapLayer> TMapEditModule::TiledStamp(const TCellRect &Area) const {
  auto Block = std::make_unique<TSRCMapLayer>();
  Block->SetSize(Area.Width(), Area.Height());
  for (int32_t Y = 0; Y < Area.Height(); ++Y) {
    for (int32_t X = 0; X < Area.Width(); ++X) {
      // Wraps around in both directions: a stamp 2 wide over an area of 5 gives its columns 0, 1,
      // 0, 1, 0. The stamp must exist and have cells.
      Block->SetCells(X, Y, FStamp->Cells(X % FStamp->Width(), Y % FStamp->Height()));
    }
  }
  return Block;
}

void TMapEditModule::StampAt(TPoint Cell) {
  PasteLayer(Cell.X, Cell.Y, *FStamp);
  // Remembered so that further moves within the same tile do not paste it again.
  FLastStampCell = Cell;
}

QRect TMapEditModule::DragRectangle() const {
  if ((FDrawMode != mdRect && FDrawMode != mdEllipse && FDrawMode != mdSelect && !FPicking) ||
      FDragStart == FDragEnd) {
    return QRect();
  }
  // Both end cells belong to the rectangle, hence the + 1 on the far side: a drag from column 4
  // back to column 2 at zoom 32 runs from pixel 64 to 160.
  const int32_t Left = std::min(FDragStart.X, FDragEnd.X) * FZoomPixel;
  const int32_t Top = std::min(FDragStart.Y, FDragEnd.Y) * FZoomPixel;
  const int32_t Right = (std::max(FDragStart.X, FDragEnd.X) + 1) * FZoomPixel;
  const int32_t Bottom = (std::max(FDragStart.Y, FDragEnd.Y) + 1) * FZoomPixel;
  return QRect(Left, Top, Right - Left, Bottom - Top);
}

void TMapEditModule::RepaintDrag(const QRect &Before) {
  if (FMapPaintBox) {
    // Covers the old frame and the new one, so a shrinking drag leaves no lines behind.
    FMapPaintBox->update(Before | DragRectangle());
  }
}

void TMapEditModule::PaintMap(QObject *Sender, QPainter &Canvas, const QRect &Dirty) {
  auto *Box = qobject_cast<QWidget *>(Sender);
  const QRect Area = Box ? Dirty & Box->rect() : Dirty;
  // Scrolling can bring up parts not rendered yet, so they are made here, just before drawing.
  CoverAndRender(Area);
  const QRect &Window = FVisible.Window();
  const QRect Shown = Area & Window;
  // Whatever the picture does not cover is filled with white first.
  if (Shown != Area) {
    Canvas.fillRect(Area, Qt::white);
  }
  if (!Shown.isEmpty()) {
    Canvas.drawImage(Shown.topLeft(),
                     PartImage(FVisible.Bitmap(), Shown.translated(-Window.topLeft())));
  }
  const QRect Drag = DragRectangle();
  if (!Drag.isEmpty() && FMapPaintBox) {
    Canvas.setPen(FMapPaintBox->Pen());
    Canvas.setBrush(FMapPaintBox->Brush());
    // The frame's right and bottom lines lie on the last pixels of the cells.
    Canvas.drawRect(Drag.adjusted(0, 0, -1, -1));
  }
  if (FOnPaintOver) {
    // Called last, so that what it draws lies above the map and the drag frame.
    FOnPaintOver(Canvas);
  }
}

// --- The zoomed picture -------------------------------------------------------------------

// Rebuilds the scaling when the view's picture, the zoom or the stretch changed; answers
// whether it did.
bool TMapEditModule::SyncPicture() {
  TPictureSource *Source = FMapUndo;
  // The view composes at the zoom itself: the picture is shown as it comes.
  if (FMapUndo) {
    // Has to come before the sizes are read, since they are those of the picture at this zoom.
    FMapUndo->SetPictureZoom(FZoomPixel, FUseMMX);
  }
  const int32_t W = FMapUndo ? FMapUndo->PictureWidth() : 0;
  const int32_t H = FMapUndo ? FMapUndo->PictureHeight() : 0;
  // With the same source, stretch and size, the parts already rendered stay valid and are kept.
  if (FVisible.SameSource(Source, FUseMMX, W, H)) {
    return false;
  }
  FVisible.SetSource(Source, FUseMMX, W, H);
  FVisible.Bitmap().SetPenColor(kGridColor);
  return true;
}

// The visible part of the map box with a margin; the box lies in a scroll area's viewport.
QRect TMapEditModule::WantedArea() const {
  if (!FMapPaintBox) {
    return QRect();
  }
  QRect Visible(0, 0, 1024, 768);
  if (const QWidget *Viewport = FMapPaintBox->parentWidget()) {
    // Scrolling moves the box to a negative position in the viewport: at x -300, the visible part
    // of the box starts at 300.
    Visible = QRect(-FMapPaintBox->pos(), Viewport->size());
  }
  return Visible.adjusted(-kWindowMargin, -kWindowMargin, kWindowMargin, kWindowMargin);
}

void TMapEditModule::CoverAndRender(const QRect &Need) {
  SyncPicture();
  for (const QRect &Part : FVisible.Cover(Need, WantedArea())) {
    FVisible.RenderPart(Part);
    // Rendering a part overwrites its pixels, grid included, so the lines are drawn again right
    // after it.
    DrawGrid(Part);
  }
}

// The grid lines that cross Part (in map box pixels), drawn as the whole-map lines would be.
void TMapEditModule::DrawGrid(const QRect &Part) {
  if (!FShowGrid || !FMapUndo || Part.isEmpty()) {
    return;
  }
  TABitmap &Bitmap = FVisible.Bitmap();
  const QRect &Window = FVisible.Window();
  const QRect Area = Part & Window;
  if (Area.isEmpty()) {
    return;
  }
  const uint32_t Pen = Bitmap.PenColor();
  const int32_t Z = FZoomPixel;
  const int32_t Columns = FMapUndo->Map().Width();
  const int32_t Rows = FMapUndo->Map().Height();
  // Line K lies on the last pixel of column K, at K × Z - 1, and the start is the first line at or
  // after the left edge. With Z 32 and a left edge of 64, K is (65 + 31) / 32 = 3, the line at 95;
  // from 63 it is 2, the line at 63 itself.
  for (int32_t K = std::max(1, (Area.left() + 1 + Z - 1) / Z);
       K <= Columns && K * Z - 1 <= Area.right(); ++K) {
    const int32_t X = K * Z - 1 - Window.left();
    for (int32_t Y = Area.top(); Y <= Area.bottom(); ++Y) {
      Bitmap.SetPixel(X, Y - Window.top(), Pen);
    }
  }
  for (int32_t K = std::max(1, (Area.top() + 1 + Z - 1) / Z);
       K <= Rows && K * Z - 1 <= Area.bottom(); ++K) {
    // Rows lie in one piece in memory, so a horizontal line is filled in one go. Positions become
    // bitmap positions by taking off the window's corner, as the bitmap holds the window alone.
    uint32_t *Line = Bitmap.ScanLine(K * Z - 1 - Window.top()) + (Area.left() - Window.left());
    std::fill(Line, Line + Area.width(), Pen);
  }
}

void TMapEditModule::MapSizeChanged() {
  // The two events enclose the change: handlers of the first still find the old box size, those of
  // the second the new size and a redrawn picture.
  Raise(FOnBeforeSizeChange);
  SyncPicture();
  if (FMapPaintBox) {
    FMapPaintBox->SetBoxSize(FVisible.FullWidth(), FVisible.FullHeight());
  }
  RedrawMap();
  Raise(FOnAfterSizeChange);
}

void TMapEditModule::RedrawMap() {
  // The whole window is rendered below, so cells still waiting need no redraw of their own.
  FPendingCells = {};
  SyncPicture();
  if (FMapUndo && FMapUndo->PictureWidth() > 0 && FMapUndo->PictureHeight() > 0) {
    // The parts it answers are not needed here, because RenderAll draws the whole window anyway.
    FVisible.Cover(QRect(), WantedArea());
    FVisible.RenderAll();
    DrawGrid(FVisible.Window());
  } else {
    FVisible.Cover(QRect(), WantedArea());
  }
  if (FMapPaintBox) {
    FMapPaintBox->update();
  }
}

void TMapEditModule::RedrawCells(const TCellRect &Cells) {
  // When SyncPicture has rebuilt the picture, or nothing is held yet, redrawing single cells would
  // leave the rest blank.
  if (!FMapUndo || SyncPicture() || FVisible.Window().isEmpty()) {
    RedrawMap();
    return;
  }
  // An edit can reach past the map's edge, as a block pasted half outside does, and only the cells
  // on the map have a picture.
  const TCellRect Area = Cells.Clipped(FMapUndo->Map().Width(), FMapUndo->Map().Height());
  if (Area.IsEmpty()) {
    return;
  }
  const int32_t Z = FZoomPixel;
  // The answer is the part actually drawn, and the grid and the repaint below follow it rather
  // than the cells asked for.
  const QRect Part = FVisible.RenderSource(
      QRect(Area.Left * Z, Area.Top * Z, Area.Width() * Z, Area.Height() * Z));
  DrawGrid(Part);
  if (FMapPaintBox && !Part.isEmpty()) {
    FMapPaintBox->update(Part);
  }
}

// The view's OnChange: the cells it reported before are rescaled; a change without cells
// (the end of a stroke) left its picture as it was.
void TMapEditModule::ViewChanged() {
  const TCellRect Cells = FPendingCells;
  // Emptied before redrawing, so that a change made by a handler below starts gathering afresh.
  FPendingCells = {};
  if (!Cells.IsEmpty()) {
    RedrawCells(Cells);
    if (FOnCellsChanged) {
      FOnCellsChanged(Cells);
    }
  } else if (FMapPaintBox) {
    FMapPaintBox->update();
  }
}

// --- The mouse on the map -----------------------------------------------------------------

TPoint TMapEditModule::ClampedCell(int X, int Y) const {
  const int W = FMapPaintBox ? FMapPaintBox->width() : 0;
  const int H = FMapPaintBox ? FMapPaintBox->height() : 0;
  // A drag may leave the box, and its positions then count as the nearest edge: in a box 640 wide
  // at zoom 32, X 700 becomes 639 and so column 19. Without a box the result is (0,0).
  X = std::clamp(X, 0, std::max(W - 1, 0));
  Y = std::clamp(Y, 0, std::max(H - 1, 0));
  return TPoint{X / FZoomPixel, Y / FZoomPixel};
}

void TMapEditModule::MouseOver(QObject *Sender, int X, int Y) {
  if (!FOnCellUnderMouse) {
    return;
  }
  // Negative positions are tested before dividing, since -5 / 32 is 0 and would pass for the first
  // cell. Nothing is clamped here, so leaving the map is reported as such.
  const bool Inside = FMapUndo && X >= 0 && Y >= 0 && X / FZoomPixel < FMapUndo->Map().Width() &&
                      Y / FZoomPixel < FMapUndo->Map().Height();
  if (!Inside) {
    FOnCellUnderMouse(Sender, false, TPoint{}, TPoint{});
    return;
  }
  const TPoint Cell{X / FZoomPixel, Y / FZoomPixel};
  const TSRCMapLayer *Layer = FMapUndo->FindActiveLayer();
  const TPoint Chip = Layer ? Layer->Cells(Cell.X, Cell.Y) : EmptyCell;
  FOnCellUnderMouse(Sender, true, Cell, Chip);
}

void TMapEditModule::MapMouseDown(QObject *Sender, Qt::MouseButton Button, TShiftState Shift, int X,
                                  int Y) {
  // Without a drawing mode the press goes to the outside handler in pixels, and no drag state here
  // is touched. Moves and releases are treated the same way.
  if (FDrawMode == mdNone) {
    if (FOnNoPenMapDown) {
      FOnNoPenMapDown(Sender, Button, Shift, X, Y);
    }
    return;
  }
  FTurnEditStop = false;
  // A new press drops the selection: the commands would act on the new drag's cells.
  EndSelection();
  // The old frame is taken before the ends move to the new cell, so that RepaintDrag can wipe it.
  const QRect Before = DragRectangle();
  FDragStart = FDragEnd = FLastPenCell = ClampedCell(X, Y);
  RepaintDrag(Before);
  // DragRectangle gives a frame for a picking drag whatever the drawing mode, so this also makes
  // the right button's drag visible.
  FPicking = Button == Qt::RightButton;
  if (Button == Qt::LeftButton && FDrawMode == mdPen && FMapUndo) {
    if (Stamping()) {
      // Anchors the tiling: further copies in this drag are laid at whole stamp sizes from this
      // cell.
      FStampOrigin = FDragStart;
      StampAt(FDragStart);
      return;
    }
    // The press opens the stroke with its first cell; FStroke lets the moves extend it and the
    // release close it.
    FMapUndo->BeginPen(FDragStart.X, FDragStart.Y, PenChip());
    FStroke = true;
    UpdateActions(Sender);
  }
}

// Paints the cells from the last one of the stroke to Cell, so that a fast move leaves no
// gap; cells that already hold the chip are left out of the stroke.
void TMapEditModule::ContinueStroke(TPoint Cell) {
  const bool Painted = FMapUndo->ContinuePenLine(FLastPenCell, Cell);
  // Moves on even when nothing was painted, or the next line would start from a cell long passed.
  FLastPenCell = Cell;
  if (Painted) {
    UpdateActions(this);
  }
}

void TMapEditModule::MapMouseMove(QObject *Sender, TShiftState Shift, int X, int Y) {
  if (FDrawMode == mdNone) {
    if (FOnNoPenMapMove) {
      FOnNoPenMapMove(Sender, Shift, X, Y);
    }
    return;
  }
  // While FTurnEditStop is set, moves and releases are ignored until the next press clears it.
  if (FTurnEditStop || !FMapPaintBox || !FMapUndo) {
    return;
  }
  const TPoint Cell = ClampedCell(X, Y);
  if (FPicking && Shift.Right()) {
    if (!(FDragEnd == Cell)) {
      const QRect Before = DragRectangle();
      FDragEnd = Cell;
      RepaintDrag(Before);
    }
    return;
  }
  if (!Shift.Left()) {
    if (FOnMouseRide) {
      // With no button held, the move is passed on in cells, not in pixels as for FOnNoPenMapMove.
      FOnMouseRide(Sender, Shift, Cell.X, Cell.Y);
    }
    return;
  }
  switch (FDrawMode) {
  case mdRect:
  case mdEllipse:
  case mdSelect:
    // Most moves stay within one cell and change nothing, so only a new cell costs a repaint.
    if (!(FDragEnd == Cell)) {
      const QRect Before = DragRectangle();
      FDragEnd = Cell;
      RepaintDrag(Before);
    }
    break;
  case mdPen:
    if (FStroke) {
      ContinueStroke(Cell);
    } else if (Stamping() && FDragStart == FStampOrigin) {
      // The stamp is laid again wherever a whole copy fits beside the ones laid, as tiles.
      const TPoint Snapped{
          FStampOrigin.X + FloorDiv(Cell.X - FStampOrigin.X, FStamp->Width()) * FStamp->Width(),
          FStampOrigin.Y + FloorDiv(Cell.Y - FStampOrigin.Y, FStamp->Height()) * FStamp->Height()};
      // With the origin at column 5 and a stamp 3 wide, columns 5 to 7 snap to 5, column 8 to 8
      // and column 4 to 2. Plain division would snap column 4 to 5 as well, which is why FloorDiv
      // is used.
      if (!(Snapped == FLastStampCell)) {
        StampAt(Snapped);
      }
    }
    break;
  default:
    break;
  }
}

void TMapEditModule::MapMouseUp(QObject *Sender, Qt::MouseButton Button, TShiftState Shift, int X,
                                int Y) {
  if (FDrawMode == mdNone) {
    if (FOnNoPenMapUp) {
      FOnNoPenMapUp(Sender, Button, Shift, X, Y);
    }
    return;
  }
  if (FTurnEditStop || !FMapUndo) {
    return;
  }
  const TPoint Cell = ClampedCell(X, Y);
  if (Button == Qt::LeftButton) {
    const QRect Before = DragRectangle();
    // A drag can run in any direction, so the corners are put in order: from (6,2) to (3,5) the
    // start is (3,2) and the end (6,5).
    const TPoint Start{std::min(FDragStart.X, FDragEnd.X), std::min(FDragStart.Y, FDragEnd.Y)};
    const TPoint End{std::max(FDragStart.X, FDragEnd.X), std::max(FDragStart.Y, FDragEnd.Y)};
    switch (FDrawMode) {
    case mdPen:
      if (FStroke) {
        FStroke = false;
        FMapUndo->EndPen();
      }
      break;
    case mdRect:
      if (Stamping()) {
        // The corners are inclusive and the areas passed on are not, hence the + 1 on the far
        // side.
        const auto Block = TiledStamp(TCellRect{Start.X, Start.Y, End.X + 1, End.Y + 1});
        FMapUndo->PasteBlock(Start.X, Start.Y, End.X + 1, End.Y + 1, *Block);
      } else {
        FMapUndo->PaintRect(Start.X, Start.Y, End.X + 1, End.Y + 1, PenChip());
      }
      break;
    case mdFill:
      // Fills from the cell of the release, not from that of the press.
      FMapUndo->FloodFill(Cell.X, Cell.Y, PenChip());
      break;
    default:
      break;
    }
    if (FDrawMode == mdSelect) {
      // The ordered corners are stored, because copying and deleting take FDragStart as top left
      // and FDragEnd as bottom right. UpdateActions is left out in this branch, as it would end
      // the selection at once.
      FDragStart = Start;
      FDragEnd = End;
      FSelection = true;
      FCut1->setEnabled(true);
      FCopy1->setEnabled(true);
      FDelete1->setEnabled(true);
      RepaintDrag(Before);
    } else {
      FDragStart = FDragEnd = TPoint{0, 0};
      UpdateActions(Sender);
    }
    return;
  }
  if (Button == Qt::RightButton) {
    // The chip picker: a press and release on one cell takes what the layer holds there; a
    // drag over several takes them all as a stamp.
    const bool Picking = FPicking;
    FPicking = false;
    FDragEnd = Cell;
    const TSRCMapLayer *Layer = FMapUndo->FindActiveLayer();
    if (FDragEnd != FDragStart) {
      const QRect Before = DragRectangle(); // drawn while picking
      const TPoint Start{std::min(FDragStart.X, FDragEnd.X), std::min(FDragStart.Y, FDragEnd.Y)};
      const TPoint End{std::max(FDragStart.X, FDragEnd.X), std::max(FDragStart.Y, FDragEnd.Y)};
      FDragStart = FDragEnd = Cell;
      if (FMapPaintBox) {
        FMapPaintBox->update(Before);
      }
      // Copies only when the press was seen here as well and there is a layer to copy from;
      // otherwise the current stamp stays.
      if (Picking && Layer) {
        auto Stamp = std::make_unique<TSRCMapLayer>();
        Stamp->CopyRect(*Layer, Start.X, Start.Y, End.X + 1, End.Y + 1);
        SetStamp(std::move(Stamp), Sender);
      }
    } else {
      // One cell replaces any stamp. The chip taken may be the empty cell, which PenChip later
      // turns into what the eraser paints.
      FStamp.reset();
      FStampOnPalette = QRect();
      FSelectedChip = Layer ? Layer->Cells(Cell.X, Cell.Y) : EmptyCell;
      if (FOnChangeChip) {
        FOnChangeChip(Sender);
      }
      SelectedChipChanged();
    }
  }
}

// --- Commands -----------------------------------------------------------------------------

void TMapEditModule::Copy1Execute() {
  const TSRCMapLayer *Layer = FMapUndo ? FMapUndo->FindActiveLayer() : nullptr;
  if (!Layer) {
    return;
  }
  TSRCMapLayer Block;
  Block.CopyRect(*Layer, FDragStart.X, FDragStart.Y, FDragEnd.X + 1, FDragEnd.Y + 1);
  // The clipboard holds the block as plain text with its size, the form the floating paste reads
  // back.
  QGuiApplication::clipboard()->setText(SjisToQString(Block.SizedText()));
}

// Clears the selection with what the eraser paints on this layer, as one undo step.
void TMapEditModule::Delete1Execute() {
  if (!FMapUndo || !FSelection) {
    return;
  }
  FMapUndo->PaintRect(FDragStart.X, FDragStart.Y, FDragEnd.X + 1, FDragEnd.Y + 1, EraserChip());
  UpdateActions(this);
}

void TMapEditModule::Cut1Execute() {
  if (!FSelection) {
    return;
  }
  // The copy has to come first: deleting ends the selection and moves both corners onto one cell.
  Copy1Execute();
  Delete1Execute();
}

void TMapEditModule::UndoProc(QObject *Sender) {
  // FOnUndo is asked first, and when it answers true the step counts as handled and the map's own
  // list is left alone.
  if (!FMapUndo || (FOnUndo && FOnUndo(Sender))) {
    return;
  }
  // Noted before the step, since undoing a resize is told only by comparing the sizes before and
  // after.
  const int32_t Width = FMapUndo->Map().Width();
  const int32_t Height = FMapUndo->Map().Height();
  if (Sender == FUndo1) {
    FMapUndo->Undo();
  } else if (Sender == FRedo1) {
    FMapUndo->Redo();
  }
  UpdateActions(this);
  // The view's OnChange rescaled what the step changed; only a new size needs more.
  if (Width != FMapUndo->Map().Width() || Height != FMapUndo->Map().Height()) {
    MapSizeChanged();
    Raise(FOnMapResize);
  }
}

void TMapEditModule::ChangeZoom(QObject *Sender) {
  // Keeps a zoom command raised from within the change below from starting a second one.
  if (FZooming) {
    return;
  }
  FZooming = true;
  int32_t Zoom = FZoomPixel;
  if (Sender == FZoomOut1) {
    Zoom = PreviousZoomStep(Zoom);
  } else if (Sender == FZoomIn1) {
    Zoom = NextZoomStep(Zoom);
  } else if (Sender == FZoom1) {
    Zoom = kChipSize;
  } else if (Sender == FZoom2) {
    // The zoom is in pixels per cell, so the fixed steps are 16, 8 and 4 for a half, a quarter and
    // an eighth.
    Zoom = 16;
  } else if (Sender == FZoom4) {
    Zoom = 8;
  } else if (Sender == FZoom8) {
    Zoom = 4;
  } else if (Sender == FRightZoom1 && FMapUndo && FMapUndo->Map().Width() > 0 &&
             FOnMapSizeOptimize) {
    // The handler answers the zoom that fits a map of this size; ZoomAt still limits it to between
    // 2 and 64. Without a handler or a map the zoom stays as it is.
    Zoom = FOnMapSizeOptimize(FMapUndo->Map().Width(), FMapUndo->Map().Height());
  }
  // Stays true until another zoom command runs.
  FFitting = Sender == FRightZoom1;
  // The middle of what is shown stays in the middle.
  const QAbstractScrollArea *Area = MapScrollArea();
  ZoomAt(Zoom, Area ? QPointF(Area->viewport()->width() / 2.0, Area->viewport()->height() / 2.0)
                    : QPointF());
  FZooming = false;
}

void TMapEditModule::MapFuncExecute(QObject *Sender) {
  if (!FMapUndo) {
    return;
  }
  if (Sender == FMapClear1) {
    // The view reports the whole map as changed, which rescales it.
    FMapUndo->PaintRect(0, 0, FMapUndo->Map().Width(), FMapUndo->Map().Height(), PenChip());
    UpdateActions(this);
    return;
  }
  if (Sender == FOption1 && FMapSizeForm) {
    FMapSizeForm->SetWidth(FMapUndo->Map().Width());
    FMapSizeForm->SetHeight(FMapUndo->Map().Height());
    FMapSizeForm->SetOldVer(FMapUndo->Map().OldFormat());
    const int ShownWidth = FMapSizeForm->Width();
    const int ShownHeight = FMapSizeForm->Height();
    if (!FMapSizeForm->Execute()) {
      return;
    }
    // The spin edits hold a map smaller than they allow at their minimum: only a size the user
    // changed resizes, so OK alone never enlarges such a map.
    const bool Resized =
        FMapSizeForm->Width() != ShownWidth || FMapSizeForm->Height() != ShownHeight;
    if (Resized) {
      // Any cells gained are given the chosen chip, or chip (0,0) when the empty cell is chosen.
      FMapUndo->ChangeSize(FMapSizeForm->Width(), FMapSizeForm->Height(),
                           FSelectedChip == EmptyCell ? TPoint{0, 0} : FSelectedChip);
    }
    // Set whether or not the size changed, so OK can switch the format alone.
    FMapUndo->Map().SetOldFormat(FMapSizeForm->OldVer());
    UpdateActions(this);
    MapSizeChanged();
    Raise(FOnMapResize);
  }
}

} // namespace orv
