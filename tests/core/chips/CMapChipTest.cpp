/*
 * Checks the chip registry against real folders: the demo tree, or small trees that a test writes
 * for itself. A Registry sets the installation and scenario folders, reads their terrain tables
 * into a list of genres, and collects the load errors. Pictures are then asked for one by one or
 * loaded ahead for a map, and both ways fill the same cache of each genre. FindChipBitmap takes a
 * terrain ID, while GetChipBitmap, Genres and Bitmaps take the genre's place in the list, so the
 * same genre may have two different numbers in one test.
 */
#include "core/chips/CMapChip.h"

#include "ChipTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv::CMapChip {
namespace {

using test::DemoDir;
using test::TChipTree;

// One pixel is enough to tell the test chips apart by colour. The mask drops the top byte, and a
// missing picture gives 0xDEAD, so a null pointer fails the comparison without ending the run.
uint32_t Rgb(const TABitmap *b) { return b ? (b->Pixel(5, 5) & 0xFFFFFF) : 0xDEAD; }

struct Registry {
  TSRCMapChipList chips;
  std::vector<std::pair<std::string, std::string>> errors; // file name, message

  Registry(const std::filesystem::path &src, const std::filesystem::path &game) {
    // The handler keeps a pointer to this Registry, so the object must stay where it was built. It
    // is set before the tables are read, so that errors from then on are collected.
    chips.SetOnLoadError([this](const std::filesystem::path &f, const std::string &m) {
      errors.emplace_back(f.filename().string(), m);
    });
    chips.SetSRCDir(src);
    chips.SetGameDir(game);
    // Reads from the two folders set above, so it has to come after them.
    chips.LoadTerrains();
  }
  std::vector<std::string> Captions() const {
    std::vector<std::string> v;
    for (int32_t i = 0; i < chips.Count(); ++i) {
      v.push_back(chips.Genres(i)->Caption());
    }
    return v;
  }
};

TEST(ChipRegistry, DemoGenresKeepTheirPlacesAcrossTheScenarioTable) {
  Registry r(DemoDir() / "SRC", DemoDir() / "Scenario");
  const std::vector<std::string> expect = {Sjis(u8"平地"), Sjis(u8"森林"), Sjis(u8"山"),
                                           Sjis(u8"水"),   Sjis(u8"深海"), Sjis(u8"街道"),
                                           Sjis(u8"城壁"), Sjis(u8"建物"), Sjis(u8"宇宙"),
                                           Sjis(u8"月面"), Sjis(u8"境界"), Sjis(u8"溶岩")};
  EXPECT_EQ(r.Captions(), expect);
  EXPECT_EQ(r.chips.Genres(5)->ID(), 5);
  // Place and ID part here: the twelfth genre has ID 20, and lookups by ID must use 20.
  EXPECT_EQ(r.chips.Genres(11)->ID(), 20);
  EXPECT_FALSE(r.chips.Genres(10)->Visible()); // "エディタ非表示"
  EXPECT_TRUE(r.chips.Genres(9)->Visible());
  r.chips.LoadChips();
  // Genre 9 was visible after the tables alone; LoadChips hides it once no chip is found for it.
  EXPECT_FALSE(r.chips.Genres(9)->Visible()); // lunar has no chips
  EXPECT_FALSE(r.chips.Genres(10)->Visible());
  // A hidden genre still gives the pictures of map cells.
  EXPECT_NE(r.chips.FindChipBitmap(10, 0), nullptr);
  EXPECT_TRUE(r.errors.empty());
}

TEST(ChipRegistry, FindsChipsUnderEveryNamingForm) {
  Registry r(DemoDir() / "SRC", DemoDir() / "Scenario");
  // Each pair is a terrain ID and a chip number; the remarks name the form in which the file is
  // stored.
  const std::pair<int32_t, int32_t> cells[] = {
      {0, 0},  // own folder, four digits
      {1, 2},  // flat, four digits
      {2, 1},  // short number
      {3, -1}, // own folder, negative four digits
      {3, -2}, // own folder, negative short
      {4, 1},  // other letter case on disk
      {20, 2}, // the scenario's own genre
      {0, 100} // the scenario's flat chip of an installation genre
  };
  for (const auto &[id, n] : cells) {
    const TABitmap *b = r.chips.FindChipBitmap(id, n);
    ASSERT_NE(b, nullptr) << id << "," << n;
    EXPECT_EQ(b->Width(), 32);
    EXPECT_EQ(b->Height(), 32);
    // Compares pointers, not pixels: the second lookup must return the very same picture.
    EXPECT_EQ(r.chips.FindChipBitmap(id, n), b) << "cached";
  }
  // First a number without a file in a known genre, then an ID that no table defines.
  EXPECT_EQ(r.chips.FindChipBitmap(0, 7), nullptr);
  EXPECT_EQ(r.chips.FindChipBitmap(99, 0), nullptr);
}

TEST(ChipRegistry, EmptyNumbersAndScenarioPrecedence) {
  TChipTree t;
  t.Installation("SRC", {u8"1", u8"道, road", u8"陸,1,0,0"});
  t.Chip("SRC/Bitmap/Map/road0005.bmp", 0x112233);
  // Files for 10000 and -10000 do exist, so the null results below come from the numbers
  // themselves, which mark an empty cell half, and not from a missing file.
  t.Chip("SRC/Bitmap/Map/road/road10000.bmp", 0x112233);
  t.Chip("SRC/Bitmap/Map/road/road-10000.bmp", 0x112233);
  t.File("Game/Data/x", "");
  t.Chip("Game/Bitmap/Map/road5.bmp", 0x445566);
  Registry r(t.Path("SRC"), t.Path("Game"));
  // Both road0005.bmp and road5.bmp are chip 5. The scenario's file wins although the installation
  // has the four-digit form.
  EXPECT_EQ(Rgb(r.chips.FindChipBitmap(1, 5)), 0x445566u);
  EXPECT_EQ(r.chips.FindChipBitmap(1, 10000), nullptr);
  EXPECT_EQ(r.chips.FindChipBitmap(10000, 5), nullptr);
  EXPECT_EQ(r.chips.GetChipBitmap(0, -10000), nullptr);
  EXPECT_EQ(r.chips.GetChipBitmap(0, 10000), nullptr);
}

TEST(ChipRegistry, CacheIsKeyedByTheFullChipNumber) {
  TChipTree t;
  t.Installation("SRC", {u8"1", u8"道, road", u8"陸,1,0,0"});
  // 70000 - 65536 = 4464, so a cache key cut to 16 bits would return the same picture for both
  // chips.
  t.Chip("SRC/Bitmap/Map/road4464.bmp", 0x0000ff);
  t.Chip("SRC/Bitmap/Map/road70000.bmp", 0x00ff00);
  Registry r(t.Path("SRC"), {});
  EXPECT_EQ(Rgb(r.chips.FindChipBitmap(1, 4464)), 0x0000ffu);
  EXPECT_EQ(Rgb(r.chips.FindChipBitmap(1, 70000)), 0x00ff00u);
  EXPECT_EQ(r.chips.Bitmaps(0)->Count(), 2);
}

TEST(ChipRegistry, CacheLimitEmptiesTheGenreCache) {
  TChipTree t;
  t.Installation("SRC", {u8"1", u8"道, road", u8"陸,1,0,0"});
  for (int i = 0; i < 4; ++i) {
    t.Chip("SRC/Bitmap/Map/road" + std::to_string(i) + ".bmp", 0x101010u * (i + 1));
  }
  Registry r(t.Path("SRC"), {});
  // The limit is tested before a load and must be exceeded: the third load finds 2 pictures and
  // adds one, the fourth finds 3, empties the cache and leaves just its own.
  r.chips.SetMaxJanreBitmaps(2);
  for (int i = 0; i < 3; ++i) {
    r.chips.GetChipBitmap(0, i);
  }
  EXPECT_EQ(r.chips.Bitmaps(0)->Count(), 3);
  EXPECT_EQ(Rgb(r.chips.GetChipBitmap(0, 3)), 0x404040u);
  EXPECT_EQ(r.chips.Bitmaps(0)->Count(), 1);
  r.chips.ClearBitmaps();
  EXPECT_EQ(r.chips.Bitmaps(0)->Count(), 0);
}

TEST(ChipRegistry, UnreadableChipIsWhiteAndReportedOnce) {
  TChipTree t;
  t.Installation("SRC", {u8"1", u8"道, road", u8"陸,1,0,0"});
  t.File("SRC/Bitmap/Map/road0001.bmp", "");           // empty
  t.File("SRC/Bitmap/Map/road0002.bmp", "BM\x10\x00"); // truncated
  Registry r(t.Path("SRC"), {});
  for (int pass = 0; pass < 2; ++pass) {
    for (int n : {1, 2}) {
      const TABitmap *b = r.chips.FindChipBitmap(1, n);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(Rgb(b), 0xffffffu);
    }
  }
  ASSERT_EQ(r.errors.size(), 2u);
  EXPECT_EQ(r.errors[0].first, "road0001.bmp");
  EXPECT_FALSE(r.errors[0].second.empty());
  r.chips.ClearBitmaps(); // a new map: the file is not reported a second time
  r.chips.FindChipBitmap(1, 1);
  EXPECT_EQ(r.errors.size(), 2u);
}

TEST(ChipRegistry, TerrainTablesThatAreMissingOrUnreadable) {
  // Three blocks parted by empty lines: ID 1, ID 1 again with other names, and one whose ID is not
  // a number.
  TChipTree t;
  t.Installation("SRC", {u8"1", u8"道, road", u8"陸,1,0,0", u8"", u8"1", u8"路, path", u8"陸,1,0,0",
                         u8"", u8"x", u8"bad, bad", u8"陸,1,0,0"});
  Registry r(t.Path("SRC"), t.Path("Nowhere"));
  ASSERT_EQ(r.chips.Count(), 1); // the later block with the same ID overrides; "x" is no ID
  EXPECT_EQ(r.chips.Genres(0)->Caption(), Sjis(u8"路"));
  EXPECT_EQ(r.chips.Genres(0)->FileName(), "path");

  // Without the installation table nothing changes.
  r.chips.SetSRCDir(t.Path("Nowhere"));
  r.chips.LoadTerrains();
  EXPECT_EQ(r.chips.Count(), 1);
  // A folder where the scenario table should be is passed over.
  std::filesystem::create_directories(t.Path("Game/Data/System/Terrain.txt"));
  r.chips.SetSRCDir(t.Path("SRC"));
  r.chips.SetGameDir(t.Path("Game"));
  r.chips.LoadTerrains();
  EXPECT_EQ(r.chips.Count(), 1);
}

TEST(ChipRegistry, StemsThatLeaveTheChipFolderFindNothing) {
  TChipTree t;
  t.Installation("SRC", {u8"1", u8"外, ..\\..\\secret", u8"陸,1,0,0"});
  t.Chip("secret0001.bmp", 0x123456);
  Registry r(t.Path("SRC"), {});
  EXPECT_EQ(r.chips.FindChipBitmap(1, 1), nullptr);
}

TEST(ChipRegistry, ALinkedChipFolderShowsItsChips) {
  TChipTree t;
  t.Installation("SRC",
                 {u8"1", u8"道路, road", u8"陸,1,0,0", u8"", u8"2", u8"草, grass", u8"陸,1,0,0"});
  // Bitmap\Map shared between installations, and one genre folder linked on its own.
  t.Chip("Shared/Map/road/road0001.bmp", 0x123456);
  t.Chip("Shared/Map/road0002.bmp", 0x654321);
  t.Chip("Other/grass/grass0003.bmp", 0x00ff00);
  std::filesystem::create_directories(t.Path("SRC/Bitmap"));
  std::error_code linkError;
  // The error code form does not throw, so a system that refuses links can be told apart and
  // skipped below.
  std::filesystem::create_directory_symlink(t.Path("Shared/Map"), t.Path("SRC/Bitmap/Map"),
                                            linkError);
#ifdef _WIN32
  if (linkError) {
    GTEST_SKIP() << "this Windows makes no links: " << linkError.message();
  }
#endif
  ASSERT_FALSE(linkError) << linkError.message();
  // Lies inside the folder that is itself linked, so the grass chip is reached through two links.
  std::filesystem::create_directory_symlink(t.Path("Other/grass"), t.Path("Shared/Map/grass"));
  Registry r(t.Path("SRC"), {});
  r.chips.LoadChips();
  ASSERT_EQ(r.chips.Count(), 2);
  EXPECT_TRUE(r.chips.Genres(0)->Visible());
  // Chip 1 lies in the genre's own folder and chip 2 flat beside it; the numbers of both places
  // are joined in one list.
  EXPECT_EQ(r.chips.Genres(0)->Numeric()->Numbers(), (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(r.chips.Genres(1)->Numeric()->Numbers(), (std::vector<int16_t>{3}));
  EXPECT_EQ(Rgb(r.chips.FindChipBitmap(1, 1)), 0x123456u);
  EXPECT_EQ(Rgb(r.chips.FindChipBitmap(1, 2)), 0x654321u);
  EXPECT_EQ(Rgb(r.chips.FindChipBitmap(2, 3)), 0x00ff00u);
  EXPECT_TRUE(r.errors.empty());
}

// A map whose cells name every chip of Cells, each on several cells of both layers.
std::unique_ptr<TSRCMapData> MapOf(const std::vector<TPoint> &Cells) {
  auto owned = std::make_unique<TSRCMapData>();
  TSRCMapData &map = *owned;
  map.AddLayer();
  map.AddLayer();
  // Two columns more than there are chips, so each row also keeps some empty cells.
  const int32_t side = 2 + int32_t(Cells.size());
  map.SetSize(side, 3);
  for (int32_t i = 0; i < 2; ++i)
    map.Layers(i)->Fill(EmptyCell);
  for (size_t k = 0; k < Cells.size(); ++k) {
    map.Layers(0)->SetCells(int32_t(k), 0, Cells[k]);
    map.Layers(0)->SetCells(int32_t(k), 2, Cells[k]);
    // Runs backwards: for three chips this row holds the third, second and first. Loading ahead
    // thus meets each chip three times and in differing order.
    map.Layers(1)->SetCells(int32_t(Cells.size() - 1 - k), 1, Cells[k]);
  }
  return owned;
}

TEST(ChipRegistry, LoadingAheadGivesWhatLoadingOnUseGivesAndReadsNoFileAgain) {
  // Every naming form of the demo, a missing chip, an unknown genre, empty halves, unreadable
  // files.
  TChipTree t;
  // A copy, because the test adds broken files and later deletes the picture folders.
  std::filesystem::copy(DemoDir(), t.Root(), std::filesystem::copy_options::recursive);
  t.File("SRC/Bitmap/Map/plain0090.bmp", "");
  t.File("SRC/Bitmap/Map/plain0091.bmp", "BM\x10\x00");
  const std::vector<TPoint> cells = {{0, 0},  {1, 2},  {2, 1},     {3, -1},    {3, -2},
                                     {4, 1},  {20, 2}, {0, 100},   {0, 7},     {99, 0},
                                     {0, 90}, {0, 91}, {10000, 1}, {1, 10000}, {0, -10000}};
  const auto map = MapOf(cells);
  Registry ahead(t.Path("SRC"), t.Path("Scenario"));
  Registry onUse(t.Path("SRC"), t.Path("Scenario"));
  ahead.chips.LoadChipBitmaps(*map);
  for (const TPoint c : cells)
    onUse.chips.FindChipBitmap(c.X, c.Y);
  // Compares the order as well as the content: loading ahead must report chip 90 before chip 91,
  // as the lookups one by one do.
  EXPECT_EQ(ahead.errors, onUse.errors);
  EXPECT_EQ(ahead.errors.size(), 2u);
  // Nothing is looked up again: the files can go.
  std::filesystem::remove_all(t.Path("SRC/Bitmap"));
  std::filesystem::remove_all(t.Path("Scenario/Bitmap"));
  for (const TPoint c : cells) {
    const TABitmap *a = ahead.chips.FindChipBitmap(c.X, c.Y);
    const TABitmap *b = onUse.chips.FindChipBitmap(c.X, c.Y);
    // Chips without a picture must be missing on both sides; this also keeps the comparison below
    // from following a null pointer.
    ASSERT_EQ(a == nullptr, b == nullptr) << c.X << "," << c.Y;
    if (a) {
      EXPECT_TRUE(*a == *b) << c.X << "," << c.Y;
    }
  }
  // The caches must hold equally many entries, so loading ahead may neither skip a picture nor
  // store one more than use would.
  for (int32_t g = 0; g < ahead.chips.Count(); ++g)
    EXPECT_EQ(ahead.chips.Bitmaps(g)->Count(), onUse.chips.Bitmaps(g)->Count()) << g;
  EXPECT_EQ(ahead.errors.size(), 2u) << "reported once";
}

TEST(ChipRegistry, LoadingAheadManyChipsKeepsEachPictureWithItsNumberWithinTheCacheLimit) {
  TChipTree t;
  t.Installation("SRC",
                 {u8"1", u8"道, road", u8"陸,1,0,0", u8"", u8"2", u8"森, wood", u8"陸,1,0,0"});
  std::vector<TPoint> cells;
  for (int32_t n = 0; n < 300; ++n) {
    // The colour is derived from the number, so no two chips share one: chip 299 gives 0x200000 +
    // 0x12C2B = 0x212C2B. A picture filed under the wrong number would show.
    t.Chip("SRC/Bitmap/Map/road" + std::to_string(n) + ".bmp", 0x200000u + 0x0101u * uint32_t(n));
    cells.push_back({1, n});
  }
  for (int32_t n = 0; n < 3; ++n) {
    t.Chip("SRC/Bitmap/Map/wood" + std::to_string(n) + ".bmp", 0x123456);
    cells.push_back({2, n});
  }
  Registry r(t.Path("SRC"), {});
  r.chips.SetMaxJanreBitmaps(2); // both genres would pass it: left to load on use
  r.chips.LoadChipBitmaps(*MapOf(cells));
  EXPECT_EQ(r.chips.Bitmaps(0)->Count() + r.chips.Bitmaps(1)->Count(), 0);
  // Zero sets no limit, as the 300 pictures kept below show.
  r.chips.SetMaxJanreBitmaps(0);
  const auto map = MapOf(cells);
  // The numbers are edges, not sizes: the part outside the map is cut off, and the right and
  // bottom edges are exclusive, leaving columns 0 to 9 of row 0. That row is empty on the second
  // layer, so ten chips are loaded.
  r.chips.LoadChipBitmaps(*map, -5, -5, 10, 1); // the first ten cells of the top row
  EXPECT_EQ(r.chips.Bitmaps(0)->Count(), 10);
  // The whole map now, with ten of its chips already cached: the count must come to 300, not 310.
  r.chips.LoadChipBitmaps(*map);
  ASSERT_EQ(r.chips.Bitmaps(0)->Count(), 300);
  // With the files gone, the colours below can only come from the cache.
  std::filesystem::remove_all(t.Path("SRC/Bitmap"));
  for (int32_t n = 0; n < 300; ++n)
    EXPECT_EQ(Rgb(r.chips.FindChipBitmap(1, n)), 0x200000u + 0x0101u * uint32_t(n)) << n;
  EXPECT_EQ(Rgb(r.chips.FindChipBitmap(2, 1)), 0x123456u);
}

} // namespace
} // namespace orv::CMapChip
