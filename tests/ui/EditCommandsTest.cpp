// The edit and clipboard commands as the main window offers them: keys, menus and the mouse.

#include "ui/FMain.h"

#include "UiTestSupport.h"
#include "core/view/CMapUndo.h"
#include "ui/MClip.h"
#include "ui/MMapEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace orv {
namespace {

// The chip that fills the ground layer. It differs from {0, 0}, which a cleared cell reads, so a
// cleared cell and an untouched one can be told apart.
constexpr TPoint kForest{1, 2};

class EditCommands : public ::testing::Test {
protected:
  // Brings the window to a known state before each test: automatic fit off, 32-pixel cells,
  // scrolled to the corner and one chip everywhere. The fit goes off before the window is shown,
  // so that no resize changes the zoom chosen here.
  void SetUp() override {
    ASSERT_TRUE(E.Started);
    // Cells of 32 pixels whatever the window's size.
    Form().S2->setChecked(false);
    Form().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form()));
    Edit().Zoom1()->trigger();
    ASSERT_EQ(Clip().Zoom(), 32);
    // The zoom keeps the middle of the view: the map's corner is brought back in sight.
    Form().ScrollBox1()->SetHorzScrollPos(0);
    Form().ScrollBox1()->SetVertScrollPos(0);
    // Written straight into the layer, past the undo history, so a test starts with nothing to
    // undo. The view's pictures do not follow such a write and have to be rebuilt before the
    // redraw.
    View().Map().Layers(0)->Fill(kForest);
    View().RebuildPictures();
    Edit().RedrawMap();
  }
  TOrvMapEditForm &Form() { return *E.Form(); }
  TMapEditModule &Edit() { return *E.Editor->EditModule(); }
  TMapClipModule &Clip() { return *E.Editor->ClipModule(); }
  TSRCMapUndoList &View() { return *Form().MapUndo(); }
  TPoint Cell(int32_t X, int32_t Y) { return View().Map().Layers(0)->Cells(X, Y); }
  // The middle of a cell in map box pixels, valid only at 32 pixels a cell and the zoom set in
  // SetUp: At(1, 1) is (48, 48).
  QPoint At(int32_t X, int32_t Y) { return QPoint(X * 32 + 16, Y * 32 + 16); }
  // Switches to the select tool and drags between two map box points. The move event is built by
  // hand so that it carries the held left button; both end cells belong to the selection.
  void Select(QPoint From, QPoint To) {
    Form().Select1->trigger();
    QTest::mousePress(Form().MapPB(), Qt::LeftButton, Qt::NoModifier, From);
    QMouseEvent Move(QEvent::MouseMove, QPointF(To), QPointF(Form().MapPB()->mapToGlobal(To)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form().MapPB(), &Move);
    QTest::mouseRelease(Form().MapPB(), Qt::LeftButton, Qt::NoModifier, To);
  }

  test::TStartedEditor E;
};

TEST_F(EditCommands, TheDeleteKeyClearsTheSelectionInOneStep) {
  Select(At(1, 1), At(3, 2));
  ASSERT_TRUE(Edit().Delete1()->isEnabled());
  QTest::keyClick(&Form(), Qt::Key_Delete);
  EXPECT_EQ(Cell(1, 1), (TPoint{0, 0}));
  EXPECT_EQ(Cell(3, 2), (TPoint{0, 0}));
  // The selection runs from column 1 to column 3, so column 4 is the first one that must survive.
  EXPECT_EQ(Cell(4, 2), kForest);
  EXPECT_FALSE(Edit().Delete1()->isEnabled());
  EXPECT_TRUE(View().Modified());
  // A single undo has to bring back the whole block; (2, 1) is a cell inside it that was not
  // checked above.
  Edit().Undo1()->trigger();
  EXPECT_EQ(Cell(2, 1), kForest);
}

TEST_F(EditCommands, CutKeyThenPasteKeyWithThePencilMovesTheBlock) {
  Select(At(0, 0), At(1, 0));
  QTest::keyClick(&Form(), Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(Cell(0, 0), (TPoint{0, 0}));
  // The first line is width and height, then comes one line for each cell: a block of 2 by 1 gives
  // two chip lines.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("2,1\r\n1,2\r\n1,2\r\n"));

  // Ctrl+V pastes whatever the tool.
  Form().Pen1->trigger();
  // Lets the clipboard change reach the paste command before its enabled state is read.
  QApplication::processEvents();
  ASSERT_TRUE(Edit().Paste1()->isEnabled());
  QTest::keyClick(&Form(), Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(Clip().Floating());
  EXPECT_TRUE(Form().ClipPB()->isVisible());
  // While the block floats, the drawing tool is suspended; the pencil is back once the block is
  // dropped.
  EXPECT_EQ(Edit().DrawMode(), mdNone);

  ASSERT_EQ(Clip().Position(), (TPoint{0, 0}));
  // Move it one cell right and two down, then press on the map to drop it.
  QTest::mousePress(Form().ClipPB(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  // The pointer goes 40 pixels right and 70 down from the press at (5, 5). At 32 pixels a cell
  // that is 1.25 and 2.19 cells, and the block settles on whole cells at (1, 2).
  QMouseEvent Move(QEvent::MouseMove, QPointF(5 + 40, 5 + 70),
                   QPointF(Form().ClipPB()->mapToGlobal(QPoint(45, 75))), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Form().ClipPB(), &Move);
  // The box has moved along with the drag, so the same screen point has new coordinates within it.
  // Reusing (45, 75) would release somewhere else.
  QTest::mouseRelease(Form().ClipPB(), Qt::LeftButton, Qt::NoModifier,
                      Form().ClipPB()->mapFromGlobal(Move.globalPosition().toPoint()));
  EXPECT_EQ(Clip().Position(), (TPoint{1, 2}));
  // The block lands where it floats, at (1, 2); the place of the click only has to be on the map.
  QTest::mouseClick(Form().MapPB(), Qt::LeftButton, Qt::NoModifier, At(10, 10));
  EXPECT_FALSE(Clip().Floating());
  EXPECT_EQ(Edit().DrawMode(), mdPen);
  EXPECT_EQ(View().Map().Layers(0)->Cells(1, 2), kForest);
  EXPECT_EQ(View().Map().Layers(0)->Cells(0, 0), (TPoint{0, 0}));
  // The press that dropped the block painted nothing.
  EXPECT_EQ(Cell(10, 10), kForest);
}

TEST_F(EditCommands, ARightClickOnTheMapCancelsTheFloatingBlock) {
  QGuiApplication::clipboard()->setText(QStringLiteral("1,1\r\n7,1\r\n"));
  QApplication::processEvents();
  QTest::keyClick(&Form(), Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(Clip().Floating());
  QTest::mouseClick(Form().MapPB(), Qt::RightButton, Qt::NoModifier, At(12, 12));
  EXPECT_FALSE(Clip().Floating());
  EXPECT_FALSE(Form().ClipPB()->isVisible());
  EXPECT_EQ(Edit().DrawMode(), mdPen);
  // A cancelled paste leaves no step in the history, and the fill in SetUp left none either.
  EXPECT_FALSE(View().CanUndo());
}

// The click that drops or cancels a floating block ends there: its release must not run the
// tool that the end of the paste brings back.
TEST_F(EditCommands, TheClickThatEndsAPasteEditsNothingWithAnyTool) {
  for (QAction *Tool : {Form().Pen1, Form().Rect1, Form().Fill1, Form().Select1}) {
    SCOPED_TRACE(Tool->objectName().toStdString());
    Tool->trigger();
    // The round before dropped a block into this layer, so it is filled afresh for each tool. The
    // odd chip at (4, 4), right under the click, would show a tool that painted or filled there.
    View().Map().Layers(0)->Fill(kForest);
    View().Map().Layers(0)->SetCells(4, 4, TPoint{2, 0});
    QGuiApplication::clipboard()->setText(QStringLiteral("1,1\r\n7,1\r\n"));
    QApplication::processEvents();
    // A right click on the map normally picks the chip under it. The selection is kept here to
    // prove that the cancelling click below picks nothing.
    const TPoint Chip = Edit().SelectedChip();
    QTest::keyClick(&Form(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(Clip().Floating());
    QTest::mouseClick(Form().MapPB(), Qt::LeftButton, Qt::NoModifier, At(4, 4));
    EXPECT_FALSE(Clip().Floating());
    // The block goes in at the corner where it floated, not at the clicked cell.
    EXPECT_EQ(Cell(0, 0), (TPoint{7, 1}));
    EXPECT_EQ(Cell(4, 4), (TPoint{2, 0}));
    // With the select tool, a click that leaked through could leave a selection, which would
    // enable these two commands.
    EXPECT_FALSE(Edit().Cut1()->isEnabled());
    EXPECT_FALSE(Edit().Delete1()->isEnabled());

    // Dropping left the clipboard as it was, so the same text is pasted again for the right-click
    // half.
    QTest::keyClick(&Form(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(Clip().Floating());
    QTest::mouseClick(Form().MapPB(), Qt::RightButton, Qt::NoModifier, At(4, 4));
    EXPECT_FALSE(Clip().Floating());
    EXPECT_EQ(Edit().SelectedChip(), Chip);
  }
}

} // namespace
} // namespace orv
