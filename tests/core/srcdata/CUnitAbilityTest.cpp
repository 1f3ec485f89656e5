/*
 * Checks how text entries become unit abilities and how an ability is written back. AddFromLine
 * splits a line at commas outside quotes, then takes each entry apart into name, level, data and
 * the two conditions; an entry with 解説 instead explains an ability already in the list. Entries
 * add up over several calls, so the result of a line can depend on the lines before it. SaveToLine
 * goes the other way, and Assign is checked for its own and for foreign classes.
 */
#include "core/srcdata/CUnitAbility.h"

#include "core/srcdata/SrcDataTestUtil.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::S;
using test::Utf8;

// One entry and the parts it must split into; level is 0 when levelAliable is false.
struct EntryCase {
  const char8_t *text;
  const char8_t *name;
  const char8_t *omission;
  bool levelAliable;
  double level;
  const char8_t *show;
  const char8_t *use;
};
// The conditions are taken off the end: first a final (...) as the show rule, then a final <...>
// as the use rule. In 分身 (合体後) <気力> the text ends in >, so there is no show rule, and (合体後) is
// left over as data. Without a blank before it, as in 分身(気力), the bracket stays part of the name.
// Only an Lv in front of the equals sign is the level, so the Lv3 in the data of バリア stays there.
const EntryCase kEntries[] = {
    {u8"底力Lv2", u8"底力", u8"", true, 2, u8"", u8""},
    {u8"底力lV1.5", u8"底力", u8"", true, 1.5, u8"", u8""},
    {u8"バリアLv1=バリア 1000 Lv3", u8"バリア", u8"バリア 1000 Lv3", true, 1, u8"", u8""},
    {u8"変形 ガンダム　Mk2", u8"変形", u8"ガンダム　Mk2", false, 0, u8"", u8""},
    {u8"分身(気力)", u8"分身(気力)", u8"", false, 0, u8"", u8""},
    {u8"分身 <気力> (合体後)", u8"分身", u8"", false, 0, u8"合体後", u8"気力"},
    {u8"分身 (合体後) <気力>", u8"分身", u8"(合体後)", false, 0, u8"", u8"気力"},
    {u8"ＨＰ回復Lv1　(気力120)", u8"ＨＰ回復", u8"", true, 1, u8"気力120", u8""},
    // One condition rule with and without a level: the "(" that pairs with the final ")".
    {u8"能力ALv2=データ (甲) 乙 (条件)", u8"能力A", u8"データ (甲) 乙", true, 2, u8"条件", u8""},
    {u8"能力B=データ (甲) 乙 (条件)", u8"能力B", u8"データ (甲) 乙", false, 0, u8"条件", u8""},
    {u8"能力Lv1 (条件(甲) 条件(乙))", u8"能力", u8"", true, 1, u8"条件(甲) 条件(乙)", u8""},
    {u8"能力 (条件(甲) 条件(乙))", u8"能力", u8"", false, 0, u8"条件(甲) 条件(乙)", u8""},
    // A use rule may hold brackets too.
    {u8"能力CLv1 <使用 (x)> (表示)", u8"能力C", u8"", true, 1, u8"表示", u8"使用 (x)"},
    {u8"能力C <使用 <x>> (表示)", u8"能力C", u8"", false, 0, u8"表示", u8"使用 <x>"},
    // Brackets that do not pair: the last "(" as before.
    {u8"能力 (a)b)", u8"能力", u8"", false, 0, u8"a)b", u8""},
};

TEST(TSRCUnitAbilityList, ReadsNameLevelDataAndConditions) {
  for (const auto &c : kEntries) {
    TSRCUnitAbilityList list;
    std::string msg;
    ASSERT_TRUE(list.AddFromLine(S(c.text), msg)) << Utf8(S(c.text)) << Utf8(msg);
    ASSERT_EQ(list.Count(), 1) << Utf8(S(c.text));
    const TSRCUnitAbility &a = *list.Items(0);
    EXPECT_EQ(Utf8(a.Name()), Utf8(S(c.name))) << Utf8(S(c.text));
    EXPECT_EQ(Utf8(a.OmissionName()), Utf8(S(c.omission))) << Utf8(S(c.text));
    EXPECT_EQ(a.LevelAliable(), c.levelAliable) << Utf8(S(c.text));
    EXPECT_DOUBLE_EQ(a.Level(), c.level);
    EXPECT_EQ(Utf8(a.RuleofShow()), Utf8(S(c.show))) << Utf8(S(c.text));
    EXPECT_EQ(Utf8(a.RuleOfUse()), Utf8(S(c.use))) << Utf8(S(c.text));
  }
}

TEST(TSRCUnitAbilityList, LevelThatIsNotANumberIsTheOnlyMessage) {
  TSRCUnitAbilityList list;
  std::string msg;
  EXPECT_FALSE(list.AddFromLine(S(u8"底力Lv,援護Lvx,切り払い"), msg));
  EXPECT_EQ(Utf8(msg), "ユニット能力のレベル()は数ではありません\r\n"
                       "ユニット能力のレベル(x)は数ではありません");
  // Entries with a bad level are still added, marked as having a level but with the value 0, and
  // the entry after them is read normally.
  ASSERT_EQ(list.Count(), 3);
  EXPECT_TRUE(list.Items(0)->LevelAliable());
  EXPECT_EQ(list.Items(0)->Level(), 0);
  EXPECT_EQ(list.Items(2)->Name(), S(u8"切り払い"));
}

TEST(TSRCUnitAbilityList, ExplanationsFindTheLatestEntryByKey) {
  TSRCUnitAbilityList list;
  std::string msg;
  // Empty fields are skipped. Both entries have 変形 as the first word of their data, which is the
  // key an explanation looks for, and the later one gets it. The unpaired quote is dropped from
  // the text.
  ASSERT_TRUE(list.AddFromLine(S(u8",,変形=変形 A, 合体=変形 B,, 変形=解説 \"形を変える"), msg));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0)->Explanation(), "");
  EXPECT_EQ(list.Items(1)->Explanation(), S(u8"形を変える"));

  // A name that only a Name carries does not match: it becomes an entry of its own.
  ASSERT_TRUE(list.AddFromLine(S(u8"合体=解説 二機で一つ"), msg));
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Items(2)->Name(), S(u8"合体"));
  EXPECT_EQ(list.Items(2)->OmissionName(), S(u8"解説 二機で一つ"));
  // An empty explanation that finds nothing adds nothing.
  ASSERT_TRUE(list.AddFromLine(S(u8"無い=解説"), msg));
  EXPECT_EQ(list.Count(), 3);
}

TEST(TSRCUnitAbilityList, ACommaInsideQuotesBelongsToTheEntry) {
  TSRCUnitAbilityList list;
  std::string msg;
  ASSERT_TRUE(list.AddFromLine(S(u8"分身=分身 非表示,分身=解説 \"敵の攻撃を, かわす\",援護"), msg));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0)->Explanation(), S(u8"敵の攻撃を, かわす"));
  EXPECT_EQ(list.Items(1)->Name(), S(u8"援護"));
  // An unpaired quote holds no comma.
  ASSERT_TRUE(list.AddFromLine(S(u8"a=\"b,c"), msg));
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Items(3)->Name(), "c");
}

TEST(TSRCUnitAbility, WritesItsEntryAndExplanationLine) {
  // The explanation goes on a second line under the first word of the data, 変形 for 変形 A, and gets
  // quotes only when it holds a comma. With 非表示 data it is not written at all.
  struct {
    const char8_t *name;
    const char8_t *omission;
    bool lv;
    double level;
    const char8_t *use;
    const char8_t *show;
    const char8_t *explanation;
    const char8_t *written;
  } const cases[] = {
      {u8"底力", u8"", true, 2, u8"", u8"", u8"", u8"底力Lv2"},
      {u8"バリア", u8"バリア 1000", true, 1.5, u8"気力", u8"合体後", u8"",
       u8"バリアLv1.5=バリア 1000 <気力> (合体後)"},
      {u8"変形", u8" 変形 A", false, 0, u8"", u8"", u8"形を変える",
       u8"変形= 変形 A\r\n変形=解説 形を変える"},
      {u8"変形", u8"変形", false, 0, u8"", u8"", u8"a,b", u8"変形=変形\r\n変形=解説 \"a,b\""},
      {u8"分身", u8"非表示 1", false, 0, u8"", u8"", u8"見えない", u8"分身=非表示 1"},
  };
  for (const auto &c : cases) {
    TSRCUnitAbility a;
    a.SetName(S(c.name));
    a.SetOmissionName(S(c.omission));
    a.SetLevelAliable(c.lv);
    a.SetLevel(c.level);
    a.SetRuleOfUse(S(c.use));
    a.SetRuleofShow(S(c.show));
    a.SetExplanation(S(c.explanation));
    EXPECT_EQ(Utf8(a.SaveToLine()), Utf8(S(c.written)));
  }
}

TEST(TSRCUnitAbility, AssignIgnoresOtherClasses) {
  TSRCUnitAbilityList list;
  std::string msg;
  list.AddFromLine(S(u8"底力Lv2"), msg);
  TSRCUnitAbility copy;
  copy.Assign(list.Items(0));
  EXPECT_EQ(copy.Name(), S(u8"底力"));
  // A foreign source leaves the ability as it was, without an exception, so the old name must
  // still be there.
  copy.Assign(&list); // not an entry: ignored
  EXPECT_EQ(copy.Name(), S(u8"底力"));
  TSRCUnitAbilityList other;
  other.Assign(&copy); // not a list: ignored
  EXPECT_EQ(other.Count(), 0);
  other.Assign(&list);
  EXPECT_EQ(other.Count(), 1);
}

} // namespace
} // namespace orv
