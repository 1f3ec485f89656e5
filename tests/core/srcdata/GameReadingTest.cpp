// Line shapes that the game itself reads without complaint, each in a record between two
// plain ones, read from the UTF-8 fixture and from its Shift-JIS twin alike.

#include "core/srcdata/CItem.h"
#include "core/srcdata/CPilot.h"
#include "core/srcdata/CUnit.h"
#include "core/text/CQerl3List.h"
#include "core/text/TextEncoding.h"
#include "core/text/TextTestUtil.h"

#include "core/srcdata/SrcDataTestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <type_traits>

namespace orv {
namespace {

namespace fs = std::filesystem;
using test::S;
using test::Utf8;

const fs::path kShapes = fs::path(ORV_FIXTURES_DIR) / "srcdata" / "shapes" / "Data";

// The fixture as it is (UTF-8) and converted to Shift-JIS.
template <class TList> void ForBothEncodings(const char *Name, auto Check) {
  // The Shift-JIS twin is written here and read in the loop below, so the folder has to last until
  // the function ends.
  test::TempDir dir;
  // Raw bytes, so nothing alters the text before it is converted.
  const std::string utf8 = test::ReadBytes(kShapes / Name);
  test::WriteBytes(dir / Name, Utf8ToSjis(utf8));
  for (const fs::path &file : {kShapes / Name, dir / Name}) {
    TList list;
    // No encoding is passed in: the list has to find it out for itself.
    list.LoadFromFile(file);
    // Adds the file's path to failures below, those inside Check included, which tells the two
    // encodings apart.
    SCOPED_TRACE(file.string());
    // This ASSERT and those in the loop leave the function before Check runs, because Check uses
    // slots 0 to 2 without testing for null.
    ASSERT_EQ(list.Count(), 3);
    for (int32_t i = 0; i < 3; ++i)
      ASSERT_NE(list.Data(i), nullptr) << "slot " << i;
    Check(list);
  }
}

TEST(GameReading, UnitShapesReadAsTheGameReadsThem) {
  ForBothEncodings<TSRCUnitList>("Unit.txt", [](const TSRCUnitList &list) {
    // Right names on both sides show that the odd record neither ran into its neighbour nor broke
    // into two.
    EXPECT_EQ(list.Data(0)->Name(), S(u8"前のユニット"));
    EXPECT_EQ(list.Data(2)->Name(), S(u8"後のユニット"));
    const TSRCUnit &u = *list.Data(1);
    EXPECT_EQ(u.Move(), 4); // blanks around a number
    EXPECT_EQ(u.MaxHP(), 1000);
    EXPECT_EQ(u.Speed(), 70); // full-width commas split the HP line
    EXPECT_EQ(u.LandMove(), 1);
    EXPECT_EQ(u.WaterMove(), 1); // a full-width adaptation letter
    ASSERT_EQ(u.UnitAbility().Count(), 3);
    const TSRCUnitAbility &ct = *u.UnitAbility().Items(0);
    EXPECT_EQ(ct.Name(), S(u8"ＣＴ発動率強化"));
    EXPECT_EQ(ct.Level(), 2);
    // The condition has parentheses of its own: the outer pair is removed, while (老女) and (幼女)
    // stay.
    EXPECT_EQ(Utf8(ct.RuleofShow()),
              "!月の魔女グナーデ(老女)9マス以内 !月の魔女グナーデ(幼女)9マス以内");
    // 解説= in the middle of the data is no explanation entry. It stays in the data, and its quotes
    // keep the comma from splitting it.
    EXPECT_EQ(Utf8(u.UnitAbility().Items(1)->OmissionName()),
              "強化 解説=\"攻撃力が上がる, ただし命中は下がる\"");
    EXPECT_EQ(u.UnitAbility().Items(2)->Name(), S(u8"底力"));
    EXPECT_TRUE(u.UnitAbility().Items(2)->LevelAliable());
    ASSERT_EQ(u.Weapon().Count(), 1);
    EXPECT_EQ(u.Weapon().Items(0)->Caption(), S(u8"光線銃"));
    EXPECT_EQ(u.Weapon().Items(0)->AttackPower(), 1400);
  });
}

TEST(GameReading, PilotAbilityShapesReadAsTheGameReadsThem) {
  ForBothEncodings<TSRCPilotList>("Pilot.txt", [](const TSRCPilotList &list) {
    EXPECT_EQ(list.Data(0)->Name(), S(u8"前のパイロット"));
    EXPECT_EQ(list.Data(2)->Name(), S(u8"後のパイロット"));
    const TSRCPilotAbilityList &abilities = list.Data(1)->PilotAbility();
    ASSERT_EQ(abilities.Count(), 2);
    const TSRCPilotAbility &nt = *abilities.Items(0);
    EXPECT_EQ(nt.Caption(), S(u8"ＮＴ"));
    EXPECT_EQ(nt.OmissionName(), S(u8"異能者"));
    // One ability can hold several steps, each pairing an ability level with a pilot level: here 3
    // with 23 and 4 with 24.
    ASSERT_EQ(nt.LevelCount(), 2);
    EXPECT_EQ(nt.Levels(0)->AbilityLevel(), 3);
    EXPECT_EQ(nt.Levels(0)->PilotLevel(), 23);
    EXPECT_EQ(nt.Levels(1)->AbilityLevel(), 4);
    EXPECT_EQ(nt.Levels(1)->PilotLevel(), 24);
    const TSRCPilotAbility &regen = *abilities.Items(1);
    EXPECT_EQ(regen.Caption(), S(u8"再生"));
    EXPECT_EQ(regen.Levels(0)->AbilityLevel(), 8);
    EXPECT_EQ(regen.Levels(0)->PilotLevel(), 1);
  });
}

// Units, weapons and pilots share one adaptation rule: four characters, a full-width letter
// read as its half-width twin and "－" as "-".
struct LettersCase {
  const char8_t *letters;
  bool ok;
  int ranks[4];
};
const LettersCase kLetters[] = {
    {u8"AABA", true, {1, 1, 2, 1}},
    {u8"ＡＡＢＡ", true, {1, 1, 2, 1}},
    {u8"Ａ－ＥA", true, {1, 5, 5, 1}},
    {u8"aａSs", true, {2, 2, 0, 2}},
    {u8"ＡＡ", false, {}},
    {u8"AABAA", false, {}},
    {u8"AA漢A", true, {1, 1, 2, 1}},
};

TEST(GameReading, UnitsWeaponsAndPilotsReadAdaptationAlike) {
  for (const auto &c : kLetters) {
    const std::string letters = S(c.letters);
    SCOPED_TRACE(Utf8(letters));
    TSRCUnit unit;
    std::string msg;
    TStringList unitLines;
    for (const char8_t *line : {u8"u", u8"u, 汎用, 1, 2", u8"陸, 4, M, 1000, 50", u8"特殊能力なし",
                                u8"1000, 100, 800, 70"})
      unitLines.Add(S(line));
    unitLines.Add(letters + ", a.bmp");
    unitLines.Add("w,1,1,1,+0,-,-,-," + letters + ",+0,B");
    const bool unitOk = unit.LoadFromText(unitLines, 0, msg);
    TSRCPilot pilot;
    TStringList pilotLines;
    pilotLines.Add("p");
    pilotLines.Add(S(u8"p, 男性, 汎用, ") + letters + ", 1");
    for (const char8_t *line :
         {u8"特殊能力なし", u8"1, 1, 1, 1, 1, 1, 普通", u8"ＳＰなし", u8"a, b"})
      pilotLines.Add(S(line));
    const bool pilotOk = pilot.LoadFromText(pilotLines, 0, msg);
    EXPECT_EQ(unitOk, c.ok);
    EXPECT_EQ(pilotOk, c.ok);
    if (!c.ok)
      continue;
    const TSRCEquip &weapon = *unit.Weapon().Items(0);
    const int unitRanks[] = {unit.AirMove(), unit.LandMove(), unit.WaterMove(), unit.SpaceMove()};
    const int weaponRanks[] = {weapon.AirAttack(), weapon.LandAttack(), weapon.WaterAttack(),
                               weapon.SpaceAttack()};
    const int pilotRanks[] = {pilot.AirMove(), pilot.LandMove(), pilot.WaterMove(),
                              pilot.SpaceMove()};
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(unitRanks[k], c.ranks[k]) << k;
      EXPECT_EQ(weaponRanks[k], c.ranks[k]) << k;
      EXPECT_EQ(pilotRanks[k], c.ranks[k]) << k;
    }
  }
}

// A block that never finds the line that ends it (the HP line of a unit or item, the
// special-power line of a pilot) ends with its record, at the blank line: the records below it
// read on their own, once, and the broken one names the line it was cut at.
template <class TList> void ExpectBrokenBlockStopsAtItsRecord(TStringList Lines) {
  TList list;
  std::string msg;
  const int32_t count = Lines.Count();
  list.LoadFromLines(Lines);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Data(0), nullptr);
  ASSERT_NE(list.Data(1), nullptr);
  ASSERT_NE(list.Data(2), nullptr);
  EXPECT_EQ(list.Data(1)->Name(), "b");
  EXPECT_EQ(list.Data(2)->Name(), "c");
  typename std::remove_pointer_t<decltype(list.Data(0))> again;
  EXPECT_FALSE(again.LoadFromText(Lines, 0, msg));
  EXPECT_NE(msg.find(S(u8"項目が途切れています(")), std::string::npos) << Utf8(msg);
  EXPECT_EQ(msg.find(std::to_string(count)), std::string::npos) << Utf8(msg);
}

TStringList Records(std::initializer_list<const char8_t *> First,
                    std::initializer_list<const char8_t *> Record) {
  TStringList lines;
  for (const char8_t *line : First)
    lines.Add(S(line));
  for (const char *name : {"b", "c"}) {
    lines.Add("");
    lines.Add(name);
    for (const char8_t *line : Record)
      lines.Add(S(line));
  }
  return lines;
}

TEST(GameReading, ABlockThatNeverEndsStopsAtItsRecord) {
  const auto unit = {u8"u, 汎用, 1, 2", u8"陸, 4, M, 1000, 50", u8"特殊能力",
                     u8"シールド",      u8"1000, 100, 800, 70", u8"AABA, a.bmp"};
  ExpectBrokenBlockStopsAtItsRecord<TSRCUnitList>(Records(
      {u8"a", u8"u, 汎用, 1, 2", u8"陸, 4, M, 1000, 50", u8"特殊能力", u8"シールド"}, unit));
  const auto item = {u8"i, 汎用, 盾", u8"特殊能力", u8"シールド", u8"0, 0, 100, 0, 0"};
  ExpectBrokenBlockStopsAtItsRecord<TSRCItemList>(
      Records({u8"a", u8"i, 汎用, 盾", u8"特殊能力", u8"シールド"}, item));
  const auto pilot = {u8"p, 男性, 汎用, AABA, 1", u8"特殊能力",          u8"底力, 1",
                      u8"1, 1, 1, 1, 1, 1, 普通", u8"ＳＰ, 40, 集中, 1", u8"p.bmp, p.mid"};
  ExpectBrokenBlockStopsAtItsRecord<TSRCPilotList>(Records(
      {u8"a", u8"p, 男性, 汎用, AABA, 1", u8"特殊能力", u8"底力, 1", u8"切り払い, 1"}, pilot));
}

// "===" with nothing after it, or only comments, is an empty section, for units as for pilots
// and items: a scenario creates such a unit.
TEST(GameReading, SectionMarkWithNothingAfterItIsAnEmptySection) {
  for (const char8_t *after : {u8"", u8"# 後で書く"}) {
    TStringList lines = test::SjisLines({u8"u", u8"u, 汎用, 1, 2", u8"陸, 4, M, 1000, 50",
                                         u8"特殊能力なし", u8"1000, 100, 800, 70", u8"AABA, a.bmp",
                                         u8"w,1,1,1,+0,-,-,-,AABA,+0,B", u8"==="});
    if (after[0] != 0)
      lines.Add(S(after));
    TSRCUnit unit;
    std::string msg;
    ASSERT_TRUE(unit.LoadFromText(lines, 0, msg)) << Utf8(msg);
    EXPECT_EQ(unit.Weapon().Count(), 1);
    EXPECT_EQ(unit.Ability().Count(), 0);
    lines.Add("");
    lines.Add("v");
    TSRCUnitList list;
    list.LoadFromLines(lines);
    EXPECT_NE(list.Data(0), nullptr);
  }
}

// A line continued with "_" holds several stored lines: a fault names the one it stands on,
// for entry lines and fields alike.
TEST(GameReading, AFaultOnAJoinedLineNamesItsStoredLine) {
  TStringList lines = test::SjisLines({u8"p", u8"p, 男性, 汎用, AABA, 1", u8"特殊能力",
                                       u8"底力Lv1, 1, _", u8"  Lvx, 10", u8"1, 1, 1, 1, 1, 1, 普通",
                                       u8"ＳＰ, 40, 集中, _", u8"  一", u8"a.bmp, a.mid", u8"===",
                                       u8"剣, 1400, 1, 1, +0, _", u8"x, -, -, AAAA, +0, 武"});
  PrepareDataLines(lines);
  TSRCPilot pilot;
  std::string msg;
  EXPECT_FALSE(pilot.LoadFromText(lines, 0, msg));
  EXPECT_EQ(Utf8(msg), "○レベルが数値ではありません。\r\n"
                       "パイロット用特殊能力の読み込み中に以上のエラーが発生しました(5行目)\r\n"
                       "パイロットレベル(一)が数値ではありません。(8行目)");
  TStringList units = test::SjisLines({u8"u", u8"u, 汎用, 1, 2", u8"陸, 4, M, 1000, 50",
                                       u8"特殊能力なし", u8"1000, 100, 800, 70", u8"AABA, a.bmp",
                                       u8"剣, 1400, 1, 1, +0, _", u8"x, -, -, AAAA, +0, 武"});
  PrepareDataLines(units);
  TSRCUnit unit;
  msg.clear();
  EXPECT_FALSE(unit.LoadFromText(units, 0, msg));
  EXPECT_EQ(Utf8(msg), "●弾数(x)が整数ではありません\r\n武器で以上のエラーが発生しました(8行目)");
}

} // namespace
} // namespace orv
