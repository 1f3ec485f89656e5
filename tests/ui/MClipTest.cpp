/*
 * Checks the block that floats over the map after a paste, from clipboard text to the cells it
 * finally lays. Paste parses the text into Clip's block and shows FloatBox over the map; Place or
 * a mouse drag then moves it in whole cells, and Drop or a left press on the map writes the part
 * that lies on the map into the active layer as one undo step. A right click or Cancel ends it
 * without an edit. The tests compare cell positions, box geometry and undo counts, and check
 * pixels of the preview against pictures composed from the same cells.
 */
#include "EditRig.h"
#include "UiTestSupport.h"

#include <QAction>

#include <gtest/gtest.h>

namespace orv::test {
namespace {

constexpr TPoint kForest{1, 2};

// A W by H block whose cells all hold Chip, in the clipboard's text form.
QString BlockText(int32_t W, int32_t H, TPoint Chip) {
  TSRCMapLayer Block;
  Block.SetSize(W, H);
  Block.Fill(Chip);
  // The text starts with a "width,height" line, followed by one "x,y" line for each cell.
  return QString::fromLatin1(Block.SizedText());
}

TEST(MapClipModule, ReadsTheClipboardTextIntoAFloatingBlock) {
  TEditRig R;
  R.Paste(QStringLiteral("2,1\r\n1,5\r\n7,-3\r\n"));
  ASSERT_TRUE(R.Clip.Floating());
  EXPECT_FALSE(R.FloatBox->isHidden());
  EXPECT_EQ(R.Edit.DrawMode(), mdNone);
  EXPECT_EQ(R.Clip.Block()->Width(), 2);
  EXPECT_EQ(R.Clip.Block()->Height(), 1);
  EXPECT_EQ(R.Clip.Block()->Cells(0, 0), (TPoint{1, 5}));
  EXPECT_EQ(R.Clip.Block()->Cells(1, 0), (TPoint{7, -3}));
  // Two cells by one at 32 pixels per cell give 64 by 32.
  EXPECT_EQ(R.FloatBox->size(), QSize(64, 32));
  // The preview is the block at 32 pixels per cell, scaled to the zoom.
  EXPECT_EQ(R.Clip.PreviewBitmap().Width(), 64);
  EXPECT_EQ(R.Clip.BlockBitmap()->Pixel(40, 5), R.Clip.PreviewBitmap().Pixel(41, 6));
}

TEST(MapClipModule, TextThatIsNoBlockFloatsNothingAndKeepsAFloatingBlock) {
  TEditRig R;
  // In turn: a cell that is no number, no text at all, a 3 by 3 header followed by a single cell,
  // and no header.
  for (const char *Text : {"2,1\r\n1,5\r\nx,-3\r\n", "", "3,3\r\n1,1\r\n", "hello"}) {
    R.Paste(QString::fromLatin1(Text));
    EXPECT_FALSE(R.Clip.Floating()) << Text;
  }
  R.Paste(BlockText(2, 2, kForest));
  ASSERT_TRUE(R.Clip.Floating());
  // The width is a full-width digit, which must not be read as a number. The height checked below
  // tells the blocks apart: this text claims one row, the floating block has two.
  R.Paste(QString::fromUtf8(u8"２,1\r\n1,5\r\n"));
  ASSERT_TRUE(R.Clip.Floating());
  EXPECT_EQ(R.Clip.Block()->Width(), 2);
  EXPECT_EQ(R.Clip.Block()->Height(), 2);
}

TEST(MapClipModule, ABlockFloatsAtTheFirstWholeVisibleCell) {
  TEditRig R(200, 150);
  R.View.ChangeSize(40, 30, TPoint{0, 0});
  R.Scroll->SetHorzScrollPos(100);
  R.Scroll->SetVertScrollPos(40);
  R.Paste(BlockText(2, 2, kForest));
  // A scroll of 100 pixels is 3.125 cells, so column 3 is cut and column 4 is the first whole one;
  // 40 pixels is 1.25 cells, which gives row 2.
  EXPECT_EQ(R.Clip.Position(), (TPoint{4, 2}));
  // The box lies over that cell of the map box, wherever the map is scrolled.
  EXPECT_EQ(R.FloatBox->pos(), QPoint(4 * 32 - 100, 2 * 32 - 40));
}

TEST(MapClipModule, ABlockOverTheRightEdgeShowsAndDropsOnlyWhatFits) {
  TEditRig R;
  R.Paste(BlockText(5, 5, kForest));
  R.Clip.Place(18, 3);
  // The map is 20 cells wide, so from column 18 only two of the five columns fit; rows 3 to 7 lie
  // on the map in full.
  EXPECT_EQ(R.FloatBox->width(), 2 * 32);
  EXPECT_EQ(R.FloatBox->height(), 5 * 32);
  // A click inside the box is no drop: the block stays where it is.
  QTest::mouseClick(R.FloatBox, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(R.Clip.Position(), (TPoint{18, 3}));
  // A left press on the map outside the box drops the block.
  QTest::mouseClick(R.MapBox, Qt::LeftButton, Qt::NoModifier, R.CellCenter(1, 1));
  EXPECT_FALSE(R.Clip.Floating());
  EXPECT_TRUE(R.FloatBox->isHidden());
  EXPECT_EQ(R.PasteEnds, 1);
  EXPECT_EQ(R.Edit.DrawMode(), mdPen);
  for (int32_t X = 16; X < 20; ++X) {
    EXPECT_EQ(R.Layer(0).Cells(X, 3), X >= 18 ? kForest : TPoint{}) << X;
  }
  EXPECT_EQ(R.Layer(0).Cells(19, 7), kForest);
  // Row 7 is the block's last (3 + 5 - 1), so row 8 must still be bare ground.
  EXPECT_EQ(R.Layer(0).Cells(19, 8), (TPoint{0, 0}));
  EXPECT_EQ(R.View.Count(), 1);
  R.Edit.Undo1()->trigger();
  EXPECT_EQ(R.Layer(0).Cells(18, 3), (TPoint{0, 0}));
}

TEST(MapClipModule, DraggingTheBoxMovesItInWholeCells) {
  struct DragCase {
    int Dx;
    int Cells;
  };
  // The distance is cut towards zero to whole cells of 32 pixels: 40 moves one cell, 31 none, 70
  // two, and -40 moves -1 rather than -2.
  const DragCase Cases[] = {{40, 1}, {31, 0}, {-40, -1}, {70, 2}};
  for (const DragCase &C : Cases) {
    TEditRig R;
    R.Paste(BlockText(3, 3, kForest));
    R.Clip.Place(5, 5);
    QTest::mouseClick(R.FloatBox, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    ASSERT_EQ(R.Clip.Position(), (TPoint{5, 5}));
    const QPoint From(40, 40);
    // The box moves under the mouse during the drag, so the start is kept in global coordinates
    // and mapped back into the box for each step; local points would drift along with the box.
    const QPoint Start = R.FloatBox->mapToGlobal(From);
    QTest::mousePress(R.FloatBox, Qt::LeftButton, Qt::NoModifier, From);
    // The box follows the mouse: each move counts from where the drag began.
    for (int Step = 1; Step <= 4; ++Step) {
      MoveTo(R.FloatBox, R.FloatBox->mapFromGlobal(Start + QPoint(C.Dx * Step / 4, 0)));
    }
    const QPoint End = R.FloatBox->mapFromGlobal(Start + QPoint(C.Dx, 0));
    QTest::mouseRelease(R.FloatBox, Qt::LeftButton, Qt::NoModifier, End);
    EXPECT_EQ(R.Clip.Position(), (TPoint{5 + C.Cells, 5})) << C.Dx;
  }
}

TEST(MapClipModule, ABlockDraggedPastTheLeftEdgeDropsItsColumnsOnTheMap) {
  TEditRig R;
  // Three different cells, so that the checks after the drop can tell which column landed where.
  R.Paste(QStringLiteral("3,1\r\n1,0\r\n1,1\r\n1,2\r\n"));
  R.Clip.Place(1, 2);
  QTest::mouseClick(R.FloatBox, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
  QTest::mousePress(R.FloatBox, Qt::LeftButton, Qt::NoModifier, QPoint(80, 10));
  // 64 pixels to the left is two cells, so the block goes from column 1 to column -1. Its first
  // cell falls off the map, and the other two land in columns 0 and 1.
  MoveTo(R.FloatBox, QPoint(80 - 64, 10));
  QTest::mouseRelease(R.FloatBox, Qt::LeftButton, Qt::NoModifier, QPoint(80 - 64, 10));
  EXPECT_EQ(R.Clip.Position(), (TPoint{-1, 2}));
  R.Clip.Drop();
  EXPECT_EQ(R.Layer(0).Cells(0, 2), (TPoint{1, 1}));
  EXPECT_EQ(R.Layer(0).Cells(1, 2), (TPoint{1, 2}));
  EXPECT_EQ(R.Layer(0).Cells(2, 2), (TPoint{0, 0}));
}

TEST(MapClipModule, AZoomChangeKeepsTheBlockOnItsCell) {
  TEditRig R;
  R.Paste(BlockText(2, 3, kForest));
  R.Clip.Place(6, 4);
  QTest::mouseClick(R.FloatBox, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
  R.Edit.Zoom2()->trigger();
  // Zoom2 shows a cell at 16 pixels; position, box size and preview are all expected to follow,
  // while the block's cell stays (6, 4).
  EXPECT_EQ(R.Clip.Zoom(), 16);
  EXPECT_EQ(R.FloatBox->pos(), QPoint(6 * 16, 4 * 16));
  EXPECT_EQ(R.FloatBox->size(), QSize(2 * 16, 3 * 16));
  EXPECT_EQ(R.Clip.PreviewBitmap().Width(), 32);
  R.Clip.Drop();
  EXPECT_EQ(R.Layer(0).Cells(6, 4), kForest);
  EXPECT_EQ(R.Layer(0).Cells(7, 6), kForest);
  EXPECT_EQ(R.Layer(0).Cells(8, 6), (TPoint{0, 0}));
}

TEST(MapClipModule, ARightClickOnTheBoxOrTheMapCancelsWithoutAnEdit) {
  for (const bool OnBox : {true, false}) {
    TEditRig R;
    R.Paste(BlockText(2, 2, kForest));
    R.Clip.Place(3, 3);
    if (OnBox) {
      QTest::mouseClick(R.FloatBox, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    } else {
      QTest::mouseClick(R.MapBox, Qt::RightButton, Qt::NoModifier, R.CellCenter(10, 10));
    }
    EXPECT_FALSE(R.Clip.Floating());
    EXPECT_TRUE(R.FloatBox->isHidden());
    EXPECT_EQ(R.PasteEnds, 1);
    // Cancelling must leave no undo step, yet PasteEnds still reports the end of the paste once.
    EXPECT_EQ(R.View.Count(), 0);
    EXPECT_EQ(R.Layer(0).Cells(3, 3), (TPoint{0, 0}));
  }
}

TEST(MapClipModule, CutAndPasteMoveABlockThroughTheRealClipboard) {
  TEditRig R;
  R.View.SetLayer(1);
  R.Edit.RedrawMap();
  R.Layer(1).SetCells(2, 2, kForest);
  R.Layer(1).SetCells(3, 2, TPoint{7, 1});
  // The cells were written straight into the layer, so the pictures are rebuilt from them before
  // the map is used.
  R.View.RebuildPictures();
  R.Edit.SetDrawMode(mdSelect);
  Drag(R.MapBox, R.CellCenter(2, 2), {R.CellCenter(3, 2)}, R.CellCenter(3, 2));
  R.Edit.Cut1()->trigger();
  EXPECT_EQ(R.Layer(1).Cells(2, 2), EmptyCell);
  R.Paste(QGuiApplication::clipboard()->text());
  ASSERT_TRUE(R.Clip.Floating());
  R.Clip.Place(10, 10);
  QTest::mouseClick(R.FloatBox, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
  R.Clip.Drop();
  EXPECT_EQ(R.Layer(1).Cells(10, 10), kForest);
  EXPECT_EQ(R.Layer(1).Cells(11, 10), (TPoint{7, 1}));
  EXPECT_EQ(R.Layer(0).Cells(10, 10), (TPoint{0, 0}));
  // One step for the cut and one for the drop; pasting and placing add none.
  EXPECT_EQ(R.View.Count(), 2);
}

// The hatch covers the block where it lies on the map, also when the map is scrolled.
TEST(MapClipModule, TheHatchLeavesThePartLeftOfTheMapClear) {
  for (const int Scroll : {0, 64}) {
    TEditRig R(200, 150);
    R.View.ChangeSize(40, 30, TPoint{0, 0});
    R.Scroll->SetHorzScrollPos(Scroll);
    R.Paste(BlockText(3, 2, kForest));
    // At column -1 the first 32 pixels of the box lie left of the map. The box still keeps its
    // full width of 96, unlike a block that hangs over the right edge.
    R.Clip.Place(-1, 2);
    const QImage Shown = R.FloatBox->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const TABitmap &Preview = R.Clip.PreviewBitmap();
    ASSERT_EQ(Shown.width(), 96);
    int OutsideDiffer = 0, InsideDiffer = 0;
    for (int Y = 0; Y < Shown.height(); ++Y) {
      for (int X = 0; X < Shown.width(); ++X) {
        // Only the three colour bytes are compared, since the top byte may differ between the two
        // image types. The result then counts as 0 or 1 towards the outside or the inside total.
        const bool Differ = (Shown.pixel(X, Y) & 0xFFFFFF) != (Preview.Pixel(X, Y) & 0xFFFFFF);
        (X < 32 ? OutsideDiffer : InsideDiffer) += Differ;
      }
    }
    EXPECT_EQ(OutsideDiffer, 0) << Scroll;
    EXPECT_GT(InsideDiffer, 0) << Scroll;
  }
}

TEST(MapClipModule, ALargeBlockIsPreviewedAroundWhatTheBoxShows) {
  TEditRig R(300, 200);
  R.View.ChangeSize(160, 160, TPoint{0, 0});
  TSRCMapLayer Block;
  Block.SetSize(150, 150);
  Block.Fill(kForest);
  // A diagonal of another chip breaks up the even fill, so a preview taken from the wrong part of
  // the block would show wrong pixels.
  for (int32_t I = 0; I < 150; ++I) {
    Block.SetCells(I, I, TPoint{7, 1});
  }
  R.Paste(QString::fromLatin1(Block.SizedText()));
  ASSERT_TRUE(R.Clip.Floating());
  // The block was pasted while the view stood at the origin, so scrolling now brings the box's
  // middle into view. The extra 5 pixels below put the view off a cell boundary.
  R.Scroll->SetHorzScrollPos(100 * 32);
  R.Scroll->SetVertScrollPos(100 * 32 + 5);
  QApplication::processEvents();
  ASSERT_EQ(R.FloatBox->size(), QSize(150 * 32, 150 * 32));
  // What the viewport shows of the box, without the hatch, against the block's own picture (at
  // 32 pixels a cell the preview is not stretched).
  R.FloatBox->SetBrush(Qt::NoBrush);
  R.FloatBox->SetPen(Qt::NoPen);
  // The box starts left of and above the viewport, so its negated position is the first box pixel
  // that can be seen.
  const QRect Seen = QRect(-R.FloatBox->pos(), R.Scroll->viewport()->size());
  const QImage Shown = R.FloatBox->grab(Seen).toImage().convertToFormat(QImage::Format_RGB32);
  const TABitmap &Source = *R.Clip.BlockBitmap();
  const TABitmap &Full = Source;
  int Wrong = 0;
  for (int Y = 0; Y < Shown.height(); ++Y) {
    for (int X = 0; X < Shown.width(); ++X) {
      Wrong +=
          (Shown.pixel(X, Y) & 0xFFFFFF) != (Full.Pixel(X + Seen.x(), Y + Seen.y()) & 0xFFFFFF);
    }
  }
  EXPECT_EQ(Wrong, 0);
  // The preview must stay under a quarter of the full picture's area, which shows that only a part
  // is held. The products are taken in 64 bits so that large sizes cannot overflow.
  EXPECT_LT(int64_t(R.Clip.PreviewBitmap().Width()) * R.Clip.PreviewBitmap().Height(),
            int64_t(Full.Width()) * Full.Height() / 4);
}

TEST(MapClipModule, ABlockTooLargeToShowIsRefusedWithAMessage) {
  TEditRig R;
  // Has to exist before the paste, so that it receives the error message the refusal raises.
  TScriptedDialogs Service;
  R.Paste(BlockText(300, 300, kForest));
  EXPECT_FALSE(R.Clip.Floating());
  ASSERT_EQ(Service.Errors.size(), 1);
  EXPECT_TRUE(Service.Errors[0].contains(QStringLiteral("300")));
}

} // namespace
} // namespace orv::test

namespace orv {
namespace {

// The floating block looks at every zoom as its cells will once laid: composed at the zoom as
// the map is, its empty cells white.
TEST(MapClipModule, TheFloatingBlockIsDrawnAsTheMapDrawsItsCells) {
  test::TEditRig R;
  for (const int32_t Zoom : {16, 45}) {
    SCOPED_TRACE(Zoom);
    R.Edit.SetZoomPixel(Zoom);
    // The middle cell, 10000,10000, is the text form of an empty cell; the expected block below
    // sets EmptyCell in that place.
    R.Paste(QStringLiteral("3,1\r\n1,2\r\n10000,10000\r\n7,1\r\n"));
    ASSERT_TRUE(R.Clip.Floating());
    TSRCMapData Block;
    Block.AddLayer();
    Block.SetSize(3, 1);
    Block.Layers(0)->SetCells(0, 0, TPoint{1, 2});
    Block.Layers(0)->SetCells(1, 0, EmptyCell);
    Block.Layers(0)->SetCells(2, 0, TPoint{7, 1});
    // Composes the same three cells through the map's own picture source at the same zoom, which
    // gives the picture the preview has to equal.
    TMapPictureSource Source(Block, &R.MapModule.Chips(), dlmHide, 0, Zoom, false);
    TABitmap Expected(3 * Zoom, Zoom);
    Source.ReadPicture(0, 0, Expected);
    const TABitmap &Shown = R.Clip.PreviewBitmap();
    // The origin and width are checked first, because the comparison means something only if the
    // preview holds the whole block.
    ASSERT_EQ(R.Clip.PreviewOrigin(), QPoint(0, 0));
    ASSERT_EQ(Shown.Width(), Expected.Width());
    EXPECT_TRUE(Shown == Expected);
    // Ends the floating block so that the next zoom starts without one.
    R.Clip.Cancel();
  }
}

} // namespace
} // namespace orv
