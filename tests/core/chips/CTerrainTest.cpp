/*
 * Checks how terrain blocks are read from and written to text. A block is an ID line, a line with
 * name and file name, a line with land word, move cost, hit and damage bonus, then effect lines up
 * to a blank line or the next block's ID. Most tests build such lines in a TStringList, pass them
 * to LoadFromText from index 0 and look at the fields, the result and the message. The list test
 * starts from a fixture file instead and feeds the lines kept in an error record back to the same
 * reader.
 */
#include "core/chips/CTerrain.h"

#include "core/platform/Cp932.h"
#include "core/text/StringList.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// Turns UTF-8 literals into the Shift-JIS lines the reader works on, one list entry each, empty
// ones included.
TStringList Lines(std::initializer_list<std::u8string_view> lines) {
  TStringList list;
  for (auto line : lines) {
    list.Add(Sjis(line));
  }
  return list;
}

TEST(TSRCTerrain, ReadsABlockWithHalfMoveCostAndHiddenEffect) {
  TStringList lines =
      Lines({u8"3", u8"森林, forest", u8"陸, 1.5, 10, 0", u8"エディタ非表示", u8""});
  TSRCTerrain t;
  std::string msg;
  ASSERT_TRUE(t.LoadFromText(lines, 0, msg)) << msg;
  EXPECT_EQ(t.ID(), 3);
  EXPECT_EQ(t.Name(), Sjis(u8"森林"));
  EXPECT_EQ(t.FileName(), "forest");
  EXPECT_EQ(t.LandType(), TTLand);
  // Costs are held in half units, so 1.5 becomes 3.
  EXPECT_EQ(t.MoveCost(), 3);
  EXPECT_EQ(t.HitBonus(), 10);
  EXPECT_EQ(t.DamageBonus(), 0);
  // The word that hides the terrain still counts as an effect line, as well as setting the flag.
  ASSERT_EQ(t.LandEffect().Count(), 1);
  EXPECT_TRUE(t.HiddenInEditor());
}

// The written form can differ from the one read: "2.0" is held as 4 and comes back as "2". A dash
// is held as 0 and stays a dash.
struct MoveCostCase {
  const char *in;
  int32_t cost;
  const char *written;
};
const MoveCostCase kMoveCosts[] = {
    {"-", 0, "-"},
    {"2", 4, "2"},
    {"2.5", 5, "2.5"},
    {"2.0", 4, "2"},
    {"0.5", 1, "0.5"},
    {"127.5", 255, "127.5"},
    {"127", 254, "127"},
    // Costs above 127 are what tables give for impassable ground; the game keeps them.
    {"200", 400, "200"},
    {"1000.5", 2001, "1000.5"},
    {"-1.5", -3, "-1.5"},
};

TEST(TSRCTerrain, MoveCostsReadInHalfUnitsAndWriteBack) {
  for (const auto &c : kMoveCosts) {
    TStringList lines;
    lines.Add("1");
    lines.Add("a,b");
    lines.Add(Sjis(u8"水,") + c.in + ",0,0");
    TSRCTerrain t;
    std::string msg;
    ASSERT_TRUE(t.LoadFromText(lines, 0, msg)) << c.in;
    EXPECT_EQ(t.MoveCost(), c.cost) << c.in;
    EXPECT_EQ(t.LandType(), TTWater);
    TStringList out;
    t.SaveToText(out);
    // ID, names, values and the empty line that closes the block.
    ASSERT_EQ(out.Count(), 4);
    EXPECT_EQ(out[2], Sjis(u8"水,") + c.written + ",0,0");
    EXPECT_EQ(out[3], "");
    TSRCTerrain back;
    ASSERT_TRUE(back.LoadFromText(out, 0, msg));
    EXPECT_EQ(back.MoveCost(), c.cost);
  }
}

TEST(TSRCTerrain, LandWordsAndUnknownWords) {
  const std::pair<std::u8string_view, TSRCTerrainType> words[] = {
      {u8"陸", TTLand},        {u8"屋内", TTIndoor}, {u8"水", TTWater},
      {u8"深水", TTDeepWater}, {u8"空", TTAir},      {u8"宇宙", TTSpace},
      {u8"月面", TTLunar},     {u8"溶岩", TTLand},   {u8"", TTLand},
  };
  for (const auto &[word, type] : words) {
    TStringList lines;
    lines.Add("1");
    lines.Add("a,b");
    lines.Add(Sjis(word) + ",1,0,0");
    TSRCTerrain t;
    // Starts from another type, so that TTLand for an unknown or empty word must come from the
    // load and not from a default.
    t.SetLandType(TTSpace);
    std::string msg;
    ASSERT_TRUE(t.LoadFromText(lines, 0, msg));
    EXPECT_EQ(t.LandType(), type);
  }
}

struct BadBlockCase {
  // Refers to an array that lives as long as the local table of cases; a case copied out of the
  // test would dangle.
  std::initializer_list<std::u8string_view> lines;
  const char8_t *message; // a part of the expected message
};

TEST(TSRCTerrain, BlocksThatFailLeaveTheTerrainUnchanged) {
  const BadBlockCase cases[] = {
      {{u8"x3", u8"a,b", u8"陸,1,0,0"}, u8"地形IDが数値ではありません。(0行目)"},
      {{u8"3", u8"a,b", u8"陸,1,0"}, u8"ダメージ下降値が数値ではありません。(3行目)"},
      {{u8"3", u8"a,b", u8"陸,1"}, u8"命中率下降値が数値ではありません。"},
      {{u8"3", u8"a,b", u8"陸,x.5,0,0"}, u8"移動コスト(整数部)が数値ではありません。"},
      {{u8"3", u8"a,b", u8"陸,y,0,0"}, u8"移動コストが数値ではありません。"},
      {{u8"3"}, u8"項目が途切れています(1行目)"},
      // Only a cost whose half units leave 32 bits is refused, and the message says so.
      {{u8"3", u8"a,b", u8"陸,2147483647,0,0"}, u8"移動コスト(2147483647)は範囲外です(3行目)"},
      {{u8"3", u8"a,b", u8"陸,1073741824.5,0,0"}, u8"移動コスト(1073741824.5)は範囲外です"},
  };
  for (const auto &c : cases) {
    TStringList lines = Lines(c.lines);
    TSRCTerrain t;
    // Name, ID and effect are filled first so that a half-finished load would show.
    t.SetName("keep");
    t.SetID(77);
    t.LandEffect().Add("effect");
    std::string msg = "earlier";
    EXPECT_FALSE(t.LoadFromText(lines, 0, msg)) << lines.Text();
    EXPECT_NE(msg.find(Sjis(c.message)), std::string::npos) << SjisToQString(msg).toStdString();
    // The reader appends to the message: the earlier text must still be its start, followed by a
    // line break.
    EXPECT_EQ(msg.rfind("earlier\r\n", 0), 0u);
    EXPECT_EQ(t.Name(), "keep");
    EXPECT_EQ(t.ID(), 77);
    EXPECT_EQ(t.LandEffect().Count(), 1);
  }
}

TEST(TSRCTerrain, CommentsBlanksNamesAndEffectEnds) {
  // Comment lines inside the block are passed over; an ID line with blanks reads.
  TStringList lines = Lines({u8"# head", u8"", u8"  5 ", u8"# inside", u8"道路", u8"陸,1,0,0",
                             u8"効果A", u8"# skipped", u8"効果B", u8"6", u8"b,c", u8"陸,1,0,0"});
  TSRCTerrain t;
  std::string msg;
  ASSERT_TRUE(t.LoadFromText(lines, 0, msg)) << msg;
  EXPECT_EQ(t.ID(), 5);
  EXPECT_EQ(t.Name(), Sjis(u8"道路"));
  // A name line without a comma gives an empty file name.
  EXPECT_EQ(t.FileName(), "");
  // Effects stop at the next block's ID line even without a blank line.
  ASSERT_EQ(t.LandEffect().Count(), 2);
  EXPECT_EQ(t.LandEffect()[1], Sjis(u8"効果B"));

  // Only blank and comment lines from Index on: true, nothing read.
  TStringList empty = Lines({u8"", u8"# c", u8"　"});
  TSRCTerrain u;
  // True alone does not mean a block was read; the untouched ID shows that here.
  u.SetID(9);
  EXPECT_TRUE(u.LoadFromText(empty, 0, msg));
  EXPECT_EQ(u.ID(), 9);
}

TEST(TSRCTerrain, AssignCopiesEveryField) {
  TSRCTerrain a;
  a.SetID(4);
  a.SetName("n");
  a.SetFileName("f");
  a.SetLandType(TTLunar);
  a.SetMoveCost(7);
  a.SetHitBonus(-3);
  a.SetDamageBonus(12);
  a.LandEffect().Add("e");
  TSRCTerrain b;
  b.Assign(a);
  EXPECT_EQ(b.AsText(), a.AsText());
  EXPECT_EQ(b.LandType(), TTLunar);
}

// A file the fuzzer found: a move cost of 2007580105 whole units, whose doubling overflowed.
TEST(TSRCTerrainList, MoveCostBeyondThirtyTwoBitsMakesAnErrorRecord) {
  TSRCTerrainList list;
  list.LoadFromFile(ORV_FIXTURES_DIR "/fuzz/fuzz_terrain_list/move-cost-past-its-byte.txt");
  const TSRCErrorData *error = nullptr;
  for (int32_t i = 0; i < list.Count(); ++i) {
    // Entries without error data give null and are passed over.
    if (const TSRCErrorData *e = list.ErrorData(i);
        e && e->Lines().Text().find("0002007580105") != std::string::npos)
      error = e;
  }
  ASSERT_NE(error, nullptr);
  TSRCTerrain again;
  std::string msg;
  // The record keeps the raw lines, so reading them again gives the same refusal: 2007580105
  // doubled is 4015160210, above the 32-bit limit of 2147483647.
  EXPECT_FALSE(again.LoadFromText(error->Lines(), 0, msg));
  EXPECT_NE(msg.find(Sjis(u8")は範囲外です(")), std::string::npos)
      << SjisToQString(msg).toStdString();
}

} // namespace
} // namespace orv
