/*
 * Passes painting and mouse events of a paint box to attached handlers, and adds hooks, floating
 * boxes and hand panning to the scroll area around it. Mouse handlers run before the MouseMoved
 * signal goes out. For panning, the scroll box filters the events of its content widget and
 * swallows those belonging to a drag, so the paint box never sees them. The key handlers and the
 * filter share FSpaceHeld and FPanning, which also decide the cursor.
 */
#include "ui/PaintBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace orv {

namespace {

// Qt counts the button just pressed among the held ones, but no longer the one just released;
// handlers get that one separately.
TShiftState ShiftOf(const QMouseEvent *Event) {
  return TShiftState{Event->buttons(), Event->modifiers()};
}

QPoint PosOf(const QMouseEvent *Event) { return Event->position().toPoint(); }

} // namespace

TPaintBox::TPaintBox(QWidget *Parent) : QWidget(Parent) {
  // Moves must arrive with no button held too, or MouseMoved would be sent only while dragging.
  setMouseTracking(true);
  // Qt no longer clears the background first, so whoever paints must cover the whole dirty
  // rectangle; paintEvent fills it itself when no handler is attached.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::SetBoxSize(int Width, int Height) {
  resize(std::max(Width, 0), std::max(Height, 0));
}

void TPaintBox::paintEvent(QPaintEvent *Event) {
  QPainter Canvas(this);
  if (FOnPaint) {
    FOnPaint(this, Canvas, Event->rect());
  } else {
    Canvas.fillRect(Event->rect(), palette().window());
  }
}

// Presses and releases are reported as moves too: what they changed under the mouse shows.
void TPaintBox::mousePressEvent(QMouseEvent *Event) {
  const QPoint P = PosOf(Event);
  if (FOnMouseDown) {
    FOnMouseDown(this, Event->button(), ShiftOf(Event), P.x(), P.y());
  }
  emit MouseMoved(P.x(), P.y());
}

void TPaintBox::mouseMoveEvent(QMouseEvent *Event) {
  const QPoint P = PosOf(Event);
  if (FOnMouseMove) {
    FOnMouseMove(this, ShiftOf(Event), P.x(), P.y());
  }
  emit MouseMoved(P.x(), P.y());
}

void TPaintBox::mouseReleaseEvent(QMouseEvent *Event) {
  const QPoint P = PosOf(Event);
  if (FOnMouseUp) {
    FOnMouseUp(this, Event->button(), ShiftOf(Event), P.x(), P.y());
  }
  emit MouseMoved(P.x(), P.y());
}

// A double click is a second press, as the pointer reports it.
void TPaintBox::mouseDoubleClickEvent(QMouseEvent *Event) { mousePressEvent(Event); }

void TPaintBox::leaveEvent(QEvent *Event) {
  QWidget::leaveEvent(Event);
  emit MouseLeft();
}

TScrollBox::TScrollBox(QWidget *Parent) : QScrollArea(Parent) {
  // The content keeps the size given by SetBoxSize instead of being stretched to the viewport.
  setWidgetResizable(false);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  viewport()->setMouseTracking(true);
  viewport()->setBackgroundRole(QPalette::Dark);
  viewport()->setAutoFillBackground(true);
}

int TScrollBox::HorzScrollPos() const { return horizontalScrollBar()->value(); }
int TScrollBox::VertScrollPos() const { return verticalScrollBar()->value(); }
void TScrollBox::SetHorzScrollPos(int Value) { horizontalScrollBar()->setValue(Value); }
void TScrollBox::SetVertScrollPos(int Value) { verticalScrollBar()->setValue(Value); }
int TScrollBox::ClientWidth() const { return viewport()->width(); }
int TScrollBox::ClientHeight() const { return viewport()->height(); }

void TScrollBox::SetOpaque(bool Value) { FOpaque = Value; }

void TScrollBox::AddFloatingBox(QWidget *Box) {
  // As a child of the viewport the box shares its coordinates and is deleted with it. Qt hides a
  // widget when its parent changes, so it must be shown afterwards. FFloating holds plain
  // pointers: a box must not be deleted while scrolling can still happen.
  Box->setParent(viewport());
  FFloating.push_back(Box);
}

void TScrollBox::resizeEvent(QResizeEvent *Event) {
  QScrollArea::resizeEvent(Event);
  // Scroll bars coming and going resize only the viewport; only the box's own size counts.
  if (size() == FLastSize) {
    return;
  }
  // Stored before the call, so a resize caused by the handler is compared with the new size.
  FLastSize = size();
  if (FOnResize) {
    FOnResize(this);
  }
}

void TScrollBox::wheelEvent(QWheelEvent *Event) {
  // A handler that returns true keeps the wheel from scrolling as well.
  if (FOnMouseWheel && FOnMouseWheel(this, Event)) {
    Event->accept();
    return;
  }
  QScrollArea::wheelEvent(Event);
}

// Dx and Dy are the movement of the content: scrolling 32 to the right gives Dx = -32, and the
// boxes move left with it.
void TScrollBox::scrollContentsBy(int Dx, int Dy) {
  QScrollArea::scrollContentsBy(Dx, Dy);
  for (QWidget *Box : FFloating) {
    Box->move(Box->pos() + QPoint(Dx, Dy));
  }
}

void TScrollBox::EnablePanning() {
  FPanEnabled = true;
  setFocusPolicy(Qt::StrongFocus);
  horizontalScrollBar()->setSingleStep(32);
  verticalScrollBar()->setSingleStep(32);
  // The filter goes only on the widget present now, so the content must be set before this call.
  if (widget()) {
    widget()->installEventFilter(this);
  }
}

bool TScrollBox::eventFilter(QObject *Watched, QEvent *Event) {
  if (!FPanEnabled || Watched != widget()) {
    return QScrollArea::eventFilter(Watched, Event);
  }
  switch (Event->type()) {
  case QEvent::MouseButtonPress: {
    auto *Mouse = static_cast<QMouseEvent *>(Event);
    // Any press takes the focus, since Space reaches keyPressEvent only while this box has it.
    setFocus(Qt::MouseFocusReason);
    const bool Hand =
        Mouse->button() == Qt::MiddleButton || (Mouse->button() == Qt::LeftButton && FSpaceHeld);
    // A further button pressed during a drag is swallowed; an ordinary press goes on to the paint
    // box.
    if (!Hand || FPanning) {
      return FPanning;
    }
    FPanning = true;
    FPanButton = Mouse->button();
    // Global, because the content moves under the mouse during the drag and its local coordinates
    // would shift along.
    FPanFrom = Mouse->globalPosition().toPoint();
    FPanScrolled = QPoint(HorzScrollPos(), VertScrollPos());
    viewport()->setCursor(Qt::ClosedHandCursor);
    return true;
  }
  case QEvent::MouseMove:
    if (FPanning) {
      const QPoint Moved = static_cast<QMouseEvent *>(Event)->globalPosition().toPoint() - FPanFrom;
      // Counted from the start of the drag: from scroll position 200, a pull of 50 to the right
      // gives 150. Nothing adds up between moves, so reaching an edge causes no drift.
      SetHorzScrollPos(FPanScrolled.x() - Moved.x());
      SetVertScrollPos(FPanScrolled.y() - Moved.y());
      return true;
    }
    break;
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
    if (FPanning) {
      // Only the button that began the drag ends it; other releases and double clicks are
      // swallowed meanwhile.
      if (Event->type() == QEvent::MouseButtonRelease &&
          static_cast<QMouseEvent *>(Event)->button() == FPanButton) {
        FPanning = false;
        FPanButton = Qt::NoButton;
        viewport()->setCursor(FSpaceHeld ? Qt::OpenHandCursor : Qt::ArrowCursor);
      }
      return true;
    }
    // The middle button never reaches the tools.
    return static_cast<QMouseEvent *>(Event)->button() == Qt::MiddleButton;
  default:
    break;
  }
  return QScrollArea::eventFilter(Watched, Event);
}

void TScrollBox::keyPressEvent(QKeyEvent *Event) {
  if (FPanEnabled && Event->key() == Qt::Key_Space) {
    // A held key repeats as press and release pairs; only the real ones may change FSpaceHeld.
    if (!Event->isAutoRepeat()) {
      FSpaceHeld = true;
      if (!FPanning) {
        viewport()->setCursor(Qt::OpenHandCursor);
      }
    }
    Event->accept();
    return;
  }
  QScrollArea::keyPressEvent(Event);
}

void TScrollBox::keyReleaseEvent(QKeyEvent *Event) {
  if (FPanEnabled && Event->key() == Qt::Key_Space) {
    if (!Event->isAutoRepeat()) {
      // A drag under way continues without Space until its button is released.
      FSpaceHeld = false;
      if (!FPanning) {
        viewport()->setCursor(Qt::ArrowCursor);
      }
    }
    Event->accept();
    return;
  }
  QScrollArea::keyReleaseEvent(Event);
}

void TScrollBox::focusOutEvent(QFocusEvent *Event) {
  // A Space released elsewhere is never seen here.
  FSpaceHeld = false;
  if (!FPanning) {
    viewport()->setCursor(Qt::ArrowCursor);
  }
  QScrollArea::focusOutEvent(Event);
}

bool TScrollBox::viewportEvent(QEvent *Event) {
  if (Event->type() == QEvent::Enter) {
    emit MouseEntered();
  }
  return QScrollArea::viewportEvent(Event);
}

} // namespace orv
