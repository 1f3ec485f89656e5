/*
 * Drives the map editor through real mouse events and menu actions on a test rig, and checks the
 * cells, the undo count and the pixels shown. A press, moves and a release on MapBox become one
 * edit of the active layer by the current draw mode, with the selected chip, a stamp or the
 * eraser's value. PaletteBox and right clicks on the map choose the chip or stamp. Tests that
 * write cells straight into a layer call RebuildPictures, and usually RedrawMap after it, before
 * relying on the display. The pictures held by the editor are compared with one full rescale of
 * the map.
 */
#include "EditRig.h"
#include "ui/FMapSize.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

namespace orv::test {
namespace {

constexpr TPoint kForest{1, 2};
constexpr TPoint kBuilding{7, 1};

::testing::AssertionResult ShowsFullRescale(TEditRig &R, bool Grid) {
  // The reference covers the whole map, while the editor holds only the part around the view, so
  // VisibleOrigin turns held pixels into map pixels. Grid must match the editor's current grid
  // setting, or the grid lines themselves count as differences.
  const TABitmap Full = FullRescale(R.View, R.Edit.ZoomPixel(), R.Edit.UseMMX(), Grid);
  const TABitmap &Held = R.Edit.VisibleBitmap();
  const QPoint O = R.Edit.VisibleOrigin();
  for (int32_t Y = 0; Y < Held.Height(); ++Y) {
    for (int32_t X = 0; X < Held.Width(); ++X) {
      if (Held.Pixel(X, Y) != Full.Pixel(X + O.x(), Y + O.y())) {
        return ::testing::AssertionFailure() << "pixel " << X + O.x() << "," << Y + O.y();
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(MapEditModule, PencilJoinsAFastStrokeIntoOneUndoStep) {
  TEditRig R;
  R.Edit.SetSelectedChip(kForest);
  const int32_t Before = R.View.Count();
  // One jump from (1, 1) to (6, 3): every cell of the line between is painted.
  Drag(R.MapBox, R.CellCenter(1, 1), {}, R.CellCenter(6, 3));
  // The line rises 2 rows over 5 columns, 0.4 a column: 1, 1.4, 1.8, 2.2, 2.6, 3, which rounds to
  // rows 1, 1, 2, 2, 3, 3.
  for (const QPoint C :
       {QPoint(1, 1), QPoint(2, 1), QPoint(3, 2), QPoint(4, 2), QPoint(5, 3), QPoint(6, 3)}) {
    EXPECT_EQ(R.Layer(0).Cells(C.x(), C.y()), kForest) << C.x() << "," << C.y();
  }
  EXPECT_EQ(R.Layer(0).Cells(1, 3), (TPoint{0, 0}));
  // Cells joined between press and release belong to the same stroke, so one undo takes the whole
  // line back.
  EXPECT_EQ(R.View.Count(), Before + 1);
  EXPECT_TRUE(R.Edit.Undo1()->isEnabled());
  R.Edit.Undo1()->trigger();
  EXPECT_EQ(R.Layer(0).Cells(3, 2), (TPoint{0, 0}));
  EXPECT_EQ(R.Layer(0).Cells(1, 1), (TPoint{0, 0}));
  EXPECT_TRUE(R.Edit.Redo1()->isEnabled());
}

struct ToolCase {
  const char *Name;
  TMapEditDrawMode Mode;
  bool Eraser;
  int32_t Layer;
  QPoint From, To; // cells of the press and the release
  QRect Painted;   // cells expected to change (the rest keep their value)
};
// Painted is left, top, width, height: a drag from (5, 4) to (2, 1) covers columns 2 to 5 and rows
// 1 to 4, hence QRect(2, 1, 4, 4). The fill reaches all 20 by 15 cells because the ground is
// uniform when it starts.
const ToolCase kTools[] = {
    {"rectangle dragged up and left", mdRect, false, 0, {5, 4}, {2, 1}, QRect(2, 1, 4, 4)},
    {"rectangle on one cell", mdRect, false, 1, {3, 3}, {3, 3}, QRect(3, 3, 1, 1)},
    {"pencil on the upper layer", mdPen, false, 1, {2, 2}, {4, 2}, QRect(2, 2, 3, 1)},
    {"fill of the ground", mdFill, false, 0, {7, 7}, {7, 7}, QRect(0, 0, 20, 15)},
    {"eraser on the ground", mdPen, true, 0, {1, 0}, {1, 2}, QRect(1, 0, 1, 3)},
    {"eraser on the upper layer", mdPen, true, 1, {1, 0}, {1, 2}, QRect(1, 0, 1, 3)},
    {"rectangle eraser above", mdRect, true, 1, {0, 0}, {1, 1}, QRect(0, 0, 2, 2)},
};

TEST(MapEditModule, EachToolPaintsItsCellsOnEitherLayer) {
  for (const ToolCase &C : kTools) {
    SCOPED_TRACE(C.Name);
    TEditRig R;
    R.View.SetLayer(C.Layer);
    R.Edit.RedrawMap();
    // Something to erase: both layers hold chips everywhere before the eraser runs.
    if (C.Eraser) {
      // Different chips on the two layers, so an eraser working on the wrong one would be noticed.
      R.Layer(0).Fill(kForest);
      R.Layer(1).Fill(kBuilding);
      R.View.RebuildPictures();
      R.Edit.RedrawMap();
    }
    // Read before the stroke as a sample of a cell that must not change; only the fill's rectangle
    // covers it, and there the painted value is expected instead.
    const TPoint Old = R.Layer(C.Layer).Cells(10, 10);
    R.Edit.SetSelectedChip(kBuilding);
    R.Edit.SetDeletePen(C.Eraser);
    R.Edit.SetDrawMode(C.Mode);
    // Erasing the ground lays {0, 0}, since the ground has no empty cells; on the upper layer it
    // lays EmptyCell. The selected chip plays no part while the eraser is on.
    const TPoint Expected = C.Eraser ? (C.Layer == 0 ? TPoint{0, 0} : EmptyCell) : kBuilding;
    EXPECT_EQ(R.Edit.PenChip(), Expected);
    Drag(R.MapBox, R.CellCenter(C.From.x(), C.From.y()), {}, R.CellCenter(C.To.x(), C.To.y()));
    for (int32_t X = 0; X < 20; ++X) {
      for (int32_t Y = 0; Y < 15; ++Y) {
        const TPoint Want = C.Painted.contains(X, Y)
                                ? Expected
                                : (X == 10 && Y == 10 ? Old : R.Layer(C.Layer).Cells(X, Y));
        ASSERT_EQ(R.Layer(C.Layer).Cells(X, Y), Want) << X << "," << Y;
      }
    }
    // Filling the layers directly adds no undo step, so the single one counted is the stroke's.
    EXPECT_EQ(R.View.Count(), 1);
    EXPECT_TRUE(ShowsFullRescale(R, false));
  }
}

TEST(MapEditModule, AMoveOutsideTheBoxIsClampedToTheMap) {
  TEditRig R;
  R.Edit.SetSelectedChip(kForest);
  R.Edit.SetDrawMode(mdRect);
  QTest::mousePress(R.MapBox, Qt::LeftButton, Qt::NoModifier, R.CellCenter(17, 12));
  // Far beyond the 20 by 15 map: the rectangle's corner must stop at cell (19, 14) instead of
  // addressing cells that do not exist.
  MoveTo(R.MapBox, QPoint(5000, 5000));
  QTest::mouseRelease(R.MapBox, Qt::LeftButton, Qt::NoModifier, QPoint(5000, 5000));
  EXPECT_EQ(R.Layer(0).Cells(19, 14), kForest);
  EXPECT_EQ(R.Layer(0).Cells(17, 12), kForest);
  EXPECT_EQ(R.Layer(0).Cells(16, 12), (TPoint{0, 0}));
}

TEST(MapEditModule, RightClickPicksTheChipOfTheActiveLayer) {
  TEditRig R;
  R.Layer(0).SetCells(4, 5, kForest);
  R.View.RebuildPictures();
  R.Edit.RedrawMap();
  R.Edit.SetSelectedChip(kBuilding);
  QTest::mouseClick(R.MapBox, Qt::RightButton, Qt::NoModifier, R.CellCenter(4, 5));
  EXPECT_EQ(R.Edit.SelectedChip(), kForest);
  // One entry only: SetSelectedChip from code reports nothing, while the right click reports the
  // change and names the map box as its source.
  ASSERT_EQ(R.ChipChanges.size(), 1u);
  EXPECT_EQ(R.ChipChanges[0], R.MapBox);

  // A right drag to another cell picks those cells as a stamp, no single chip.
  Drag(R.MapBox, R.CellCenter(1, 1), {R.CellCenter(2, 1)}, R.CellCenter(2, 1), Qt::RightButton);
  ASSERT_NE(R.Edit.Stamp(), nullptr);
  EXPECT_EQ(R.Edit.Stamp()->Width(), 2);

  // An empty upper-layer cell gives EmptyCell, which the palette never produces.
  R.View.SetLayer(1);
  QTest::mouseClick(R.MapBox, Qt::RightButton, Qt::NoModifier, R.CellCenter(4, 5));
  EXPECT_EQ(R.Edit.SelectedChip(), EmptyCell);
  // Picking on the upper layer must not touch the ground chip beneath the empty cell.
  EXPECT_EQ(R.Layer(0).Cells(4, 5), kForest);
}

// The empty cell picked from the upper layer erases: a ground cell never becomes empty, which
// no map reader could place.
TEST(MapEditModule, AnEmptyPickedChipNeverEmptiesTheGround) {
  TEditRig R;
  TMapSizeForm SizeForm;
  // Option1 opens the form registered here, so it has to be set before that action is triggered.
  R.Edit.SetMapSizeForm(&SizeForm);
  R.Layer(0).Fill(kForest);
  R.Layer(1).SetCells(2, 2, kBuilding);
  R.View.RebuildPictures();
  R.View.SetLayer(1);
  // Only (2, 2) was filled on the upper layer, so the cell clicked here is empty and becomes the
  // selected chip.
  QTest::mouseClick(R.MapBox, Qt::RightButton, Qt::NoModifier, R.CellCenter(4, 5));
  ASSERT_EQ(R.Edit.SelectedChip(), EmptyCell);
  QTest::mouseClick(R.MapBox, Qt::LeftButton, Qt::NoModifier, R.CellCenter(2, 2));
  EXPECT_EQ(R.Layer(1).Cells(2, 2), EmptyCell);

  R.View.SetLayer(0);
  QTest::mouseClick(R.MapBox, Qt::LeftButton, Qt::NoModifier, R.CellCenter(3, 3));
  // The same selected EmptyCell that erased above is laid as {0, 0} once the ground is the active
  // layer.
  EXPECT_EQ(R.Layer(0).Cells(3, 3), (TPoint{0, 0}));
  // Queued before Option1 is triggered, because the action returns only after the form is closed;
  // the click on Button1 closes it.
  QTimer::singleShot(0, &SizeForm, [&] {
    SizeForm.SetWidth(22);
    SizeForm.Button1()->click();
  });
  R.Edit.Option1()->trigger();
  ASSERT_EQ(R.View.Map().Width(), 22);
  // Column 21 came into being with the resize. It must be filled with the ground value although
  // EmptyCell is still selected.
  EXPECT_EQ(R.Layer(0).Cells(21, 0), (TPoint{0, 0}));
  R.Edit.MapClear1()->trigger();
  EXPECT_EQ(R.Layer(0).Cells(0, 0), (TPoint{0, 0}));
}

// A right drag with the range tool picks nothing and leaves the map as it looked before: no
// frame stays behind that would look like a selection.
TEST(MapEditModule, ARightDragLeavesNoFrameBehind) {
  TEditRig R;
  R.Edit.SetDrawMode(mdRect);
  R.MapBox->show();
  // Lets pending paint and layout events finish, so the picture kept as the reference is the
  // settled one.
  QApplication::processEvents();
  const QImage Before = R.MapBox->grab().toImage();
  QTest::mousePress(R.MapBox, Qt::RightButton, Qt::NoModifier, R.CellCenter(1, 1));
  QTest::mouseMove(R.MapBox, R.CellCenter(3, 3));
  // Built by hand so that it carries the right button as held during the move, which makes it part
  // of a drag.
  QMouseEvent Move(QEvent::MouseMove, R.CellCenter(3, 3), R.MapBox->mapToGlobal(R.CellCenter(3, 3)),
                   Qt::NoButton, Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(R.MapBox, &Move);
  QTest::mouseRelease(R.MapBox, Qt::RightButton, Qt::NoModifier, R.CellCenter(3, 3));
  QApplication::processEvents();
  EXPECT_EQ(R.MapBox->grab().toImage(), Before);
}

// The size spin edits cannot show a map smaller than 15 by 15: OK without a change keeps such a
// map as it is, and a changed side resizes it.
TEST(MapEditModule, MapSettingsResizeOnlyWhenASideWasChanged) {
  TEditRig R;
  TMapSizeForm SizeForm;
  R.Edit.SetMapSizeForm(&SizeForm);
  R.View.ChangeSize(8, 6, TPoint{0, 0});
  ASSERT_EQ(R.View.Map().Width(), 8);
  const struct {
    int Width;
    int ExpectedWidth, ExpectedHeight;
  } Cases[] = {{0, 8, 6}, {16, 16, 15}};
  // A Width of 0 means the form is confirmed untouched. The second case starts from the 8 by 6 map
  // the first one left: setting the width to 16 makes it a real resize, and the height then
  // becomes 15, the least the form can show.
  for (const auto &C : Cases) {
    QTimer::singleShot(0, &SizeForm, [&] {
      if (C.Width > 0) {
        SizeForm.SetWidth(C.Width);
      }
      SizeForm.Button1()->click();
    });
    R.Edit.Option1()->trigger();
    EXPECT_EQ(R.View.Map().Width(), C.ExpectedWidth) << C.Width;
    EXPECT_EQ(R.View.Map().Height(), C.ExpectedHeight) << C.Width;
  }
}

TEST(MapEditModule, PaletteClicksSelectTheChipOfEachLayout) {
  struct PaletteCase {
    TMapListDrawType Type;
    QPoint Pixel;
    int32_t Columns;
  };
  const PaletteCase Cases[] = {{mldtCllasic, {70, 40}, 3}, {mldtNumeric, {70, 40}, 6},
                               {mldtCustom, {40, 40}, 6},  {mldtCustom, {5, 5}, 6},
                               {mldtNumeric, {5, 5}, 6},   {mldtCllasic, {40, 5}, 3}};
  // The same pixel means different places in different layouts: (70, 40) is column 2 of row 1,
  // which is index 5 with three columns and index 8 with six.
  for (const PaletteCase &C : Cases) {
    TEditRig R;
    R.Edit.SetListDrawType(C.Type);
    // The box takes the sheet's width, so a click's coordinates are pixels of the sheet itself.
    EXPECT_EQ(R.PaletteBox->width(), R.Edit.ChipBitmap().Width());
    R.Edit.SetSelectedChip(kBuilding);
    QTest::mouseClick(R.PaletteBox, Qt::LeftButton, Qt::NoModifier, C.Pixel);
    const int32_t Index = (C.Pixel.y() / 32) * C.Columns + C.Pixel.x() / 32;
    const TPoint Want = R.MapModule.PaletteChipAt(C.Type, 0, Index);
    // Makes sure the wanted chip differs from kBuilding, whose X is 7; otherwise a click that did
    // nothing would pass.
    ASSERT_EQ(Want.X, 0) << "the demo's plain genre shows a chip there";
    EXPECT_EQ(R.Edit.SelectedChip(), Want) << int(C.Type) << " index " << Index;
    EXPECT_EQ(R.ChipChanges.size(), 1u);
  }
}

TEST(MapEditModule, PalettePlacesWithoutAChipChangeNothing) {
  TEditRig R;
  R.Edit.SetListDrawType(mldtCustom);
  R.Edit.SetSelectedChip(kBuilding);
  // The demo arrangement leaves its fourth place blank; the sheet ends after row 2.
  QTest::mouseClick(R.PaletteBox, Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
  // Pixel 100 lies in the fourth place (100 / 32 = 3), which is blank, so both the chip and the
  // change list stay as they were.
  EXPECT_EQ(R.Edit.SelectedChip(), kBuilding);
  EXPECT_TRUE(R.ChipChanges.empty());
  // A drag off the right of the three-column sheet takes the stamp of the sheet's part only.
  R.Edit.SetListDrawType(mldtCllasic);
  QTest::mousePress(R.PaletteBox, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  // Three columns end at pixel 96, so the release at 100 is off the sheet; the stamp is cut to
  // columns 0 to 2.
  QTest::mouseRelease(R.PaletteBox, Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
  ASSERT_NE(R.Edit.Stamp(), nullptr);
  EXPECT_EQ(R.Edit.Stamp()->Width(), 3);
  EXPECT_EQ(R.Edit.Stamp()->Height(), 1);
}

// A right drag on the map takes the block of the active layer as a stamp; the pencil lays it
// with its top left on the cell pressed, as one undo step, and again beside itself as it is
// dragged on; a right click on one cell goes back to that one chip.
TEST(MapEditModule, AStampPickedOnTheMapIsLaidByThePencil) {
  TEditRig R;
  // Indexed by row, then column, the reverse of SetCells. The four chips differ, so a stamp laid
  // mirrored or shifted is caught.
  const TPoint Block[2][2] = {{kForest, kBuilding}, {TPoint{1, 3}, TPoint{0, 1}}};
  for (int32_t Y = 0; Y < 2; ++Y) {
    for (int32_t X = 0; X < 2; ++X) {
      R.Layer(0).SetCells(1 + X, 1 + Y, Block[Y][X]);
    }
  }
  R.View.RebuildPictures();
  R.Edit.RedrawMap();
  R.Edit.SetDrawMode(mdPen);
  Drag(R.MapBox, R.CellCenter(1, 1), {}, R.CellCenter(2, 2), Qt::RightButton);
  ASSERT_NE(R.Edit.Stamp(), nullptr);
  EXPECT_EQ(R.Edit.Stamp()->Width(), 2);
  EXPECT_EQ(R.Edit.Stamp()->Height(), 2);
  const int32_t Count = R.View.Count();
  // The stamp is two cells wide and was pressed at (10, 5), so copies start at columns 10, 12 and
  // so on. The move to (11, 5) is still inside the first copy and lays nothing; (12, 6) belongs to
  // the copy whose corner is (12, 5).
  Drag(R.MapBox, R.CellCenter(10, 5), {R.CellCenter(11, 5)}, R.CellCenter(12, 6));
  for (int32_t Y = 0; Y < 2; ++Y) {
    for (int32_t X = 0; X < 4; ++X) {
      EXPECT_EQ(R.Layer(0).Cells(10 + X, 5 + Y), Block[Y][X % 2]) << X << "," << Y;
    }
  }
  EXPECT_EQ(R.View.Count(), Count + 2) << "one step for each stamp laid";
  // Each copy is its own undo step, so two undos are needed to clear both.
  R.Edit.Undo1()->trigger();
  R.Edit.Undo1()->trigger();
  EXPECT_EQ(R.Layer(0).Cells(10, 5), (TPoint{0, 0}));
  EXPECT_EQ(R.Layer(0).Cells(13, 6), (TPoint{0, 0}));
  // Cell (2, 1) is the block's top right, kBuilding; picking it drops the stamp.
  QTest::mouseClick(R.MapBox, Qt::RightButton, Qt::NoModifier, R.CellCenter(2, 1));
  EXPECT_EQ(R.Edit.Stamp(), nullptr);
  EXPECT_EQ(R.Edit.SelectedChip(), kBuilding);
}

// A stamp dragged on the palette, holes included, fills a rectangle repeated from its corner;
// its holes leave the ground as it is.
TEST(MapEditModule, APaletteStampFillsTheRectangleAndItsHolesKeepTheGround) {
  TEditRig R;
  R.Edit.SetListDrawType(mldtCustom);
  // The demo arrangement leaves its fourth place blank.
  QTest::mousePress(R.PaletteBox, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  // Pixel 138 is in the fifth place, so the stamp spans places 0 to 4 and takes the blank one in
  // as EmptyCell at column 3.
  QTest::mouseRelease(R.PaletteBox, Qt::LeftButton, Qt::NoModifier, QPoint(4 * 32 + 10, 10));
  const TSRCMapLayer *Stamp = R.Edit.Stamp();
  ASSERT_NE(Stamp, nullptr);
  ASSERT_EQ(Stamp->Width(), 5);
  EXPECT_EQ(Stamp->Cells(3, 0), EmptyCell);
  R.Layer(0).Fill(kBuilding);
  R.View.RebuildPictures();
  R.Edit.SetDrawMode(mdRect);
  // Ten columns hold the five-wide stamp twice, and its single row is repeated for the second row
  // of the rectangle.
  Drag(R.MapBox, R.CellCenter(0, 0), {}, R.CellCenter(9, 1));
  for (int32_t X = 0; X < 10; ++X) {
    const TPoint Laid = Stamp->Cells(X % 5, 0);
    // Column 8 maps to stamp column 3 (8 % 5), the hole, so the kBuilding laid there beforehand
    // has to remain.
    EXPECT_EQ(R.Layer(0).Cells(X, 1), Laid == EmptyCell ? kBuilding : Laid) << X;
  }
  EXPECT_EQ(R.Layer(0).Cells(10, 0), kBuilding);
  // The eraser erases, stamp or not.
  R.Edit.SetDeletePen(true);
  // The stamp is still picked and the mode is still the rectangle, yet the two cells must get the
  // ground's eraser value.
  Drag(R.MapBox, R.CellCenter(0, 3), {}, R.CellCenter(1, 3));
  EXPECT_EQ(R.Layer(0).Cells(0, 3), (TPoint{0, 0}));
}

// Whether both frame lines lie along every edge of palette cell Cell.
bool Framed(const QImage &Sheet, int32_t Cell, int32_t Columns) {
  // With six columns, cell 8 is column 2 of row 1, so its corner is at two chip sizes across and
  // one down.
  const int Left = (Cell % Columns) * kChipSize;
  const int Top = (Cell / Columns) * kChipSize;
  for (int Inset = 0; Inset < kPaletteFrameWidth; ++Inset) {
    for (int I = 0; I < kChipSize; ++I) {
      for (const QPoint P :
           {QPoint(Left + I, Top + Inset), QPoint(Left + I, Top + kChipSize - 1 - Inset),
            QPoint(Left + Inset, Top + I), QPoint(Left + kChipSize - 1 - Inset, Top + I)}) {
        // A single pixel of another colour on any edge means no frame, so a chip picture with only
        // some pixels of that colour is not mistaken for a framed one.
        if (Sheet.pixel(P) != kPaletteFrameColor) {
          return false;
        }
      }
    }
  }
  return true;
}

std::vector<int32_t> FramedCells(TPaintBox *Palette, int32_t Columns) {
  // Grabbed once for the whole sheet, and converted so that pixel values come in the one 32-bit
  // form the frame colour is compared with.
  const QImage Sheet = Palette->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  std::vector<int32_t> Cells;
  // The number of rows comes from the picture's height. Cells are visited in rising order, so
  // callers can compare the result with a sorted list.
  for (int32_t Cell = 0; Cell < (Sheet.height() / kChipSize) * Columns; ++Cell) {
    if (Framed(Sheet, Cell, Columns)) {
      Cells.push_back(Cell);
    }
  }
  return Cells;
}

TEST(MapEditModule, PaletteFramesTheChosenChipInEveryLayout) {
  struct FrameCase {
    TMapListDrawType Type;
    QPoint Pixel;
    int32_t Columns;
    std::vector<int32_t> Framed;
  };
  // The demo's arrangement shows the chip of its second place again at its eighth.
  const FrameCase Cases[] = {{mldtCllasic, {70, 40}, 3, {5}},
                             {mldtNumeric, {70, 40}, 6, {8}},
                             {mldtCustom, {40, 40}, 6, {1, 7}}};
  for (const FrameCase &C : Cases) {
    TEditRig R;
    R.Edit.SetListDrawType(C.Type);
    R.Edit.SetSelectedChip(kBuilding);
    // kBuilding is not among the chips of the genre shown, so no place may carry a frame yet.
    EXPECT_TRUE(FramedCells(R.PaletteBox, C.Columns).empty()) << int(C.Type);
    QTest::mouseClick(R.PaletteBox, Qt::LeftButton, Qt::NoModifier, C.Pixel);
    EXPECT_EQ(FramedCells(R.PaletteBox, C.Columns), C.Framed) << int(C.Type);
    // Another genre does not show the chip; coming back shows its frame again.
    R.Edit.SetChipJanre(1);
    EXPECT_TRUE(FramedCells(R.PaletteBox, C.Columns).empty()) << int(C.Type);
    R.Edit.SetChipJanre(0);
    EXPECT_EQ(FramedCells(R.PaletteBox, C.Columns), C.Framed) << int(C.Type);
    // A chip chosen elsewhere moves the frame.
    const TPoint First = R.MapModule.PaletteChipAt(C.Type, 0, 0);
    // Selecting from code, without a click, has to redraw the palette too: the old frame goes and
    // place 0 gets it.
    R.Edit.SetSelectedChip(First);
    EXPECT_EQ(FramedCells(R.PaletteBox, C.Columns), std::vector<int32_t>{0}) << int(C.Type);
  }
}

TEST(MapEditModule, PaletteTooltipNamesTheChipFile) {
  TEditRig R;
  R.Edit.SetListDrawType(mldtCllasic);
  // Sends the help event straight to the palette, so no hovering time is needed. An empty result
  // stands for no visible tip, since the text alone could be left over from an earlier one.
  const auto TipAt = [&](QPoint Pixel) {
    QHelpEvent Help(QEvent::ToolTip, Pixel, R.PaletteBox->mapToGlobal(Pixel));
    QApplication::sendEvent(R.PaletteBox, &Help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  // Column 2 of row 1 in the three-column layout is index 5, the number in the file name.
  EXPECT_EQ(TipAt({70, 40}), QStringLiteral("plain0005.bmp"));
  EXPECT_EQ(TipAt({5, 5}), QStringLiteral("plain0000.bmp"));
  // The arranged layout's blank place and a point off the sheet name nothing.
  R.Edit.SetListDrawType(mldtCustom);
  TipAt({100, 10});
  // The tip from the earlier check can stay on screen for a moment after it is dismissed, so the
  // test waits for it to go; reading at once could return the old text.
  QTRY_VERIFY(!QToolTip::isVisible());
  EXPECT_TRUE(TipAt({100, 10}).isEmpty());
  EXPECT_TRUE(TipAt({10, R.PaletteBox->height() + 40}).isEmpty());
}

TEST(MapEditModule, ZoomCommandsAndTheirLimits) {
  TEditRig R;
  int32_t Optimum = 0;
  // Reads Optimum by reference at each call, so the assignments further down change the answer
  // without setting the handler again.
  R.Edit.SetOnMapSizeOptimize([&](int32_t, int32_t) { return Optimum; });
  struct Step {
    QAction *Action;
    int32_t Before, After;
  };
  // In and out step through the zoom list; from a size between two steps, to the next step.
  const Step Steps[] = {
      {R.Edit.ZoomOut1(), 2, 2},  {R.Edit.ZoomOut1(), 32, 22}, {R.Edit.ZoomOut1(), 20, 16},
      {R.Edit.ZoomOut1(), 3, 2},  {R.Edit.ZoomIn1(), 64, 64},  {R.Edit.ZoomIn1(), 32, 44},
      {R.Edit.ZoomIn1(), 20, 22}, {R.Edit.ZoomIn1(), 44, 64},  {R.Edit.Zoom1(), 5, 32},
      {R.Edit.Zoom2(), 5, 16},    {R.Edit.Zoom4(), 5, 8},      {R.Edit.Zoom8(), 5, 4}};
  // From 20, which is no step of the list, zooming out gives 16 and zooming in 22. At the ends, 2
  // and 64, the size stays put. The map box must follow each time, with 20 by 15 cells at the new
  // size.
  for (const Step &S : Steps) {
    R.Edit.SetZoomPixel(S.Before);
    S.Action->trigger();
    EXPECT_EQ(R.Edit.ZoomPixel(), S.After) << S.Action->objectName().toStdString();
    EXPECT_EQ(R.MapBox->size(), QSize(20 * S.After, 15 * S.After));
  }
  Optimum = 0;
  R.Edit.RightZoom1()->trigger();
  // The handler's answer is limited to the zoom range: 0 becomes 2, and 100 below becomes 64.
  EXPECT_EQ(R.Edit.ZoomPixel(), 2);
  Optimum = 100;
  R.Edit.RightZoom1()->trigger();
  EXPECT_EQ(R.Edit.ZoomPixel(), 64);
  // Every step in and back out returns where it began (but the last, which cannot go in); two
  // steps double the size.
  for (const int32_t Zoom : TMapEditModule::kZoomSteps) {
    // At 64 zooming in changes nothing, so the zoom out that follows would end one step lower
    // instead of returning.
    if (Zoom == 64) {
      continue;
    }
    R.Edit.SetZoomPixel(Zoom);
    R.Edit.ZoomIn1()->trigger();
    R.Edit.ZoomOut1()->trigger();
    EXPECT_EQ(R.Edit.ZoomPixel(), Zoom);
  }
  EXPECT_EQ(TMapEditModule::NextZoomStep(TMapEditModule::NextZoomStep(8)), 16);
  EXPECT_EQ(TMapEditModule::NextZoomStep(TMapEditModule::NextZoomStep(32)), 64);
}

// Zooming by the commands keeps the middle of what is shown in the middle.
TEST(MapEditModule, ZoomCommandsKeepTheMiddleOfTheView) {
  TEditRig R(300, 200);
  R.View.ChangeSize(100, 100, TPoint{0, 0});
  R.Edit.SetZoomPixel(16);
  R.Scroll->SetHorzScrollPos(400);
  R.Scroll->SetVertScrollPos(300);
  // The middle of the 300 by 200 view in cells: (400 + 150) / 16 is 34.375 across and (300 + 100)
  // / 16 is 25 down.
  const double X = (400 + 150) / 16.0, Y = (300 + 100) / 16.0;
  R.Edit.ZoomIn1()->trigger();
  ASSERT_EQ(R.Edit.ZoomPixel(), 22);
  // Scroll positions are whole pixels, so the middle cannot be hit exactly: 34.375 * 22 - 150 is
  // 606.25. The tolerance of 0.05 cells is about one pixel at this zoom.
  EXPECT_NEAR((R.Scroll->HorzScrollPos() + 150) / 22.0, X, 0.05);
  EXPECT_NEAR((R.Scroll->VertScrollPos() + 100) / 22.0, Y, 0.05);
}

TEST(MapEditModule, GridLinesLieOnTheLastPixelOfEachCell) {
  TEditRig R;
  R.Edit.Zoom2()->trigger();
  R.Edit.SetShowGrid(true);
  const TABitmap &V = R.Edit.VisibleBitmap();
  ASSERT_EQ(V.Width(), 320);
  ASSERT_EQ(V.Height(), 240);
  const uint32_t Grey = RGBColor(64, 64, 64);
  // At 16 pixels per cell the last pixel of the first cell is 15. Row 7 is sampled because it lies
  // inside a cell, clear of the horizontal lines.
  for (int32_t X = 15; X < 320; X += 16) {
    EXPECT_EQ(V.Pixel(X, 7), Grey) << X;
  }
  for (int32_t Y = 15; Y < 240; Y += 16) {
    EXPECT_EQ(V.Pixel(7, Y), Grey) << Y;
  }
  // The pixel just before a line must not be grey, so the line is one pixel wide and not shifted.
  EXPECT_NE(V.Pixel(14, 7), Grey);
  EXPECT_TRUE(ShowsFullRescale(R, true));
}

// After edits, undo and redo, the picture is what one full rescale of the map gives.
TEST(MapEditModule, EditsRescaleOnlyWhatChangedAndMatchAFullRescale) {
  for (const bool Bilinear : {true, false}) {
    // 32 shows the chips at their own size and 16 at half; 7 and 45 give uneven ratios, where
    // rescaling a part could round differently from rescaling the whole.
    for (const int32_t Zoom : {7, 16, 32, 45}) {
      SCOPED_TRACE(::testing::Message() << "zoom " << Zoom << " bilinear " << Bilinear);
      TEditRig R;
      R.Edit.SetUseMMX(Bilinear);
      R.Edit.SetShowGrid(true);
      R.Edit.SetZoomPixel(Zoom);
      R.Edit.SetSelectedChip(kForest);
      // Runs from the first cell to the last, so cells at the map's borders are rescaled as well.
      Drag(R.MapBox, R.CellCenter(0, 0), {R.CellCenter(3, 2)}, R.CellCenter(19, 14));
      EXPECT_TRUE(ShowsFullRescale(R, true));
      R.Edit.SetDrawMode(mdRect);
      R.Edit.SetSelectedChip(kBuilding);
      Drag(R.MapBox, R.CellCenter(8, 3), {R.CellCenter(12, 9)}, R.CellCenter(12, 9));
      EXPECT_TRUE(ShowsFullRescale(R, true));
      // Undo and redo change cells without a stroke, so they have to refresh the held picture by
      // themselves.
      R.Edit.Undo1()->trigger();
      EXPECT_TRUE(ShowsFullRescale(R, true));
      R.Edit.Redo1()->trigger();
      EXPECT_TRUE(ShowsFullRescale(R, true));
    }
  }
}

TEST(MapEditModule, ALargeMapIsHeldAroundTheVisiblePartAndShownExactly) {
  TEditRig R(300, 200);
  R.View.ChangeSize(70, 70, TPoint{0, 0});
  R.Edit.SetUseMMX(true);
  R.Edit.SetShowGrid(true);
  R.Edit.SetZoomPixel(64);
  ASSERT_EQ(R.MapBox->size(), QSize(70 * 64, 70 * 64));
  // At 64 pixels per cell the whole map would be 4480 by 4480. Holding less than a quarter of that
  // shows that only the surroundings of the view are kept.
  EXPECT_LT(int64_t(R.Edit.VisibleBitmap().Width()) * R.Edit.VisibleBitmap().Height(),
            int64_t(70 * 64) * (70 * 64) / 4);
  R.Edit.SetSelectedChip(kForest);
  Drag(R.MapBox, R.CellCenter(1, 1), {}, R.CellCenter(3, 2));

  // Scroll far away, paint there, and compare what the screen shows with the full rescale.
  R.Scroll->SetHorzScrollPos(40 * 64 + 10);
  // The extra 10 and 20 pixels leave the view off the cell boundaries, so the screen begins in the
  // middle of a cell.
  R.Scroll->SetVertScrollPos(50 * 64 + 20);
  // Scrolling and repainting are carried out before the positions are checked and the mouse is
  // used.
  QApplication::processEvents();
  ASSERT_EQ(R.Scroll->HorzScrollPos(), 40 * 64 + 10);
  ASSERT_EQ(R.MapBox->pos(), QPoint(-(40 * 64 + 10), -(50 * 64 + 20)));
  Drag(R.MapBox, R.CellCenter(42, 51), {}, R.CellCenter(44, 52));
  const QImage Shown = R.Scroll->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const TABitmap Full = FullRescale(R.View, 64, true, true);
  // Pixel (0, 0) of the viewport shows this pixel of the map, which is how the grab is lined up
  // with the full picture.
  const QPoint O(R.Scroll->HorzScrollPos(), R.Scroll->VertScrollPos());
  int Wrong = 0;
  for (int Y = 0; Y < Shown.height(); ++Y) {
    for (int X = 0; X < Shown.width(); ++X) {
      Wrong += (Shown.pixel(X, Y) & 0xFFFFFF) != (Full.Pixel(X + O.x(), Y + O.y()) & 0xFFFFFF);
    }
  }
  EXPECT_EQ(Wrong, 0);
  EXPECT_TRUE(ShowsFullRescale(R, true));
  EXPECT_EQ(R.Layer(0).Cells(42, 51), kForest);
  EXPECT_EQ(R.Layer(0).Cells(44, 52), kForest);
}

// Maps longer than 2,048 cells once showed the wrong chips (wide) or crashed (tall) where 32-bit
// walks wrapped: the far end must show what orv writes, after scrolling there and painting.
TEST(MapEditModule, AMapPastTwoThousandCellsShowsItsFarEndRight) {
  struct Case {
    int32_t W, H, Zoom;
    bool Smooth;
  };
  const Case Cases[] = {
      {2100, 1, 2, true}, {1, 2100, 2, false}, {2100, 1, 32, false}, {1, 2100, 45, true}};
  for (const Case &C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.W << "x" << C.H << " zoom " << C.Zoom);
    TEditRig R(300, 200);
    R.View.ChangeSize(C.W, C.H, kForest);
    // The far corner is the one cell that differs from the forest, so showing another part of the
    // map there is noticed.
    R.Layer(0).SetCells(C.W - 1, C.H - 1, kBuilding);
    R.View.RebuildPictures();
    R.Edit.SetUseMMX(C.Smooth);
    R.Edit.SetZoomPixel(C.Zoom);
    ASSERT_EQ(R.MapBox->size(), QSize(C.W * C.Zoom, C.H * C.Zoom));
    // Asks for more than the scroll range allows; the bar stops at its end, which brings the last
    // cells into view.
    R.Scroll->SetHorzScrollPos(C.W * C.Zoom);
    R.Scroll->SetVertScrollPos(C.H * C.Zoom);
    QApplication::processEvents();
    R.Edit.SetSelectedChip(kBuilding);
    // The third cell from the end along the long side, 2097 for a length of 2100, and 0 along the
    // side that is one cell wide. It is in view after the scroll and is not the corner cell
    // already set.
    const QPoint Near(C.W == 1 ? 0 : C.W - 3, C.H == 1 ? 0 : C.H - 3);
    QTest::mouseClick(R.MapBox, Qt::LeftButton, Qt::NoModifier, R.CellCenter(Near.x(), Near.y()));
    EXPECT_EQ(R.Layer(0).Cells(Near.x(), Near.y()), kBuilding);
    const QImage Shown =
        R.Scroll->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const TABitmap Full = FullRescale(R.View, C.Zoom, C.Smooth, false);
    const QPoint O(R.Scroll->HorzScrollPos(), R.Scroll->VertScrollPos());
    // Proves the view really moved far along the map; had it stayed near the start, the comparison
    // below would test nothing of interest.
    ASSERT_GT(O.x() + O.y(), 2048 * C.Zoom / 2);
    int Wrong = 0;
    // A map one cell thick is smaller than the viewport, only 2 pixels at zoom 2, so the
    // comparison stops where the full picture ends.
    for (int Y = 0; Y < std::min(Shown.height(), Full.Height() - O.y()); ++Y) {
      for (int X = 0; X < std::min(Shown.width(), Full.Width() - O.x()); ++X) {
        Wrong += (Shown.pixel(X, Y) & 0xFFFFFF) != (Full.Pixel(X + O.x(), Y + O.y()) & 0xFFFFFF);
      }
    }
    EXPECT_EQ(Wrong, 0);
    // The last cell shows the building, not the forest of the first.
    const TABitmap &Held = R.Edit.VisibleBitmap();
    // The last cell's corner in map pixels, moved into the held picture's coordinates; half a zoom
    // is added below to sample the cell's centre.
    const QPoint Last = QPoint((C.W - 1) * C.Zoom, (C.H - 1) * C.Zoom) - R.Edit.VisibleOrigin();
    EXPECT_EQ(Held.Pixel(Last.x() + C.Zoom / 2, Last.y() + C.Zoom / 2),
              Full.Pixel((C.W - 1) * C.Zoom + C.Zoom / 2, (C.H - 1) * C.Zoom + C.Zoom / 2));
    // Checks the reference itself: if both chips had the same centre colour, the equality above
    // would prove nothing.
    EXPECT_NE(Full.Pixel((C.W - 1) * C.Zoom + C.Zoom / 2, (C.H - 1) * C.Zoom + C.Zoom / 2),
              Full.Pixel(C.Zoom / 2, C.Zoom / 2));
  }
}

TEST(MapEditModule, CopyPutsTheSizedTextOnTheClipboard) {
  TEditRig R;
  R.Layer(0).SetCells(3, 4, TPoint{1, 12});
  R.Edit.SetDrawMode(mdSelect);
  EXPECT_FALSE(R.Edit.Copy1()->isEnabled());
  // One click without a drag selects a single cell, which is enough to enable Copy and gives the
  // "1,1" header.
  QTest::mouseClick(R.MapBox, Qt::LeftButton, Qt::NoModifier, R.CellCenter(3, 4));
  ASSERT_TRUE(R.Edit.Copy1()->isEnabled());
  R.Edit.Copy1()->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1,1\r\n1,12\r\n"));
  EXPECT_EQ(R.View.Count(), 0);
}

TEST(MapEditModule, CutCopiesAndClearsWithTheEraserValueInOneUndoStep) {
  for (const int32_t Layer : {0, 1}) {
    SCOPED_TRACE(Layer);
    TEditRig R;
    R.View.SetLayer(Layer);
    R.Edit.RedrawMap();
    R.Layer(Layer).Fill(kForest);
    R.View.RebuildPictures();
    R.Edit.RedrawMap();
    // Selects a chip that is neither the fill nor the eraser's value, so a cut that laid the
    // selected chip would fail.
    R.Edit.SetSelectedChip(kBuilding);
    R.Edit.SetDrawMode(mdSelect);
    EXPECT_FALSE(R.Edit.Delete1()->isEnabled());
    // Dragged up and to the left, from (4, 3) to (2, 2); DragStart and DragEnd must come out
    // ordered as the top left and bottom right corners.
    Drag(R.MapBox, R.CellCenter(4, 3), {R.CellCenter(2, 2)}, R.CellCenter(2, 2));
    EXPECT_EQ(R.Edit.DragStart(), (TPoint{2, 2}));
    EXPECT_EQ(R.Edit.DragEnd(), (TPoint{4, 3}));
    EXPECT_TRUE(R.Edit.Cut1()->isEnabled());
    EXPECT_TRUE(R.Edit.Delete1()->isEnabled());
    R.Edit.Cut1()->trigger();
    const QString Text = QGuiApplication::clipboard()->text();
    // Columns 2 to 4 and rows 2 to 3 make the header "3,2", followed by the first cell's chip.
    EXPECT_TRUE(Text.startsWith(QStringLiteral("3,2\r\n1,2\r\n"))) << Text.toStdString();
    const TPoint Eraser = Layer == 0 ? TPoint{0, 0} : EmptyCell;
    EXPECT_EQ(R.Layer(Layer).Cells(2, 2), Eraser);
    EXPECT_EQ(R.Layer(Layer).Cells(4, 3), Eraser);
    EXPECT_EQ(R.Layer(Layer).Cells(5, 3), kForest);
    EXPECT_EQ(R.View.Count(), 1);
    // The cut drops the selection, so a second cut cannot act on the cells just cleared.
    EXPECT_FALSE(R.Edit.Cut1()->isEnabled());
    EXPECT_FALSE(R.Edit.Delete1()->isEnabled());
    R.Edit.Undo1()->trigger();
    EXPECT_EQ(R.Layer(Layer).Cells(3, 2), kForest);
    EXPECT_TRUE(ShowsFullRescale(R, false));
  }
}

TEST(MapEditModule, DeleteClearsTheSelectionAndANewPressDropsIt) {
  TEditRig R;
  R.Layer(0).Fill(kForest);
  R.View.RebuildPictures();
  R.Edit.RedrawMap();
  R.Edit.SetDrawMode(mdSelect);
  Drag(R.MapBox, R.CellCenter(1, 1), {R.CellCenter(2, 1)}, R.CellCenter(2, 1));
  R.Edit.Delete1()->trigger();
  EXPECT_EQ(R.Layer(0).Cells(1, 1), (TPoint{0, 0}));
  EXPECT_EQ(R.Layer(0).Cells(2, 1), (TPoint{0, 0}));
  EXPECT_EQ(R.Layer(0).Cells(3, 1), kForest);

  Drag(R.MapBox, R.CellCenter(5, 5), {R.CellCenter(6, 6)}, R.CellCenter(6, 6));
  ASSERT_TRUE(R.Edit.Copy1()->isEnabled());
  // The press alone, even with the right button and before its release, drops the selection and
  // disables the commands that need one.
  QTest::mousePress(R.MapBox, Qt::RightButton, Qt::NoModifier, R.CellCenter(9, 9));
  EXPECT_FALSE(R.Edit.Copy1()->isEnabled());
  EXPECT_FALSE(R.Edit.Delete1()->isEnabled());
  QTest::mouseRelease(R.MapBox, Qt::RightButton, Qt::NoModifier, R.CellCenter(9, 9));
}

TEST(MapEditModule, TurnEditStopIgnoresTheReleaseUntilTheNextPress) {
  TEditRig R;
  R.Edit.SetSelectedChip(kForest);
  R.Edit.SetDrawMode(mdFill);
  R.Edit.SetTurnEditStop(true);
  // A release without a press of its own, as if the press had gone elsewhere. Without the stop
  // flag the fill could run from it; the full click below clears the flag and fills.
  QTest::mouseRelease(R.MapBox, Qt::LeftButton, Qt::NoModifier, R.CellCenter(2, 2));
  EXPECT_EQ(R.Layer(0).Cells(2, 2), (TPoint{0, 0}));
  QTest::mouseClick(R.MapBox, Qt::LeftButton, Qt::NoModifier, R.CellCenter(2, 2));
  EXPECT_EQ(R.Layer(0).Cells(2, 2), kForest);
}

TEST(MapEditModule, ReportsTheCellUnderTheMouseAndItsChip) {
  TEditRig R;
  R.Layer(0).SetCells(5, 6, kForest);
  bool Inside = false;
  TPoint Cell, Chip;
  // The handler copies its arguments into locals that outlive each call, so the checks can read
  // them once the mouse event has been handled.
  R.Edit.SetOnCellUnderMouse([&](QObject *, bool In, TPoint C, TPoint H) {
    Inside = In;
    Cell = C;
    Chip = H;
  });
  // Moved with no button held: hovering is enough to report a cell.
  MoveTo(R.MapBox, R.CellCenter(5, 6), Qt::NoButton);
  EXPECT_TRUE(Inside);
  EXPECT_EQ(Cell, (TPoint{5, 6}));
  EXPECT_EQ(Chip, kForest);
  R.View.SetLayer(1);
  R.Edit.SetDrawMode(mdNone);
  MoveTo(R.MapBox, R.CellCenter(5, 6), Qt::NoButton);
  // The same cell now reports the upper layer, which is empty there, and does so even in mdNone,
  // where no tool is active.
  EXPECT_EQ(Chip, EmptyCell);
}

} // namespace
} // namespace orv::test
