/*
 * Checks how TSRCItem reads its text record, writes it back and copies itself. ItemLines supplies
 * a valid four-line record, and Read parses lines on construction and keeps the item, the messages
 * and the result for the checks. Weapons, abilities and comments are added after those four lines.
 * Messages count lines from 1, whereas the indices used to edit the list count from 0.
 */
#include "core/srcdata/CItem.h"

#include "core/platform/Errors.h"
#include "core/srcdata/CUnit.h"
#include "core/srcdata/SrcDataTestUtil.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::S;
using test::SjisLines;
using test::Utf8;

// Replace is a 0-based index into the four lines; with the default -1 the record stays as it is
// and Text is not used.
TStringList ItemLines(int Replace = -1, const char8_t *Text = u8"") {
  TStringList lines =
      SjisLines({u8"盾", u8"盾, たて, 防具, 盾", u8"特殊能力なし", u8"100, 0, 200, -5, -1"});
  if (Replace >= 0)
    lines.Put(Replace, S(Text));
  return lines;
}

struct Read {
  TSRCItem item;
  std::string msg;
  bool ok;
  explicit Read(const TStringList &Lines) { ok = item.LoadFromText(Lines, 0, msg); }
};

TEST(TSRCItem, ReadsNamesModifiersWeaponsAbilitiesAndComment) {
  TStringList lines = ItemLines(2, u8"特殊能力");
  lines.Insert(3, S(u8"バリアLv1=バリア 500"));
  lines.Add(S(u8"銃, 800, 1, 3, +10, 12, -, -, AAAA, +0, B"));
  lines.Add("===");
  lines.Add(S(u8"照準, 命中強化, 0, 1, -, -, -"));
  lines.Add(S(u8"*一行目"));
  lines.Add(S(u8"* 二行目"));
  lines.Add(S(u8"#三行目"));
  // This blank line stays in the comment because another # line follows it. The next blank is
  // followed by plain text, so the comment ends there.
  lines.Add("");
  lines.Add(S(u8"#四行目"));
  lines.Add("");
  lines.Add(S(u8"次の道具"));
  Read r(lines);
  ASSERT_TRUE(r.ok) << Utf8(r.msg);
  const TSRCItem &i = r.item;
  EXPECT_EQ(i.Syllabary(), S(u8"たて"));
  EXPECT_EQ(i.ItemClass(), S(u8"防具"));
  EXPECT_EQ(i.EquipPlace(), S(u8"盾"));
  EXPECT_EQ(i.UnitAbility().Count(), 1);
  EXPECT_EQ(i.MaxHPBonus(), 100);
  EXPECT_EQ(i.DefenceBonus(), 200);
  EXPECT_EQ(i.SpeedBonus(), -5);
  EXPECT_EQ(i.MoveBonus(), -1);
  EXPECT_EQ(i.Weapon().Count(), 1);
  EXPECT_EQ(i.Ability().Count(), 1);
  EXPECT_EQ(i.Comment(), SjisLines({u8"一行目", u8" 二行目", u8"三行目", u8"", u8"四行目"}));
}

TEST(TSRCItem, SecondLineWithTwoToFourFields) {
  Read three(ItemLines(1, u8"盾, 防具, 盾"));
  EXPECT_EQ(three.item.Syllabary(), "");
  EXPECT_EQ(three.item.EquipPlace(), S(u8"盾"));
  Read two(ItemLines(1, u8"盾, 防具"));
  EXPECT_TRUE(two.ok);
  EXPECT_EQ(two.item.EquipPlace(), "");
}

TEST(TSRCItem, MovementModifierKeepsItsValue) {
  Read r(ItemLines(3, u8"0, 0, 0, 0, -128"));
  EXPECT_EQ(r.item.MoveBonus(), -128);
  Read wide(ItemLines(3, u8"0, 0, 0, 0, +200"));
  ASSERT_TRUE(wide.ok) << Utf8(wide.msg);
  EXPECT_EQ(wide.item.MoveBonus(), 200);
  // 4294967296 is 2^32 and would wrap to 0 in 32 bits, so it has to be refused rather than stored.
  Read beyond(ItemLines(3, u8"0, 0, 0, 0, 4294967296"));
  EXPECT_FALSE(beyond.ok);
  EXPECT_EQ(Utf8(beyond.msg), "移動力修正値(4294967296)は範囲外です(4行目)");
  // Only four fields: x is not a number and the fifth is missing, so both faults are reported,
  // joined by a line break.
  Read bad(ItemLines(3, u8"0, 0, 0, x"));
  EXPECT_EQ(Utf8(bad.msg), "運動性修正値が数値ではありません。(4行目)\r\n"
                           "移動力修正値が数値ではありません。(4行目)");
}

TEST(TSRCItem, StarLinesEndWeaponsAndAbilities) {
  TStringList lines = ItemLines();
  lines.Add(S(u8"銃, 800, 1, 3, +10, 12, -, -, AAAA, +0, B"));
  lines.Add(S(u8"*説明"));
  Read weapons(lines);
  ASSERT_TRUE(weapons.ok) << Utf8(weapons.msg);
  EXPECT_EQ(weapons.item.Weapon().Count(), 1);
  EXPECT_EQ(weapons.item.Comment(), SjisLines({u8"説明"}));

  lines.Insert(5, "===");
  lines.Insert(6, S(u8"照準, 命中強化, 0, 1, -, -"));
  Read bad(lines);
  EXPECT_EQ(
      Utf8(bad.msg),
      "◎アビリティの項目数に過不足(-1)があります\r\n以上のエラーがアビリティで発生しました(7行目)");
}

TEST(TSRCItem, NoBlockIsNoItem) {
  TSRCItem item;
  std::string msg;
  EXPECT_FALSE(item.LoadFromText(SjisLines({u8"# だけ", u8""}), 0, msg));
  TSRCItemList list;
  list.LoadFromLines(SjisLines({u8"# だけ", u8""}));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Data(0), nullptr);
}

TEST(TSRCItem, TruncatedRecordFails) {
  TStringList lines = ItemLines(2, u8"特殊能力");
  // Without the modifier line nothing numeric ends the ability block, so the record runs out and
  // the item keeps its default name.
  lines.Delete(3);
  lines.Add(S(u8"シールド"));
  Read r(lines);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.item.Name(), S(u8"新規アイテム"));
  EXPECT_NE(r.msg.find(S(u8"項目が途切れています")), std::string::npos);
}

TEST(TSRCItem, WritesTwoStarLinesThenHashLines) {
  Read r(ItemLines());
  r.item.SetComment(SjisLines({u8"一", u8"", u8"三", u8""}));
  TStringList written;
  r.item.SaveToText(written);
  // The blank second line is not written, yet the third still gets #, so the mark goes by position
  // in the comment.
  EXPECT_EQ(Utf8(written.Text()), "盾\r\n盾,たて,防具,盾\r\n特殊能力なし\r\n"
                                  "100,0,200,-5,-1\r\n*一\r\n#三\r\n\r\n\r\n");
  Read again(written);
  ASSERT_TRUE(again.ok) << Utf8(again.msg);
  EXPECT_EQ(again.item.Comment(), SjisLines({u8"一", u8"三"}));
}

TEST(TSRCItem, CopiesIntoItemsAndErrorRecordsAndRefusesOthers) {
  Read r(ItemLines());
  TSRCItem copy;
  copy.Assign(&r.item);
  EXPECT_EQ(copy.DefenceBonus(), 200);
  TSRCErrorData error;
  error.Assign(&r.item);
  EXPECT_EQ(error.Lines()[0], S(u8"盾"));
  TSRCUnit unit;
  EXPECT_THROW(unit.Assign(&r.item), EAssignError);
}

} // namespace
} // namespace orv
