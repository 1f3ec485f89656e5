/*
 * Checks how lines of pilot abilities become a list of abilities with level steps, and how they
 * are written back. AddFromLine takes comma-separated fields and keeps adding to the same list, so
 * a later line can extend or explain abilities that an earlier one created. A step pairs an
 * ability level with a pilot level, and StepsOf turns the steps into plain pairs for comparison.
 * The last tests cover copying, including the special power list with its MaxSP.
 */
#include "core/srcdata/CPilotAbility.h"
#include "core/srcdata/CSpecialPower.h"

#include "core/platform/Errors.h"
#include "core/srcdata/SrcDataTestUtil.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace orv {
namespace {

using test::S;
using test::Utf8;

using Steps = std::vector<std::pair<double, int32_t>>;

// Comparing whole vectors checks the number and order of the steps as well as their values.
Steps StepsOf(const TSRCPilotAbility &Ability) {
  Steps steps;
  for (int32_t i = 0; i < Ability.LevelCount(); ++i)
    steps.emplace_back(Ability.Levels(i)->AbilityLevel(), Ability.Levels(i)->PilotLevel());
  return steps;
}

TEST(TSRCPilotAbilityList, FurtherLevelsAreKeptInLevelOrder) {
  TSRCPilotAbilityList list;
  std::string msg;
  // The steps arrive as 1, 3, 2, one of them with a lower-case lv, and are stored as 1, 2, 3.
  ASSERT_TRUE(list.AddFromLine(S(u8"底力Lv1, 1, Lv3, 30, lv2, 15"), msg)) << Utf8(msg);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0)->Caption(), S(u8"底力"));
  EXPECT_TRUE(list.Items(0)->AbilityLevelNotify());
  EXPECT_EQ(StepsOf(*list.Items(0)), (Steps{{1, 1}, {2, 15}, {3, 30}}));
  EXPECT_EQ(Utf8(list.Items(0)->SaveToLine()), "底力Lv1,1,Lv2,15,Lv3,30");

  // The next line may go on with the levels of the last ability.
  ASSERT_TRUE(list.AddFromLine("Lv4, 40", msg));
  EXPECT_EQ(StepsOf(*list.Items(0)).back(), (std::pair<double, int32_t>{4, 40}));
}

TEST(TSRCPilotAbilityList, AbilitiesWithoutPilotLevels) {
  TSRCPilotAbilityList list;
  std::string msg;
  // 切り払い is followed by a field that is not a number, so it takes pilot level 1 and that field
  // starts the next ability. Ability level -1 stands for no level given.
  ASSERT_TRUE(list.AddFromLine(S(u8"切り払い, 援護=援護 2, 10"), msg));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0)->Caption(), S(u8"切り払い"));
  EXPECT_FALSE(list.Items(0)->AbilityLevelNotify());
  EXPECT_EQ(StepsOf(*list.Items(0)), (Steps{{-1, 1}}));
  EXPECT_EQ(Utf8(list.Items(0)->SaveToLine()), "切り払い,1");
  EXPECT_EQ(list.Items(1)->OmissionName(), S(u8"援護 2"));
  EXPECT_EQ(StepsOf(*list.Items(1)), (Steps{{-1, 10}}));
}

TEST(TSRCPilotAbilityList, LevelBeforeAnyAbility) {
  TSRCPilotAbilityList list;
  std::string msg;
  EXPECT_FALSE(list.AddFromLine("Lv2, 10", msg));
  EXPECT_EQ(Utf8(msg), "○レベルを指定する対象である能力がありません");
  // The refused Lv2 field is passed over and reading goes on, so 10 becomes the caption of a new
  // ability even though the call returns false.
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0)->Caption(), "10");
}

TEST(TSRCPilotAbilityList, LevelMessages) {
  struct {
    const char *line;
    const char8_t *message;
  } const cases[] = {
      {"a Lv, 1", u8"○レベルが数値ではありません。"},
      {"aLv2, 1, Lvx, 5", u8"○レベルが数値ではありません。"},
      {"aLv2, 1, Lv3, x", u8"○パイロットレベルが数値ではありません。"},
  };
  for (const auto &c : cases) {
    TSRCPilotAbilityList list;
    std::string msg;
    EXPECT_FALSE(list.AddFromLine(c.line, msg)) << c.line;
    EXPECT_EQ(msg, S(c.message)) << c.line;
  }
}

TEST(TSRCPilotAbilityList, ExplanationsReachEveryAbilityWithTheName) {
  TSRCPilotAbilityList list;
  std::string msg;
  // One ability has 見切り as its caption, the other only after the equals sign; the explanation
  // below has to reach both.
  ASSERT_TRUE(list.AddFromLine(S(u8"見切り=見切り, 2, 超反応=見切り, 5"), msg));
  ASSERT_TRUE(list.AddFromLine(S(u8"見切り=解説 \"攻撃を, 避ける\" 余り, 何でも, 次"), msg));
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Items(0)->Explanation(), S(u8"攻撃を, 避ける"));
  EXPECT_EQ(list.Items(1)->Explanation(), S(u8"攻撃を, 避ける"));
  // The field after the explanation is dropped even when it is not a number.
  EXPECT_EQ(list.Items(2)->Caption(), S(u8"次"));
  // The explanation is written with a pilot level behind it because the reader drops the field
  // after an explanation. The quotes keep its comma from splitting it.
  EXPECT_EQ(Utf8(list.Items(0)->SaveToLine()),
            "見切り=見切り,2\r\n見切り=解説 \"攻撃を, 避ける\",2");
}

TEST(TSRCPilotAbilityList, CommentLineAddsNothing) {
  TSRCPilotAbilityList list;
  std::string msg;
  EXPECT_TRUE(list.AddFromLine(S(u8"#底力, 1"), msg));
  EXPECT_EQ(list.Count(), 0);
}

TEST(TSRCPilotAbilityList, WrittenLinesReadBack) {
  TSRCPilotAbilityList list;
  std::string msg;
  ASSERT_TRUE(list.AddFromLine(S(u8"底力Lv1.5=底力, 3, Lv2, 20, 援護, 4"), msg));
  TSRCPilotAbilityList again;
  for (int32_t i = 0; i < list.Count(); ++i)
    ASSERT_TRUE(again.AddFromLine(list.Items(i)->SaveToLine(), msg)) << Utf8(msg);
  ASSERT_EQ(again.Count(), 2);
  EXPECT_EQ(StepsOf(*again.Items(0)), (Steps{{1.5, 3}, {2, 20}}));
  EXPECT_EQ(again.Items(0)->OmissionName(), S(u8"底力"));
  EXPECT_EQ(StepsOf(*again.Items(1)), (Steps{{-1, 4}}));
}

TEST(TSRCPilotAbility, AssignCopiesStepsAndRefusesOtherClasses) {
  TSRCPilotAbilityList list;
  std::string msg;
  list.AddFromLine("aLv1, 1, Lv2, 2", msg);
  TSRCPilotAbility copy;
  copy.Assign(list.Items(0));
  EXPECT_EQ(StepsOf(copy), StepsOf(*list.Items(0)));
  // Different pointers show that the steps themselves are copied, so the two abilities do not
  // share them.
  EXPECT_NE(copy.Levels(0), list.Items(0)->Levels(0));
  TSRCPilotSpecialPower power;
  EXPECT_THROW(copy.Assign(&power), EAssignError);
  TSRCPilotAbilityList other;
  other.Assign(&power); // lists ignore other sources
  EXPECT_EQ(other.Count(), 0);
}

TEST(TSRCPilotSpecialPowerList, ClearResetsMaxSPAndAssignCopiesIt) {
  TSRCPilotSpecialPowerList powers;
  powers.SetMaxSP(50);
  powers.Add()->SetCaption("a");
  TSRCPilotSpecialPowerList copy;
  copy.Assign(&powers);
  EXPECT_EQ(copy.MaxSP(), 50);
  ASSERT_EQ(copy.Count(), 1);
  EXPECT_EQ(copy.Items(0)->Caption(), "a");
  copy.Clear();
  EXPECT_EQ(copy.MaxSP(), 0);
  EXPECT_EQ(copy.Count(), 0);
}

} // namespace
} // namespace orv
