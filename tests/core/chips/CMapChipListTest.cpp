/*
 * Checks how chip numbers are collected and ordered: by adding them to a list, by parsing
 * SelectConfig.txt and by scanning a folder's file names. The TSRCLandData tests then run these
 * steps together through LoadChips, which fills Numeric from the installation, Local from the
 * scenario and Custom from SelectConfig.txt. The folders are built with TChipTree, and repeated
 * LoadChips calls on one object show what a rescan keeps.
 */
#include "core/chips/CMapChipList.h"

#include "ChipTree.h"

#include <gtest/gtest.h>

#include <vector>

namespace orv::CMapChipList {
namespace {

using test::TChipTree;

std::vector<int16_t> Numbers(const TSRCMapChipList &list) { return list.Numbers(); }

// Negatives are ordered by magnitude, so -5, -1, -3, -1 becomes -1, -3, -5; zero and the positives
// follow in ascending order.
TEST(ChipNumberList, KeepsNegativesFirstThenAscendingWithoutDuplicates) {
  struct Case {
    std::vector<int16_t> add;
    std::vector<int16_t> expect;
  };
  const Case cases[] = {
      {{5, -2, 0, -1, 3, 5, -2}, {-1, -2, 0, 3, 5}},
      {{3, 1, 2, 1, 3}, {1, 2, 3}},
      {{-5, -1, -3, -1}, {-1, -3, -5}},
      {{-1, 4, -7, 0, 2}, {-1, -7, 0, 2, 4}},
      {{10000, 0}, {0, 10000}},
  };
  for (const auto &c : cases) {
    TSRCMapChipList list;
    for (int16_t n : c.add) {
      list.Add(n);
    }
    EXPECT_EQ(Numbers(list), c.expect);
  }
}

TEST(ChipNumberList, ItemsOutsideAndTwoStripCells) {
  TSRCMapChipList list;
  // With 0 to 59 added in order, a number equals its position, so the results below read as
  // positions.
  for (int16_t n = 0; n < 60; ++n) {
    list.Add(n);
  }
  // Cell 51 (second block, right strip) would show position 72, past the last chip.
  EXPECT_EQ(list.Items(-1), 10000);
  EXPECT_EQ(list.Items(list.Count()), 10000);
  // A row has six cells, three from the left strip and three from the right, and a strip is eight
  // rows (24 chips) high. Cell 3 thus shows position 24, cell 6 position 3, and cell 54, in the
  // second row of the second block, 48 + 3 = 51.
  const std::pair<int32_t, int16_t> cells[] = {{0, 0},   {1, 1},   {2, 2},      {3, 24},
                                               {4, 25},  {5, 26},  {6, 3},      {47, 47},
                                               {48, 48}, {54, 51}, {51, 10000}, {-1, 10000}};
  for (const auto &[cell, number] : cells) {
    EXPECT_EQ(list.ItemAtCell(cell), number) << cell;
  }
}

TEST(SelectConfig, ReadsEveryIntegerOfEveryLineThatIsNoComment) {
  TChipTree tree;
  const auto file = tree.File("SelectConfig.txt", "# 1, 2\r\n 1, 2 ,a,,3\r\n10000,4\r\n#5\r\n");
  TSRCMapChipLocalList custom;
  // The 99 must be gone afterwards: reading replaces the list. The file's order is kept, so 10000
  // stays ahead of 4.
  custom.Add(99);
  ReadSelectConfig(file, custom);
  EXPECT_EQ(custom.Numbers(), (std::vector<int16_t>{1, 2, 3, 10000, 4}));
}

TEST(ChipFolderScan, TakesTheNumberAfterTheStemIgnoringLetterCase) {
  TChipTree tree;
  for (const char *name :
       {"road0012.bmp", "road12.bmp", "road-0003.bmp", "ROAD0001.BMP", "Road1.Bmp", "road.bmp",
        "roadx.bmp", "other5.bmp", "road7.png", "road70000.bmp"}) {
    tree.File(std::string("f/") + name, "x");
  }
  TSRCMapChipList list;
  ScanChipFolder(tree.Path("f"), "road", list);
  // 70000 does not fit 16 bits and keeps its low 16 bits (4464).
  EXPECT_EQ(Numbers(list), (std::vector<int16_t>{-3, 1, 12, 4464}));
}

TEST(TSRCLandData, LoadChipsScansInstallationScenarioAndArrangement) {
  TChipTree tree;
  tree.Chip("SRC/Bitmap/Map/road/road0001.bmp", 0xff0000);
  tree.Chip("SRC/Bitmap/Map/road/road0002.bmp", 0xff0000);
  tree.Chip("SRC/Bitmap/Map/road0002.bmp", 0xff0000); // also flat: listed once
  tree.Chip("SRC/Bitmap/Map/road-1.bmp", 0xff0000);
  tree.File("SRC/Bitmap/Map/road/SelectConfig.txt", "2,10000,1\r\n");
  tree.Chip("Game/Bitmap/Map/road/road0010.bmp", 0x00ff00);
  tree.Chip("Game/Bitmap/Map/road0011.bmp", 0x00ff00); // not scanned: the own folder exists

  TSRCLandData genre;
  genre.SetFileName("road");
  genre.LoadChips(tree.Path("SRC"), tree.Path("Game"));
  ASSERT_TRUE(genre.HasLists());
  EXPECT_EQ(genre.Numeric()->Numbers(), (std::vector<int16_t>{-1, 1, 2}));
  EXPECT_EQ(genre.Local()->Numbers(), (std::vector<int16_t>{10}));
  EXPECT_EQ(genre.Custom()->Numbers(), (std::vector<int16_t>{2, 10000, 1}));
  EXPECT_EQ(genre.Position()->Count(), 0);

  // Without the scenario's own folder, its flat chips count.
  std::filesystem::remove_all(tree.Path("Game/Bitmap/Map/road"));
  genre.LoadChips(tree.Path("SRC"), tree.Path("Game"));
  // The 10 is left from the first scan, as its file is deleted by now: a rescan with a scenario
  // folder adds to Local without emptying it.
  EXPECT_EQ(genre.Local()->Numbers(), (std::vector<int16_t>{10, 11}));
  // Without a scenario folder Local is emptied; Numeric is not emptied by a rescan.
  genre.LoadChips(tree.Path("SRC"), {});
  EXPECT_EQ(genre.Local()->Count(), 0);
  EXPECT_EQ(genre.Numeric()->Count(), 3);

  TSRCLandData copy;
  copy.Assign(genre);
  EXPECT_EQ(copy.FileName(), "road");
  EXPECT_EQ(copy.Numeric()->Numbers(), genre.Numeric()->Numbers());
  EXPECT_EQ(copy.Custom()->Numbers(), genre.Custom()->Numbers());
}

TEST(TSRCLandData, EmptyStemOrEscapingStemListsNothing) {
  TChipTree tree;
  tree.Chip("SRC/Bitmap/Map/0001.bmp", 0xff0000);
  tree.Chip("SRC/Bitmap/x0001.bmp", 0xff0000);
  // Both chips above would match if these stems were simply pasted into a path: 0001.bmp for the
  // empty stem, x0001.bmp one level above Map for the other.
  for (const char *stem : {"", "..\\x"}) {
    TSRCLandData genre;
    genre.SetFileName(stem);
    genre.LoadChips(tree.Path("SRC"), tree.Path("SRC"));
    ASSERT_TRUE(genre.HasLists());
    EXPECT_EQ(genre.Numeric()->Count(), 0) << stem;
    EXPECT_EQ(genre.Local()->Count(), 0) << stem;
  }
}

} // namespace
} // namespace orv::CMapChipList
