/*
 * Checks how TSRCUnit reads, reports, writes and copies its text record, and how TSRCUnitList
 * handles a file of several records. UnitLines gives a valid six-line record with one line open to
 * change, and Read parses lines on construction and keeps the unit, the messages and the result.
 * Weapons follow the sixth line, a === line leads over to the abilities, and a blank line ends the
 * entries. Most tests change one line and compare the complete message, so the wording, order and
 * line numbers of messages are all fixed here. A record that breaks off must leave the unit's
 * earlier fields alone.
 */
#include "core/srcdata/CUnit.h"

#include "core/platform/Errors.h"
#include "core/srcdata/SRCReader.h"
#include "core/srcdata/SrcDataTestUtil.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::S;
using test::SjisLines;
using test::Utf8;

// The six lines every unit record has, with line Replace (0-based) swapped for Text.
TStringList UnitLines(int Replace = -1, const char8_t *Text = u8"") {
  TStringList lines = SjisLines({u8"テスト機", u8"テスト, 汎用, 1, 2", u8"陸, 4, M, 1000, 50",
                                 u8"特殊能力なし", u8"1000, 100, 800, 70", u8"AABA, a.bmp"});
  if (Replace >= 0)
    lines.Put(Replace, S(Text));
  return lines;
}

struct Read {
  TSRCUnit unit;
  std::string msg;
  bool ok;
  explicit Read(const TStringList &Lines) { ok = unit.LoadFromText(Lines, 0, msg); }
};

TEST(TSRCUnit, ReadsACompleteRecord) {
  // Covers what may surround the data: a comment and a blank line ahead of the name, full-width
  // blanks around it, and a comment inside the ability block. The text after the last # line
  // belongs to the next unit and must not end up in the comment.
  TStringList lines = SjisLines({
      u8"# コメント行",
      u8"",
      u8"　ガンファイター　",
      u8"ガンファイター, がんふぁいたー, 汎用, (2), 3",
      u8"空陸宇宙, 5, LL, 4000, 150",
      u8"特殊能力",
      u8"シールド, 分身Lv2=分身 非表示",
      u8"# 途中のコメント",
      u8"変形=変形 B",
      u8"4200, 180, 1300, 95",
      u8"AB-S, ロボット\\a.bmp",
      u8"サーベル, 1400, 1, 1, +20, -, -, -, AAAA, +10, 武",
      u8"===",
      u8"修理, 回復Lv1, 1, 1, -, -, -",
      u8"",
      u8"#一行目",
      u8"#",
      u8"#二行目",
      u8"次のユニット",
  });
  Read r(lines);
  ASSERT_TRUE(r.ok) << Utf8(r.msg);
  const TSRCUnit &u = r.unit;
  EXPECT_EQ(u.Name(), S(u8"ガンファイター"));
  EXPECT_EQ(u.Syllabary(), S(u8"がんふぁいたー"));
  EXPECT_EQ(u.UnitClass(), S(u8"汎用"));
  // The parentheses in (2) are not part of the number; they set PilotChange.
  EXPECT_EQ(u.PilotNum(), 2);
  EXPECT_TRUE(u.PilotChange());
  EXPECT_EQ(u.MaximumItems(), 3);
  EXPECT_TRUE(u.AirAdjustment() && u.LandAdjustment() && u.SpaceAdjustment());
  EXPECT_FALSE(u.WaterAdjustment() || u.EarthAdjustment());
  EXPECT_EQ(u.Move(), 5);
  EXPECT_EQ(u.Size(), 1);
  EXPECT_EQ(u.RepairExpense(), 4000);
  EXPECT_EQ(u.Exp(), 150);
  ASSERT_EQ(u.UnitAbility().Count(), 3);
  EXPECT_EQ(u.UnitAbility().Items(2)->OmissionName(), S(u8"変形 B"));
  EXPECT_EQ(u.MaxHP(), 4200);
  EXPECT_EQ(u.Speed(), 95);
  // The letters of AB-S stand for air, land, water and space. A gives 1, B gives 2, a dash gives 5
  // and S gives 0.
  EXPECT_EQ(u.AirMove(), 1);
  EXPECT_EQ(u.LandMove(), 2);
  EXPECT_EQ(u.WaterMove(), 5);
  EXPECT_EQ(u.SpaceMove(), 0);
  EXPECT_EQ(u.UnitGraphic(), S(u8"ロボット\\a.bmp"));
  EXPECT_EQ(u.Weapon().Count(), 1);
  EXPECT_EQ(u.Ability().Count(), 1);
  EXPECT_EQ(u.Comment(), SjisLines({u8"#一行目", u8"#", u8"#二行目"}));
}

// line is a 0-based index into UnitLines, while the number in the message counts from 1: a fault
// at index 4 is reported as 5行目.
struct LineCase {
  int line;
  const char8_t *text;
  const char8_t *message; // empty: reads
};
// Extra fields on the second line are ignored, but a missing one counts as not a number. Before
// the terrain letters a tab is trimmed, whereas full-width blanks count as characters and make the
// length wrong. 2147483648 is one more than a signed 32-bit number can hold; 300 and 40000, too
// large for 8 and 16 bits, must read.
const LineCase kLineCases[] = {
    {1, u8"テスト, 汎用, 1", u8"最大アイテム数が数値ではありません。(2行目)"},
    {1, u8"テスト, 汎用, ( 2 ), 1", u8""}, // blanks inside the parentheses too
    {1, u8"テスト, 汎用, 1, 2, 3, 4", u8""},
    {2, u8"陸, 4 , M, 1000, 50", u8""}, // blanks around a number are no fault
    {2, u8"陸,  4, M, 1000, 50", u8""},
    {2, u8"陸, 4, M, 1000, x", u8"経験値が数値ではありません。(3行目)"},
    // Values the game plays read as they are; only one beyond 32 bits is refused.
    {2, u8"陸, 300, M, 1000, 40000", u8""},
    {1, u8"テスト, 汎用, -1, 2", u8""},
    {2, u8"陸, 4, M, 1000, 2147483648", u8"経験値(2147483648)は範囲外です(3行目)"},
    {3, u8"特殊能力, 底力Lvx",
     u8"ユニット能力のレベル(x)は数ではありません\r\n"
     u8"以上のエラーがユニット用特殊能力で発生しました(4行目)"},
    {4, u8"1000, 100, 八百, 70", u8"装甲が数値ではありません。(5行目)"},
    {5, u8"　AABA　, a.bmp", u8"地形適応の文字数が間違っています(6行目)"},
    {5, u8"\tAABA , a.bmp", u8""},
};

TEST(TSRCUnit, FieldMessagesNameTheLineAfterTheFaultyOne) {
  for (const auto &c : kLineCases) {
    Read r(UnitLines(c.line, c.text));
    // An empty message means that the record has to read, so the result and the message are
    // checked against each other.
    EXPECT_EQ(r.ok, c.message[0] == 0) << Utf8(S(c.text));
    EXPECT_EQ(Utf8(r.msg), Utf8(S(c.message))) << Utf8(S(c.text));
  }
}

TEST(TSRCUnit, LineTwoWithFourOrFiveFields) {
  Read four(UnitLines(1, u8"テスト, 汎用, 1, 2"));
  EXPECT_EQ(four.unit.Syllabary(), "");
  EXPECT_EQ(four.unit.UnitClass(), S(u8"汎用"));
  Read five(UnitLines(1, u8"テスト, てすと, 専用, 1, 2"));
  EXPECT_EQ(five.unit.Syllabary(), S(u8"てすと"));
  EXPECT_EQ(five.unit.UnitClass(), S(u8"専用"));
}

TEST(TSRCUnit, MovementWordsAndSizes) {
  Read none(UnitLines(2, u8"-, 4, XL, 1000, 50"));
  EXPECT_FALSE(none.unit.LandAdjustment() || none.unit.AirAdjustment());
  EXPECT_EQ(none.unit.Size(), 0);
  Read lower(UnitLines(2, u8"地中水, 4, m, 1000, 50"));
  EXPECT_TRUE(lower.unit.EarthAdjustment() && lower.unit.WaterAdjustment());
  EXPECT_EQ(lower.unit.Size(), 2); // an unknown word gives L, not the default M
}

TEST(TSRCUnit, SpecialAbilityBlockEndsAtTheHPLine) {
  // The header alone opens the block, and lines are read as abilities until one starts with a
  // number. The three inserted lines hold four abilities, since 分身, 援護 counts as two.
  TStringList lines = UnitLines(3, u8"特殊能力");
  lines.Insert(4, S(u8"シールド"));
  lines.Insert(5, S(u8"分身, 援護"));
  lines.Insert(6, S(u8"変形=変形 B"));
  Read r(lines);
  ASSERT_TRUE(r.ok) << Utf8(r.msg);
  EXPECT_EQ(r.unit.UnitAbility().Count(), 4);
  EXPECT_EQ(r.unit.MaxHP(), 1000);

  // A blank before the HP line's first comma still makes its first field a number.
  TStringList spaced = UnitLines(3, u8"特殊能力");
  spaced.Put(4, "1000 ,100,800,70");
  Read blanks(spaced);
  ASSERT_TRUE(blanks.ok) << Utf8(blanks.msg);
  EXPECT_EQ(blanks.unit.MaxHP(), 1000);
}

TEST(TSRCUnit, WeaponsAbilitiesAndTheirMessages) {
  TStringList lines = UnitLines();
  lines.Add(S(u8"剣, 1400, 1, 1, +20, -, -, -, AAAA, +10, 武"));
  lines.Add(S(u8"修理, 回復, 1, 1, -, -, -"));
  // Without a === line the ability is read as a weapon, and its seven fields are too few for one.
  Read noSeparator(lines);
  EXPECT_FALSE(noSeparator.ok);
  EXPECT_EQ(Utf8(noSeparator.msg),
            "●武器の項目に過不足があります\r\n武器で以上のエラーが発生しました(8行目)");

  lines.Insert(7, "===");
  lines.Put(8, S(u8"修理, 回復, 1, x, -, -, -"));
  Read badAbility(lines);
  EXPECT_EQ(Utf8(badAbility.msg),
            "◎使用回数(x)が整数ではありません\r\nアビリティで以上のエラーが発生しました(9行目)");
}

// A file of a million faulty weapon lines must not make a message of a gigabyte: the first
// hundred are listed in full, then their number and where the rest begins, as compilers do.
TEST(TSRCUnit, FaultyEntryLinesPastTheFirstHundredAreCountedNotListed) {
  const std::string summary = "●武器の項目に過不足があります\r\n武器で以上のエラーが発生しました";
  // The comment at i = 20 is no fault, so 100 lines give 99 faults and 101 give exactly 100, both
  // listed in full. With 150 there are 149 faults, 49 of them only counted.
  for (const int faulty : {100, 101, 150}) {
    TStringList lines = UnitLines();
    lines.Add(S(u8"剣, 1400, 1, 1, +20, -, -, -, AAAA, +10, 武")); // line 7 reads
    for (int i = 0; i < faulty; ++i)
      lines.Add(i == 20 ? "# a comment between entries" : "0,0");
    lines.Add(S(u8"剣, 1400, 1, 1, +20, -, -, -, AAAA, +10, 武"));
    const int comments = faulty > 20 ? 1 : 0;
    Read r(lines);
    EXPECT_FALSE(r.ok);
    std::string expected;
    int listed = 0;
    for (int i = 0; i < faulty && listed < TSRCRecordCursor::kShownEntryFaults; ++i) {
      if (i == 20)
        continue;
      expected +=
          (expected.empty() ? "" : "\r\n") + summary + "(" + std::to_string(8 + i) + "行目)";
      ++listed;
    }
    const int omitted = faulty - comments - listed;
    if (omitted > 0)
      expected += "\r\nほかに " + std::to_string(omitted) +
                  " 行の項目にエラーがあります。表示は最初の 100 行までです(" +
                  std::to_string(8 + listed + comments) + "行目)";
    EXPECT_EQ(Utf8(r.msg), expected) << faulty;
  }
}

TEST(TSRCUnit, RecordThatEndsAfterItsSixthLineReadsClean) {
  // The record may stop at the end of the text or at a blank line. In the second case 次 belongs to
  // the next record and must not be read as a faulty weapon.
  for (bool blank : {false, true}) {
    TStringList lines = UnitLines();
    if (blank) {
      lines.Add("");
      lines.Add(S(u8"次"));
    }
    Read r(lines);
    EXPECT_TRUE(r.ok) << Utf8(r.msg);
    EXPECT_EQ(r.unit.Weapon().Count(), 0);
    EXPECT_EQ(r.msg, "");
  }
}

TEST(TSRCUnit, NothingToReadLeavesTheDefaults) {
  TSRCUnit unit;
  std::string msg;
  // A line with only a full-width blank counts as blank. Finding no record is a success here and
  // leaves the unit unchanged.
  EXPECT_TRUE(unit.LoadFromText(SjisLines({u8"# だけ", u8"", u8"　"}), 0, msg));
  EXPECT_EQ(unit.Name(), S(u8"新規ユニット"));
  EXPECT_EQ(unit.UnitGraphic(), "-.bmp");
}

TEST(TSRCUnit, TruncatedRecordFailsAndKeepsTheOldFields) {
  TSRCUnit unit;
  unit.SetName("old");
  std::string msg;
  EXPECT_FALSE(unit.LoadFromText(
      SjisLines({u8"新", u8"新, 汎用, 1, 1", u8"陸, 4, M, 1, 1", u8"特殊能力", u8"シールド"}), 0,
      msg));
  EXPECT_EQ(unit.Name(), "old");
  // The missing item is the line after the last.
  EXPECT_EQ(Utf8(msg).substr(0, std::string("項目が途切れています(6行目)").size()),
            "項目が途切れています(6行目)");
}

TEST(TSRCUnit, WrittenRecordReadsBackTheSame) {
  // The explanation is not quoted, so its comma ends it: 形が is the explanation and 変わる becomes an
  // ability of its own. Two of the conditions are included to show that they survive the round
  // trip.
  TStringList lines =
      SjisLines({u8"ガンファイター", u8"ガンファイター, がんふぁいたー, 汎用, (2), 3",
                 u8"空陸水地中宇宙, 5, SS, 4000, 150", u8"特殊能力",
                 u8"分身Lv2=分身 Lv2 <気力> (合体後), 変形=変形 B, 変形=解説 形が, 変わる",
                 u8"4200, 180, 1300, 95", u8"AB-S, a.bmp",
                 u8"サーベル, 1400, 1, 1, +20, -, -, -, AAAA, +10, 武<気力>(近接)", u8"===",
                 u8"修理, 回復Lv1, 1, 1, -, -, -", u8"", u8"#コメント"});
  Read r(lines);
  ASSERT_TRUE(r.ok) << Utf8(r.msg);
  TStringList written;
  r.unit.SaveToText(written);
  Read again(written);
  ASSERT_TRUE(again.ok) << Utf8(again.msg) << Utf8(written.Text());
  TStringList rewritten;
  again.unit.SaveToText(rewritten);
  // Comments gain a "#" each time ("#" is kept when read and put in front when written).
  written.Put(written.Count() - 2, "#" + std::string(written[written.Count() - 2]));
  EXPECT_EQ(Utf8(rewritten.Text()), Utf8(written.Text()));
  EXPECT_EQ(again.unit.UnitAbility().Items(1)->Explanation(), S(u8"形が"));
}

TEST(TSRCUnit, CopiesIntoUnitsAndErrorRecordsOnly) {
  Read r(UnitLines());
  TSRCUnit copy;
  copy.Assign(&r.unit);
  EXPECT_EQ(copy.Name(), S(u8"テスト機"));
  TSRCErrorData error;
  error.Assign(&r.unit);
  EXPECT_EQ(error.Lines()[0], S(u8"テスト機"));
  // An ability list ignores a source of another class, so handing it a unit must pass without an
  // exception.
  TSRCUnitAbilityList other;
  EXPECT_NO_THROW(r.unit.AssignTo(&other));
}

TEST(TSRCUnitList, RejectedBlockKeepsItsSlotWithOrWithoutItsLines) {
  TStringList lines = UnitLines();
  lines.Add("");
  // The x in place of the HP makes this record fail, while the records before and after it are
  // valid.
  TStringList bad = UnitLines(4, u8"x, 1, 1, 1");
  for (const auto &line : bad)
    lines.Add(line);
  lines.Add("");
  for (const auto &line : UnitLines(0, u8"三番目"))
    lines.Add(line);
  for (const bool keep : {true, false}) {
    TSRCUnitList list;
    list.SetKeepErrorLines(keep);
    list.LoadFromLines(lines);
    // The rejected record still takes up an index, so the third unit stays at 2. Its slot has no
    // unit but an error record instead.
    ASSERT_EQ(list.Count(), 3);
    EXPECT_NE(list.Data(0), nullptr);
    EXPECT_EQ(list.Data(1), nullptr);
    ASSERT_NE(list.ErrorData(1), nullptr);
    // With the lines kept there is one more than the six of the record; otherwise the error record
    // exists but is empty.
    EXPECT_EQ(list.ErrorData(1)->Lines().Count(), keep ? bad.Count() + 1 : 0);
    ASSERT_NE(list.Data(2), nullptr);
    EXPECT_EQ(list.Data(2)->Name(), S(u8"三番目"));
  }
}

} // namespace
} // namespace orv
