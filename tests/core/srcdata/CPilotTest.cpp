/*
 * Checks how TSRCPilot reads a text record, reports its faults and writes it back. PilotLines
 * gives the six lines a record must have, and Read parses a list of lines on construction and
 * keeps the pilot, the messages and the result. Behind the six lines come up to three sections,
 * each opened by a === line: unit abilities, weapons and abilities, in that order. A blank line
 * and the comment end the record. The tests swap, insert or remove lines by 0-based index, while
 * the messages count from 1.
 */
#include "core/srcdata/CPilot.h"

#include "core/srcdata/SrcDataTestUtil.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::S;
using test::SjisLines;
using test::Utf8;

// The lines are, by index: 0 name, 1 nickname and class data, 2 pilot abilities, 3 statistics, 4
// special powers, 5 graphic and music. Inserting ability lines moves the later indices down.
TStringList PilotLines(int Replace = -1, const char8_t *Text = u8"") {
  TStringList lines = SjisLines({u8"テスト", u8"テスト, てすと, 女性, ロボット, AABA, 200",
                                 u8"特殊能力なし", u8"140, 150, 160, 170, 160, 180, 強気",
                                 u8"ＳＰ, 60, 集中, 1, 熱血=40, 10", u8"test.bmp, test.mid"});
  if (Replace >= 0)
    lines.Put(Replace, S(Text));
  return lines;
}

struct Read {
  TSRCPilot pilot;
  std::string msg;
  bool ok;
  explicit Read(const TStringList &Lines) { ok = pilot.LoadFromText(Lines, 0, msg); }
};

TEST(TSRCPilot, ReadsACompleteRecord) {
  TStringList lines = PilotLines(2, u8"特殊能力");
  lines.Insert(3, S(u8"底力Lv1, 1, Lv2, 15"));
  lines.Insert(4, S(u8"援護, 10"));
  lines.Add("===");
  lines.Add(S(u8"修理装置=修理装置 1"));
  lines.Add("===");
  lines.Add(S(u8"スパナ, 500, 1, 2, +0, 5, -, -, AABA, +0, 実"));
  lines.Add(S(u8"レンチ, 600, 1, 1, +0, -, -, -, AABA, +0, 実"));
  lines.Add("===");
  lines.Add(S(u8"修理, 回復Lv1, 1, 1, -, -, -"));
  lines.Add("");
  lines.Add(S(u8"# 整備士"));
  Read r(lines);
  ASSERT_TRUE(r.ok) << Utf8(r.msg);
  const TSRCPilot &p = r.pilot;
  EXPECT_EQ(p.Syllabary(), S(u8"てすと"));
  EXPECT_EQ(p.Sex(), SCSFeMale);
  EXPECT_EQ(p.UnitType(), S(u8"ロボット"));
  EXPECT_EQ(p.TerrainMove(), "AABA");
  EXPECT_EQ(p.Exp(), 200);
  ASSERT_EQ(p.PilotAbility().Count(), 2);
  EXPECT_EQ(p.PilotAbility().Items(0)->LevelCount(), 2);
  EXPECT_EQ(p.Sword(), 140);
  EXPECT_EQ(p.Reaction(), 180);
  EXPECT_EQ(p.Charactor(), 3);
  EXPECT_EQ(p.SpecialPowers().MaxSP(), 60);
  ASSERT_EQ(p.SpecialPowers().Count(), 2);
  // 集中 has no =cost part, which is stored as -1; 熱血=40 carries its own cost.
  EXPECT_EQ(p.SpecialPowers().Items(0)->Cost(), -1);
  EXPECT_EQ(p.SpecialPowers().Items(1)->Caption(), S(u8"熱血"));
  EXPECT_EQ(p.SpecialPowers().Items(1)->Cost(), 40);
  EXPECT_EQ(p.SpecialPowers().Items(1)->PilotLevel(), 10);
  EXPECT_EQ(p.PilotGraphic(), "test.bmp");
  EXPECT_EQ(p.TurnMusic(), "test.mid");
  EXPECT_EQ(p.UnitAbilities().Count(), 1);
  EXPECT_EQ(p.Equips().Count(), 2);
  EXPECT_EQ(p.Abilities().Count(), 1);
  EXPECT_EQ(p.Comment(), SjisLines({u8"# 整備士"}));
}

// One form of the second line with what it must give. The sex and syllabary count only for rows
// that read without a fault.
struct NamesCase {
  const char8_t *line;
  TSRCCharactorSex sex;
  const char8_t *syllabary;
  const char8_t *message;
};
// With five fields the second is taken as the sex if it is a sex word or a dash, and as the
// syllabary otherwise. A field count outside four to six is reported and then read in the
// four-field layout, terrain at index 2 and experience at index 3. So in the seven-field row 男性 is
// tried as terrain and ロボット as experience, and in the three-field row the experience is empty.
const NamesCase kNames[] = {
    {u8"テ, 女性, ロボット, AABA, 1", SCSFeMale, u8"", u8""},
    {u8"テ, -, ロボット, AABA, 1", SCSNoSex, u8"", u8""},
    {u8"テ, てすと, ロボット, AABA, 1", SCSNoSex, u8"てすと", u8""},
    {u8"テ, て, 男性, ロボット, AABA, 1", SCSMale, u8"て", u8""},
    {u8"テ, ロボット, AABA, 1", SCSNoSex, u8"", u8""},
    {u8"テ, ロボット, AABA", SCSNoSex, u8"",
     u8"愛称などのデータが欠けているか多すぎます(2行目)\r\n経験値()が数値ではありません。(2行目)"},
    {u8"テ, て, 男性, ロボット, AABA, 1, 2", SCSNoSex, u8"",
     u8"愛称などのデータが欠けているか多すぎます(2行目)\r\n地形適応の値 (男性) "
     u8"が異常です。(2行目)\r\n"
     u8"経験値(ロボット)が数値ではありません。(2行目)"},
    // Adaptation letters count as characters, as for units and weapons.
    {u8"テ, 男性, ロボット, ＡＡＢＡ, 1", SCSMale, u8"", u8""},
    {u8"テ, 男性, ロボット, ＡＡ, 1", SCSMale, u8"", u8"地形適応の値 (ＡＡ) が異常です。(2行目)"},
    {u8"テ, 男性, ロボット, AAB, 1", SCSMale, u8"", u8"地形適応の値 (AAB) が異常です。(2行目)"},
};

TEST(TSRCPilot, SecondLineWithFourToSixFields) {
  for (const auto &c : kNames) {
    Read r(PilotLines(1, c.line));
    EXPECT_EQ(Utf8(r.msg), Utf8(S(c.message))) << Utf8(S(c.line));
    if (r.ok) {
      EXPECT_EQ(r.pilot.Sex(), c.sex) << Utf8(S(c.line));
      EXPECT_EQ(r.pilot.Syllabary(), S(c.syllabary)) << Utf8(S(c.line));
    }
  }
}

TEST(TSRCPilot, AbilityBlockEndsAboveTheStatisticsLine) {
  for (const char8_t *sp : {u8"ＳＰ, 60, 集中, 1", u8"精神なし"}) {
    TStringList lines = PilotLines(2, u8"特殊能力");
    lines.Insert(3, S(u8"底力, 1"));
    lines.Insert(4, S(u8"援護, 2"));
    // Two inserted ability lines put the statistics at index 5 and the special powers at index 6.
    // With either form of the latter, the statistics must not be taken for a third ability line.
    lines.Put(6, S(sp));
    Read r(lines);
    ASSERT_TRUE(r.ok) << Utf8(r.msg);
    EXPECT_EQ(r.pilot.PilotAbility().Count(), 2);
    EXPECT_EQ(r.pilot.Sword(), 140);
  }
  // Abilities may also stand on the header line itself. The list's own message comes first, then
  // the summary with the line number.
  Read header(PilotLines(2, u8"特殊能力, 底力, 1, 援護Lvx, 2"));
  EXPECT_FALSE(header.ok);
  EXPECT_EQ(Utf8(header.msg),
            "○レベルが数値ではありません。\r\n"
            "パイロット用特殊能力の読み込み中に以上のエラーが発生しました(3行目)");
}

TEST(TSRCPilot, SpecialPowerLines) {
  // Full-width commas separate the powers and their levels, but one directly after ＳＰ leaves the
  // line without any powers and without a message. An empty cost, as in 集中=, becomes -1 like a
  // missing one.
  struct {
    const char8_t *line;
    int maxSP;
    int count;
    int lastCost;
    const char8_t *message;
  } const cases[] = {
      {u8"ＳＰ, 60, 集中，1，熱血=40，10", 60, 2, 40, u8""},
      {u8"精神, 60, 集中=, 1", 60, 1, -1, u8""},
      {u8"ＳＰ，60, 集中, 1", 0, 0, 0, u8""},
      {u8"ＳＰなし", 0, 0, 0, u8""},
      {u8"ＳＰ, 六十, 集中, 一", 0, 1, -1,
       u8"最大SP(六十)が数値ではありません。(5行目)\r\nパイロットレベル(一)が数値ではありません。("
       u8"5行目)"},
  };
  for (const auto &c : cases) {
    Read r(PilotLines(4, c.line));
    EXPECT_EQ(Utf8(r.msg), Utf8(S(c.message))) << Utf8(S(c.line));
    if (!r.ok)
      continue;
    const TSRCPilot &p = r.pilot;
    EXPECT_EQ(p.SpecialPowers().MaxSP(), c.maxSP) << Utf8(S(c.line));
    ASSERT_EQ(p.SpecialPowers().Count(), c.count) << Utf8(S(c.line));
    // With no powers the index would be -1, so the last cost is looked at only when there is one.
    if (c.count > 0) {
      EXPECT_EQ(p.SpecialPowers().Items(c.count - 1)->Cost(), c.lastCost);
    }
  }
}

TEST(TSRCPilot, StatisticsKeepTheirValues) {
  // 65536 needs more than 16 bits and must not wrap to 0; below, 3000000000 lies above the 32-bit
  // limit of 2147483647 and is refused.
  Read wide(PilotLines(3, u8"65536, 150, 160, 170, 160, -1, 強気"));
  ASSERT_TRUE(wide.ok) << Utf8(wide.msg);
  EXPECT_EQ(wide.pilot.Sword(), 65536);
  EXPECT_EQ(wide.pilot.Reaction(), -1);
  Read beyond(PilotLines(3, u8"65535, 150, 160, 170, 160, 3000000000, 強気"));
  EXPECT_FALSE(beyond.ok);
  EXPECT_EQ(Utf8(beyond.msg), "反応(3000000000)は範囲外です(4行目)");
}

TEST(TSRCPilot, SectionMessages) {
  TStringList lines = PilotLines();
  lines.Add("===");
  lines.Add(S(u8"底力Lvx"));
  lines.Add("===");
  lines.Add(S(u8"剣, 1, 1, 1"));
  lines.Add("===");
  lines.Add(S(u8"修理, 1"));
  // A fault in one section does not stop the next from being read, so the messages follow in file
  // order. 修理, 1 has two fields instead of seven, hence -5.
  Read r(lines);
  EXPECT_EQ(Utf8(r.msg), "ユニット能力のレベル(x)は数ではありません\r\n"
                         "ユニットアビリティで以上のエラーが発生しました(8行目)\r\n"
                         "●武器の項目に過不足があります\r\n"
                         "以上のエラーが武器中に存在します(10行目)\r\n"
                         "◎アビリティの項目数に過不足(-5)があります\r\n"
                         "以上のエラーがアビリティで発生しました(12行目)");
  // A separator with nothing behind it opens an empty section, which is no fault.
  TStringList onlyFirst = PilotLines();
  onlyFirst.Add("===");
  Read first(onlyFirst);
  EXPECT_TRUE(first.ok) << Utf8(first.msg);
}

TEST(TSRCPilot, NothingToReadLeavesTheDefaults) {
  TSRCPilot pilot;
  std::string msg;
  EXPECT_TRUE(pilot.LoadFromText(SjisLines({u8"#", u8""}), 0, msg));
  EXPECT_EQ(pilot.Name(), S(u8"新規パイロット"));
  EXPECT_EQ(pilot.TerrainMove(), "AAAA");
  EXPECT_EQ(pilot.TurnMusic(), "-.mid");
}

TEST(TSRCPilot, TruncatedRecordFails) {
  // Every shorter prefix, from one to five lines, has to fail. The name stays at its default
  // although its line was present, so a record that breaks off leaves no partial fields.
  for (int keep = 1; keep < 6; ++keep) {
    TStringList lines = PilotLines();
    while (lines.Count() > keep)
      lines.Delete(lines.Count() - 1);
    Read r(lines);
    EXPECT_FALSE(r.ok) << keep;
    EXPECT_NE(r.msg.find(S(u8"項目が途切れています")), std::string::npos) << keep;
    EXPECT_EQ(r.pilot.Name(), S(u8"新規パイロット"));
  }
}

TEST(TSRCPilot, WrittenRecordReadsBackTheSame) {
  TStringList lines = PilotLines(2, u8"特殊能力");
  lines.Insert(3, S(u8"底力Lv1=底力, 1, Lv2, 15, 底力=解説 \"粘り強い, 戦い\", 1"));
  lines.Add("===");
  // Two separators in a row make the unit ability section empty. The writer has to keep both, or
  // the weapon would be read back as a unit ability.
  lines.Add("===");
  lines.Add(S(u8"スパナ, 500, 1, 2, +0, 5, -, -, AABA, +0, 実"));
  lines.Add("");
  lines.Add(S(u8"#メモ"));
  Read r(lines);
  ASSERT_TRUE(r.ok) << Utf8(r.msg);
  TStringList written;
  r.pilot.SaveToText(written);
  Read again(written);
  ASSERT_TRUE(again.ok) << Utf8(again.msg) << Utf8(written.Text());
  TStringList rewritten;
  again.pilot.SaveToText(rewritten);
  EXPECT_EQ(again.pilot.PilotAbility().Items(0)->Explanation(), S(u8"粘り強い, 戦い"));
  EXPECT_EQ(again.pilot.Equips().Count(), 1);
  EXPECT_EQ(again.pilot.UnitAbilities().Count(), 0);
  EXPECT_EQ(written.Count(), rewritten.Count());
  // The last two lines are left out of the text comparison; only the line count above covers them.
  for (int i = 0; i + 2 < written.Count(); ++i)
    EXPECT_EQ(Utf8(rewritten[i]), Utf8(written[i]));
}

} // namespace
} // namespace orv
