#include "ui/FormPosition.h"

#include "core/platform/Cp932.h"
#include "core/text/IniFile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace orv {

namespace {

const std::string kNotForm = Sjis(u8"Form上で機能するコンポーネントです");

QWidget *CheckedOwner(QWidget *Owner) {
  if (!Owner || !Owner->isWindow()) {
    throw EOrvError(kNotForm);
  }
  return Owner;
}

// Moves Rect onto the primary screen when no screen shows any of it.
QRect OntoScreen(QRect Rect) {
  for (QScreen *Screen : QGuiApplication::screens()) {
    if (Screen->availableGeometry().intersects(Rect)) {
      return Rect;
    }
  }
  QScreen *Primary = QGuiApplication::primaryScreen();
  if (!Primary) {
    return Rect;
  }
  const QRect Area = Primary->availableGeometry();
  Rect.setSize(Rect.size().boundedTo(Area.size()));
  Rect.moveTopLeft(Area.topLeft());
  return Rect;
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
  const int Left = File.ReadInteger(S, "Left", Current.left());
  const int Top = File.ReadInteger(S, "Top", Current.top());
  const int Width = File.ReadInteger(S, "Width", Current.width());
  const int Height = File.ReadInteger(S, "Height", Current.height());
  if (FSaveType == stPosition) {
    FOwner->setGeometry(OntoScreen(QRect(Left, Top, Width, Height)));
  } else {
    FOwner->resize(Width, Height);
  }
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
