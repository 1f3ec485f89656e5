/*
 * Checks the map module from folder selection through genre lists and palettes to drawn map cells,
 * partly on the bundled demo and partly on small generated installations. The usual order is
 * installation folder, scenario folder, then FillGenreList, after which palettes are addressed by
 * list row. Palette tests draw a sheet and ask PaletteChipAt about the same cells, so that drawing
 * and picking cannot drift apart unnoticed. Generated chips have one flat colour derived from
 * their position, which lets a single pixel identify a chip.
 */
#include "core/chips/MMap.h"

#include "ChipTree.h"
#include "core/platform/Cp932.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace orv {
namespace {

using test::DemoDir;
using test::TChipTree;

// Drops the top byte, so that a pixel compares equal to a plain 0xRRGGBB colour whatever its alpha
// byte holds.
uint32_t At(const TABitmap &b, int32_t x, int32_t y) { return b.Pixel(x, y) & 0xFFFFFF; }

// The colour of chip k of the synthetic genre.
uint32_t ChipColor(int k) { return 0x010203u * static_cast<uint32_t>(k + 1); }

// An installation with one genre of `count` chips numbered 0..count-1 and a scenario folder.
struct Sheet {
  // Declared before module so that it is destroyed after it: the temporary folder outlives the
  // module pointed at it.
  TChipTree tree;
  TMapModule module;
  std::vector<std::string> genres;

  // The terrain table defines number 7 with the file stem rock, so list row 0 yields chips whose X
  // is 7. Scenario chips are numbered from 500 and continue the colour sequence: with count 46,
  // chip 500 gets ChipColor(46).
  Sheet(int count, int local) {
    tree.Installation("SRC", {u8"7", u8"岩, rock", u8"陸,1,0,0"});
    for (int k = 0; k < count; ++k) {
      tree.Chip("SRC/Bitmap/Map/rock" + std::to_string(k) + ".bmp", ChipColor(k));
    }
    // Makes the Game folder exist even when local is 0 and no scenario chip is written; a folder
    // that does not exist is refused.
    tree.File("Game/Data/readme.txt", "");
    for (int j = 0; j < local; ++j) {
      tree.Chip("Game/Bitmap/Map/rock" + std::to_string(500 + j) + ".bmp", ChipColor(count + j));
    }
    module.SetSRCDir(tree.Path("SRC"));
    module.SetGameDir(tree.Path("Game"));
    module.FillGenreList(genres);
  }
};

TEST(MapModule, AcceptsOnlyInstallationAndScenarioFolders) {
  TChipTree t;
  t.File("NoExe/Data/System/Terrain.txt", "");
  TMapModule m;
  m.SetSRCDir(t.Path("NoExe"));
  EXPECT_TRUE(m.SRCDir().empty());
  m.SetSRCDir({});
  EXPECT_TRUE(m.SRCDir().empty());
  m.SetSRCDir(DemoDir() / "SRC");
  EXPECT_EQ(m.SRCDir(), DemoDir() / "SRC");
  // The same refused folder as before, now with a good one already set: a refusal keeps the
  // earlier choice instead of clearing it.
  m.SetSRCDir(t.Path("NoExe"));
  EXPECT_EQ(m.SRCDir(), DemoDir() / "SRC");

  m.SetGameDir(t.Path("Nowhere"));
  EXPECT_TRUE(m.GameDir().empty());
  m.SetGameDir(DemoDir() / "Scenario");
  EXPECT_EQ(m.GameDir(), DemoDir() / "Scenario");
  EXPECT_EQ(m.GenreCaption(20), Sjis(u8"溶岩"));
  // Forgetting the scenario keeps its terrains until the next reload.
  m.SetGameDir({});
  EXPECT_TRUE(m.GameDir().empty());
  EXPECT_EQ(m.GenreCaption(20), Sjis(u8"溶岩"));
  // Setting the installation again is the reload. With no scenario folder left, terrain 20, which
  // came from the scenario, loses its caption.
  m.SetSRCDir(DemoDir() / "SRC");
  EXPECT_EQ(m.GenreCaption(20), "");
}

TEST(MapModule, GenreListOfTheDemo) {
  TMapModule m;
  m.SetSRCDir(DemoDir() / "SRC");
  m.SetGameDir(DemoDir() / "Scenario");
  // The stale entry shows that FillGenreList replaces the contents rather than appending to them.
  std::vector<std::string> items{"old"};
  m.FillGenreList(items);
  const std::vector<std::string> expect = {
      Sjis(u8"平地"), Sjis(u8"森林"), Sjis(u8"山"),   Sjis(u8"水"),   Sjis(u8"深海"),
      Sjis(u8"街道"), Sjis(u8"城壁"), Sjis(u8"建物"), Sjis(u8"宇宙"), Sjis(u8"溶岩")};
  EXPECT_EQ(items, expect);
  EXPECT_EQ(m.GenreListIndex(20), 9);  // after the hidden lunar and border genres
  EXPECT_EQ(m.GenreListIndex(10), -1); // hidden
  EXPECT_EQ(m.GenreListIndex(42), -1);
  // The reverse lookup: row 9 is genre index 11 because two hidden genres come before it. A
  // negative row such as -3 gives 0, while 10, one past the last row, gives -1.
  EXPECT_EQ(m.GenreOfListIndex(9), 11);
  EXPECT_EQ(m.GenreOfListIndex(-3), 0);
  EXPECT_EQ(m.GenreOfListIndex(10), -1);
  EXPECT_EQ(m.GenreCaption(10), Sjis(u8"境界")); // hidden genres have captions too
}

// Numbers are padded to four digits with the sign in front of the padding, and longer numbers are
// not cut. A terrain number that is not in the table gives an empty name.
TEST(MapModule, ChipFileNames) {
  TMapModule m;
  m.SetSRCDir(DemoDir() / "SRC");
  EXPECT_EQ(m.ChipFileName({3, 5}), "water0005.bmp");
  EXPECT_EQ(m.ChipFileName({3, -12}), "water-0012.bmp");
  EXPECT_EQ(m.ChipFileName({3, 12345}), "water12345.bmp");
  EXPECT_EQ(m.ChipFileName({42, 1}), "");
}

TEST(MapModule, PaletteSizesOfTheThreeLayouts) {
  struct Case {
    int chips;
    TMapListDrawType type;
    int32_t w, h;
  };
  // Cells are 32 pixels, so 96 is three columns and 192 is six. The classic layout needs 8 rows
  // for 22 chips (256). The numeric layout holds 48 chips in two strips of 3 by 8, so the 49th
  // starts a ninth row and the height goes from 256 to 288.
  const Case cases[] = {
      {22, mldtNumeric, 192, 256}, {50, mldtNumeric, 192, 288}, {22, mldtCllasic, 96, 256},
      {1, mldtCllasic, 96, 32},    {48, mldtNumeric, 192, 256}, {49, mldtNumeric, 192, 288},
  };
  for (const auto &c : cases) {
    Sheet s(c.chips, 0);
    TABitmap sheet;
    s.module.DrawPalette(0, c.type, sheet);
    EXPECT_EQ(sheet.Width(), c.w) << c.chips;
    EXPECT_EQ(sheet.Height(), c.h) << c.chips;
  }
  Sheet none(3, 0);
  TABitmap sheet(10, 10);
  // Row 1 does not exist, as the installation has a single genre. The sheet starts at 10 by 10 so
  // that a width of 0 proves it was emptied, not left alone.
  none.module.DrawPalette(1, mldtCllasic, sheet);
  EXPECT_EQ(sheet.Width(), 0);
}

TEST(MapModule, TwoStripPaletteDrawsAndPicksTheSameChips) {
  Sheet s(46, 4); // 46 installation chips, then 4 of the scenario (500..503)
  TABitmap sheet;
  s.module.DrawPalette(0, mldtNumeric, sheet);
  ASSERT_EQ(sheet.Width(), 192);
  // Visits each cell of the sheet, blanks included: 50 chips make it 288 high, so 6 * 288 / 32 is
  // 54 cells.
  for (int32_t cell = 0; cell < 6 * sheet.Height() / 32; ++cell) {
    const TPoint chip = s.module.PaletteChipAt(mldtNumeric, 0, cell);
    const int32_t x = 32 * (cell % 6) + 3;
    const int32_t y = 32 * (cell / 6) + 3;
    EXPECT_EQ(chip.X, 7);
    if (chip.Y == kNoPaletteChip) {
      EXPECT_EQ(At(sheet, x, y), clBtnFace) << cell;
    } else {
      // Turns a chip number back into its colour position: 500 becomes 46 and 503 becomes 49.
      const int k = chip.Y >= 500 ? 46 + chip.Y - 500 : chip.Y;
      EXPECT_EQ(At(sheet, x, y), ChipColor(k)) << cell;
    }
  }
  // Cell 3 is the top of the right strip, which begins after the left strip's 24 chips. Cell 6 is
  // the start of the second row, still in the left strip. Cell 49 lies in the ninth row, where the
  // sequence goes on with the 49th and 50th chips.
  EXPECT_EQ(s.module.PaletteChipAt(mldtNumeric, 0, 3).Y, 24); // the 25th chip
  EXPECT_EQ(s.module.PaletteChipAt(mldtNumeric, 0, 6).Y, 3);  // the 4th
  EXPECT_EQ(s.module.PaletteChipAt(mldtNumeric, 0, 49).Y, 503);
  EXPECT_EQ(s.module.PaletteChipAt(mldtNumeric, 0, 50).Y, kNoPaletteChip);
}

TEST(MapModule, ClassicPaletteDrawsAndPicksInSequence) {
  Sheet s(4, 1);
  TABitmap sheet;
  s.module.DrawPalette(0, mldtCllasic, sheet);
  // Five chips at three to a row take two rows, 64 pixels.
  ASSERT_EQ(sheet.Height(), 64);
  EXPECT_EQ(At(sheet, 32 + 3, 32 + 3), ChipColor(4)); // the scenario chip, 5th
  EXPECT_EQ(At(sheet, 64 + 3, 32 + 3), clBtnFace);
  EXPECT_EQ(s.module.PaletteChipAt(mldtCllasic, 0, 4).Y, 500);
  EXPECT_EQ(s.module.PaletteChipAt(mldtCllasic, 0, 5).Y, kNoPaletteChip);
  EXPECT_EQ(s.module.PaletteChipAt(mldtCllasic, 0, -1).Y, kNoPaletteChip);
}

TEST(MapModule, ArrangementWithScenarioChipsBelowIt) {
  TMapModule m;
  m.SetSRCDir(DemoDir() / "SRC");
  m.SetGameDir(DemoDir() / "Scenario");
  std::vector<std::string> items;
  m.FillGenreList(items);
  // plain: arrangement 0,1,4,10000,2,5 / 3,1 (8 entries, two rows); scenario chips 100, 101.
  TABitmap sheet;
  m.DrawPalette(0, mldtCustom, sheet);
  ASSERT_EQ(sheet.Width(), 192);
  ASSERT_EQ(sheet.Height(), 96);
  // Pairs of cell and expected chip number. The arrangement takes rows 0 and 1, so scenario chips
  // start at cell 12, and cell 18 is already below the three-row sheet. Cell 3 is picked as 10000,
  // not kNoPaletteChip, although it is drawn blank.
  const std::pair<int32_t, int32_t> cells[] = {{0, 0},
                                               {2, 4},
                                               {3, 10000},
                                               {6, 3},
                                               {7, 1},
                                               {8, kNoPaletteChip},
                                               {11, kNoPaletteChip},
                                               {12, 100},
                                               {13, 101},
                                               {14, kNoPaletteChip},
                                               {18, kNoPaletteChip}};
  for (const auto &[cell, number] : cells) {
    const TPoint chip = m.PaletteChipAt(mldtCustom, 0, cell);
    EXPECT_EQ(chip.X, 0);
    EXPECT_EQ(chip.Y, number) << cell;
  }
  // Drawn where they are picked: the scenario chip 100 at row 2, blanks in button face.
  const TABitmap *chip100 = m.Chips().FindChipBitmap(0, 100);
  ASSERT_NE(chip100, nullptr);
  for (int32_t y = 0; y < 32; ++y) {
    for (int32_t x = 0; x < 32; ++x) {
      // An ASSERT stops at the first wrong pixel instead of reporting up to 1024 of them.
      ASSERT_EQ(At(sheet, x, 64 + y), chip100->Pixel(x, y) & 0xFFFFFF);
    }
  }
  EXPECT_EQ(At(sheet, 96 + 5, 5), clBtnFace);      // the 10000 entry
  EXPECT_EQ(At(sheet, 64 + 5, 32 + 5), clBtnFace); // after the arrangement's last entry

  // A genre without arrangement: its scenario chips from row 0.
  const int32_t lava = m.GenreListIndex(20);
  // Reuses the sheet that was 96 high, so the height of 32 below shows that DrawPalette resizes it
  // downwards as well.
  m.DrawPalette(lava, mldtCustom, sheet);
  EXPECT_EQ(sheet.Height(), 32);
  EXPECT_EQ(m.PaletteChipAt(mldtCustom, lava, 2).Y, 2);
  EXPECT_EQ(m.PaletteChipAt(mldtCustom, lava, 3).Y, kNoPaletteChip);
}

// Without an arrangement file the arranged layout still shows the genre: its chips in chip
// order, six to a row, drawn where they are picked.
TEST(MapModule, AGenreWithoutArrangementShowsItsChipsInChipOrder) {
  TMapModule m;
  m.SetSRCDir(DemoDir() / "SRC");
  std::vector<std::string> items;
  m.FillGenreList(items);
  const auto found = std::find(items.begin(), items.end(), Sjis(u8"森林"));
  ASSERT_NE(found, items.end());
  // The position among the items is the list row that DrawPalette and PaletteChipAt expect; it is
  // not the terrain number, which comes back in chip.X.
  const auto forest = int32_t(found - items.begin());
  TABitmap sheet;
  m.DrawPalette(forest, mldtCustom, sheet);
  // forest0000, 0001, 0002 and 0010: one row.
  ASSERT_EQ(sheet.Width(), 192);
  ASSERT_EQ(sheet.Height(), 32);
  const int32_t expected[] = {0, 1, 2, 10, kNoPaletteChip, kNoPaletteChip};
  for (int32_t cell = 0; cell < 6; ++cell) {
    const TPoint chip = m.PaletteChipAt(mldtCustom, forest, cell);
    EXPECT_EQ(chip.Y, expected[cell]) << cell;
    if (expected[cell] == kNoPaletteChip) {
      EXPECT_EQ(At(sheet, 32 * cell + 5, 5), clBtnFace) << cell;
      continue;
    }
    const TABitmap *picture = m.Chips().FindChipBitmap(chip.X, chip.Y);
    ASSERT_NE(picture, nullptr) << cell;
    EXPECT_EQ(At(sheet, 32 * cell + 5, 5), picture->Pixel(5, 5) & 0xFFFFFF) << cell;
  }
}

TEST(MapModule, DrawCellPaintsWhiteThenEveryLayer) {
  TMapModule m;
  m.SetSRCDir(DemoDir() / "SRC");
  std::vector<std::string> items;
  m.FillGenreList(items);
  TSRCMapData map;
  map.AddLayer();
  map.SetSize(3, 1);
  // Added after SetSize and emptied, so that the upper layer covers the ground at cell 0,0 only,
  // where the tree is set below.
  map.AddLayer()->Fill(EmptyCell);
  map.Layers(0)->SetCells(0, 0, {0, 0});  // grass
  map.Layers(1)->SetCells(0, 0, {1, 10}); // a single tree on white
  map.Layers(0)->SetCells(1, 0, {42, 0}); // a genre that does not exist
  map.Layers(0)->SetCells(2, 0, {0, 0});
  TABitmap picture(96, 32);
  // Starting from black proves that the white found at cell 1 was painted by DrawCell and was not
  // there before.
  picture.SetBrushColor(clBlack);
  picture.FillRect(0, 0, 96, 32);
  for (int32_t x = 0; x < 3; ++x) {
    m.DrawCell(map, picture, x, 0);
  }
  const TABitmap *grass = m.Chips().FindChipBitmap(0, 0);
  const TABitmap *tree = m.Chips().FindChipBitmap(1, 10);
  ASSERT_TRUE(grass && tree);
  EXPECT_EQ(At(picture, 16, 14), tree->Pixel(16, 14) & 0xFFFFFF); // the tree's middle
  EXPECT_EQ(At(picture, 0, 31), grass->Pixel(0, 31) & 0xFFFFFF);  // grass around it
  EXPECT_EQ(At(picture, 32 + 7, 7), clWhite);                     // no picture: white
  EXPECT_EQ(At(picture, 64 + 7, 7), grass->Pixel(7, 7) & 0xFFFFFF);
  m.DrawCell(map, picture, 3, 0); // outside: nothing, no crash
}

// The module has no folders set here, so the markers have to be available without an installation.
// The sheet is four 32-pixel pictures side by side, one per camp.
TEST(MapModule, CampMarkersAreFourDistinctPictures) {
  TMapModule m;
  const TABitmap &icons = m.CampIcons();
  ASSERT_EQ(icons.Width(), 128);
  ASSERT_EQ(icons.Height(), 32);
  std::vector<uint32_t> rims;
  for (int camp = 0; camp < 4; ++camp) {
    // Samples the middle of each picture's bottom row; for camp 2 that is x = 80.
    rims.push_back(At(icons, camp * 32 + 16, 31));
    EXPECT_NE(rims.back(), clWhite);
  }
  for (int a = 0; a < 4; ++a) {
    for (int b = a + 1; b < 4; ++b) {
      EXPECT_NE(rims[a], rims[b]);
    }
  }
}

} // namespace
} // namespace orv
