// The problems panel of the main window: closed at start with a count in the status bar, a
// problem appears after the edit that makes it, a double click goes to its cell and opens the
// placement, and a change of a data file on disk is seen.

#include "ui/FProblems.h"
#include "UiTestSupport.h"
#include "core/check/CScenarioCheck.h"
#include "core/document/COrvDocument.h"
#include "core/events/COrv.h"
#include "core/events/COrvHistory.h"
#include "ui/FMain.h"
#include "ui/FOrvUnit.h"
#include "ui/MMapEdit.h"
#include "ui/PaintBox.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace orv {
namespace {

using test::Q;
using test::U;

class ProblemsPanel : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(E.Started);
    Form().show();
    ASSERT_TRUE(Form().OpenMap(E.Scratch.Map("village.map")));
    Form().DropFiles({Q(E.Scratch.Root / "Scenario" / "village.eve")});
    QCoreApplication::processEvents();
  }
  TOrvMapEditForm &Form() { return *E.Form(); }
  TProblemsPanel &Panel() { return *Form().ProblemsPanel(); }
  // Places a unit whose pilot no data file defines, as the placement dialog would.
  void PlaceStranger(TPoint Cell) {
    TOrvCreateCommand Stranger;
    Stranger.SetUnitName(Sjis(u8"ガンファイター"));
    Stranger.SetPilot(Sjis(u8"ケイ・アサキ"));
    ASSERT_TRUE(Form().Document()->Place(Stranger, Cell));
    Form().UnitEdited(oekPlace);
    QCoreApplication::processEvents();
  }
  void DoubleClickRow(int Row) {
    QTreeWidget *List = Panel().List();
    const QRect Rect = List->visualItemRect(List->topLevelItem(Row));
    ASSERT_FALSE(Rect.isEmpty());
    // Press, release, then the double click as a window system sends it.
    QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, Rect.center());
    QTest::mouseDClick(List->viewport(), Qt::LeftButton, {}, Rect.center());
  }

  test::TStartedEditor E;
};

TEST_F(ProblemsPanel, ClosedAtStartWithItsMenuItemAndACount) {
  EXPECT_FALSE(Panel().isVisible());
  QAction *Item = Form().findChild<QAction *>(QStringLiteral("Problems1"));
  ASSERT_NE(Item, nullptr);
  EXPECT_EQ(Item->text(), U(u8"問題の一覧(&P)"));
  EXPECT_TRUE(Panel().Problems().empty());
  EXPECT_EQ(Panel().Count()->text(), U(u8"エラー 0  警告 0"));
  Item->trigger();
  EXPECT_TRUE(Panel().isVisible());
}

TEST_F(ProblemsPanel, AnEditShowsItsProblemAndADoubleClickGoesToTheCellAndOpensThePlacement) {
  // Large enough that the far corner lies outside the window.
  E.Editor->EditModule()->ZoomAt(64, QPointF(0, 0));
  Form().findChild<QAction *>(QStringLiteral("Problems1"))->trigger();
  const TPoint Far{19, 14};
  PlaceStranger(Far);
  ASSERT_EQ(Panel().Problems().size(), 1u);
  const TScenarioProblem &P = Panel().Problems()[0];
  EXPECT_EQ(P.Severity, psError);
  EXPECT_EQ(P.X, 20);
  EXPECT_EQ(P.Y, 15);
  EXPECT_NE(SjisToQString(P.Message).indexOf(U(u8"もしかして: ケイ・アサギ")), -1)
      << SjisToQString(P.Message).toStdString();
  EXPECT_EQ(Panel().Count()->text(), U(u8"エラー 1  警告 0"));
  EXPECT_EQ(Panel().List()->topLevelItemCount(), 1);

  QScrollBar *Across = Form().ScrollBox1()->horizontalScrollBar();
  QScrollBar *Down = Form().ScrollBox1()->verticalScrollBar();
  Across->setValue(0);
  Down->setValue(0);
  bool Opened = false;
  QTimer::singleShot(0, E.Editor->OrvUnitForm(), [&] {
    Opened = E.Editor->OrvUnitForm()->isVisible();
    E.Editor->OrvUnitForm()->reject();
  });
  DoubleClickRow(0);
  EXPECT_TRUE(Opened);
  EXPECT_EQ(Form().PickedCell(), Far);
  const int Zoom = E.Editor->EditModule()->ZoomPixel();
  const QSize Shown = Form().ScrollBox1()->viewport()->size();
  EXPECT_GE(Far.X * Zoom, Across->value());
  EXPECT_LE((Far.X + 1) * Zoom, Across->value() + Shown.width());
  EXPECT_GE(Far.Y * Zoom, Down->value());
  EXPECT_LE((Far.Y + 1) * Zoom, Down->value() + Shown.height());

  // Deleted, the problem goes with it.
  Form().Document()->DeletePlacement(Form().Placements()->Count() - 1);
  Form().UnitEdited(oekDelete);
  QCoreApplication::processEvents();
  EXPECT_TRUE(Panel().Problems().empty());
}

TEST_F(ProblemsPanel, TwoPlacementsOfOneSceneOnOneCellWarn) {
  PlaceStranger({0, 0});
  PlaceStranger({0, 0});
  int Warnings = 0;
  for (const TScenarioProblem &P : Panel().Problems())
    Warnings += P.Kind == pkSameCell ? 1 : 0;
  EXPECT_EQ(Warnings, 1);
}

TEST_F(ProblemsPanel, ADataFileChangedOnDiskIsReadAgain) {
  PlaceStranger({1, 1});
  ASSERT_EQ(Panel().Problems().size(), 1u);
  // The author adds the pilot to the scenario's data.
  {
    std::ofstream Out(E.Scratch.Root / "Scenario" / "Data" / "Pilot.txt",
                      std::ios::binary | std::ios::app);
    Out << Sjis(u8"\r\nケイ・アサキ\r\nケイ, 男性, ロボット, AABA, 200\r\n特殊能力なし\r\n"
                u8"140, 150, 160, 170, 160, 180, 強気\r\nＳＰなし\r\nkei.bmp, kei.mid\r\n");
  }
  for (int I = 0; I < 50 && !Panel().Problems().empty(); ++I) {
    QTest::qWait(100);
  }
  EXPECT_TRUE(Panel().Problems().empty());
}

// An event file of more faulty placements than a file lists: its first ones, then one row that
// counts the rest, with the status bar counting every problem.
TEST_F(ProblemsPanel, AFileOfCountlessProblemsListsItsFirstAndCountsTheRest) {
  const std::filesystem::path Scenario = E.Scratch.Root / "Scenario";
  {
    std::ofstream Out(Scenario / "extra.eve", std::ios::binary);
    // A unit no data file defines, each on a cell of its own within one of eight scenes.
    for (int Scene = 0; Scene < 8; ++Scene) {
      Out << Sjis(u8"登場[village,波") << Scene << "]:\r\n";
      for (int I = 0; I < 300; ++I)
        Out << Sjis(u8"Create 敵 ナゾ 0 ナナシ 3 ") << I % 20 + 1 << " " << I / 20 + 1 << "\r\n";
      Out << "Return\r\n";
    }
  }
  for (int I = 0; I < 50 && Panel().Problems().size() < 1000; ++I) {
    QTest::qWait(100);
  }
  // What the check finds in all, as orv reads it.
  TScenarioCheck Check;
  Check.Module().SetOnLoadError([](const std::filesystem::path &, const std::string &) {});
  Check.Load(Scenario, DemoDir() / "SRC");
  std::vector<TScenarioProblem> All = Check.Problems();
  int32_t Counts[3] = {0, 0, 0};
  CountProblems(All, Counts);
  size_t OfExtra = 0;
  for (const TScenarioProblem &P : All)
    OfExtra += P.File == Scenario / "extra.eve" ? 1 : 0;
  ASSERT_GT(OfExtra, static_cast<size_t>(kFileMessageLimit));

  const auto &Shown = Panel().Problems();
  ASSERT_EQ(Shown.size(), All.size() - OfExtra + kFileMessageLimit + 1);
  const auto More = std::find_if(Shown.begin(), Shown.end(),
                                 [](const TScenarioProblem &P) { return P.Kind == pkOmitted; });
  ASSERT_NE(More, Shown.end());
  EXPECT_EQ(More->File, Scenario / "extra.eve");
  EXPECT_EQ(More->Omitted[psError] + More->Omitted[psWarning] + More->Omitted[psNotice],
            static_cast<int32_t>(OfExtra) - kFileMessageLimit);
  EXPECT_EQ(Panel().List()->topLevelItemCount(), static_cast<int>(Shown.size()));
  const QTreeWidgetItem *Row = Panel().List()->topLevelItem(static_cast<int>(More - Shown.begin()));
  EXPECT_EQ(Row->text(1), QStringLiteral("extra.eve"));
  EXPECT_TRUE(Row->text(3).startsWith(
      U(u8"ほかに %1 件の問題があります").arg(static_cast<int>(OfExtra) - kFileMessageLimit)));
  EXPECT_EQ(Panel().Count()->text(),
            U(u8"エラー %1  警告 %2").arg(Counts[psError]).arg(Counts[psWarning]));
  // A double click on it goes nowhere and changes nothing.
  DoubleClickRow(static_cast<int>(More - Shown.begin()));
  EXPECT_EQ(Panel().Problems().size(), Shown.size());
}

} // namespace
} // namespace orv

namespace orv {
namespace {

// A placement in hand that its event file holds as it is names the file's line.
TEST(ProblemsPanelLines, APlacementAsItsFileHoldsItNamesItsLine) {
  test::TStartedEditor E;
  ASSERT_TRUE(E.Started);
  const std::filesystem::path Eve = E.Scratch.Root / "Scenario" / "village.eve";
  std::string Bytes;
  {
    std::ifstream In(Eve, std::ios::binary);
    Bytes.assign(std::istreambuf_iterator<char>(In), {});
  }
  const std::string Right = Sjis(u8"ケイ・アサギ 5 3 12");
  const size_t At = Bytes.find(Right);
  ASSERT_NE(At, std::string::npos);
  Bytes.replace(At, Right.size(), Sjis(u8"ケイ・アサキ 5 3 12"));
  std::ofstream(Eve, std::ios::binary) << Bytes;
  TOrvMapEditForm &Form = *E.Form();
  ASSERT_TRUE(Form.OpenMap(E.Scratch.Map("village.map")));
  Form.DropFiles({Q(Eve)});
  QCoreApplication::processEvents();
  const auto &Problems = Form.ProblemsPanel()->Problems();
  ASSERT_EQ(Problems.size(), 1u);
  EXPECT_EQ(Problems[0].Line, 2);
  EXPECT_EQ(Problems[0].X, 3);
  EXPECT_EQ(Problems[0].Y, 12);
  EXPECT_EQ(SjisToQString(Problems[0].Text),
            U(u8"Create 味方 ガンファイター 0 ケイ・アサキ 5 3 12"));
}

} // namespace
} // namespace orv
