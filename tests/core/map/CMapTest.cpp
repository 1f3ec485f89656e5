/*
 * Exercises the map document from single-layer cell operations up to whole files, using small
 * layers built in memory and the maps under ORV_FIXTURES_DIR. Number marks cells with their
 * position and MakeMap stacks empty layers on such a ground; the file tests save these to a
 * temporary folder and compare them as bytes, as lines or as a map read back. Cells run column by
 * column in text, so cell (x, y) of the ground stands at line index 3 + x * height + y, after
 * signature, format and size. Tables drive the good and broken inputs, and they pin down what
 * stays in a layer or map after a failure.
 */
#include "core/map/CMap.h"

#include "core/platform/Cp932.h"
#include "core/text/StringList.h"
#include "core/text/TextTestUtil.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

namespace orv {
namespace {

namespace fs = std::filesystem;

// ORV_FIXTURES_DIR must be defined by the build. The fixtures are only read here; tests that write
// do so in a temporary folder.
const fs::path kMaps = fs::path(ORV_FIXTURES_DIR) / "maps";

// Each cell holds its own position, so a misplaced cell shows.
void Number(TSRCMapLayer &layer) {
  for (int32_t x = 0; x < layer.Width(); ++x) {
    for (int32_t y = 0; y < layer.Height(); ++y) {
      layer.SetCells(x, y, TPoint{x, y});
    }
  }
}

// Binary mode matters: on Windows a text stream would turn CR LF into LF and hide a wrong line
// end. A file that cannot be opened gives an empty string rather than an error, so compare the
// result with contents that are not empty.
std::string ReadBytes(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Fixture for tests that write files. QTemporaryDir deletes the folder with its contents when the
// fixture is destroyed after each test, so no test sees another's out.map.
class TempDir : public ::testing::Test {
protected:
  // A folder of its own for every run, as test binaries of several builds may run at once.
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to write
    // under an empty path.
    ASSERT_TRUE(FTemp.isValid());
    FDir = fs::path(FTemp.path().toStdString());
  }
  QTemporaryDir FTemp;
  fs::path FDir;
};

TEST(TSRCMapLayer, SaveToTextWritesColumnByColumn) {
  TSRCMapLayer layer;
  layer.SetSize(2, 3);
  Number(layer);
  // The last cell in column order: 1 * 3 + 2 = 5, so it must come out as the sixth cell line. Its
  // values also show that large and negative numbers are written in plain decimal.
  layer.SetCells(1, 2, TPoint{10000, -5});
  TStringList lines;
  // A line already in the list must survive, since SaveToText appends to what it is given. AsText
  // below holds the cells alone.
  lines.Add("before");
  layer.SaveToText(lines);
  const TStringList expected{"before", "0,0", "0,1", "0,2", "1,0", "1,1", "10000,-5"};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(layer.AsText(), "0,0\r\n0,1\r\n0,2\r\n1,0\r\n1,1\r\n10000,-5\r\n");
}

TEST(TSRCMapLayer, SetSizeKeepsTheTopLeftAndAddsZeroCells) {
  TSRCMapLayer layer;
  layer.SetSize(20, 15);
  EXPECT_EQ(layer.Width(), 20);
  EXPECT_EQ(layer.Height(), 15);
  for (int32_t x = 0; x < 20; ++x) {
    for (int32_t y = 0; y < 15; ++y) {
      ASSERT_EQ(layer.Cells(x, y), (TPoint{0, 0}));
    }
  }
  Number(layer);
  // One side grows while the other shrinks, so cells change their place in column order: (3, 9)
  // goes from 3 * 15 + 9 = 54 to 3 * 10 + 9 = 39. A resize that only cut or extended a flat run of
  // cells would fail the loop below.
  layer.SetSize(25, 10);
  ASSERT_EQ(layer.Width(), 25);
  ASSERT_EQ(layer.Height(), 10);
  for (int32_t x = 0; x < 25; ++x) {
    for (int32_t y = 0; y < 10; ++y) {
      const TPoint expected = x < 20 ? TPoint{x, y} : TPoint{0, 0};
      ASSERT_EQ(layer.Cells(x, y), expected) << x << "," << y;
    }
  }
  layer.SetHeight(12); // rows that come back are (0, 0), not the values dropped before
  EXPECT_EQ(layer.Cells(3, 9), (TPoint{3, 9}));
  EXPECT_EQ(layer.Cells(3, 11), (TPoint{0, 0}));
  // Setting one side must leave the other alone; cell (1, 5) is still there because the height
  // stays 12.
  layer.SetWidth(2);
  EXPECT_EQ(layer.Width(), 2);
  EXPECT_EQ(layer.Cells(1, 5), (TPoint{1, 5}));
}

TEST(TSRCMapLayer, NoColumnsMeansNoHeight) {
  TSRCMapLayer layer;
  layer.SetSize(0, 15);
  EXPECT_EQ(layer.Width(), 0);
  EXPECT_EQ(layer.Height(), 0);
  layer.SetWidth(3); // the height was lost with the columns
  EXPECT_EQ(layer.Height(), 0);
}

TEST(TSRCMapLayer, SizesThatCannotBeHeldAreErrors) {
  TSRCMapLayer layer;
  layer.SetSize(2, 2);
  Number(layer);
  EXPECT_THROW(layer.SetSize(-1, 5), EMapSizeError);
  EXPECT_THROW(layer.SetSize(5, -1), EMapSizeError);
  // The product is 10,000,000,000 cells, more than 32 bits hold.
  EXPECT_THROW(layer.SetSize(100000, 100000), EMapSizeError);
  // A refused size must be found before anything changes, so the layer still has its two columns
  // and its numbered cells.
  EXPECT_EQ(layer.Width(), 2);
  EXPECT_EQ(layer.Cells(1, 1), (TPoint{1, 1}));
}

TEST(TSRCMapLayer, CopyRectAndPasteIntoMoveBlocks) {
  TSRCMapLayer source;
  source.SetSize(8, 6);
  Number(source);
  TSRCMapLayer block;
  // The block starts with another size and other cells to show that CopyRect replaces both.
  block.SetSize(4, 4);
  block.Fill(TPoint{9, 9});
  // The corners are left, top, right, bottom, with right and bottom excluded: 5 - 2 = 3 columns
  // and 4 - 3 = 1 row, taken from (2, 3) to (4, 3).
  block.CopyRect(source, 2, 3, 5, 4);
  ASSERT_EQ(block.Width(), 3);
  ASSERT_EQ(block.Height(), 1);
  EXPECT_EQ(block.Cells(0, 0), (TPoint{2, 3}));
  EXPECT_EQ(block.Cells(1, 0), (TPoint{3, 3}));
  EXPECT_EQ(block.Cells(2, 0), (TPoint{4, 3}));

  TSRCMapLayer dest;
  dest.SetSize(6, 6);
  dest.Fill(EmptyCell);
  // Pasting a 3 by 1 block at (3, 5) fills x from 3 to 5 in the last row, ending exactly at the
  // edge of the 6 by 6 layer. The neighbours to the left and above must stay empty.
  block.PasteInto(dest, 3, 5);
  EXPECT_EQ(dest.Cells(3, 5), (TPoint{2, 3}));
  EXPECT_EQ(dest.Cells(5, 5), (TPoint{4, 3}));
  EXPECT_EQ(dest.Cells(2, 5), EmptyCell);
  EXPECT_EQ(dest.Cells(3, 4), EmptyCell);

  source.CopyRect(source, 1, 1, 3, 3); // a layer may take a block of itself
  ASSERT_EQ(source.Width(), 2);
  EXPECT_EQ(source.Cells(1, 1), (TPoint{2, 2}));
}

TEST(TSRCMapLayer, LoadFromTextTrimsBlanksAndRaisesPlatformErrors) {
  TSRCMapLayer layer;
  // LoadFromText takes its cell count from the layer's present size, so the size must be set
  // first. One column of two rows reads two lines.
  layer.SetSize(1, 2);
  std::string msg;
  TStringList lines{"skip", " 12 ,\t-3 ", "4,5"};
  // The second argument is the index of the first cell line, which passes over "skip".
  EXPECT_TRUE(layer.LoadFromText(lines, 1, msg));
  EXPECT_EQ(layer.Cells(0, 0), (TPoint{12, -3}));
  EXPECT_EQ(layer.Cells(0, 1), (TPoint{4, 5}));
  EXPECT_TRUE(msg.empty());

  TStringList letters{"1,1", "1,x"};
  try {
    layer.LoadFromText(letters, 0, msg);
    FAIL();
  } catch (const EConvertError &e) {
    // The exception carries its text in Shift_JIS bytes, so the UTF-8 literal is converted before
    // the comparison.
    EXPECT_EQ(std::string(e.what()), Sjis(u8"'x' は整数ではありません"));
  }
  EXPECT_THROW(layer.LoadFromText(TStringList{"12"}, 0, msg), EConvertError); // no comma
  // The number has the right form but does not fit in 32 bits.
  EXPECT_THROW(layer.LoadFromText(TStringList{"1,99999999999"}, 0, msg), EConvertError);
  try {
    // Starting at index 1, the two cells need indexes 1 and 2. The list ends at index 1, so the
    // message names 2.
    layer.LoadFromText(TStringList{"1,1", "2,2"}, 1, msg);
    FAIL();
  } catch (const EListError &e) {
    EXPECT_EQ(std::string(e.what()), Sjis(u8"リストのインデックスが範囲を超えています (2)"));
  }
}

// One input for ReadSizedText, whose first line is the size. The width and height are those
// expected afterwards, which for a refused text means the 1 by 1 layer the test started with.
struct SizedCase {
  const char *text;
  bool ok;
  int32_t width;
  int32_t height;
};
// A text that does not read leaves the layer as it was (here one cell (4, 4)).
const SizedCase kSized[] = {
    {"2,1\r\n1,5\r\n7,-3\r\n", true, 2, 1},
    {"2,1\r\n1,5\r\n7,-3", true, 2, 1},         // the last line may lack its break
    {"2,1\n1,5\n7,-3\n", true, 2, 1},           // LF line ends, as other systems copy them
    {" 2, 1\r\n 1, 5\r\n7,-3\r\n", true, 2, 1}, // leading blanks are accepted
    {"2,1\r\n1,5\r\n7,x\r\n", false, 1, 1},
    {"2,1\r\nA,5\r\n7,-3\r\n", false, 1, 1},
    {"3,01\n\n\n\n", false, 1, 1},            // empty cell lines
    {"2,1 \r\n1,5\r\n7,-3\r\n", false, 1, 1}, // trailing blanks are not
    {"2,1\r\n1,5\r\n", false, 1, 1},          // fewer cells than promised
    {"-2,1\r\n1,5\r\n7,-3\r\n", false, 1, 1},
    {"", false, 1, 1},
    {"100000,100000\r\n1,1\r\n2,2\r\n", false, 1, 1}, // refused before the block is allocated
    {"65536,65536\r\n1,1\r\n", false, 1, 1},          // a product that wraps in 32 bits
    {"40000,40000\r\n1,1\r\n", false, 1, 1},          // 1.6e9 cells are never allocated
};

TEST(TSRCMapLayer, ReadSizedText) {
  for (const auto &c : kSized) {
    // A new layer for each row, so that the result of one text cannot pass for that of the next.
    TSRCMapLayer layer;
    layer.SetSize(1, 1);
    layer.Fill(TPoint{4, 4});
    EXPECT_EQ(layer.ReadSizedText(c.text), c.ok) << c.text;
    EXPECT_EQ(layer.Width(), c.width) << c.text;
    EXPECT_EQ(layer.Height(), c.height) << c.text;
    if (c.ok) {
      // These two cells are fixed for all accepted texts, so a new accepted row in the table must
      // also be 2 by 1 with the cells 1,5 and 7,-3.
      EXPECT_EQ(layer.Cells(0, 0), (TPoint{1, 5}));
      EXPECT_EQ(layer.Cells(1, 0), (TPoint{7, -3}));
    } else {
      EXPECT_EQ(layer.Cells(0, 0), (TPoint{4, 4})) << c.text;
    }
  }
}

TEST(TSRCMapLayer, SizedTextRoundTrips) {
  TSRCMapLayer layer;
  layer.SetSize(3, 2);
  Number(layer);
  layer.SetCells(2, 1, TPoint{-1, 10000});
  EXPECT_EQ(layer.SizedText().substr(0, 5), "3,2\r\n");
  TSRCMapLayer back;
  ASSERT_TRUE(back.ReadSizedText(layer.SizedText()));
  EXPECT_EQ(back.AsText(), layer.AsText());
}

TEST(TSRCMapLayer, AssignCopiesOnlyBetweenLayers) {
  TSRCMapLayer layer;
  layer.SetSize(2, 2);
  Number(layer);
  TSRCMapLayer copy;
  copy.Assign(layer);
  EXPECT_EQ(copy.AsText(), layer.AsText());

  TSRCErrorData error;
  error.Lines().Add("kept");
  // Assigning from an object of another kind is neither an error nor a change: the receiver keeps
  // its line and the layer its size.
  EXPECT_NO_THROW(error.Assign(layer));
  EXPECT_EQ(error.Lines(), TStringList{"kept"});
  EXPECT_EQ(layer.Width(), 2);
}

TEST(TSRCMapData, LayersFollowTheGroundLayer) {
  TSRCMapData map;
  EXPECT_EQ(map.Width(), 0);
  EXPECT_EQ(map.Height(), 0);
  // The first layer has no ground to take a size from, so it starts without cells. Layers added
  // later take the ground's size at that moment, as upper does after SetSize.
  TSRCMapLayer *ground = map.AddLayer();
  EXPECT_EQ(ground->Width(), 0);
  EXPECT_EQ(ground->Height(), 0);
  map.SetSize(4, 3);
  TSRCMapLayer *upper = map.AddLayer();
  EXPECT_EQ(upper->Width(), 4);
  EXPECT_EQ(upper->Height(), 3);
  EXPECT_EQ(upper->Cells(3, 2), (TPoint{0, 0}));
  EXPECT_EQ(map.Layers(1), upper);
  // Resizing through the map reaches the upper layer as well as the ground.
  map.SetSize(2, 5);
  EXPECT_EQ(map.Layers(1)->Width(), 2);
  EXPECT_EQ(map.Height(), 5);
}

TEST(TSRCMapData, AssignCopiesFormatCapacityAndLayers) {
  TSRCMapData map;
  map.SetOldFormat(true);
  map.AddLayer()->SetSize(3, 2);
  Number(*map.Layers(0));
  // This layer gets its 3 by 2 size from the ground, which is why the ground is sized first.
  // Without that there would be no cells to fill.
  map.AddLayer()->Fill(EmptyCell);
  TSRCMapData copy;
  // The receiver holds more layers than the source, so Assign has to drop the surplus as well as
  // copy.
  for (int i = 0; i < 6; ++i) {
    copy.AddLayer();
  }
  copy.Assign(map);
  EXPECT_TRUE(copy.OldFormat());
  EXPECT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.Capacity(), map.Capacity());
  // The layers must be separate objects with equal cells; a shared pointer would let an edit of
  // the copy change the original.
  EXPECT_NE(copy.Layers(0), map.Layers(0));
  EXPECT_EQ(copy.Layers(0)->AsText(), map.Layers(0)->AsText());
  EXPECT_EQ(copy.Layers(1)->Cells(2, 1), EmptyCell);
}

TEST(TSRCMapData, UsedLayerCountDropsTrailingEmptyLayers) {
  TSRCMapData map;
  EXPECT_EQ(map.UsedLayerCount(), 0);
  map.AddLayer()->SetSize(2, 2);
  map.Layers(0)->Fill(EmptyCell);
  map.AddLayer()->Fill(EmptyCell);
  map.AddLayer()->Fill(EmptyCell);
  EXPECT_EQ(map.UsedLayerCount(), 1); // the ground stays, even when empty
  // One cell other than EmptyCell is enough to keep a layer. The third layer is still empty and at
  // the end, so the count is 2 and not 3.
  map.Layers(1)->SetCells(1, 1, TPoint{3, 0});
  EXPECT_EQ(map.UsedLayerCount(), 2);
}

// ---- the file ----

std::unique_ptr<TSRCMapData> MakeMap(int32_t layers, int32_t w, int32_t h) {
  // The ground is sized before the others are added because they take their size from it. The
  // upper layers are filled explicitly, as new cells are (0, 0) and not EmptyCell. The map has a
  // ground even when layers is below 1.
  auto map = std::make_unique<TSRCMapData>();
  map->AddLayer()->SetSize(w, h);
  for (int32_t i = 1; i < layers; ++i) {
    map->AddLayer()->Fill(EmptyCell);
  }
  Number(*map->Layers(0));
  return map;
}

using MapFile = TempDir;

TEST_F(MapFile, WritesTheLayeredAndTheOldForm) {
  struct Case {
    int32_t layers;
    bool old;
    const char *format;
    // Three header lines and 20 * 15 = 300 cells make 303. Each further layer adds a separator and
    // 300 cells: 303 + 301 = 604, then 905.
    int lines;
  };
  const Case cases[] = {
      {1, false, "20100", 303},
      {2, false, "20300", 604},
      {2, true, "\"Reserved\"", 604},
      {3, false, "20300", 905},
  };
  for (const auto &c : cases) {
    auto map = MakeMap(c.layers, 20, 15);
    map->SetOldFormat(c.old);
    const fs::path file = FDir / "out.map";
    map->SaveToFile(file);
    const std::string bytes = ReadBytes(file);
    ASSERT_TRUE(bytes.ends_with("\r\n"));
    TStringList lines;
    lines.LoadFromFile(file);
    ASSERT_EQ(lines.Count(), c.lines) << c.format;
    EXPECT_EQ(lines.Text(), bytes); // CR LF everywhere, no byte order mark
    EXPECT_EQ(lines.Get(0), "\"MapData\"");
    EXPECT_EQ(lines.Get(1), c.format);
    EXPECT_EQ(lines.Get(2), "20,15");
    EXPECT_EQ(lines.Get(3), "0,0");
    EXPECT_EQ(lines.Get(4), "0,1");
    // The last ground cell: 3 + 19 * 15 + 14 = 302.
    EXPECT_EQ(lines.Get(302), "19,14");
    for (int32_t layer = 1; layer < c.layers; ++layer) {
      // The separator of layer 1 is at 3 + 301 - 1 = 303 and its first cell at 304; for layer 2
      // they are at 604 and 605.
      EXPECT_EQ(lines.Get(3 + layer * 301 - 1), "\"Layer\"");
      EXPECT_EQ(lines.Get(3 + layer * 301), "10000,10000");
    }
  }
}

TEST_F(MapFile, WritesOnlyTheLayersAskedFor) {
  auto map = MakeMap(3, 2, 2);
  const fs::path file = FDir / "out.map";
  // Both upper layers are empty, so the count passed is 1.
  map->SaveToFile(file, map->UsedLayerCount());
  TSRCMapData back;
  back.LoadFromFile(file);
  EXPECT_EQ(back.Count(), 1);
  EXPECT_EQ(map->Count(), 3); // the document keeps its layers
  TStringList lines;
  lines.LoadFromFile(file);
  // The format follows the number of layers written, not the three the map holds.
  EXPECT_EQ(lines.Get(1), "20100");
}

TEST_F(MapFile, AMapWithoutLayersIsNotWritten) {
  TSRCMapData map;
  const fs::path file = FDir / "out.map";
  EXPECT_THROW(map.SaveToFile(file), EOrvError);
  // The refusal must not leave an empty or partial file behind.
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(MapFile, AFailedWriteLeavesTheDocument) {
  auto map = MakeMap(2, 3, 3);
  EXPECT_THROW(map->SaveToFile(FDir / "missing" / "out.map"), EFCreateError);
  EXPECT_EQ(map->Count(), 2);
}

// How each fixture reads: the layers, size and form, or the error it raises.
enum class Fails { No, List, Convert, Size };
// One fixture with its expected outcome. The layers, size and form are checked after a failed read
// too, so they describe what the read left behind.
struct ReadCase {
  const char *file;
  Fails fails;
  int32_t layers;
  int32_t width;
  int32_t height;
  bool old;
};
const ReadCase kReads[] = {
    {"layered.map", Fails::No, 2, 3, 2, false},
    {"old.map", Fails::No, 1, 2, 2, true},
    {"one-layer.map", Fails::No, 1, 2, 1, false},
    {"no-separator.map", Fails::No, 2, 2, 1, false}, // "20100" does not limit the count
    {"extra-lines.map", Fails::No, 1, 2, 1, false},
    {"blanks.map", Fails::No, 1, 2, 1, false},
    {"header-only.map", Fails::No, 0, 0, 0, false},
    {"one-cell.map", Fails::No, 2, 1, 1, false}, // one line is a whole layer of one cell
    {"not-a-map.txt", Fails::No, 0, 0, 0, false},
    {"bom.map", Fails::No, 0, 0, 0, false},
    {"empty.map", Fails::List, 0, 0, 0, false},
    {"no-format.map", Fails::List, 0, 0, 0, false},
    {"truncated.map", Fails::List, 0, 0, 0, false}, // fewer lines than cells: nothing allocated
    {"truncated-layer.map", Fails::List, 2, 2, 2, false}, // the failing layer stays
    {"letters.map", Fails::Convert, 2, 2, 1, false},
    {"bad-size.map", Fails::Convert, 0, 0, 0, false},
    {"huge-size.map", Fails::List, 0, 0, 0, false},
    {"overflow-size.map", Fails::List, 0, 0, 0, false}, // 65536 x 65536 is 0 in 32 bits
    {"zero-size.map", Fails::Size, 0, 0, 0, false},
    {"negative-size.map", Fails::Size, 0, 0, 0, false},
};

TEST(MapRead, EveryFormAndFault) {
  for (const auto &c : kReads) {
    SCOPED_TRACE(c.file);
    TSRCMapData map;
    map.AddLayer(); // whatever the document held goes
    // An error of the wrong kind lands in another branch and shows as a mismatch, while a read
    // that should fail but does not is caught by the check against Fails::No. Any other exception
    // ends the test as a failure.
    try {
      map.LoadFromFile(kMaps / c.file);
      EXPECT_EQ(c.fails, Fails::No);
    } catch (const EListError &) {
      EXPECT_EQ(c.fails, Fails::List);
    } catch (const EConvertError &) {
      EXPECT_EQ(c.fails, Fails::Convert);
    } catch (const EMapSizeError &) {
      EXPECT_EQ(c.fails, Fails::Size);
    }
    // A failed load is not rolled back: truncated-layer.map leaves two layers of 2 by 2, although
    // the second one's cells ran out.
    EXPECT_EQ(map.Count(), c.layers);
    EXPECT_EQ(map.Width(), c.width);
    EXPECT_EQ(map.Height(), c.height);
    EXPECT_EQ(map.OldFormat(), c.old);
  }
}

TEST(MapRead, CellsOfEveryLayer) {
  TSRCMapData map;
  map.LoadFromFile(kMaps / "layered.map");
  EXPECT_EQ(map.Layers(0)->Cells(0, 0), (TPoint{1, 5}));
  EXPECT_EQ(map.Layers(0)->Cells(0, 1), (TPoint{2, -3}));
  EXPECT_EQ(map.Layers(0)->Cells(2, 1), (TPoint{3, 4}));
  EXPECT_EQ(map.Layers(1)->Cells(1, 0), (TPoint{5, -1}));
  EXPECT_EQ(map.Layers(1)->Cells(2, 1), EmptyCell);

  map.LoadFromFile(kMaps / "no-separator.map");
  EXPECT_EQ(map.Layers(1)->Cells(1, 0), (TPoint{3, 2}));
  map.LoadFromFile(kMaps / "blanks.map");
  EXPECT_EQ(map.Layers(0)->Cells(0, 0), (TPoint{6, -7}));
  EXPECT_EQ(map.Layers(0)->Cells(1, 0), (TPoint{8, 9}));
}

TEST(MapRead, LinesAfterTheLastLayer) {
  struct Case {
    TStringList tail;
    int32_t layers; // -1: the read fails
  };
  const Case cases[] = {
      {{"\"Layer\""}, 1},
      {{""}, 1},
      {{"\"Layer\"", ""}, 1},
      {{"", ""}, -1},             // two lines begin a further layer, which then fails
      {{"\"Layer\"", "5,5"}, 1},  // nor is one line after a separator
      {{"5,5", "6,6", "7,7"}, 2}, // a layer without separator, then one ignored line
      {{"\"Layer\"", "5,5", "6,6"}, 2},
  };
  for (const auto &c : cases) {
    // A complete 2 by 1 ground, whose two cells take the last two lines, so each tail begins just
    // where a further layer could. With this size a single left-over line is ignored, whether or
    // not a separator comes before it.
    TStringList lines{"\"MapData\"", "20100", "2,1", "1,1", "1,2"};
    lines.AddStrings(c.tail);
    TSRCMapData map;
    if (c.layers < 0) {
      EXPECT_THROW(map.LoadFromLines(lines), EOrvError) << c.tail.Text();
    } else {
      map.LoadFromLines(lines);
      EXPECT_EQ(map.Count(), c.layers) << c.tail.Text();
    }
  }
}

TEST(MapRead, ASignatureOtherThanTheMapsKeepsTheFormFlag) {
  TSRCMapData map;
  map.SetOldFormat(true);
  // The layers go even though the file is no map, but the flag set above stays. The next load has
  // the map signature and sets the flag from its own format line.
  map.LoadFromFile(kMaps / "not-a-map.txt");
  EXPECT_EQ(map.Count(), 0);
  EXPECT_TRUE(map.OldFormat());
  map.LoadFromFile(kMaps / "one-layer.map");
  EXPECT_FALSE(map.OldFormat());
}

TEST(MapRead, AMissingFileIsTheOpenError) {
  TSRCMapData map;
  map.AddLayer();
  EXPECT_THROW(map.LoadFromFile(kMaps / "no-such.map"), EFOpenError);
  // The layers are lost even when the file cannot be opened, so a caller that wants to keep its
  // map must load into another object.
  EXPECT_EQ(map.Count(), 0);
}

TEST(MapRead, SizeErrorsSayWhatIsWrong) {
  TSRCMapData map;
  try {
    map.LoadFromFile(kMaps / "negative-size.map");
    FAIL();
  } catch (const EMapSizeError &e) {
    EXPECT_EQ(SjisToQString(e.what()), QString::fromUtf8(u8"マップの大きさ -3,2 は扱えません"));
  }
}

TEST_F(MapFile, EveryWrittenMapReadsBack) {
  // Layers, width, height. The 1 by 1 and two-cell sizes matter most, because there a layer is
  // only one or two lines and could be taken for left-over lines.
  for (const auto &[layers, w, h] :
       {std::tuple{1, 1, 1}, {2, 1, 1}, {3, 1, 1}, {2, 1, 2}, {2, 2, 1}, {2, 3, 5}}) {
    auto map = MakeMap(layers, w, h);
    // Marks the last layer, which is the ground when there is only one. With three layers the
    // middle one stays empty and must still be written and counted.
    map->Layers(layers - 1)->SetCells(0, 0, TPoint{-2, 3});
    map->SaveToFile(FDir / "out.map");
    TSRCMapData back;
    back.LoadFromFile(FDir / "out.map");
    ASSERT_EQ(back.Count(), layers) << w << "x" << h;
    for (int32_t i = 0; i < layers; ++i) {
      EXPECT_EQ(back.Layers(i)->AsText(), map->Layers(i)->AsText());
    }
  }
}

TEST_F(MapFile, WrittenFormReadsBackByteForByte) {
  // Only fixtures already in the exact form SaveToFile writes can be listed here. One with ignored
  // lines after its last layer would come back shorter.
  for (const char *name : {"layered.map", "old.map", "one-layer.map"}) {
    TSRCMapData map;
    map.LoadFromFile(kMaps / name);
    map.SaveToFile(FDir / name);
    EXPECT_EQ(ReadBytes(FDir / name), ReadBytes(kMaps / name)) << name;
  }
}

TEST(ReadMapFile, AReadWithoutLayersIsNotAMap) {
  for (const char *name : {"not-a-map.txt", "empty.map", "bom.map", "header-only.map"}) {
    try {
      // LoadFromFile accepts some of these without an error and raises EListError for empty.map;
      // ReadMapFile reports them all as not being a map.
      ReadMapFile(kMaps / name);
      ADD_FAILURE() << name;
    } catch (const ENotMapError &e) {
      EXPECT_EQ(SjisToQString(e.what()),
                QString::fromUtf8(u8"ファイル \"%1\" は SRCのマップファイルではありません")
                    .arg(PathToQString(kMaps / name)));
    }
  }
  // A conversion fault inside a map becomes EFileContentError, while a file that cannot be opened
  // still raises EFOpenError.
  EXPECT_THROW(ReadMapFile(kMaps / "letters.map"), EFileContentError);
  EXPECT_THROW(ReadMapFile(kMaps / "no-such.map"), EFOpenError);
  auto map = ReadMapFile(kMaps / "layered.map");
  EXPECT_EQ(map->Count(), 2);
}

// A broken map names its file and the line to look at, with the fault's own message.
struct PlacedFaultCase {
  // The line counts from 1 and includes the header and separator lines. The message is the bare
  // fault in UTF-8, without the file and line that the test puts before it.
  const char *text;
  int64_t line;
  const char *message;
};
const PlacedFaultCase kPlacedFaults[] = {
    {"\"MapData\"\r\n20100\r\n2,1\r\n0,0\r\nx,1\r\n", 5, "'x' は整数ではありません"},
    {"\"MapData\"\n20100\nw,1\n0,0\n", 3, "'w' は整数ではありません"},
    {"\"MapData\"\r\n20100\r\n2,1000000\r\n0,0\r\n1,1\r\n", 3,
     "リストのインデックスが範囲を超えています (2)"},
    {"\"MapData\"\r\n20100\r\n0,1\r\n0,0\r\n0,0\r\n", 3, "マップの大きさ 0,1 は扱えません"},
    // Bare CR ends a line as CR LF does.
    {"\"MapData\"\r20100\r1,2\r0,0\r0,0\r\"Layer\"\r0,0\r9,\r", 8, "'' は整数ではありません"},
};

TEST(ReadMapFile, AFaultNamesTheFileAndTheLine) {
  // The helper from TextTestUtil.h, named in full because this file has a fixture called TempDir
  // too.
  test::TempDir dir;
  const auto file = dir / "broken.map";
  for (const auto &c : kPlacedFaults) {
    test::WriteBytes(file, c.text);
    try {
      ReadMapFile(file);
      ADD_FAILURE() << c.message << ": no error";
    } catch (const EFileContentError &e) {
      EXPECT_EQ(e.Line(), c.line) << c.message;
      // The whole text is compared, so a change to the wording around the file, line or fault
      // fails here.
      EXPECT_EQ(SjisToQString(e.what()), QString::fromUtf8(u8"ファイル \"%1\" の %2 行目: %3")
                                             .arg(QString::fromStdString(file.string()))
                                             .arg(c.line)
                                             .arg(QString::fromUtf8(c.message)));
    }
  }
}

} // namespace
} // namespace orv
