/*
 * Carries a block of cells from the clipboard text to the map by way of a box floating over it.
 * BeginPaste reads the block, builds its pictures and places the box; the mouse handlers move the
 * box through Place, and Drop or Cancel ends the paste. FBlock being set is what counts as
 * floating, while FPosition holds the last settled cell and follows a drag only on release. The
 * box is positioned relative to the scrolled view, so the scroll offset is added wherever a map
 * position is needed.
 */
#include "ui/MClip.h"

#include "core/chips/CMapChip.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/view/CMapUndo.h"
#include "core/view/MapPicture.h"
#include "ui/DialogService.h"
#include "ui/MMapEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>

namespace orv {

namespace {

constexpr int32_t kCell = 32;

// Empty text, unreadable text and a block without cells all give null, so callers need a single
// test.
std::unique_ptr<TSRCMapLayer> ReadClipboardBlock() {
  const QString Text = QGuiApplication::clipboard()->text();
  if (Text.isEmpty()) {
    return nullptr;
  }
  auto Block = std::make_unique<TSRCMapLayer>();
  try {
    if (!Block->ReadSizedText(QStringToSjis(Text))) {
      return nullptr;
    }
  } catch (const std::exception &) {
    // Text with characters Shift-JIS cannot hold is no block either.
    return nullptr;
  }
  if (Block->Width() <= 0 || Block->Height() <= 0) {
    return nullptr;
  }
  return Block;
}

// Rounds up for the non-negative scroll positions.
int32_t CeilDiv(int32_t A, int32_t B) { return (A + B - 1) / B; }

} // namespace

TMapClipModule::TMapClipModule(QObject *Parent) : QObject(Parent) {
  setObjectName(QStringLiteral("MapClipModule"));
}

TMapClipModule::~TMapClipModule() = default;

void TMapClipModule::SetFloatBox(TPaintBox *PaintBox) {
  FFloatBox = PaintBox;
  if (!FFloatBox) {
    return;
  }
  FFloatBox->hide();
  FFloatBox->SetOnPaint(
      [this](QObject *S, QPainter &C, const QRect &D) { PaintFloatBox(S, C, D); });
  FFloatBox->SetOnMouseDown([this](QObject *S, Qt::MouseButton B, TShiftState Sh, int X, int Y) {
    BoxMouseDown(S, B, Sh, X, Y);
  });
  FFloatBox->SetOnMouseMove(
      [this](QObject *S, TShiftState Sh, int X, int Y) { BoxMouseMove(S, Sh, X, Y); });
  FFloatBox->SetOnMouseUp([this](QObject *S, Qt::MouseButton B, TShiftState Sh, int X, int Y) {
    BoxMouseUp(S, B, Sh, X, Y);
  });
}

bool TMapClipModule::ClipboardHoldsBlock() { return ReadClipboardBlock() != nullptr; }

int32_t TMapClipModule::HorzScroll() const { return FScrollBox ? FScrollBox->HorzScrollPos() : 0; }
int32_t TMapClipModule::VertScroll() const { return FScrollBox ? FScrollBox->VertScrollPos() : 0; }

void TMapClipModule::MapSize(int32_t &Width, int32_t &Height) const {
  const TSRCMapData *Map = FTargetMap;
  // A target map set explicitly wins over the edit module's map; with neither, the size is 0 by 0.
  if (!Map && FEditModule && FEditModule->MapUndo()) {
    Map = &FEditModule->MapUndo()->Map();
  }
  Width = Map ? Map->Width() : 0;
  Height = Map ? Map->Height() : 0;
}

// A position on the box in pixels of the whole map.
QPoint TMapClipModule::MapPixel(int X, int Y) const {
  // The box moves under the mouse during a drag, so positions on the box alone cannot be compared.
  // With the box at x 64, a scroll of 100 and X 10, the map pixel is 174.
  return QPoint(X, Y) + FFloatBox->pos() + QPoint(HorzScroll(), VertScroll());
}

// The map cell under the box's top left corner.
TPoint TMapClipModule::BoxCell() const {
  // Right after Place the sum is a whole multiple of FZoom, also left of the map: -64 / 32 is -2,
  // so the division loses nothing.
  return TPoint{(HorzScroll() + FFloatBox->x()) / FZoom, (VertScroll() + FFloatBox->y()) / FZoom};
}

void TMapClipModule::SetZoom(int32_t Zoom) {
  // The zoom is stored in a byte and used as a divisor, hence 1 to 255.
  const uint8_t New = static_cast<uint8_t>(std::clamp(Zoom, 1, 255));
  if (!FFloatBox || FFloatBox->isHidden() || !FBlock) {
    FZoom = New;
    return;
  }
  // The cell must be read while FZoom is still the old one. A box at map pixel 96 is cell 3 at
  // zoom 32, but would pass for cell 6 once the zoom is 16.
  const TPoint Cell = BoxCell();
  FZoom = New;
  BuildPreview();
  Place(Cell.X, Cell.Y);
}

void TMapClipModule::BuildBlockBitmap() {
  FBlockMap.reset(); // the preview's map is made again from the new block
  FBlockBitmap = std::make_unique<TABitmap>(FBlock->Width() * kCell, FBlock->Height() * kCell);
  for (int32_t X = 0; X < FBlock->Width(); ++X) {
    for (int32_t Y = 0; Y < FBlock->Height(); ++Y) {
      const TPoint Chip = FBlock->Cells(X, Y);
      const TABitmap *Picture = nullptr;
      if (FChips && !(Chip == EmptyCell)) {
        try {
          Picture = FChips->FindChipCanvas(Chip);
        } catch (const std::exception &) {
          Picture = nullptr; // a chip file that does not read shows as no chip
        }
      }
      if (Picture && Picture->HasPixels()) {
        FBlockBitmap->CopyRect(X * kCell, Y * kCell, *Picture, 0, 0, kCell, kCell);
      } else {
        FBlockBitmap->FillRect(X * kCell, Y * kCell, kCell, kCell);
      }
    }
  }
}

void TMapClipModule::BuildPreview() {
  if (!FBlock) {
    return;
  }
  // Composed at the zoom as the map is, so that the block floats looking as it will when laid.
  if (!FBlockMap) {
    // Kept across zoom changes: only the source below depends on the zoom.
    FBlockMap = std::make_unique<TSRCMapData>();
    FBlockMap->AddLayer();
    FBlockMap->SetSize(FBlock->Width(), FBlock->Height());
    FBlock->PasteInto(*FBlockMap->Layers(0), 0, 0);
  }
  // FPreview receives a bare pointer to this source, so FBlockSource has to live for as long as
  // the preview shows it.
  FBlockSource = std::make_unique<TMapPictureSource>(*FBlockMap, FChips, dlmHide, 0, FZoom, false);
  FPreview.SetSource(FBlockSource.get(), false, FBlockSource->PictureWidth(),
                     FBlockSource->PictureHeight());
  // A small block is scaled whole at once; a large one around what the box shows, when painted.
  if (FPreview.HoldsWhole()) {
    for (const QRect &Part : FPreview.Cover(QRect(), QRect())) {
      FPreview.RenderPart(Part);
    }
  }
  if (FFloatBox) {
    FFloatBox->update();
  }
}

void TMapClipModule::BeginPaste(std::optional<QPoint> At) {
  auto Block = ReadClipboardBlock();
  if (!Block) {
    return;
  }
  // Widened before multiplying, as 70000 × 70000 does not fit in 32 bits. The test comes before
  // FBlock is replaced, so a refused block leaves one that already floats untouched.
  if (int64_t(Block->Width()) * Block->Height() > kMaxBlockCells) {
    static const QString kTooLarge =
        QString::fromUtf8(u8"貼り付けるブロックが大きすぎます (%1×%2)");
    Dialogs().Error(FFloatBox ? FFloatBox->window() : nullptr,
                    kTooLarge.arg(Block->Width()).arg(Block->Height()));
    return;
  }
  FBlock = std::move(Block);
  // Must come before BuildPreview: it discards the map made from the previous block, which the
  // preview would otherwise show again.
  BuildBlockBitmap();
  BuildPreview();
  if (!FFloatBox) {
    return;
  }
  if (At) {
    Place(At->x(), At->y());
  } else {
    // The first column and row that are wholly visible: a scroll of 40 at zoom 32 gives (40 + 31)
    // / 32 = 2, the cell that starts at pixel 64.
    Place(CeilDiv(HorzScroll(), FZoom), CeilDiv(VertScroll(), FZoom));
  }
  // Read back from the box, because Place may have moved the requested cell to keep the block
  // within reach.
  FPosition = BoxCell();
  FFloatBox->show();
  FFloatBox->raise();
  if (FEditModule) {
    // With no drawing mode, a press on the map beside the box no longer paints.
    FEditModule->SetDrawMode(mdNone);
  }
}

void TMapClipModule::Place(int32_t X, int32_t Y) {
  if (!FBlock || !FFloatBox) {
    return;
  }
  int32_t MapWidth, MapHeight;
  MapSize(MapWidth, MapHeight);
  const int32_t BW = FBlock->Width(), BH = FBlock->Height();
  // At least one column and row stay on the map, so the box can always be reached again.
  X = std::max(std::min(X, MapWidth - 1), 1 - BW);
  Y = std::max(std::min(Y, MapHeight - 1), 1 - BH);
  // The box is cut at the map's right and bottom edges only. On a map 20 wide, a block of 5 at X
  // 18 has 3 columns beyond the edge and gets a box 2 cells wide; at X -3 it keeps all 5 and
  // starts left of the map.
  const int32_t BeyondRight = std::max(0, X + BW - MapWidth);
  const int32_t BeyondBottom = std::max(0, Y + BH - MapHeight);
  FFloatBox->setGeometry(X * FZoom - HorzScroll(), Y * FZoom - VertScroll(),
                         std::max(0, BW - BeyondRight) * FZoom,
                         std::max(0, BH - BeyondBottom) * FZoom);
}

void TMapClipModule::Drop() {
  if (FBlock && FFloatBox && !FFloatBox->isHidden() && FEditModule) {
    // Pastes at the settled cell, so a drag whose button is still down does not count yet.
    FEditModule->PasteLayer(FPosition.X, FPosition.Y, *FBlock);
  }
  if (FBlock) {
    Cancel();
  }
}

void TMapClipModule::Cancel() {
  if (FFloatBox) {
    FFloatBox->hide();
  }
  FDragging = false;
  FBlock.reset();
  // The preview lets go of the source before the source and its map are destroyed; keep this
  // order.
  FPreview.SetSource(static_cast<const TABitmap *>(nullptr), false, 0, 0);
  FBlockSource.reset();
  FBlockMap.reset();
  FBlockBitmap.reset();
  // Raised last, when nothing floats any more, so the handler sees the finished state. Drop gets
  // here too.
  if (FOnPasteEnd) {
    FOnPasteEnd(this);
  }
}

void TMapClipModule::PaintFloatBox(QObject *, QPainter &Canvas, const QRect &Dirty) {
  QRect Wanted = FFloatBox->rect();
  // The part of the box inside the viewport; together with the margin below it limits how much of
  // a large block is rendered.
  if (const QWidget *Viewport = FFloatBox->parentWidget()) {
    Wanted &= QRect(-FFloatBox->pos(), Viewport->size());
  }
  for (const QRect &Part : FPreview.Cover(Dirty, Wanted.adjusted(-256, -256, 256, 256))) {
    FPreview.RenderPart(Part);
  }
  const QRect &Window = FPreview.Window();
  const QRect Shown = Dirty & Window;
  if (Shown != Dirty) {
    Canvas.fillRect(Dirty, Qt::white);
  }
  if (!Shown.isEmpty()) {
    Canvas.drawImage(Shown.topLeft(),
                     PartImage(FPreview.Bitmap(), Shown.translated(-Window.topLeft())));
  }
  // The hatch covers the part of the block that lies on the map.
  const int32_t Left = FFloatBox->x() + HorzScroll();
  const int32_t Top = FFloatBox->y() + VertScroll();
  // With the box 64 pixels left of the map, the hatch starts at 64 in the box, which is the map's
  // edge. The right and bottom need no such step, as Place has cut the box there.
  const int OX = Left >= 0 ? 0 : -Left;
  const int OY = Top >= 0 ? 0 : -Top;
  const int W = FFloatBox->width(), H = FFloatBox->height();
  if (OX < W && OY < H) {
    Canvas.setPen(FFloatBox->Pen());
    Canvas.setBrush(FFloatBox->Brush());
    Canvas.drawRect(QRect(OX, OY, W - OX - 1, H - OY - 1));
  }
}

void TMapClipModule::BoxMouseDown(QObject *, Qt::MouseButton Button, TShiftState, int X, int Y) {
  if (Button != Qt::LeftButton || !FBlock) {
    return;
  }
  FDragOrigin = MapPixel(X, Y);
  FDragging = true;
}

void TMapClipModule::BoxMouseMove(QObject *, TShiftState Shift, int X, int Y) {
  if (!FDragging || !Shift.Left() || !FBlock) {
    return;
  }
  // Whole cells from where the drag began, truncated toward zero.
  const QPoint Distance = MapPixel(X, Y) - FDragOrigin;
  // Measured from the settled cell and the press, not from the last move, so the truncation never
  // adds up: at zoom 32 a move of 50 pixels is 1 cell and one of -31 is none.
  Place(FPosition.X + Distance.x() / FZoom, FPosition.Y + Distance.y() / FZoom);
}

void TMapClipModule::BoxMouseUp(QObject *, Qt::MouseButton Button, TShiftState, int, int) {
  if (Button == Qt::LeftButton) {
    if (FDragging && FBlock) {
      // From here on the cell reached is the one Drop uses and the next drag starts from.
      FPosition = BoxCell();
    }
    FDragging = false;
  } else if (Button == Qt::RightButton && FBlock) {
    Cancel();
  }
}

} // namespace orv
