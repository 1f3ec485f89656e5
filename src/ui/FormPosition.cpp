/*
 * Saves a window's normal rectangle and show state to an ini section and puts them back later.
 * Saving takes the rectangle the window has when neither minimised nor maximised, so both survive
 * a restart. Loading sets the geometry first and the state after it, and with stPosition first
 * fits the framed window onto one screen.
 */
#include "ui/FormPosition.h"

#include "core/platform/Cp932.h"
#include "core/text/IniFile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace orv {

namespace {

const std::string kNotForm = Sjis(u8"Form上で機能するコンポーネントです");

// Runs in the base initialiser, so a bad owner throws before anything is constructed. The owner
// also becomes the QObject parent and deletes this object with itself.
QWidget *CheckedOwner(QWidget *Owner) {
  if (!Owner || !Owner->isWindow()) {
    throw EOrvError(kNotForm);
  }
  return Owner;
}

// The frame around the owner's client area: measured once the window manager has framed it,
// else a title bar and border of the style's size.
QMargins FrameMargins(const QWidget *Owner) {
  const QRect Frame = Owner->frameGeometry();
  const QRect Client = Owner->geometry();
  const QMargins Measured(Client.left() - Frame.left(), Client.top() - Frame.top(),
                          Frame.right() - Client.right(), Frame.bottom() - Client.bottom());
  // Four zero margins are what a window without a frame yet reports, so the style's sizes stand
  // in.
  if (!Measured.isNull()) {
    return Measured;
  }
  const int Border = Owner->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
  const int Title = Owner->style()->pixelMetric(QStyle::PM_TitleBarHeight);
  return QMargins(Border, Title + Border, Border, Border);
}

// The client rectangle Client as stored, moved (and if need be shrunk) so that its whole frame
// lies on one screen: the one that shows most of it, else the primary one. A frame that one
// screen shows whole stays where it is.
QRect OntoScreen(const QRect &Client, const QMargins &Frame) {
  const QRect Whole = Client.marginsAdded(Frame);
  QScreen *Best = nullptr;
  qint64 BestShown = 0;
  for (QScreen *Screen : QGuiApplication::screens()) {
    const QRect Area = Screen->availableGeometry();
    if (Area.contains(Whole)) {
      return Client;
    }
    const QRect Shown = Area.intersected(Whole);
    // Without overlap this is 0, so the strict comparison never picks such a screen, and on a tie
    // the first screen wins.
    const qint64 Pixels = qint64(Shown.width()) * Shown.height();
    if (Pixels > BestShown) {
      Best = Screen;
      BestShown = Pixels;
    }
  }
  if (!Best) {
    Best = QGuiApplication::primaryScreen();
  }
  if (!Best) {
    return Client;
  }
  const QRect Area = Best->availableGeometry();
  QRect Placed = Whole;
  // Shrinking comes first: std::clamp needs its upper bound not to be below the lower one.
  Placed.setSize(Whole.size().boundedTo(Area.size()));
  // QRect::right() is the last pixel inside, hence the + 1. On an area from 0 to 1919, a frame 800
  // wide at 1500 moves to 1920 - 800 = 1120.
  Placed.moveLeft(std::clamp(Placed.left(), Area.left(), Area.right() + 1 - Placed.width()));
  Placed.moveTop(std::clamp(Placed.top(), Area.top(), Area.bottom() + 1 - Placed.height()));
  return Placed.marginsRemoved(Frame);
}

} // namespace

TFormPosition::TFormPosition(QWidget *Owner) : QObject(CheckedOwner(Owner)), FOwner(Owner) {
  setObjectName(QStringLiteral("FP1"));
}

QString TFormPosition::Section() const { return FOwner->objectName(); }

QRect TFormPosition::NormalRect() const {
  const bool Normal =
      !(FOwner->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
  if (Normal || FOwner->normalGeometry().isEmpty()) {
    return FOwner->geometry();
  }
  return FOwner->normalGeometry();
}

// Minimised is tested first, so a window that is both minimised and maximised gives 1. Full screen
// counts as 2 and therefore comes back maximised.
int32_t TFormPosition::WindowStateValue() const {
  const Qt::WindowStates State = FOwner->windowState();
  if (State & Qt::WindowMinimized) {
    return 1;
  }
  if (State & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
    return 2;
  }
  return 0;
}

void TFormPosition::SavePosition(TIniFile &File) const {
  const std::string S = QStringToSjis(Section());
  // The caller's setting is put back on both ways out, and a single UpdateFile follows the writes.
  const bool Auto = File.AutoUpdate();
  File.SetAutoUpdate(false);
  try {
    File.WriteInteger(S, "State", WindowStateValue() & 0x7F);
    const QRect R = NormalRect();
    File.WriteInteger(S, "Left", R.left());
    File.WriteInteger(S, "Top", R.top());
    File.WriteInteger(S, "Width", R.width());
    File.WriteInteger(S, "Height", R.height());
  } catch (...) {
    File.SetAutoUpdate(Auto);
    File.UpdateFile();
    throw;
  }
  File.SetAutoUpdate(Auto);
  File.UpdateFile();
}

void TFormPosition::LoadPosition(TIniFile &File) const {
  const std::string S = QStringToSjis(Section());
  if (!File.SectionExists(S)) {
    return;
  }
  const QRect Current = NormalRect();
  // A missing key falls back to the window's present value.
  const int Left = File.ReadInteger(S, "Left", Current.left());
  const int Top = File.ReadInteger(S, "Top", Current.top());
  const int Width = File.ReadInteger(S, "Width", Current.width());
  const int Height = File.ReadInteger(S, "Height", Current.height());
  if (FSaveType == stPosition) {
    FOwner->setGeometry(OntoScreen(QRect(Left, Top, Width, Height), FrameMargins(FOwner)));
  } else {
    FOwner->resize(Width, Height);
  }
  // The state follows the geometry so that the stored rectangle is the one a maximised window
  // returns to. Unknown values show the window normally.
  switch (File.ReadInteger(S, "State", 0)) {
  case 1:
    FOwner->setWindowState(Qt::WindowMinimized);
    break;
  case 2:
    FOwner->setWindowState(Qt::WindowMaximized);
    break;
  default:
    FOwner->setWindowState(Qt::WindowNoState);
    break;
  }
}

} // namespace orv
