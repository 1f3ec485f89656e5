/*
 * Tests an undoable tile map view at two levels. The MapView fixture drives the whole view: edits,
 * undo and redo, saving, loading, resizing, layers, overlays and the bounded tile store. The
 * Records fixture builds single undo records straight on map data, without a view. Most checks
 * that involve pictures compare what the view has kept up to date with a picture composed afresh
 * from the same cells. The last part runs seeded random edits through that comparison after each
 * step.
 */
#include "core/view/CMapUndo.h"

#include "core/platform/AtomicFile.h"
#include "core/text/StringList.h"
#include "core/view/ViewTestSupport.h"
#include "support/AllocationBudget.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <cerrno>
#include <fstream>
#include <random>

namespace orv {
namespace {

using test::TChipFolder;

// kA0 is the value a new ground layer is filled with, so painting it on a fresh ground changes no
// cell. Tests that need a visible change pick another chip.
constexpr TPoint kA0{0, 0}, kA1{0, 1}, kA2{0, 2}, kB0{1, 0}, kB1{1, 1};
constexpr TPoint kNoPicture{7, 0}; // a known terrain without chip files
constexpr TPoint kBroken{0, 9};    // a chip file that is not a picture

std::filesystem::path TempFile(const QTemporaryDir &dir, const char *name) {
  return std::filesystem::path(dir.path().toStdString()) / name;
}

// Binary mode keeps the bytes as given, so the \r\n line ends and signature bytes in the test
// texts reach the loader unchanged on every platform.
void WriteFile(const std::filesystem::path &file, const std::string &text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
}

std::string ReadFile(const std::filesystem::path &file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Everything a screen can see of the view.
struct TPictures {
  // One picture per map layer, in layer order; Bitmap is the composed picture of them all. The
  // defaulted comparison therefore also notices a differing layer count.
  std::vector<TABitmap> Layers;
  TABitmap Bitmap;
  bool operator==(const TPictures &) const = default;
};

TPictures Pictures(TSRCMapUndoList &view) {
  TPictures p;
  for (int32_t i = 0; i < view.Map().Count(); ++i)
    p.Layers.push_back(view.LayerPicture(i));
  p.Bitmap = view.WholePicture();
  return p;
}

// The incrementally kept tiles equal pictures drawn from scratch from the same
// cells.
::testing::AssertionResult MatchesFullRender(TSRCMapUndoList &view) {
  // The kept pictures are read before anything is composed here, through the same calls a screen
  // would use.
  const TPictures kept = Pictures(view);
  TPictures fresh;
  const TSRCMapData &map = view.Map();
  const TCellRect all{0, 0, map.Width(), map.Height()};
  for (int32_t i = 0; i < map.Count(); ++i) {
    // A cell is 32 by 32 pixels, so a 20 by 15 map needs a 640 by 480 bitmap. The trailing 0, 0
    // places the first cell at the bitmap's origin.
    fresh.Layers.emplace_back(map.Width() * 32, map.Height() * 32);
    ComposeLayerCells(map, i, all, view.Chips(), fresh.Layers.back(), 0, 0);
  }
  fresh.Bitmap = TABitmap(map.Width() * 32, map.Height() * 32);
  ComposeMapCells(map, all, view.MapShower(), view.Layer(), view.Chips(), fresh.Bitmap, 0, 0);
  // The counts are compared first because the loop below indexes both lists with the same i.
  if (kept.Layers.size() != fresh.Layers.size())
    return ::testing::AssertionFailure()
           << "layer picture count " << kept.Layers.size() << " vs " << fresh.Layers.size();
  for (size_t i = 0; i < kept.Layers.size(); ++i)
    if (!(kept.Layers[i] == fresh.Layers[i]))
      return ::testing::AssertionFailure() << "layer picture " << i << " differs";
  if (!(kept.Bitmap == fresh.Bitmap))
    return ::testing::AssertionFailure() << "composed picture differs";
  return ::testing::AssertionSuccess();
}

// Goes column by column, so cell (x, y) lands at index x * Height + y: on a 20 by 15 layer (1, 0)
// is entry 15. The list carries no dimensions, so tests that care about the size check it
// separately.
std::vector<TPoint> Cells(const TSRCMapLayer &layer) {
  std::vector<TPoint> cells;
  for (int32_t x = 0; x < layer.Width(); ++x)
    for (int32_t y = 0; y < layer.Height(); ++y)
      cells.push_back(layer.Cells(x, y));
  return cells;
}

// A snapshot by value of each layer, bottom first. Later edits to the map don't reach it, which
// lets tests compare the state before and after.
std::vector<std::vector<TPoint>> AllCells(const TSRCMapData &map) {
  std::vector<std::vector<TPoint>> layers;
  for (int32_t i = 0; i < map.Count(); ++i)
    layers.push_back(Cells(*map.Layers(i)));
  return layers;
}

class MapView : public ::testing::Test {
protected:
  // Every test starts with two layers on a 20 by 15 map, no history, and listeners that only count
  // their calls.
  void SetUp() override {
    view.SetChips(&chips.Chips());
    view.SetMapShower(dlmShow);
    view.SetOnChange([this](TPersistent *) { ++changes; });
    view.SetOnSizeChange([this](TPersistent *) { ++sizeChanges; });
    view.NewMap(2);
  }

  // Declared before the view, so it is destroyed after it: the view is given a pointer to these
  // chips.
  TChipFolder chips;
  TSRCMapUndoList view;
  int changes = 0;
  int sizeChanges = 0;
};

TEST_F(MapView, NewMapIsTwentyByFifteenUnmodifiedWithoutHistory) {
  view.NewMap(1);
  ASSERT_EQ(view.Map().Count(), 1);
  EXPECT_EQ(view.Map().Width(), 20);
  EXPECT_EQ(view.Map().Height(), 15);
  for (const TPoint c : Cells(*view.Map().Layers(0)))
    EXPECT_EQ(c, (TPoint{0, 0}));
  // 20 cells of 32 pixels make 640, and 15 make 480.
  EXPECT_EQ(view.WholePicture().Width(), 640);
  EXPECT_EQ(view.WholePicture().Height(), 480);
  EXPECT_EQ(view.Layer(), 0);
  EXPECT_FALSE(view.Modified());
  EXPECT_EQ(view.Count(), 0);
  // The listeners were connected before both NewMap calls so far, so this also shows that NewMap
  // notifies nobody.
  EXPECT_EQ(changes, 0);

  view.NewMap(2);
  for (const TPoint c : Cells(*view.Map().Layers(1)))
    EXPECT_EQ(c, EmptyCell);
}

TEST_F(MapView, EditsUndoAndRedoKeepTheHistoryPositions) {
  // The right and bottom edges are exclusive: this paints the four cells from (0, 0) to (1, 1).
  // The fill from (5, 5) then takes the rest of the ground, which still holds {0, 0}.
  view.PaintRect(0, 0, 2, 2, kA1);
  view.FloodFill(5, 5, kA2);
  EXPECT_EQ(view.Count(), 2);
  EXPECT_EQ(view.Pointer(), 2);
  EXPECT_TRUE(view.Modified());
  view.Undo();
  EXPECT_EQ(view.Map().Layers(0)->Cells(5, 5), (TPoint{0, 0}));
  EXPECT_EQ(view.Map().Layers(0)->Cells(1, 1), kA1);
  view.Undo();
  // Back at the position the history started from, the map counts as unmodified although both
  // records are still there to redo.
  EXPECT_FALSE(view.Modified());
  const int before = changes;
  view.Undo(); // nothing left: no notification
  EXPECT_EQ(changes, before);
  view.Redo();
  view.Redo();
  // The far corner proves that the redone fill covered the whole connected area and not just its
  // starting cell.
  EXPECT_EQ(view.Map().Layers(0)->Cells(19, 14), kA2);
  view.Redo();
  // Two of the three redo calls had a record to apply; the third finds none and must stay silent,
  // like the surplus undo above.
  EXPECT_EQ(changes, before + 2);
  EXPECT_TRUE(MatchesFullRender(view));
}

TEST_F(MapView, MaximumDropsTheOldestRecordsAndTheSavedStateWithThem) {
  QTemporaryDir dir;
  // Saving with an empty history puts the saved state at position 0, the very position that is
  // lost when the oldest record is dropped.
  view.SaveToFile(TempFile(dir, "a.map"));
  view.SetMaximum(3);
  const TPoint chips[] = {kA1, kA2, kB0, kB1, kA0};
  std::vector<std::vector<TPoint>> states;
  // Each edit paints one cell, and states[i] is the ground after edit i. The last one paints kA0
  // over an equal cell and still takes a place in the history.
  for (int i = 0; i < 5; ++i) {
    view.PaintRect(i, 0, i + 1, 1, chips[i]);
    states.push_back(Cells(*view.Map().Layers(0)));
  }
  EXPECT_EQ(view.Count(), 3);
  EXPECT_EQ(view.Pointer(), 3);
  // Edits 0 and 1 have been dropped, leaving 2, 3 and 4. Undoing those three ends at the state
  // after edit 1, and a fourth undo has nothing to go back to.
  for (int i = 0; i < 3; ++i)
    view.Undo();
  EXPECT_EQ(Cells(*view.Map().Layers(0)), states[1]);
  view.Undo();
  EXPECT_EQ(view.Pointer(), 0);
  EXPECT_EQ(Cells(*view.Map().Layers(0)), states[1]);
  EXPECT_TRUE(view.Modified()); // the saved state fell out of the history
}

// An edit that runs out of memory at any allocation leaves the map, its history and its picture
// as they were (the tiles shown are composed from the cells); with memory it does its work.
TEST_F(MapView, AnEditThatRunsOutOfMemoryAtAnyStepChangesNothing) {
  using Edit = std::function<void(TSRCMapUndoList &)>;
  const struct {
    const char *name;
    Edit edit;
  } kEdits[] = {
      {"fill", [](TSRCMapUndoList &v) { v.FloodFill(0, 0, kA2); }},
      {"rectangle", [](TSRCMapUndoList &v) { v.PaintRect(1, 1, 9, 7, kB1); }},
      {"pen", [](TSRCMapUndoList &v) { v.BeginPen(3, 3, kB0); }},
      {"paste",
       [](TSRCMapUndoList &v) {
         // The map is 12 by 9 when this runs, so of the 4 by 3 block at (10, 7) only columns 10
         // and 11 and rows 7 and 8 fit.
         TSRCMapLayer block;
         block.SetSize(4, 3);
         block.Fill(kA1);
         v.PasteBlock(10, 7, 14, 10, block); // over the corner
       }},
      {"grow", [](TSRCMapUndoList &v) { v.ChangeSize(30, 20, kA1); }},
      {"shrink one side", [](TSRCMapUndoList &v) { v.ChangeSize(10, 20, kA1); }},
      {"shrink", [](TSRCMapUndoList &v) { v.ChangeSize(10, 8, kA1); }},
      {"undo a shrink", [](TSRCMapUndoList &v) { v.Undo(); }},
      {"redo a shrink", [](TSRCMapUndoList &v) { v.Redo(); }},
  };
  for (const auto &c : kEdits) {
    SCOPED_TRACE(c.name);
    view.NewMap(2);
    // Written straight into the layer, past the history, so that the upper layer has something to
    // lose. The two edits after it leave two records: a rectangle and a shrink from 20 by 15 to 12
    // by 9.
    view.Map().Layers(1)->SetCells(4, 4, kB0);
    view.PaintRect(0, 0, 20, 15, kA0);
    view.ChangeSize(12, 9, kA0);
    // Redo needs a record ahead of the pointer, so for that case the shrink is undone first and
    // the snapshot below is of the 20 by 15 map.
    const bool redo = std::string(c.name) == "redo a shrink";
    if (redo)
      view.Undo();
    view.WholePicture(); // every tile held: an edit must compose them again
    const auto cells = AllCells(view.Map());
    const int32_t count = view.Count(), pointer = view.Pointer();
    // The first callable is the edit under test; the second looks at the view after the edit ran
    // out at allocation k. Cells, history count, pointer and pictures must all still match the
    // snapshot.
    const int64_t steps = test::RunOutAtEveryStep(
        [&] { c.edit(view); },
        [&](int64_t k) {
          std::vector<std::vector<TPoint>> now = AllCells(view.Map());
          now.resize(cells.size()); // an empty layer appended for the edit changes nothing
          const bool same = now == cells && view.Count() == count && view.Pointer() == pointer;
          EXPECT_TRUE(same) << "ran out at allocation " << k;
          const ::testing::AssertionResult shown = MatchesFullRender(view);
          EXPECT_TRUE(shown) << "ran out at allocation " << k;
          return same && bool(shown);
        });
    // Guards against an empty proof: if the edit made no allocation, no failure would have been
    // tried at all.
    EXPECT_GT(steps, 0) << "the edit allocates";
    EXPECT_NE(AllCells(view.Map()), cells) << "with memory the edit is done";
    EXPECT_TRUE(MatchesFullRender(view));
  }
}

// The history holds at most the bytes it is allowed, dropping the oldest records first and
// always keeping the latest.
TEST_F(MapView, TheHistoryIsBoundedByTheBytesItHolds) {
  view.NewMap(1);
  view.ChangeSize(200, 200, kA0);
  view.ClearHistory();
  const int64_t rect = int64_t(200) * 200 * int64_t(sizeof(TPoint)); // one record's old cells
  // Room for three and a half records: the spare half takes whatever a record holds besides its
  // old cells, yet is too small for a fourth record.
  view.SetMaximumBytes(3 * rect + rect / 2);
  for (int i = 0; i < 6; ++i)
    view.PaintRect(0, 0, 200, 200, i % 2 ? kA1 : kA2);
  EXPECT_EQ(view.Count(), 3);
  EXPECT_LE(view.HistoryBytes(), view.MaximumBytes());
  // Now a single record is already larger than the bound, so only the rule that the latest one
  // stays keeps it undoable.
  view.SetMaximumBytes(rect / 2);
  view.PaintRect(0, 0, 200, 200, kB0);
  EXPECT_EQ(view.Count(), 1) << "the latest record stays even beyond the bound";
  view.Undo();
  // The loop ended with i = 5, an odd number, so kA1 lay under the last rectangle.
  EXPECT_EQ(view.Map().Layers(0)->Cells(5, 5), kA1);
  // A stroke is measured when it ends.
  view.SetMaximumBytes(0);
  view.BeginPen(0, 0, kA0);
  for (int32_t x = 1; x < 200; ++x)
    view.ContinuePen(x, x);
  view.EndPen();
  // The diagonal stroke covers 200 cells, and for each the record keeps a position and an old
  // cell, hence the factor 2.
  EXPECT_GT(view.HistoryBytes(), 200 * int64_t(sizeof(TPoint)) * 2);
}

TEST_F(MapView, SavedStateFollowsSaveUndoAndNewEdits) {
  QTemporaryDir dir;
  // Save, edit, undo: not modified again.
  view.SaveToFile(TempFile(dir, "a.map"));
  view.PaintRect(0, 0, 1, 1, kA1);
  EXPECT_TRUE(view.Modified());
  view.Undo();
  EXPECT_FALSE(view.Modified());

  // Save, undo, a new edit: the saved state is discarded for good.
  view.Redo();
  view.SaveToFile(TempFile(dir, "a.map"));
  view.Undo();
  view.PaintRect(3, 3, 4, 4, kA2);
  EXPECT_EQ(view.SavedPointer(), -1);
  // This is position 0 again, which was unmodified before the second save but no longer matches
  // what is in the file.
  view.Undo();
  EXPECT_TRUE(view.Modified());
}

// Four edits without effect: filling with the chip already there, resizing to the current 20 by
// 15, filling from outside, and a rectangle wholly beyond the map. None may add a record or call a
// listener.
TEST_F(MapView, NoOpFillAndResizeRecordNothing) {
  view.FloodFill(0, 0, TPoint{0, 0});
  view.ChangeSize(20, 15, kA1);
  view.FloodFill(-1, 3, kA1); // outside the map
  view.PaintRect(30, 30, 40, 40, kA1);
  EXPECT_EQ(view.Count(), 0);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(sizeChanges, 0);
}

TEST_F(MapView, DarkModeHalvesWhatLiesBelowTheActiveLayer) {
  view.NewMap(1);
  view.PaintRect(0, 0, 20, 15, EmptyCell); // the ground itself white
  view.SetMapShower(dlmDark);
  // Halving a white channel gives 255 / 2 = 127, or 0x7F. The mask drops the top byte, so only the
  // colour is compared.
  EXPECT_EQ(view.WholePicture().Pixel(5, 5) & 0xFFFFFF, 0x7F7F7Fu);
  // The last pixel of the 640 by 480 picture, so the darkening must reach the far edge as well.
  EXPECT_EQ(view.WholePicture().Pixel(639, 479) & 0xFFFFFF, 0x7F7F7Fu);
}

TEST_F(MapView, HideModeShowsTheUpperLayersEmptyCellsWhite) {
  view.PaintRect(0, 0, 20, 15, kA1);
  view.SetLayer(1);
  view.SetMapShower(dlmHide);
  // Pixel (100, 100) lies in cell (3, 3), since 100 / 32 is 3. The upper layer is empty there, and
  // in this mode the kA1 ground beneath must not show through.
  EXPECT_EQ(view.WholePicture().Pixel(100, 100) & 0xFFFFFF, 0xFFFFFFu);
  view.SetMapShower(dlmShow);
  EXPECT_NE(view.WholePicture().Pixel(100, 100) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(MapView, SaveLeavesEmptyUpperLayersOutOfTheFileButKeepsThem) {
  QTemporaryDir dir;
  const auto file = TempFile(dir, "a.map");
  view.SetLayer(1);
  view.PaintRect(2, 2, 3, 3, kB0);
  // The undone record stays available for redo and refers to layer 1, so the save may not remove
  // that layer from the map in memory.
  view.Undo(); // the upper layer is all EmptyCell again
  view.SaveToFile(file);

  TStringList lines;
  lines.LoadFromFile(file);
  // Three header lines and 20 * 15 = 300 cell lines: only the ground was written.
  EXPECT_EQ(lines.Count(), 303);
  EXPECT_EQ(lines[1], "20100");
  ASSERT_EQ(view.Map().Count(), 2);
  EXPECT_EQ(&view.ActiveLayer(), view.Map().Layers(1));
  view.Redo();
  EXPECT_EQ(view.Map().Layers(1)->Cells(2, 2), kB0);
  EXPECT_TRUE(MatchesFullRender(view));
}

TEST_F(MapView, LoadingAOneLayerFileKeepsTheActiveUpperLayer) {
  QTemporaryDir dir;
  const auto file = TempFile(dir, "a.map");
  view.NewMap(1);
  view.PaintRect(0, 0, 3, 3, kA2);
  view.SaveToFile(file);
  view.AddEmptyLayer();
  view.SetLayer(1);
  // Clears what the setup edits counted, so that the checks below see the notifications of the
  // load alone.
  sizeChanges = changes = 0;
  view.LoadFromFile(file);
  // The file holds one layer, but layer 1 was active and must still exist afterwards, filled with
  // EmptyCell. The history is emptied by the load.
  ASSERT_EQ(view.Map().Count(), 2);
  for (const TPoint c : Cells(*view.Map().Layers(1)))
    EXPECT_EQ(c, EmptyCell);
  EXPECT_EQ(view.Map().Layers(0)->Cells(2, 2), kA2);
  EXPECT_FALSE(view.Modified());
  EXPECT_EQ(view.Count(), 0);
  EXPECT_EQ(sizeChanges, 1);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(MatchesFullRender(view));
}

struct BadFileCase {
  const char *name;
  const char *text;
};
// The texts fail at different depths: at the first line, after the header, or only among the
// cells. The last one announces 2 by 2 cells but gives three, so a loader that wrote into the live
// map as it read would already have changed it.
const BadFileCase kBadFiles[] = {
    {"not a map", "hello\r\nworld\r\n"},
    {"empty file", ""},
    {"UTF-8 signature before the first line", "\xEF\xBB\xBF\"MapData\"\r\n20100\r\n1,1\r\n0,0\r\n"},
    {"only the header lines", "\"MapData\"\r\n20100\r\n2,1\r\n"},
    {"a cell that is not a number", "\"MapData\"\r\n20100\r\n2,1\r\n0,0\r\nx,1\r\n"},
    {"missing cells", "\"MapData\"\r\n20100\r\n2,2\r\n0,0\r\n0,0\r\n0,0\r\n"},
};

TEST_F(MapView, AFailedLoadLeavesTheViewAsItWas) {
  QTemporaryDir dir;
  view.PaintRect(1, 1, 4, 4, kA1);
  view.SetLayer(1);
  view.PaintRect(2, 2, 3, 3, kB1);
  const auto cells = AllCells(view.Map());
  const TPictures pictures = Pictures(view);
  for (const auto &c : kBadFiles) {
    SCOPED_TRACE(c.name);
    const auto file = TempFile(dir, "bad.map");
    WriteFile(file, c.text);
    // Each case starts from zero, so a notification sent before the load threw would show.
    changes = 0;
    EXPECT_THROW(view.LoadFromFile(file), EOrvError);
    EXPECT_EQ(AllCells(view.Map()), cells);
    EXPECT_TRUE(Pictures(view) == pictures);
    EXPECT_EQ(view.Count(), 2);
    EXPECT_EQ(view.Pointer(), 2);
    EXPECT_TRUE(view.Modified());
    EXPECT_EQ(changes, 0);
  }
  // A file that can't be opened has its own exception type, distinct from one whose content is
  // bad.
  EXPECT_THROW(view.LoadFromFile(TempFile(dir, "missing.map")), EFOpenError);
  EXPECT_EQ(AllCells(view.Map()), cells);
}

TEST_F(MapView, AFileWithoutLayersIsReportedAsNotAMap) {
  QTemporaryDir dir;
  const auto file = TempFile(dir, "bad.map");
  WriteFile(file, "hello\r\n");
  // The table above accepts the general EOrvError; here the narrower type is required, so callers
  // can tell a foreign file from other failures.
  EXPECT_THROW(view.LoadFromFile(file), ENotMapError);
}

TEST_F(MapView, AFailedSaveLeavesTheMapModified) {
  QTemporaryDir dir;
  const auto blocker = TempFile(dir, "file");
  WriteFile(blocker, "x");
  view.PaintRect(0, 0, 1, 1, kA1);
  // The parent of the target path is a regular file, so no file can be created beneath it, and the
  // blocker itself must keep its content.
  EXPECT_THROW(view.SaveToFile(blocker / "a.map"), EOrvError);
  EXPECT_TRUE(view.Modified());
  EXPECT_EQ(ReadFile(blocker), "x");

  // An existing file that cannot be replaced at the last step (a full disk, say).
  const auto old = TempFile(dir, "old.map");
  WriteFile(old, "old");
  ASSERT_EQ(ReadFile(old), "old");
  // The failure comes at the rename, after the earlier steps of the save have gone through. The
  // old file must survive it, and the view must not yet have marked its state as saved.
  InjectAtomicFileError(TAtomicFileStep::Rename, ENOSPC);
  EXPECT_THROW(view.SaveToFile(old), EOrvError);
  // The injected error is switched off again so that it can't reach later saves in the same
  // process.
  InjectAtomicFileError(TAtomicFileStep::None, 0);
  EXPECT_TRUE(view.Modified());
  EXPECT_EQ(ReadFile(old), "old");
  view.Undo();
  EXPECT_FALSE(view.Modified()); // the saved state is still the one before the edit
}

TEST_F(MapView, EditsOnAMissingActiveLayerBringItBack) {
  view.NewMap(1);
  // Layer 1 is made active while the map has only layer 0. The first pen cell has to create the
  // layer, and its other cells must come out as EmptyCell, not as {0, 0}, which is a chip.
  view.SetLayer(1);
  view.BeginPen(3, 3, kB0);
  view.EndPen();
  ASSERT_EQ(view.Map().Count(), 2);
  EXPECT_EQ(view.Map().Layers(1)->Cells(3, 3), kB0);
  EXPECT_EQ(view.Map().Layers(1)->Cells(4, 3), EmptyCell);
  EXPECT_TRUE(MatchesFullRender(view));
}

TEST_F(MapView, ChipsWithoutAPictureOrUnreadablePaintWhite) {
  view.NewMap(1);
  view.PaintRect(0, 0, 1, 1, kNoPicture);
  view.PaintRect(1, 0, 2, 1, kBroken);
  // A chip without a usable picture is still a valid cell value: both edits are recorded and the
  // cell keeps what was painted.
  EXPECT_EQ(view.Count(), 2);
  EXPECT_EQ(view.Map().Layers(0)->Cells(1, 0), kBroken);
  EXPECT_EQ(view.WholePicture().Pixel(10, 10) & 0xFFFFFF, 0xFFFFFFu);
  // x = 42 is 32 + 10, so this looks into the second cell, the one with the unreadable chip; the
  // line before looks into the first.
  EXPECT_EQ(view.WholePicture().Pixel(42, 10) & 0xFFFFFF, 0xFFFFFFu);
  view.Undo();
  EXPECT_TRUE(MatchesFullRender(view));
}

TEST_F(MapView, APencilledChipSmallerThanACellLeavesWhiteAroundIt) {
  // The chip covers only 20 by 12 of the cell's 32 by 32 pixels, which leaves a strip on the right
  // and one at the bottom.
  QImage small(20, 12, QImage::Format_RGB32);
  small.fill(QColor(10, 20, 30));
  ASSERT_TRUE(small.save(
      QString::fromStdString((chips.Dir() / "Bitmap" / "Map" / "b0004.bmp").string()), "BMP"));
  view.NewMap(1);
  view.SetMapShower(dlmHide);
  view.PaintRect(0, 0, 20, 15, kA1);
  (void)view.WholePicture(); // the tiles are held: the pencil draws into them
  view.BeginPen(2, 2, TPoint{1, 4});
  view.EndPen();
  const TABitmap shown = view.WholePicture();
  // Cell (2, 2) starts at pixel 64. Offset (5, 5) is inside the small picture, whose colour 10,
  // 20, 30 is 0A, 14, 1E in hex.
  EXPECT_EQ(shown.Pixel(64 + 5, 64 + 5), 0x000A141Eu);
  // Offset (25, 20) is beyond both the width of 20 and the height of 12. The kA1 drawn there
  // earlier must have been wiped, not just partly covered.
  EXPECT_EQ(shown.Pixel(64 + 25, 64 + 20), clWhite) << "no trace of the chip underneath";
  EXPECT_TRUE(MatchesFullRender(view));
}

TEST_F(MapView, TilesAreDrawnWhenReadAndStayWithinTheirBound) {
  TSRCMapData map;
  map.AddLayer();
  map.AddLayer()->Fill(EmptyCell);
  map.SetSize(200, 120);
  map.Layers(0)->Fill(kA2);
  QTemporaryDir dir;
  const auto file = TempFile(dir, "big.map");
  map.SaveToFile(file);
  view.LoadFromFile(file);
  EXPECT_EQ(view.HeldTileBytes(), 0) << "opening draws nothing";
  // The size of one tile in bytes: kTileCells * 32 pixels on each side, with 4 bytes to a pixel.
  const int64_t tile =
      int64_t(TSRCMapUndoList::kTileCells * 32) * TSRCMapUndoList::kTileCells * 32 * 4;
  view.SetTileCacheBytes(4 * tile);
  TABitmap band(200 * 32, 40);
  // Reads the 3840 pixel rows as a screen would when scrolling, in 96 bands. A height of 40 is no
  // multiple of 32, so bands start and end inside cells.
  for (int32_t y = 0; y < 120 * 32; y += 40) {
    view.ReadPicture(0, y, band);
    EXPECT_LE(view.HeldTileBytes(), 4 * tile);
  }
  // Edits the last cell of the map after the bands have pushed tiles out. Reading that one cell
  // back must show the new chip, whether or not its tile was held.
  view.BeginPen(199, 119, kA0);
  view.EndPen();
  TABitmap corner(32, 32);
  view.ReadPicture(199 * 32, 119 * 32, corner);
  TABitmap fresh(32, 32);
  ComposeMapCells(view.Map(), {199, 119, 200, 120}, view.MapShower(), view.Layer(), view.Chips(),
                  fresh, 0, 0);
  EXPECT_TRUE(corner == fresh);
}

// The unit layer's markers are drawn by the overlay as tiles are composed: a tile with markers
// is dropped under the bound like any tile and shows its markers again when read again, and a
// cell composed again after an edit keeps its marker.
TEST_F(MapView, TilesWithAnOverlayStayWithinTheBoundAndKeepTheirDrawing) {
  TSRCMapData map;
  map.AddLayer()->Fill(kA2);
  map.SetSize(200, 120);
  map.Layers(0)->Fill(kA2);
  QTemporaryDir dir;
  const auto file = TempFile(dir, "marked.map");
  map.SaveToFile(file);
  view.LoadFromFile(file);
  const int64_t tile =
      int64_t(TSRCMapUndoList::kTileCells * 32) * TSRCMapUndoList::kTileCells * 32 * 4;
  view.SetTileCacheBytes(4 * tile);
  // A black dot on every cell whose coordinates are both even.
  const auto marked = [](int32_t x, int32_t y) { return x % 2 == 0 && y % 2 == 0; };
  // The overlay has two halves: the first draws the markers of a range of cells into a bitmap, the
  // second lists the marked cells of a range. Both rest on the same predicate, so they can't
  // disagree.
  view.SetOverlay(
      [&](TABitmap &pixels, TPoint origin, const TCellRect &cells) {
        for (int32_t y = cells.Top; y < cells.Bottom; ++y)
          for (int32_t x = cells.Left; x < cells.Right; ++x)
            if (marked(x, y))
              pixels.SetPixel((x - origin.X) * 32 + 5, (y - origin.Y) * 32 + 5, 0);
      },
      [&](const TCellRect &cells) {
        std::vector<TPoint> in;
        for (int32_t y = cells.Top; y < cells.Bottom; ++y)
          for (int32_t x = cells.Left; x < cells.Right; ++x)
            if (marked(x, y))
              in.push_back({x, y});
        return in;
      });
  // Reads a single cell through the view and looks at offset (5, 5), the spot where the overlay
  // puts its dot.
  const auto shows = [&](int32_t x, int32_t y) {
    TABitmap cell(32, 32);
    view.ReadPicture(x * 32, y * 32, cell);
    return (cell.Pixel(5, 5) & 0xFFFFFF) == 0;
  };
  TABitmap band(200 * 32, 40);
  for (int32_t y = 0; y < 120 * 32; y += 40) {
    view.ReadPicture(0, y, band);
    EXPECT_LE(view.HeldTileBytes(), 4 * tile);
  }
  // (0, 0) and (198, 118) have two even coordinates and carry a dot; (1, 0) and (63, 64) have an
  // odd one and don't.
  for (const TPoint p : {TPoint{0, 0}, TPoint{1, 0}, TPoint{198, 118}, TPoint{63, 64}})
    EXPECT_EQ(shows(p.X, p.Y), marked(p.X, p.Y)) << p.X << "," << p.Y;
  view.BeginPen(2, 2, kA0);
  view.EndPen();
  EXPECT_TRUE(shows(2, 2)) << "the edited cell keeps its marker";
  view.SetOverlay(nullptr);
  EXPECT_FALSE(shows(2, 2)) << "an empty overlay draws nothing";
}

TEST_F(MapView, APenLineJoinsTheCellsBetweenExceptThoseHoldingTheChip) {
  view.NewMap(1);
  // Placed directly, before the stroke, so that the line finds one cell on its way that already
  // holds the chip.
  view.Map().Layers(0)->SetCells(3, 1, kA1);
  view.BeginPen(0, 0, kA1);
  EXPECT_TRUE(view.ContinuePenLine(TPoint{0, 0}, TPoint{6, 2}));
  EXPECT_FALSE(view.ContinuePenIfNew(6, 2)) << "already holds the chip";
  view.EndPen();
  const auto *pen = dynamic_cast<const TSRCPenUndo *>(view.Records(0));
  ASSERT_NE(pen, nullptr);
  // One cell per column from (0, 0) to (6, 2), (3, 1) left out: it held the chip.
  const std::vector<TPoint> expected = {{0, 0}, {1, 0}, {2, 1}, {4, 1}, {5, 2}, {6, 2}};
  EXPECT_EQ(pen->Positions(), expected);
  EXPECT_FALSE(view.ContinuePenLine(TPoint{6, 2}, TPoint{9, 2})) << "no stroke is open";
  EXPECT_EQ(view.FindActiveLayer(), view.Map().Layers(0));
  view.SetLayer(1);
  // The map has no layer 1, and merely looking for the active layer must not create it, unlike an
  // edit.
  EXPECT_EQ(view.FindActiveLayer(), nullptr);
}

TEST_F(MapView, ListenersLearnTheRecomposedCells) {
  std::vector<TCellRect> rects;
  view.SetOnChangeRect([&](TPersistent *, const TCellRect &r) { rects.push_back(r); });
  view.BeginPen(4, 5, kA1);
  view.ContinuePen(5, 5);
  view.EndPen();
  view.PaintRect(2, 3, 6, 8, kA2);
  view.Undo();
  EXPECT_EQ(sizeChanges, 0);
  view.ChangeSize(10, 10, kA0);
  EXPECT_EQ(sizeChanges, 1);
  view.Undo();
  EXPECT_EQ(sizeChanges, 2);
  // Right and bottom are exclusive, so the pen at (4, 5) reports {4, 5, 5, 6}. An undone rectangle
  // reports the same cells as its edit, while a resize and its undo report the whole map at its
  // new size.
  const std::vector<TCellRect> expected = {{4, 5, 5, 6}, {5, 5, 6, 6},   {2, 3, 6, 8},
                                           {2, 3, 6, 8}, {0, 0, 10, 10}, {0, 0, 20, 15}};
  EXPECT_EQ(rects, expected);
  // Pen, pen, end, rect, undo, resize, undo: EndPen changes no pixels but still notifies.
  EXPECT_EQ(changes, 7);
}

// --- Records ---

class Records : public ::testing::Test {
protected:
  // A 20 by 15 map with a ground of {0, 0} and an empty upper layer. There is no view here, so
  // each test calls Redo and Undo on its records itself, and in the right order.
  void SetUp() override {
    map.AddLayer();
    map.SetSize(20, 15);
    map.AddLayer()->Fill(EmptyCell);
  }
  TSRCMapLayer &Ground() { return *map.Layers(0); }
  TSRCMapData map;
};

TEST_F(Records, PenStrokeRecordsEveryCellAndUndoesThem) {
  TSRCPenUndo pen(map, 0, 0, 0, kA1);
  // With the cell given to the constructor this makes 25: the full first row of 20 and five cells
  // of the next, ending at (4, 1).
  for (int i = 1; i < 25; ++i)
    pen.Continue(map, i % 20, i / 20);
  pen.End();
  EXPECT_EQ(pen.Used(), 25);
  EXPECT_EQ(pen.Positions().size(), 25u);
  EXPECT_EQ(pen.OldCells().size(), 25u);
  pen.Undo(map);
  for (const TPoint c : Cells(Ground()))
    EXPECT_EQ(c, (TPoint{0, 0}));
  pen.Redo(map);
  EXPECT_EQ(Ground().Cells(4, 1), kA1);

  Ground().SetCells(7, 7, kA2);
  TSRCPenUndo same(map, 0, 7, 7,
                   kA2); // starts on a cell that already holds the chip
  same.End();
  // The starting cell is recorded even when nothing changes in it, so undo writes back the same
  // chip.
  EXPECT_EQ(same.Used(), 1);
  same.Undo(map);
  EXPECT_EQ(Ground().Cells(7, 7), kA2);
}

TEST_F(Records, RectWithEmptyCellClearsTheUpperLayerAndUndoRestores) {
  map.Layers(1)->Fill(kB0);
  // The arguments after the layer are left, top, right and bottom, the last two exclusive: cells
  // (2, 3) to (4, 3). That is why (5, 3) keeps its chip.
  TSRCRectUndo rect(map, 1, 2, 3, 5, 4, EmptyCell);
  rect.Redo(map);
  EXPECT_EQ(map.Layers(1)->Cells(4, 3), EmptyCell);
  EXPECT_EQ(map.Layers(1)->Cells(5, 3), kB0);
  rect.Undo(map);
  EXPECT_EQ(map.Layers(1)->Cells(4, 3), kB0);
}

TEST_F(Records, FillStaysInsideItsFourConnectedArea) {
  // A U of chip a1 in a field of a0, and a diagonal a1 cell touching one arm.
  map.SetSize(5, 5);
  // Read as rows[y][x]. The U has 2 + 2 + 3 = 7 cells; the single 1 in the fourth row touches it
  // only at a corner.
  const char *rows[] = {"1.1..", "1.1..", "111..", "...1.", "....."};
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x)
      Ground().SetCells(x, y, rows[y][x] == '1' ? kA1 : kA0);
  // The constructor only searches for the area; the cells are painted by Redo.
  TSRCFillUndo fill(map, 0, 0, 0, kA2);
  fill.Redo(map);
  EXPECT_EQ(fill.Positions().size(), 7u);
  EXPECT_EQ(Ground().Cells(2, 0), kA2); // the other arm, through the bottom
  EXPECT_EQ(Ground().Cells(3, 3), kA1); // only diagonally adjacent
  fill.Undo(map);
  EXPECT_EQ(Ground().Cells(2, 0), kA1);
}

// The order of the recursive search the fill must keep.
void RecursiveFill(TSRCMapLayer &layer, int32_t x, int32_t y, TPoint old, TPoint chip,
                   std::vector<TPoint> &out) {
  out.push_back({x, y});
  // Painting before going on is what marks a cell as visited. It needs chip to differ from old, or
  // the search would keep returning to the same cells.
  layer.SetCells(x, y, chip);
  // Left, right, up, down. The order of the recorded positions depends on this sequence, so the
  // fill has to try its neighbours in the same one.
  const int32_t dx[] = {-1, 1, 0, 0}, dy[] = {0, 0, -1, 1};
  for (int i = 0; i < 4; ++i) {
    const int32_t nx = x + dx[i], ny = y + dy[i];
    if (nx >= 0 && ny >= 0 && nx < layer.Width() && ny < layer.Height() &&
        layer.Cells(nx, ny) == old)
      RecursiveFill(layer, nx, ny, old, chip, out);
  }
}

TEST_F(Records, FillVisitsCellsInDepthFirstOrder) {
  // A fixed seed gives the same twenty maps on every run.
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    // About one cell in four becomes kA1, which breaks the ground into winding areas where a
    // different search order would show.
    for (int x = 0; x < 20; ++x)
      for (int y = 0; y < 15; ++y)
        Ground().SetCells(x, y, rng() % 4 ? kA0 : kA1);
    // The reference search paints as it goes, so it works on a copy and leaves the ground as the
    // fill must find it.
    TSRCMapLayer copy;
    copy.Assign(Ground());
    std::vector<TPoint> expected;
    RecursiveFill(copy, 10, 7, Ground().Cells(10, 7), kA2, expected);
    TSRCFillUndo fill(map, 0, 10, 7, kA2);
    EXPECT_EQ(fill.Positions(), expected);
  }
}

TEST_F(Records, FillOverTheLargestMapDoesNotExhaustTheStack) {
  // 999 * 999 is 998001 cells in one area. A search that called itself for each neighbour could
  // nest about that deep.
  map.SetSize(999, 999);
  Ground().Fill(kA0);
  TSRCFillUndo fill(map, 0, 500, 500, kA1);
  EXPECT_EQ(fill.Positions().size(), 999u * 999u);
  EXPECT_EQ(Ground().Cells(0, 998), kA0) << "the search paints nothing";
  fill.Redo(map);
  EXPECT_EQ(Ground().Cells(0, 998), kA1);
}

struct ResizeCase {
  // The new size, applied to a 20 by 15 map, and the class name of the record that the resize is
  // expected to create.
  int32_t w, h;
  const char *record;
};
// Grown on both sides, shrunk in width only, shrunk in height only, and shrunk on both. The two
// mixed cases share one record class.
const ResizeCase kResizes[] = {
    {22, 16, "TSRCBiggerSetSizeUndo"},
    {18, 17, "TSRCOneSmallSetSizeUndo"},
    {22, 13, "TSRCOneSmallSetSizeUndo"},
    {18, 13, "TSRCSmallerSetSizeUndo"},
};

TEST_F(MapView, ResizeRecordsFillNewCellsAndUndoRestoresEveryCell) {
  for (const auto &c : kResizes) {
    SCOPED_TRACE(c.record);
    view.NewMap(2);
    for (int x = 0; x < 20; ++x)
      for (int y = 0; y < 15; ++y) {
        // Neighbouring cells differ in both layers, so a cell restored to the wrong place shows
        // up. In the upper layer, for example, (2, 3) gives 6 % 3 = 0 and holds kB1, while (1, 1)
        // is empty.
        view.Map().Layers(0)->SetCells(x, y, TPoint{0, (x + y) % 6});
        view.Map().Layers(1)->SetCells(x, y, (x * y) % 3 ? EmptyCell : kB1);
      }
    // The cells were written past the view, which can't know that its pictures are out of date
    // until it is told to rebuild them.
    view.RebuildPictures();
    const auto before = AllCells(view.Map());
    view.ChangeSize(c.w, c.h, kA1);
    ASSERT_EQ(view.Count(), 1);
    EXPECT_STREQ(view.Records(0)->ClassName(), c.record);
    EXPECT_EQ(view.Map().Width(), c.w);
    EXPECT_EQ(view.WholePicture().Width(), c.w * 32);
    // Only cells outside the old 20 by 15 area are new. The ground gets the given chip there,
    // while the upper layer gets EmptyCell so that it doesn't cover the ground.
    for (int x = 0; x < c.w; ++x)
      for (int y = 0; y < c.h; ++y)
        if (x >= 20 || y >= 15) {
          EXPECT_EQ(view.Map().Layers(0)->Cells(x, y), kA1);
          EXPECT_EQ(view.Map().Layers(1)->Cells(x, y), EmptyCell);
        }
    EXPECT_TRUE(MatchesFullRender(view));
    view.Undo();
    EXPECT_EQ(AllCells(view.Map()), before);
    EXPECT_TRUE(MatchesFullRender(view));
    view.Redo();
    EXPECT_TRUE(MatchesFullRender(view));
  }
}

TEST_F(MapView, ResizeRecordsSurviveALayerAddedAfterThem) {
  for (const auto &c : kResizes) {
    SCOPED_TRACE(c.record);
    view.NewMap(1);
    view.PaintRect(0, 0, 20, 15, kA2);
    view.ChangeSize(c.w, c.h, kA1);
    // The resize record was made when the map had one layer and holds no cells for this one. Undo
    // and redo must still resize it and fill what is new with EmptyCell.
    view.AddEmptyLayer(); // switching to the upper layer, outside the history
    view.Undo();
    ASSERT_EQ(view.Map().Count(), 2);
    for (const TPoint cell : Cells(*view.Map().Layers(1)))
      EXPECT_EQ(cell, EmptyCell);
    for (const TPoint cell : Cells(*view.Map().Layers(0)))
      EXPECT_EQ(cell, kA2);
    EXPECT_TRUE(MatchesFullRender(view));
    view.Redo();
    for (const TPoint cell : Cells(*view.Map().Layers(1)))
      EXPECT_EQ(cell, EmptyCell);
    EXPECT_TRUE(MatchesFullRender(view));
  }
}

// A block's empty cells leave the ground as it is (the ground is never empty) but clear the
// upper layer, as the block says; undo brings back every cell.
TEST_F(Records, EmptyCellsOfAPastedBlockLeaveTheGroundAsItIs) {
  map.SetSize(4, 2);
  map.Layers(0)->Fill(TPoint{3, 3});
  map.Layers(1)->Fill(TPoint{5, 5});
  TSRCMapLayer block;
  block.SetSize(2, 1);
  block.SetCells(0, 0, EmptyCell);
  block.SetCells(1, 0, TPoint{1, 7});
  for (const int32_t layer : {0, 1}) {
    SCOPED_TRACE(layer);
    const TPoint before = map.Layers(layer)->Cells(1, 0);
    // The block is 2 by 1 and lands on (1, 0) and (2, 0). Both held the same chip before, so one
    // saved value serves for both checks after the undo.
    TSRCAreaRectUndo paste(map, layer, 1, 0, block);
    paste.Redo(map);
    EXPECT_EQ(map.Layers(layer)->Cells(1, 0), layer == 0 ? before : EmptyCell);
    EXPECT_EQ(map.Layers(layer)->Cells(2, 0), (TPoint{1, 7}));
    paste.Undo(map);
    EXPECT_EQ(map.Layers(layer)->Cells(1, 0), before);
    EXPECT_EQ(map.Layers(layer)->Cells(2, 0), before);
  }
}

TEST_F(Records, PasteIsClippedToTheMap) {
  map.SetSize(10, 10);
  TSRCMapLayer block;
  block.SetSize(3, 3);
  // Each block cell holds its own coordinates, so the value found in the map tells which part of
  // the block landed there.
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y)
      block.SetCells(x, y, TPoint{x, y});
  // At (-1, -1) the first row and column fall off the map. Map cell (0, 0) gets block cell (1, 1),
  // and (2, 2) is already past the block's end.
  TSRCAreaRectUndo paste(map, 0, -1, -1, block);
  paste.Redo(map);
  EXPECT_EQ(Ground().Cells(0, 0), (TPoint{1, 1}));
  EXPECT_EQ(Ground().Cells(1, 0), (TPoint{2, 1}));
  EXPECT_EQ(Ground().Cells(0, 1), (TPoint{1, 2}));
  EXPECT_EQ(Ground().Cells(1, 1), (TPoint{2, 2}));
  EXPECT_EQ(Ground().Cells(2, 2), (TPoint{0, 0}));
  paste.Undo(map);
  for (const TPoint c : Cells(Ground()))
    EXPECT_EQ(c, (TPoint{0, 0}));

  // Just right of the map; ending exactly at the left edge, as -3 + 3 is 0; and very far below.
  // Each leaves no cell in common with the map, so redo and undo must do nothing.
  for (const TPoint at : {TPoint{10, 0}, TPoint{-3, 4}, TPoint{2, 2000000000}}) {
    TSRCAreaRectUndo outside(map, 0, at.X, at.Y, block);
    outside.Redo(map);
    outside.Undo(map);
    EXPECT_TRUE(outside.Bounds().IsEmpty());
  }
  for (const TPoint c : Cells(Ground()))
    EXPECT_EQ(c, (TPoint{0, 0}));
}

// --- Incremental pictures against a full render ---

class RandomEdits {
public:
  RandomEdits(TSRCMapUndoList &view, uint32_t seed) : FView(view), FRng(seed) {}

  // Both ends are included, so callers subtract 1 when they pick an index from a count.
  int32_t Int(int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(FRng);
  }
  TPoint Chip() {
    // Mostly a few chips, so that fills find areas; now and then empty or
    // pictureless ones.
    const int r = Int(0, 19);
    if (r == 0)
      return EmptyCell;
    if (r == 1)
      return kNoPicture;
    if (r == 2)
      return kBroken;
    // Of the twenty values of r, 3 to 11 pick among the first three chips and 12 to 19 among all
    // ten.
    return test::kChipsWithPictures[Int(0, r < 12 ? 2 : 9)];
  }
  TPoint Cell() { return {Int(0, FView.Map().Width() - 1), Int(0, FView.Map().Height() - 1)}; }

  // One random step; false when it may recompose the whole picture without an
  // edit rectangle.
  bool Step(std::string &what) {
    switch (Int(0, 12)) {
    case 0:
    case 1: {
      what = "pen";
      const TPoint chip = Chip();
      TPoint p = Cell();
      FView.BeginPen(p.X, p.Y, chip);
      // Up to twelve moves, each at most one cell along either axis and held inside the map. Cells
      // that already hold the chip are skipped, as the stroke is only to be continued onto new
      // ones.
      for (int i = Int(0, 12); i > 0; --i) {
        p.X = std::clamp(p.X + Int(-1, 1), 0, FView.Map().Width() - 1);
        p.Y = std::clamp(p.Y + Int(-1, 1), 0, FView.Map().Height() - 1);
        if (!(FView.ActiveLayer().Cells(p.X, p.Y) == chip))
          FView.ContinuePen(p.X, p.Y);
      }
      FView.EndPen();
      return true;
    }
    case 2:
    case 3: {
      what = "rect";
      const TPoint a = Cell(), b = Cell();
      // The corners come in any order and are sorted; the + 1 turns the larger one into an
      // exclusive edge, so two equal corners still paint one cell.
      FView.PaintRect(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X) + 1,
                      std::max(a.Y, b.Y) + 1, Chip());
      return true;
    }
    case 4: {
      what = "fill";
      const TPoint p = Cell();
      FView.FloodFill(p.X, p.Y, Chip());
      return true;
    }
    case 5: {
      what = "resize";
      FView.ChangeSize(Int(1, 26), Int(1, 20), Chip());
      return true;
    }
    case 6: {
      what = "paste";
      TSRCMapLayer block;
      block.SetSize(Int(1, 6), Int(1, 6));
      for (int x = 0; x < block.Width(); ++x)
        for (int y = 0; y < block.Height(); ++y)
          block.SetCells(x, y, Chip());
      // A block is at most 6 cells on a side, so this range covers blocks wholly outside before
      // the first cell, blocks cut at either edge, and blocks wholly past the end.
      const int32_t left = Int(-6, FView.Map().Width() + 1);
      const int32_t top = Int(-6, FView.Map().Height() + 1);
      FView.PasteBlock(left, top, left + block.Width(), top + block.Height(), block);
      return true;
    }
    case 7:
    case 8:
      what = "undo";
      FView.Undo();
      return true;
    case 9:
    case 10:
      what = "redo";
      FView.Redo();
      return true;
    case 11: {
      what = "layer";
      const int32_t layer = Int(0, 2);
      // Layers are added up to the chosen one before it is made active. This happens outside the
      // history, so later undo steps meet records made with fewer layers.
      while (FView.Map().Count() <= layer)
        FView.AddEmptyLayer();
      FView.SetLayer(layer);
      return false;
    }
    default: {
      what = "mode";
      const TDeActiveLayerMode modes[] = {dlmHide, dlmDark, dlmShow};
      FView.SetMapShower(modes[Int(0, 2)]);
      if (Int(0, 3) == 0)
        FView.SetMaximum(Int(0, 6));
      return false;
    }
    }
  }

private:
  TSRCMapUndoList &FView;
  std::mt19937 FRng;
};

// Every pixel that an edit changed lies in the rectangle the listeners were
// told of.
::testing::AssertionResult ChangesInsideRect(const TABitmap &before, const TABitmap &after,
                                             const TCellRect &cells) {
  if (before.Width() != after.Width() || before.Height() != after.Height())
    return ::testing::AssertionSuccess(); // a size change recomposes everything
  // The reported cells are scaled by 32 to pixels with exclusive right and bottom edges: cells {4,
  // 5, 5, 6} allow x from 128 to 159 and y from 160 to 191.
  for (int32_t y = 0; y < after.Height(); ++y)
    for (int32_t x = 0; x < after.Width(); ++x)
      if (before.Pixel(x, y) != after.Pixel(x, y) &&
          !(x >= cells.Left * 32 && x < cells.Right * 32 && y >= cells.Top * 32 &&
            y < cells.Bottom * 32))
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") changed outside the reported cells";
  return ::testing::AssertionSuccess();
}

TEST_F(MapView, RandomEditsKeepPicturesEqualToAFullRender) {
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    // Odd seeds start with a single layer, even ones with two.
    view.NewMap(seed % 2 ? 1 : 2);
    view.SetLayer(0);
    view.SetMaximum(0);
    // Every third run holds one tile at a time, so that tiles are dropped and drawn again.
    view.SetTileCacheBytes(seed % 3 == 0 ? 1 : int64_t(128) << 20);
    TCellRect reported;
    // A step can report several rectangles, one for each pen cell for instance, so they are joined
    // into one that covers them all.
    view.SetOnChangeRect([&](TPersistent *, const TCellRect &r) { reported.Include(r); });
    RandomEdits edits(view, seed);
    for (int step = 0; step < 80; ++step) {
      std::string what;
      // Taken before the step and, since TABitmap is held by value, not altered by it. The
      // reported area is emptied afterwards so that it covers this step alone.
      const TABitmap before = view.WholePicture();
      reported = {};
      const bool rectOnly = edits.Step(what);
      // A failure names the seed, the step and the kind of edit, which is enough to find the same
      // sequence again.
      SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step) + " " + what);
      if (rectOnly) {
        ASSERT_TRUE(ChangesInsideRect(before, view.WholePicture(), reported));
      }
      // Checked after each step and fatal, so the test stops at the first edit that went wrong
      // instead of at later ones that only inherit its error.
      ASSERT_TRUE(MatchesFullRender(view));
    }
  }
}

} // namespace
} // namespace orv
