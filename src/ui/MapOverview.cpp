/*
 * Draws the map as an image with one pixel a cell and paints it scaled into the widget. Compose
 * renders cells into FCells and copies them to FPicture, which paintEvent then draws. Painting,
 * framing and clicking take their geometry from PictureArea, so a click lands on the cell seen
 * under it. The scroll box links both ways: its bars repaint the frame, and MoveViewTo sets the
 * bars.
 */
#include "ui/MapOverview.h"

#include "core/view/CMapUndo.h"
#include "core/view/MapCompose.h"
#include "ui/PaintBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace orv {

TMapOverview::TMapOverview(QWidget *Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("MapOverview"));
  setMinimumSize(64, 64);
  FChips.SetZoom(1, true);
}

void TMapOverview::SetView(TSRCMapUndoList *View, TScrollBox *Scroll) {
  FView = View;
  // Without this, the box left behind would go on triggering repaints. It is used here through a
  // plain pointer, so it must still exist when SetView is called again.
  if (FScroll) {
    disconnect(FScroll->horizontalScrollBar(), nullptr, this, nullptr);
    disconnect(FScroll->verticalScrollBar(), nullptr, this, nullptr);
  }
  FScroll = Scroll;
  if (FScroll) {
    // The frame follows every scroll, however it came about.
    const auto Follow = [this] { update(); };
    connect(FScroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, Follow);
    connect(FScroll->verticalScrollBar(), &QScrollBar::valueChanged, this, Follow);
    connect(FScroll->horizontalScrollBar(), &QScrollBar::rangeChanged, this, Follow);
    connect(FScroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, Follow);
  }
  Rebuild();
}

void TMapOverview::SetZoom(int32_t Zoom) {
  // At least 1, because ShownFrame divides by it.
  FZoom = std::max(Zoom, 1);
  update();
}

void TMapOverview::Rebuild() {
  FChips.Clear();
  const int32_t W = FView ? FView->Map().Width() : 0;
  const int32_t H = FView ? FView->Map().Height() : 0;
  FCells.SetSize(W, H);
  Compose(TCellRect{0, 0, W, H});
}

void TMapOverview::CellsChanged(const TCellRect &Cells) {
  // A map of another size no longer matches FCells, so a partial redraw is not enough.
  if (!FView || FCells.Width() != FView->Map().Width() ||
      FCells.Height() != FView->Map().Height()) {
    Rebuild();
    return;
  }
  Compose(Cells.Clipped(FCells.Width(), FCells.Height()));
}

// Every layer shown as it is, whatever the map window darkens or hides: the overview is for
// finding one's way.
void TMapOverview::Compose(const TCellRect &Cells) {
  if (FView && !Cells.IsEmpty() && FCells.HasPixels()) {
    ComposeZoomedCells(FView->Map(), Cells, dlmShow, FView->Layer(), FView->Chips(), FChips, FCells,
                       Cells.Left, Cells.Top);
  }
  // The deep copy gives FPicture its own pixels, independent of later changes to FCells.
  FPicture = FCells.HasPixels() ? FCells.AsQImage().copy() : QImage();
  update();
}

// The map's picture fitted into the box, keeping its shape.
QRectF TMapOverview::PictureArea() const {
  if (FPicture.isNull()) {
    return QRectF();
  }
  // The smaller ratio makes both sides fit: a 100 by 50 map in a 200 by 200 box gets scale 2, so
  // 200 by 100, starting 50 down.
  const double Scale =
      std::min(double(width()) / FPicture.width(), double(height()) / FPicture.height());
  const QSizeF Size(FPicture.width() * Scale, FPicture.height() * Scale);
  return QRectF(QPointF((width() - Size.width()) / 2, (height() - Size.height()) / 2), Size);
}

QRectF TMapOverview::ShownFrame() const {
  const QRectF Area = PictureArea();
  if (!FScroll || Area.isEmpty()) {
    return QRectF();
  }
  // Box pixels for one pixel of the map window: 200 / 100 / 32 = 0.0625, so a scroll position of
  // 320 lies 20 into the picture.
  const double PerCell = Area.width() / FPicture.width() / FZoom;
  const QRectF Shown(FScroll->HorzScrollPos(), FScroll->VertScrollPos(),
                     FScroll->viewport()->width(), FScroll->viewport()->height());
  const QRectF Frame(Area.topLeft() + Shown.topLeft() * PerCell, Shown.size() * PerCell);
  // A viewport larger than the map would reach past the picture; the frame is cut to it.
  return Frame & Area;
}

void TMapOverview::paintEvent(QPaintEvent *) {
  QPainter Canvas(this);
  Canvas.fillRect(rect(), palette().dark());
  const QRectF Area = PictureArea();
  if (Area.isEmpty()) {
    return;
  }
  // Smoothed only when shrunk; enlarged cells keep hard edges.
  Canvas.setRenderHint(QPainter::SmoothPixmapTransform, Area.width() < FPicture.width());
  Canvas.drawImage(Area, FPicture);
  const QRectF Frame = ShownFrame();
  if (!Frame.isEmpty()) {
    Canvas.setBrush(Qt::NoBrush);
    // The wider white line leaves a rim around the red one, so the frame shows on dark and red
    // ground.
    Canvas.setPen(QPen(Qt::white, 3));
    Canvas.drawRect(Frame.adjusted(1, 1, -1, -1));
    Canvas.setPen(QPen(Qt::red, 1));
    Canvas.drawRect(Frame.adjusted(1, 1, -1, -1));
  }
}

void TMapOverview::MoveViewTo(QPointF At) {
  const QRectF Area = PictureArea();
  if (!FScroll || Area.isEmpty()) {
    return;
  }
  // The point clicked becomes the middle of the map window.
  const double Cells = (At.x() - Area.left()) / Area.width() * FPicture.width();
  const double Rows = (At.y() - Area.top()) / Area.height() * FPicture.height();
  // At zoom 32, cell 50 is at 1600; a viewport 640 wide then scrolls to 1280. The scroll bar
  // limits values beyond its range, so clicks near the edges need no check.
  FScroll->SetHorzScrollPos(int(Cells * FZoom - FScroll->viewport()->width() / 2.0));
  FScroll->SetVertScrollPos(int(Rows * FZoom - FScroll->viewport()->height() / 2.0));
}

void TMapOverview::mousePressEvent(QMouseEvent *Event) {
  if (Event->button() == Qt::LeftButton) {
    MoveViewTo(Event->position());
  }
}

void TMapOverview::mouseMoveEvent(QMouseEvent *Event) {
  if (Event->buttons() & Qt::LeftButton) {
    MoveViewTo(Event->position());
  }
}

} // namespace orv
