#pragma once

// The drawing surfaces of the windows: a paint box is a plain widget whose painting and mouse
// handling belong to whoever attaches to it (the edit and clipboard modules), and a scroll box
// is the scroll area that holds one, with the wheel and resize hooks the main window uses.

#include <QBrush>
#include <QPen>
#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <vector>

class QPainter;

namespace orv {

// The buttons held and the modifier keys at a mouse event.
struct TShiftState {
  Qt::MouseButtons Buttons;
  Qt::KeyboardModifiers Keys;
  bool Left() const { return Buttons.testFlag(Qt::LeftButton); }
  bool Right() const { return Buttons.testFlag(Qt::RightButton); }
};

using TNotifyEvent = std::function<void(QObject *Sender)>;
// A press or release: the button that changed and the position in the box's own pixels.
using TMouseEvent =
    std::function<void(QObject *Sender, Qt::MouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(QObject *Sender, TShiftState Shift, int X, int Y)>;
// Dirty is the part to repaint, in the box's pixels.
using TPaintEvent = std::function<void(QObject *Sender, QPainter &Canvas, const QRect &Dirty)>;

class TPaintBox : public QWidget {
  Q_OBJECT
public:
  explicit TPaintBox(QWidget *Parent = nullptr);

  void SetOnPaint(TPaintEvent Value) { FOnPaint = std::move(Value); }
  void SetOnMouseDown(TMouseEvent Value) { FOnMouseDown = std::move(Value); }
  void SetOnMouseMove(TMouseMoveEvent Value) { FOnMouseMove = std::move(Value); }
  void SetOnMouseUp(TMouseEvent Value) { FOnMouseUp = std::move(Value); }
  const TPaintEvent &OnPaint() const { return FOnPaint; }
  const TMouseEvent &OnMouseDown() const { return FOnMouseDown; }
  const TMouseMoveEvent &OnMouseMove() const { return FOnMouseMove; }
  const TMouseEvent &OnMouseUp() const { return FOnMouseUp; }

  // The colours that frames drawn on the box use (the drag rectangle, the paste hatch).
  const QPen &Pen() const { return FPen; }
  void SetPen(const QPen &Value) { FPen = Value; }
  const QBrush &Brush() const { return FBrush; }
  void SetBrush(const QBrush &Value) { FBrush = Value; }

  // Sets the box's size in pixels (it is never laid out by its parent).
  void SetBoxSize(int Width, int Height);

signals:
  // Every mouse move over the box, besides the attached handler (the status bar listens).
  void MouseMoved(int X, int Y);
  void MouseLeft();

protected:
  void paintEvent(QPaintEvent *Event) override;
  void mousePressEvent(QMouseEvent *Event) override;
  void mouseMoveEvent(QMouseEvent *Event) override;
  void mouseReleaseEvent(QMouseEvent *Event) override;
  void mouseDoubleClickEvent(QMouseEvent *Event) override;
  void leaveEvent(QEvent *Event) override;

private:
  TPaintEvent FOnPaint;
  TMouseEvent FOnMouseDown;
  TMouseMoveEvent FOnMouseMove;
  TMouseEvent FOnMouseUp;
  QPen FPen;
  QBrush FBrush;
};

// Answers whether the wheel event was handled; unhandled events scroll as usual.
using TWheelEvent = std::function<bool(QObject *Sender, QWheelEvent *Event)>;

// A scroll area holding one paint box. Boxes added with AddFloatingBox lie over the view in
// the view's coordinates and move with the content when it scrolls.
class TScrollBox : public QScrollArea {
  Q_OBJECT
public:
  explicit TScrollBox(QWidget *Parent = nullptr);

  int HorzScrollPos() const;
  int VertScrollPos() const;
  void SetHorzScrollPos(int Value);
  void SetVertScrollPos(int Value);
  int ClientWidth() const;
  int ClientHeight() const;

  // Whether the view paints every pixel itself (cleared while the content changes size).
  bool Opaque() const { return FOpaque; }
  void SetOpaque(bool Value);

  void AddFloatingBox(QWidget *Box);

  // The content is dragged by hand with the middle button, or the left one while Space is held
  // over it; the arrow keys scroll it by cells once the box has focus.
  void EnablePanning();
  bool Panning() const { return FPanning; }

  void SetOnResize(TNotifyEvent Value) { FOnResize = std::move(Value); }
  void SetOnMouseWheel(TWheelEvent Value) { FOnMouseWheel = std::move(Value); }

signals:
  void MouseEntered();

protected:
  void resizeEvent(QResizeEvent *Event) override;
  void wheelEvent(QWheelEvent *Event) override;
  void scrollContentsBy(int Dx, int Dy) override;
  bool viewportEvent(QEvent *Event) override;
  bool eventFilter(QObject *Watched, QEvent *Event) override;
  void keyPressEvent(QKeyEvent *Event) override;
  void keyReleaseEvent(QKeyEvent *Event) override;
  void focusOutEvent(QFocusEvent *Event) override;

private:
  std::vector<QWidget *> FFloating;
  TNotifyEvent FOnResize;
  TWheelEvent FOnMouseWheel;
  bool FOpaque = true;
  QSize FLastSize;
  bool FPanEnabled = false;
  bool FSpaceHeld = false;
  bool FPanning = false;
  Qt::MouseButton FPanButton = Qt::NoButton;
  QPoint FPanFrom;     // global position where the drag began
  QPoint FPanScrolled; // the scroll positions then
};

} // namespace orv
