#include "ui/MMapEdit.h"

#include "core/view/CMapUndo.h"
#include "ui/FMapSize.h"
#include "ui/Icons.h"

#include <QAction>
#include <QPainter>

#include <algorithm>

namespace orv {

// A first version: the commands, zoom and the pencil; the other tools come later.

TMapEditModule::TMapEditModule(QObject *Parent) : QObject(Parent) {
  setObjectName(QStringLiteral("MapEditModule"));
  FVisibleBitmap.SetPenColor(RGBColor(64, 64, 64));
  CreateActions();
}

TMapEditModule::~TMapEditModule() = default;

void TMapEditModule::CreateActions() {
  struct Row {
    QAction **Field;
    const char *Name;
    const char8_t *Caption;
    QKeySequence Shortcut;
  };
  const Row Rows[] = {
      {&FCut1, "Cut1", u8"切り取り(&T)", QKeySequence(Qt::CTRL | Qt::Key_X)},
      {&FCopy1, "Copy1", u8"コピー(&C)", QKeySequence(Qt::CTRL | Qt::Key_C)},
      {&FPaste1, "Paste1", u8"貼り付け(&P)", QKeySequence(Qt::CTRL | Qt::Key_V)},
      {&FDelete1, "EditDelete1", u8"削除(&D)", QKeySequence()},
      {&FUndo1, "Undo1", u8"元に戻す(&U)", QKeySequence(Qt::CTRL | Qt::Key_Z)},
      {&FRedo1, "Redo1", u8"やり直す(&R)", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
      {&FZoom1, "Zoom1", u8"１／１(&1)", QKeySequence()},
      {&FZoom2, "Zoom2", u8"１／２(&2)", QKeySequence()},
      {&FZoom4, "Zoom4", u8"１／４(&4)", QKeySequence()},
      {&FZoom8, "Zoom8", u8"１／８(&8)", QKeySequence()},
      {&FZoomIn1, "ZoomIn1", u8"拡大(&I)", QKeySequence()},
      {&FZoomOut1, "ZoomOut1", u8"縮小(&O)", QKeySequence()},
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
  for (QAction *Zoom : {FZoom1, FZoom2, FZoom4, FZoom8, FZoomIn1, FZoomOut1, FRightZoom1}) {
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
  SetChipJanre(FChipJanre);
}

void TMapEditModule::SetChipJanre(int32_t Value) {
  FChipJanre = Value;
  if (FMapModule) {
    FMapModule->DrawPalette(FChipJanre, FListDrawType, FChipBitmap);
  }
  if (FMapChipPreviewPaintBox) {
    FMapChipPreviewPaintBox->SetBoxSize(FChipBitmap.Width(), FChipBitmap.Height());
    FMapChipPreviewPaintBox->update();
  }
}

void TMapEditModule::SetDrawMode(TMapEditDrawMode Value) {
  FDrawMode = Value;
  FCut1->setEnabled(false);
  FCopy1->setEnabled(false);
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
  if (FMapUndo) {
    UpdateActions(this);
    FMapUndo->SetOnChange([this](TPersistent *) { RedrawMap(); });
    FMapUndo->SetOnSizeChange([this](TPersistent *) { MapSizeChanged(); });
  }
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
  FZoomPixel = Value;
  MapSizeChanged();
  Raise(FOnZoomChange);
}

void TMapEditModule::SetMapPaintBox(TPaintBox *Value) {
  FMapPaintBox = Value;
  FMapPaintBox->SetOnPaint([this](QObject *S, QPainter &C, const QRect &D) { PaintMap(S, C, D); });
  FMapPaintBox->SetOnMouseDown([this](QObject *S, Qt::MouseButton B, TShiftState Sh, int X, int Y) {
    MapMouseDown(S, B, Sh, X, Y);
  });
  FMapPaintBox->SetOnMouseMove(
      [this](QObject *S, TShiftState Sh, int X, int Y) { MapMouseMove(S, Sh, X, Y); });
  FMapPaintBox->SetOnMouseUp([this](QObject *S, Qt::MouseButton B, TShiftState Sh, int X, int Y) {
    MapMouseUp(S, B, Sh, X, Y);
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
  FMapChipPreviewPaintBox->SetOnMouseUp([this](QObject *S, Qt::MouseButton B, TShiftState Sh, int X,
                                               int Y) { PaletteMouseUp(S, B, Sh, X, Y); });
}

TPoint TMapEditModule::PenChip() const {
  if (!FDeletePen) {
    return FSelectedChip;
  }
  return FMapUndo && FMapUndo->Layer() != 0 ? EmptyCell : TPoint{0, 0};
}

void TMapEditModule::UpdateActions(QObject *Sender) {
  if (FMapUndo) {
    FUndo1->setEnabled(FMapUndo->CanUndo());
    FRedo1->setEnabled(FMapUndo->CanRedo());
  }
  FCut1->setEnabled(false);
  FCopy1->setEnabled(false);
  if (FMapPaintBox) {
    FMapPaintBox->update();
  }
  if (FOnChange) {
    FOnChange(Sender);
  }
}

void TMapEditModule::PasteLayer(int32_t X, int32_t Y, const TSRCMapLayer &Block) {
  FMapUndo->PasteBlock(X, Y, X + Block.Width(), Y + Block.Height(), Block);
  UpdateActions(this);
}

void TMapEditModule::PaintChip(QObject *, QPainter &Canvas, const QRect &) {
  TABitmap Chip(kChipSize, kChipSize);
  if (FMapModule) {
    FMapModule->DrawChip(Chip, 0, 0, FSelectedChip);
  }
  Canvas.drawImage(0, 0, Chip.AsQImage());
}

void TMapEditModule::PaintPalette(QObject *, QPainter &Canvas, const QRect &) {
  Canvas.drawImage(0, 0, FChipBitmap.AsQImage());
}

void TMapEditModule::PaletteMouseUp(QObject *Sender, Qt::MouseButton, TShiftState, int X, int Y) {
  if (!FMapModule || X < 0 || Y < 0) {
    return;
  }
  const int32_t Columns = FListDrawType == mldtCllasic ? 3 : 6;
  const TPoint Chip =
      FMapModule->PaletteChipAt(FListDrawType, FChipJanre, (Y / 32) * Columns + X / 32);
  if (Chip.Y <= kNoPaletteChip || Chip.Y == 10000) {
    return;
  }
  FSelectedChip = Chip;
  if (FOnChangeChip) {
    FOnChangeChip(Sender);
  }
  if (FChipPaintBox) {
    FChipPaintBox->update();
  }
}

void TMapEditModule::PaintMap(QObject *, QPainter &Canvas, const QRect &Dirty) {
  Canvas.drawImage(Dirty, FVisibleBitmap.AsQImage(), Dirty);
}

void TMapEditModule::MapMouseDown(QObject *Sender, Qt::MouseButton Button, TShiftState Shift, int X,
                                  int Y) {
  if (FDrawMode == mdNone) {
    if (FOnNoPenMapDown) {
      FOnNoPenMapDown(Sender, Button, Shift, X, Y);
    }
    return;
  }
  FTurnEditStop = false;
  FDragStart = FDragEnd = TPoint{X / FZoomPixel, Y / FZoomPixel};
  if (Button == Qt::LeftButton && FDrawMode == mdPen && FMapUndo) {
    FMapUndo->BeginPen(FDragStart.X, FDragStart.Y, PenChip());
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
  if (FTurnEditStop || !FMapPaintBox || !FMapUndo) {
    return;
  }
  X = std::clamp(X, 0, std::max(FMapPaintBox->width() - 1, 0));
  Y = std::clamp(Y, 0, std::max(FMapPaintBox->height() - 1, 0));
  const TPoint Cell{X / FZoomPixel, Y / FZoomPixel};
  if (!Shift.Left()) {
    if (FOnMouseRide) {
      FOnMouseRide(Sender, Shift, Cell.X, Cell.Y);
    }
    return;
  }
  if (FDrawMode == mdPen && !(FMapUndo->ActiveLayer().Cells(Cell.X, Cell.Y) == PenChip())) {
    FMapUndo->ContinuePen(Cell.X, Cell.Y);
    UpdateActions(this);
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
  if (Button == Qt::LeftButton && FDrawMode == mdPen) {
    FMapUndo->EndPen();
    FDragStart = FDragEnd = TPoint{0, 0};
    UpdateActions(this);
  }
}

void TMapEditModule::MapSizeChanged() {
  Raise(FOnBeforeSizeChange);
  if (FMapUndo) {
    FVisibleBitmap.SetSize(FMapUndo->Map().Width() * FZoomPixel,
                           FMapUndo->Map().Height() * FZoomPixel);
  } else {
    FVisibleBitmap.SetSize(0, 0);
  }
  if (FMapPaintBox) {
    FMapPaintBox->SetBoxSize(FVisibleBitmap.Width(), FVisibleBitmap.Height());
  }
  RedrawMap();
  Raise(FOnAfterSizeChange);
}

void TMapEditModule::RedrawMap() {
  if (FMapUndo && FMapUndo->Bitmap().HasPixels() && FVisibleBitmap.HasPixels()) {
    const TABitmap &Source = FMapUndo->Bitmap();
    for (int32_t Y = 0; Y < FVisibleBitmap.Height(); ++Y) {
      const uint32_t *From =
          Source.ScanLine(int32_t(int64_t(Y) * Source.Height() / FVisibleBitmap.Height()));
      uint32_t *To = FVisibleBitmap.ScanLine(Y);
      for (int32_t X = 0; X < FVisibleBitmap.Width(); ++X) {
        To[X] = From[int64_t(X) * Source.Width() / FVisibleBitmap.Width()];
      }
    }
  }
  if (FMapPaintBox) {
    FMapPaintBox->update();
  }
}

void TMapEditModule::Cut1Execute() { Copy1Execute(); }
void TMapEditModule::Copy1Execute() {}
void TMapEditModule::Delete1Execute() {}

void TMapEditModule::UndoProc(QObject *Sender) {
  if (!FMapUndo) {
    return;
  }
  if (Sender == FUndo1) {
    FMapUndo->Undo();
  } else {
    FMapUndo->Redo();
  }
  UpdateActions(this);
}

void TMapEditModule::ChangeZoom(QObject *Sender) {
  if (FZooming) {
    return;
  }
  FZooming = true;
  int32_t Zoom = FZoomPixel;
  if (Sender == FZoomOut1) {
    --Zoom;
  } else if (Sender == FZoomIn1) {
    ++Zoom;
  } else if (Sender == FZoom1) {
    Zoom = 32;
  } else if (Sender == FZoom2) {
    Zoom = 16;
  } else if (Sender == FZoom4) {
    Zoom = 8;
  } else if (Sender == FZoom8) {
    Zoom = 4;
  } else if (Sender == FRightZoom1 && FMapUndo && FMapUndo->Map().Width() > 0 &&
             FOnMapSizeOptimize) {
    Zoom = FOnMapSizeOptimize(FMapUndo->Map().Width(), FMapUndo->Map().Height());
  }
  SetZoomPixel(std::clamp(Zoom, 2, 64));
  FZooming = false;
}

void TMapEditModule::MapFuncExecute(QObject *Sender) {
  if (!FMapUndo) {
    return;
  }
  if (Sender == FMapClear1) {
    FMapUndo->PaintRect(0, 0, FMapUndo->Map().Width(), FMapUndo->Map().Height(), PenChip());
    UpdateActions(this);
    RedrawMap();
    return;
  }
  if (Sender == FOption1 && FMapSizeForm) {
    FMapSizeForm->SetWidth(FMapUndo->Map().Width());
    FMapSizeForm->SetHeight(FMapUndo->Map().Height());
    FMapSizeForm->SetOldVer(FMapUndo->Map().OldFormat());
    if (!FMapSizeForm->Execute()) {
      return;
    }
    FMapUndo->ChangeSize(FMapSizeForm->Width(), FMapSizeForm->Height(), FSelectedChip);
    FMapUndo->Map().SetOldFormat(FMapSizeForm->OldVer());
    UpdateActions(this);
    MapSizeChanged();
    Raise(FOnMapResize);
  }
}

} // namespace orv
