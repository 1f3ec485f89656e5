/*
 * Checks how weapon and ability entries are read from comma-separated lines, reported on when
 * wrong, and written back. LoadFromLine fills an entry and returns whether the line was good,
 * adding its complaints to the caller's message string; SaveToLine is the way back. The two
 * classes differ on purpose-built points tested here: the handling of blanks, of a trailing comma,
 * of a dash, and of what a bad number does to the other fields. The lists create entries from
 * lines and copy only from a list of their own class.
 */
#include "core/srcdata/CEquips.h"

#include "core/platform/Errors.h"
#include "core/srcdata/SrcDataTestUtil.h"

#include <gtest/gtest.h>

#include <limits>

namespace orv {
namespace {

using test::S;
using test::Utf8;

TEST(TSRCEquip, ReadsEveryItemOfAWeaponLine) {
  TSRCEquip equip;
  std::string msg;
  // Blanks inside a number are dropped, so "1 300" reads as 1300 and "+ 10" as 10.
  ASSERT_TRUE(equip.LoadFromLine(
      S(u8"ビームライフル, 1 300, 1, 5, + 10, 8, 15, 110, AABC, -5, B <気力(120)> (中距離)"), msg))
      << Utf8(msg);
  EXPECT_EQ(equip.Caption(), S(u8"ビームライフル"));
  EXPECT_EQ(equip.AttackPower(), 1300);
  EXPECT_EQ(equip.MinRange(), 1);
  EXPECT_EQ(equip.MaxRange(), 5);
  EXPECT_EQ(equip.HitBonus(), 10);
  EXPECT_EQ(equip.Bullets(), 8);
  EXPECT_EQ(equip.UseEnergy(), 15);
  EXPECT_EQ(equip.NeedMind(), 110);
  // The four letters of AABC give air, land, water and space in that order, with S as 0, A as 1, B
  // as 2 and C as 3.
  EXPECT_EQ(equip.AirAttack(), 1);
  EXPECT_EQ(equip.LandAttack(), 1);
  EXPECT_EQ(equip.WaterAttack(), 2);
  EXPECT_EQ(equip.SpaceAttack(), 3);
  EXPECT_EQ(equip.CriticalBonus(), -5);
  EXPECT_EQ(equip.RuleOfUse(), S(u8"気力(120)"));
  EXPECT_EQ(equip.RuleofShow(), S(u8"中距離"));
  // Only the bracketed parts are cut out; the blank before each of them stays, hence two blanks
  // after the B.
  EXPECT_EQ(equip.Attributes(), "B  ");
  EXPECT_EQ(msg, "");
}

TEST(TSRCEquip, ItemCountOtherThanElevenChangesNothing) {
  // One line has ten items, the other twelve. The count is checked before a field is assigned, so
  // the 77 set beforehand survives.
  for (const char8_t *line : {u8"a,1,1,1,+0,-,-,-,AAAA,+0", u8"a,1,1,1,+0,-,-,-,AAAA,+0,B,C"}) {
    TSRCEquip equip;
    equip.SetAttackPower(77);
    std::string msg;
    EXPECT_FALSE(equip.LoadFromLine(S(line), msg));
    EXPECT_EQ(Utf8(msg), "●武器の項目に過不足があります");
    EXPECT_EQ(equip.AttackPower(), 77);
    EXPECT_EQ(equip.Caption(), "");
  }
}

TEST(TSRCEquip, TrailingCommaIsAnEmptyAttributeItem) {
  TSRCEquip equip;
  std::string msg;
  EXPECT_TRUE(equip.LoadFromLine("a,1,1,1,+0,-,-,-,AAAA,+0,", msg));
  EXPECT_EQ(equip.Attributes(), "");
}

TEST(TSRCEquip, DashStandsForZeroOnlyWhereAllowed) {
  TSRCEquip equip;
  std::string msg;
  // A dash is accepted as 0 for bullets, energy and needed mind, but not for attack power. The
  // call reports failure, yet the remaining fields are still taken from the line.
  EXPECT_FALSE(equip.LoadFromLine("a,-,1,1,+0,-,-,-,AAAA,+0,B", msg));
  EXPECT_EQ(Utf8(msg), "●攻撃力(-)が整数ではありません");
  EXPECT_EQ(equip.AttackPower(), 0);
  // Every other field still converted.
  EXPECT_EQ(equip.MaxRange(), 1);
  EXPECT_EQ(equip.Attributes(), "B");
}

// Released packs hold values like these (an item's spear with bullets -5): the game keeps
// them in 32 bits, so they read as written and write back unchanged.
TEST(TSRCEquip, ValuesReadAsTheGameKeepsThem) {
  TSRCEquip equip;
  std::string msg;
  // The values are chosen to overflow narrower fields: 300 does not fit 8 bits, and 40000 and
  // 70000 do not fit a signed 16-bit number.
  const char *line = "a,1,300,1,+40000,-5,70000,300,AAAA,-40000,B";
  ASSERT_TRUE(equip.LoadFromLine(line, msg)) << Utf8(msg);
  EXPECT_EQ(equip.MinRange(), 300);
  EXPECT_EQ(equip.HitBonus(), 40000);
  EXPECT_EQ(equip.Bullets(), -5);
  EXPECT_EQ(equip.UseEnergy(), 70000);
  EXPECT_EQ(equip.NeedMind(), 300);
  EXPECT_EQ(equip.CriticalBonus(), -40000);
  EXPECT_EQ(equip.SaveToLine(), line);
  TSRCAbility ability;
  ASSERT_TRUE(ability.LoadFromLine("a,b,300,-1,70000,300,c", msg)) << Utf8(msg);
  EXPECT_EQ(ability.MaxRange(), 300);
  EXPECT_EQ(ability.Bullets(), -1);
  EXPECT_EQ(ability.SaveToLine(), "a,b,300,-1,70000,300,c");
}

// Only a number the game cannot hold either is refused, and the message says why.
TEST(TSRCEquip, NumbersBeyondThirtyTwoBitsAreOutOfRange) {
  // The first two lie one step outside the 32-bit range, and the third does not fit 64 bits
  // either. The last is too long as well but ends in a letter, so it is reported as no integer
  // instead of out of range.
  const std::pair<const char *, const char8_t *> cases[] = {
      {"a,2147483648,1,1,+0,-,-,-,AAAA,+0,B", u8"●攻撃力(2147483648)は範囲外です"},
      {"a,1,1,1,-2147483649,-,-,-,AAAA,+0,B", u8"●命中率修正(-2147483649)は範囲外です"},
      {"a,1,1,1,+0,99999999999999999999,-,-,AAAA,+0,B",
       u8"●弾数(99999999999999999999)は範囲外です"},
      {"a,1,1,1,+0,9999999999x,-,-,AAAA,+0,B", u8"●弾数(9999999999x)が整数ではありません"},
  };
  for (const auto &[line, message] : cases) {
    TSRCEquip equip;
    std::string msg;
    EXPECT_FALSE(equip.LoadFromLine(line, msg)) << line;
    EXPECT_EQ(Utf8(msg), Utf8(S(message))) << line;
  }
  TSRCEquip edge;
  std::string msg;
  // Both ends of the 32-bit range are still accepted and are written back unchanged.
  ASSERT_TRUE(edge.LoadFromLine("a,2147483647,1,1,-2147483648,-,-,-,AAAA,+0,B", msg));
  EXPECT_EQ(edge.HitBonus(), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(edge.SaveToLine(), "a,2147483647,1,1,-2147483648,-,-,-,AAAA,+0,B");
}

struct AdaptationCase {
  const char8_t *item;
  bool ok;
  int ranks[4];
};
// A dash and the letter E both give 5, and the small letter a gives 2, unlike the capital. A wrong
// length leaves the ranks at 0, which is also what S stands for.
const AdaptationCase kAdaptation[] = {
    {u8"AABA", true, {1, 1, 2, 1}},
    {u8"aaba", true, {2, 2, 2, 2}},
    {u8"S-EC", true, {0, 5, 5, 3}},
    // Four characters, not four bytes: a full-width letter is its half-width twin.
    {u8"AAＡA", true, {1, 1, 1, 1}},
    {u8"ＳＡＢＣ", true, {0, 1, 2, 3}},
    {u8"ＡＡ", false, {0, 0, 0, 0}},
    {u8"AAB", false, {0, 0, 0, 0}},
    {u8"AABAA", false, {0, 0, 0, 0}},
};

TEST(TSRCEquip, AdaptationItemIsFourLetters) {
  for (const auto &c : kAdaptation) {
    TSRCEquip equip;
    std::string msg;
    // The rest of the line is valid, so a refusal can only come from the adaptation item.
    const bool ok = equip.LoadFromLine(S(u8"a,1,1,1,+0,-,-,-,") + S(c.item) + ",+0,B", msg);
    EXPECT_EQ(ok, c.ok) << Utf8(S(c.item));
    if (!c.ok) {
      EXPECT_EQ(Utf8(msg), "●武器属性のバイト数が違います");
    }
    EXPECT_EQ(equip.AirAttack(), c.ranks[0]) << Utf8(S(c.item));
    EXPECT_EQ(equip.LandAttack(), c.ranks[1]);
    EXPECT_EQ(equip.WaterAttack(), c.ranks[2]);
    EXPECT_EQ(equip.SpaceAttack(), c.ranks[3]);
  }
}

struct AttributeCase {
  const char *item;
  const char *attributes;
  const char *use;
  const char *show;
};
// An opening bracket without its partner, or a closing one that comes before it, leaves the item
// whole as attributes. Blanks before a bracket remain part of the attributes.
const AttributeCase kAttributes[] = {
    {"B<use>(show)", "B", "use", "show"}, {"B(show)<use>", "B", "use", "show"},
    {"B <use", "B <use", "", ""},         {"B> <use>", "B> <use>", "", ""},
    {"B (show)", "B ", "", "show"},       {"plain", "plain", "", ""},
};

TEST(TSRCEquip, AttributeItemGivesConditionsInEitherOrder) {
  for (const auto &c : kAttributes) {
    std::string attributes, use, show;
    SplitAttributeItem(c.item, attributes, use, show);
    EXPECT_EQ(attributes, c.attributes) << c.item;
    EXPECT_EQ(use, c.use) << c.item;
    EXPECT_EQ(show, c.show) << c.item;
  }
}

TEST(TSRCEquip, WritesSignsAndDashes) {
  TSRCEquip equip;
  equip.SetCaption("x");
  equip.SetAttackPower(1200);
  equip.SetUseEnergy(-5);
  equip.SetCriticalBonus(-3);
  equip.SetAttributes("B");
  equip.SetRuleOfUse(" u ");
  equip.SetRuleofShow(" ");
  // Zero bullets and mind are written as dashes, and so is the energy of -5. Hit and critical
  // bonus carry a sign even at zero. The use condition is trimmed, and a show condition of blanks
  // alone is left out with its brackets.
  EXPECT_EQ(equip.SaveToLine(), "x,1200,0,0,+0,-,-,-,SSSS,-3,B<u>");
}

TEST(TSRCEquip, WrittenLineReadsBack) {
  TSRCEquip equip;
  std::string msg;
  ASSERT_TRUE(
      equip.LoadFromLine(S(u8"剣, 1400, 1, 2, -10, 5, 20, 130, -BCD, +15, 武<気力>(近接)"), msg));
  TSRCEquip again;
  ASSERT_TRUE(again.LoadFromLine(equip.SaveToLine(), msg)) << Utf8(msg);
  // The two written lines are compared with each other, not with the source text, whose blanks are
  // not kept.
  EXPECT_EQ(again.SaveToLine(), equip.SaveToLine());
  EXPECT_EQ(again.RuleOfUse(), S(u8"気力"));
  EXPECT_EQ(again.RuleofShow(), S(u8"近接"));
}

TEST(TSRCAbility, ReadsSevenItemsAndRejectsOtherCounts) {
  TSRCAbility ability;
  std::string msg;
  ASSERT_TRUE(ability.LoadFromLine(S(u8"修理, 回復Lv2, -, 3, 20, -, 術 (味方)"), msg));
  EXPECT_EQ(ability.Caption(), S(u8"修理"));
  EXPECT_EQ(ability.Effects(), S(u8"回復Lv2"));
  EXPECT_EQ(ability.MaxRange(), 0);
  EXPECT_EQ(ability.Bullets(), 3);
  EXPECT_EQ(ability.UseEnergy(), 20);
  EXPECT_EQ(ability.Attributes(), S(u8"術 "));
  EXPECT_EQ(ability.RuleofShow(), S(u8"味方"));

  // The number in brackets is the item count minus seven. A trailing comma adds no item here, so
  // the second line counts six and gives -1, whereas a weapon line would count an empty last item.
  struct {
    const char *line;
    const char8_t *message;
  } const cases[] = {
      {"a,b,1,1,1,1,c,d", u8"◎アビリティの項目数に過不足(1)があります"},
      {"a,b,1,1,1,1,", u8"◎アビリティの項目数に過不足(-1)があります"},
      {"", u8"◎アビリティの項目数に過不足(-7)があります"},
  };
  for (const auto &c : cases) {
    TSRCAbility fresh;
    std::string m;
    EXPECT_FALSE(fresh.LoadFromLine(c.line, m)) << c.line;
    EXPECT_EQ(m, S(c.message)) << c.line;
  }
}

TEST(TSRCAbility, RejectedLineLeavesTheEntryAsItWas) {
  TSRCAbilityList list;
  std::string msg;
  // The list keeps the new entry although its line is refused. The caption and range were valid
  // but stay at their defaults, so one bad number blocks the whole ability.
  EXPECT_FALSE(list.AddFromLine("a,b,1,1 0,-,-,c", msg));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0)->Caption(), "");
  EXPECT_EQ(list.Items(0)->MaxRange(), 0);
  EXPECT_EQ(Utf8(msg), "◎使用回数(1 0)が整数ではありません");
  // The weapon reader removes blanks before converting; the ability reader does not.
  TSRCEquipList weapons;
  EXPECT_TRUE(weapons.AddFromLine("a,1 0,1,1,+ 5,-,-,-,AAAA,+0,B", msg));
  EXPECT_EQ(weapons.Items(0)->AttackPower(), 10);
}

TEST(TSRCAbility, MessagesAreSeparateLines) {
  TSRCAbility ability;
  // Existing text is kept, and each complaint is appended after a line break. The four bad numbers
  // are reported in one pass instead of stopping at the first.
  std::string msg = "x";
  EXPECT_FALSE(ability.LoadFromLine("a,b,r,u,e,m,c", msg));
  EXPECT_EQ(Utf8(msg), "x\r\n◎射程(r)が整数ではありません\r\n◎使用回数(u)が整数ではありません\r\n"
                       "◎消費EN(e)が整数ではありません\r\n◎必要気力(m)が整数ではありません");
}

TEST(TSRCAbility, WritesConditionsUntrimmed) {
  TSRCAbility ability;
  ability.SetCaption("a");
  ability.SetEffects("e");
  ability.SetAttributes("x");
  ability.SetRuleOfUse(" u");
  ability.SetRuleofShow("s");
  // A range of 0 is written as a digit, while zero bullets, energy and mind become dashes. The
  // blank in the use condition survives, unlike in a weapon line.
  EXPECT_EQ(ability.SaveToLine(), "a,e,0,-,-,-,x< u>(s)");
}

TEST(TSRCEntryLists, CopyOnlyFromTheirOwnClass) {
  TSRCEquipList weapons;
  std::string msg;
  weapons.AddFromLine("a,1,1,1,+0,-,-,-,AAAA,+0,B", msg);
  weapons.AddFromLine("b,2,1,1,+0,-,-,-,AAAA,+0,B", msg);
  TSRCEquipList copy;
  // The target starts with three entries, more than the source has, so the count of 2 shows that
  // Assign replaces the contents instead of adding to them.
  copy.Add();
  copy.Add();
  copy.Add();
  copy.Assign(&weapons);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.Items(1)->Caption(), "b");
  // Different addresses show that the entries were copied, not shared between the two lists.
  EXPECT_NE(copy.Items(1), weapons.Items(1));

  TSRCAbilityList abilities;
  EXPECT_THROW(abilities.Assign(&weapons), EAssignError);
  TSRCEquip equip;
  TSRCAbility ability;
  EXPECT_THROW(equip.Assign(&ability), EAssignError);
  EXPECT_THROW(equip.Assign(nullptr), EAssignError);
}

} // namespace
} // namespace orv
