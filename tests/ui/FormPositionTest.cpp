/*
 * Checks how TFormPosition writes a window's state and rectangle to an ini section and applies
 * them to another window. The section carries the window's object name, so a window that saves and
 * one that loads must share that name, which NewWindow sees to. The tests either save from a live
 * window and read the file back, or write the ini text by hand and load it. Expected values that
 * the file does not supply come from the 50, 60, 300, 200 rectangle NewWindow sets.
 */
#include "ui/FormPosition.h"

#include "core/platform/Cp932.h"
#include "core/text/IniFile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <fstream>

namespace orv {
namespace {

class FormPosition : public ::testing::Test {
protected:
  std::filesystem::path File() const { return QStringToPath(Dir.path()) / "pos.ini"; }
  std::unique_ptr<QWidget> NewWindow() {
    auto W = std::make_unique<QWidget>();
    // This name is the ini section the tests read and write; with another name the hand-written
    // sections would not be found.
    W->setObjectName(QStringLiteral("OrvMapEditForm"));
    W->setGeometry(50, 60, 300, 200);
    return W;
  }
  QTemporaryDir Dir;
};

TEST_F(FormPosition, RefusesAnOwnerThatIsNotAWindow) {
  QWidget Window;
  QWidget *Child = new QWidget(&Window);
  try {
    TFormPosition P(Child);
    FAIL() << "no error";
  } catch (const EOrvError &E) {
    EXPECT_EQ(E.what(), Sjis(u8"Form上で機能するコンポーネントです"));
  }
}

TEST_F(FormPosition, SavesAndRestoresTheNormalRectangle) {
  auto W = NewWindow();
  W->show();
  W->setGeometry(70, 80, 320, 240);
  // Runs the event loop for a moment so the shown window takes on its new geometry before it is
  // saved.
  QTest::qWait(10);
  {
    TIniFile Ini(File());
    TFormPosition(W.get()).SavePosition(Ini);
  }
  TIniFile Ini(File());
  // The default of -1 differs from each expected value, so a key that was not written cannot pass
  // for a stored one.
  EXPECT_EQ(Ini.ReadInteger("OrvMapEditForm", "State", -1), 0);
  EXPECT_EQ(Ini.ReadInteger("OrvMapEditForm", "Left", -1), 70);
  EXPECT_EQ(Ini.ReadInteger("OrvMapEditForm", "Top", -1), 80);
  EXPECT_EQ(Ini.ReadInteger("OrvMapEditForm", "Width", -1), 320);
  EXPECT_EQ(Ini.ReadInteger("OrvMapEditForm", "Height", -1), 240);

  auto Other = NewWindow();
  TFormPosition(Other.get()).LoadPosition(Ini);
  EXPECT_EQ(Other->geometry(), QRect(70, 80, 320, 240));
  EXPECT_EQ(Other->windowState(), Qt::WindowNoState);
}

TEST_F(FormPosition, AMissingSectionLeavesTheWindowAsDesigned) {
  std::ofstream(File()) << "[Other]\r\nLeft=5\r\n";
  TIniFile Ini(File());
  auto W = NewWindow();
  TFormPosition(W.get()).LoadPosition(Ini);
  EXPECT_EQ(W->geometry(), QRect(50, 60, 300, 200));
}

TEST_F(FormPosition, AMaximisedWindowKeepsItsNormalRectangle) {
  auto W = NewWindow();
  W->show();
  W->setGeometry(40, 30, 310, 210);
  QTest::qWait(10);
  // The rectangle set before maximising is the one expected in the file, together with State 2;
  // the maximised size must not replace it.
  W->showMaximized();
  QTest::qWait(10);
  {
    TIniFile Ini(File());
    TFormPosition(W.get()).SavePosition(Ini);
  }
  TIniFile Ini(File());
  EXPECT_EQ(Ini.ReadInteger("OrvMapEditForm", "State", -1), 2);
  EXPECT_EQ(Ini.ReadInteger("OrvMapEditForm", "Width", -1), 310);

  auto Other = NewWindow();
  TFormPosition(Other.get()).LoadPosition(Ini);
  EXPECT_TRUE(Other->windowState() & Qt::WindowMaximized);
  Other->show();
  // Leaving the maximised state reveals the normal rectangle that was loaded with it, which is why
  // the geometry is compared only after this call.
  Other->showNormal();
  QTest::qWait(10);
  EXPECT_EQ(Other->geometry(), QRect(40, 30, 310, 210));
}

TEST_F(FormPosition, StoredStatesAndSizesAreApplied) {
  const struct {
    const char *Text;
    Qt::WindowStates State;
    TSaveType Type;
    QRect Expected;
  } Cases[] = {
      {"State=1\r\nLeft=10\r\nTop=100\r\nWidth=200\r\nHeight=150\r\n", Qt::WindowMinimized,
       stPosition, QRect(10, 100, 200, 150)},
      // Values that do not read keep the window's own.
      {"State=x\r\nLeft=abc\r\nTop=100\r\nWidth=\r\nHeight=150\r\n", Qt::WindowNoState, stPosition,
       QRect(50, 100, 300, 150)},
      {"State=0\r\nLeft=10\r\nTop=20\r\nWidth=200\r\nHeight=150\r\n", Qt::WindowNoState, stOnlySize,
       QRect(50, 60, 200, 150)},
  };
  // In the second row Left and Width cannot be read and stay 50 and 300, while Top and Height
  // become 100 and 150. In the third row stOnlySize ignores the stored place, so 50, 60 remains.
  for (const auto &C : Cases) {
    std::ofstream(File(), std::ios::trunc) << "[OrvMapEditForm]\r\n" << C.Text;
    TIniFile Ini(File());
    auto W = NewWindow();
    TFormPosition P(W.get());
    P.SetSaveType(C.Type);
    P.LoadPosition(Ini);
    // The active flag depends on which window has the focus, so it is masked out before the states
    // are compared.
    EXPECT_EQ(W->windowState() & ~Qt::WindowActive, C.State) << C.Text;
    EXPECT_EQ(W->geometry(), C.Expected) << C.Text;
  }
}

// Off every screen, or with the title bar above the top or a side past an edge: the window
// comes back whole on the screen, with room above it for its title bar; one that fits stays.
TEST_F(FormPosition, AStoredPlaceBringsTheWholeFrameOntoAScreen) {
  const QRect Area = QGuiApplication::primaryScreen()->availableGeometry();
  struct Case {
    int Left, Top;
    bool Stays;
  };
  // Only the last row fits as stored. The third puts the window's top on the area's top edge, with
  // no room for a title bar; the fourth starts 100 pixels before the right edge, so a width of 300
  // would run about 200 pixels past it.
  const Case Cases[] = {
      {-30000, 25000, false},
      {Area.left() + 100, Area.top() - 150, false},
      {Area.left() + 100, Area.top(), false},
      {Area.right() - 100, Area.top() + 100, false},
      {Area.left() + 100, Area.top() + 100, true},
  };
  for (const Case &C : Cases) {
    std::ofstream(File()) << "[OrvMapEditForm]\r\nLeft=" << C.Left << "\r\nTop=" << C.Top
                          << "\r\nWidth=300\r\nHeight=200\r\n";
    TIniFile Ini(File());
    auto W = NewWindow();
    TFormPosition(W.get()).LoadPosition(Ini);
    const QRect R = W->geometry();
    const std::string Where = std::to_string(C.Left) + "," + std::to_string(C.Top) + " -> " +
                              std::to_string(R.x()) + "," + std::to_string(R.y());
    EXPECT_TRUE(Area.contains(R)) << Where;
    // Strictly greater, because R excludes the window frame: the title bar needs room between the
    // area's top and R.
    EXPECT_GT(R.top(), Area.top()) << Where;
    EXPECT_EQ(W->size(), QSize(300, 200)) << Where;
    if (C.Stays) {
      EXPECT_EQ(R.topLeft(), QPoint(C.Left, C.Top)) << Where;
    }
  }
}

} // namespace
} // namespace orv
