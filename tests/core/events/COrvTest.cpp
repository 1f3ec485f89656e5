/*
 * Checks how a unit placement is turned into event script lines and back, and how placements are
 * copied and kept in a list. Tests fill a command through its setters, write it with SaveToText or
 * AsText, and read it back with LoadFromText, which is given a list of lines and the index to
 * start from. A command holds X and Y counted from 0 while the text counts from 1, so expected
 * numbers differ by one between the two forms. A Create can spread over several lines: BossRank
 * and Equip lines below it are joined to it by the pilot's name. The last two tests ask for stable
 * text after repeated writing and reading, first with generated fields and then with awkward
 * hand-made lines.
 */
#include "core/events/COrv.h"

#include "core/platform/Cp932.h"
#include "core/text/StringList.h"

#include <gtest/gtest.h>

#include <random>

namespace orv {
namespace {

// Expected texts are typed as UTF-8 literals and turned into Shift-JIS here, because the commands
// read and write Shift-JIS bytes and the comparisons are made on those bytes.
TStringList Lines(std::initializer_list<const char8_t *> utf8) {
  TStringList lines;
  for (const char8_t *line : utf8)
    lines.Add(Sjis(line));
  return lines;
}

// A Create with every optional part that adds text except a unit ID: an animation option, a boss
// rank and one item. X 9 and Y 2 must appear as "10 3" in the written line. Several tests expect
// this exact text, so a changed value here changes their results.
TOrvCreateCommand MakeCreate() {
  TOrvCreateCommand c;
  c.SetCommand(ocCreate);
  c.SetCamp(ocpEnemy);
  c.SetUnitName("U");
  c.SetRank("0");
  c.SetPilot("P");
  c.SetLevel("5");
  c.SetX(9);
  c.SetY(2);
  c.SetAnime(oaoNoAnimation);
  c.SetBossRank("3");
  c.EquipItems().Add("E");
  return c;
}

TEST(OrvCreateCommand, WorkedExampleWritesFiveLines) {
  TOrvCreateCommand launch;
  launch.SetCommand(ocLaunch);
  launch.SetUnitID("U");
  // With a unit ID present, Launch writes the ID and leaves the name out. X and Y are not set, so
  // the "1 1" in the expected line also pins their starting value of 0.
  launch.SetUnitName("ignored");
  TOrvCreateCommand organize;
  organize.SetCommand(ocOrganize);
  // For Organize the rank field carries the number of units, which is why "4" comes first in its
  // line.
  organize.SetRank("4");
  organize.SetX(4);
  organize.SetY(4);
  organize.SetOvercrowd(true);
  organize.SetPilot("never written");

  // SaveToText appends, so three calls on one list give the lines of all three commands in call
  // order: three for the Create and one each for the others.
  TStringList out;
  MakeCreate().SaveToText(out);
  launch.SaveToText(out);
  organize.SaveToText(out);
  EXPECT_EQ(out, Lines({u8"Create 敵 U 0 P 5 10 3 アニメ非表示", u8"BossRank P 3", u8"Equip P E",
                        u8"Launch U 1 1", u8"Organize 4 5 5 密集"}));
  // AsText puts CR LF between lines but none after the last one.
  EXPECT_EQ(MakeCreate().AsText(), Sjis(u8"Create 敵 U 0 P 5 10 3 アニメ非表示\r\nBossRank P 3\r\n"
                                        u8"Equip P E"));
}

TEST(OrvCreateCommand, WorkedExampleReadsBack) {
  const TStringList lines = Lines({u8"Create 敵 U 0 P 5 10 3 アニメ非表示", u8"BossRank P 3",
                                   u8"Equip P E", u8"Launch U 1 1", u8"Organize 4 5 5 密集"});
  TOrvCreateCommand c;
  std::string msg;
  // One call starting at the Create line also collects the BossRank and Equip lines under it; the
  // caller does not load those separately.
  ASSERT_TRUE(c.LoadFromText(lines, 0, msg)) << msg;
  EXPECT_EQ(c.Command(), ocCreate);
  EXPECT_EQ(c.Camp(), ocpEnemy);
  EXPECT_EQ(c.UnitName(), "U");
  EXPECT_EQ(c.Rank(), "0");
  EXPECT_EQ(c.Pilot(), "P");
  EXPECT_EQ(c.Level(), "5");
  EXPECT_EQ(c.X(), 9);
  EXPECT_EQ(c.Y(), 2);
  EXPECT_EQ(c.Anime(), oaoNoAnimation);
  EXPECT_EQ(c.UnitID(), "");
  EXPECT_EQ(c.BossRank(), "3");
  EXPECT_EQ(c.EquipItems(), TStringList({"E"}));

  // The same object is used again on purpose: what the Create left behind must not leak into the
  // Launch. The option goes back to none, and X goes from 9 to the 0 that "1" stands for.
  ASSERT_TRUE(c.LoadFromText(lines, 3, msg));
  EXPECT_EQ(c.Command(), ocLaunch);
  EXPECT_EQ(c.Pilot(), "U");
  EXPECT_EQ(c.UnitName(), "U");
  EXPECT_EQ(c.Anime(), oaoNoting);
  EXPECT_EQ(c.X(), 0);

  ASSERT_TRUE(c.LoadFromText(lines, 4, msg));
  EXPECT_EQ(c.Command(), ocOrganize);
  EXPECT_EQ(c.Rank(), "4");
  EXPECT_TRUE(c.Overcrowd());
  EXPECT_EQ(c.X(), 4);
  EXPECT_EQ(c.Y(), 4);
  EXPECT_EQ(c.Pilot(), "");
  EXPECT_EQ(c.Level(), ""); // not carried by Organize: a new placement's, not the Create's
  EXPECT_EQ(c.BossRank(), "-1");
  // Three good reads have added nothing, since the message text is only for faults.
  EXPECT_TRUE(msg.empty());
}

// Commands that must come back with the same fields after writing and reading.
struct RoundTripCase {
  const char *name;
  TOrvCommand command;
  const char8_t *unit;
  const char8_t *rank;
  const char8_t *pilot;
  const char8_t *level;
  // Empty means that no ID is set, and the expected first line then has no ID field at all.
  const char8_t *unitID;
  TOrvCamp camp;
  TOrvAnimeOption anime;
  // Ends its numbers in "3 4" in each row, because the test gives every command X 2 and Y 3.
  const char8_t *firstLine;
};
// A rank or level with a blank is put in round brackets, while a name or ID with a blank is put in
// double quotes. Both kinds of enclosure must be gone again after reading.
const RoundTripCase kRoundTrips[] = {
    {"rank and level with blanks", ocCreate, u8"U", u8"Lv + 1", u8"P", u8"Rank 2", u8"", ocpFriend,
     oaoNoting, u8"Create 味方 U (Lv + 1) P (Rank 2) 3 4"},
    {"unit id with blank", ocCreate, u8"U", u8"1", u8"P", u8"2", u8"an id", ocpNPC, oaoNoReload,
     u8"Create ＮＰＣ U 1 P 2 3 4 \"an id\" 非同期"},
    {"plain unit id", ocCreate, u8"ガンダム", u8"0", u8"アムロ", u8"10", u8"ID1", ocpNeutral,
     oaoNoAnimation, u8"Create 中立 ガンダム 0 アムロ 10 3 4 ID1 アニメ非表示"},
    {"names with blanks", ocCreate, u8"Big Unit", u8"0", u8"Mr P", u8"1", u8"", ocpEnemy, oaoNoting,
     u8"Create 敵 \"Big Unit\" 0 \"Mr P\" 1 3 4"},
};

TEST(OrvCreateCommand, RoundTripsKeepFields) {
  for (const auto &rc : kRoundTrips) {
    SCOPED_TRACE(rc.name);
    TOrvCreateCommand c;
    c.SetCommand(rc.command);
    c.SetUnitName(Sjis(rc.unit));
    c.SetRank(Sjis(rc.rank));
    c.SetPilot(Sjis(rc.pilot));
    c.SetLevel(Sjis(rc.level));
    c.SetUnitID(Sjis(rc.unitID));
    c.SetCamp(rc.camp);
    c.SetAnime(rc.anime);
    c.SetX(2);
    c.SetY(3);
    c.SetBossRank("2");
    // The item name contains a blank, so the Equip line must be read as the pilot followed by the
    // whole rest. In the last row the pilot "Mr P" has a blank too, and the BossRank and Equip
    // lines must still find their Create.
    c.EquipItems().Add(Sjis(u8"アイテム A"));
    TStringList out;
    c.SaveToText(out);
    ASSERT_GE(out.Count(), 1);
    EXPECT_EQ(out[0], Sjis(rc.firstLine));

    TOrvCreateCommand back;
    std::string msg;
    ASSERT_TRUE(back.LoadFromText(out, 0, msg)) << SjisToQString(msg).toStdString();
    EXPECT_EQ(back.UnitName(), c.UnitName());
    EXPECT_EQ(back.Rank(), c.Rank());
    EXPECT_EQ(back.Pilot(), c.Pilot());
    EXPECT_EQ(back.Level(), c.Level());
    EXPECT_EQ(back.UnitID(), c.UnitID());
    EXPECT_EQ(back.Camp(), c.Camp());
    EXPECT_EQ(back.Anime(), c.Anime());
    EXPECT_EQ(back.X(), 2);
    EXPECT_EQ(back.Y(), 3);
    EXPECT_EQ(back.BossRank(), "2");
    EXPECT_EQ(back.EquipItems(), c.EquipItems());
  }
}

// Both "-1" and an empty boss rank mean that there is none. Items that are empty or made only of
// blanks, the full-width space and the tab included, give no Equip line, and a null item list is
// accepted.
TEST(OrvCreateCommand, BossRankAndEquipmentLinesOnlyWhenThereIsSomething) {
  TOrvCreateCommand c = MakeCreate();
  c.SetBossRank("-1");
  c.EquipItems().Clear();
  c.EquipItems().Add("");
  c.EquipItems().Add(Sjis(u8" 　\t"));
  TStringList out;
  c.SaveToText(out);
  EXPECT_EQ(out.Count(), 1);
  c.SetBossRank("");
  c.SetEquipItems(nullptr);
  EXPECT_EQ(c.AsText(), Sjis(u8"Create 敵 U 0 P 5 10 3 アニメ非表示"));
}

TEST(OrvCreateCommand, LaunchWritesUnitNameWithoutIDAndReadsItIntoBoth) {
  TOrvCreateCommand c;
  c.SetCommand(ocLaunch);
  c.SetUnitName(Sjis(u8"ザク"));
  c.SetPilot("other");
  c.SetX(1);
  c.SetY(0);
  c.SetAnime(oaoNoReload);
  EXPECT_EQ(c.AsText(), Sjis(u8"Launch ザク 2 1 非同期"));
  // The whole text can serve as a single list entry only because a Launch never has a second line
  // here.
  TStringList lines({c.AsText()});
  TOrvCreateCommand back;
  std::string msg;
  ASSERT_TRUE(back.LoadFromText(lines, 0, msg));
  EXPECT_EQ(back.Pilot(), Sjis(u8"ザク"));
  EXPECT_EQ(back.UnitName(), Sjis(u8"ザク"));
  EXPECT_EQ(back.Anime(), oaoNoReload);
}

// Letter case is ignored in the pilot key as well as in the command words: "bossRANK p 4" belongs
// to the Create of pilot P. Blanks before a command are skipped, and repeated Equip lines add up
// in file order.
TEST(OrvCreateCommand, WordsAreReadInAnyLetterCase) {
  const TStringList lines = Lines({u8"  cReAtE 敵 U 0 P 5 1 1", u8"bossRANK p 4", u8"EQUIP P E1",
                                   u8"equip P E2", u8"launch X 2 2", u8"ORGANIZE 3 1 1"});
  TOrvCreateCommand c;
  std::string msg;
  ASSERT_TRUE(c.LoadFromText(lines, 0, msg));
  EXPECT_EQ(c.BossRank(), "4");
  EXPECT_EQ(c.EquipItems(), TStringList({"E1", "E2"}));
  EXPECT_TRUE(c.LoadFromText(lines, 4, msg));
  EXPECT_EQ(c.Command(), ocLaunch);
  EXPECT_TRUE(c.LoadFromText(lines, 5, msg));
  EXPECT_EQ(c.Command(), ocOrganize);
  // The lines that are not commands give false, as callers drop them.
  EXPECT_FALSE(c.LoadFromText(lines, 1, msg));
}

// Reading goes down from the Create, passes over lines for other pilots and stops at the next
// Create of the same pilot. From index 0 it takes E1, ignores both Q lines and ends at index 4.
// From index 4 it takes E2 and rank 2, passes the Create of Q at index 7 and still takes E3.
TEST(OrvCreateCommand, EquipmentBelongsToTheNearestCreateOfItsKey) {
  const TStringList lines = Lines({u8"Create 敵 U 0 P 5 1 1", u8"Equip P E1", u8"Equip Q other",
                                   u8"BossRank Q 9", u8"Create 敵 U 0 P 5 2 1", u8"Equip P E2",
                                   u8"BossRank P 2", u8"Create 敵 U 0 Q 5 3 1", u8"Equip P E3"});
  const struct {
    int index;
    TStringList equip;
    const char *boss;
  } kCases[] = {
      {0, {"E1"}, "-1"},
      {4, {"E2", "E3"}, "2"}, // E3 follows a Create of another key only
      {7, {}, "-1"},          // lines above a Create never belong to it
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.index);
    TOrvCreateCommand cmd;
    std::string msg;
    ASSERT_TRUE(cmd.LoadFromText(lines, c.index, msg));
    EXPECT_EQ(cmd.EquipItems(), c.equip);
    EXPECT_EQ(cmd.BossRank(), c.boss);
  }
}

// A failed read still fills in what it can: in "a 3" the X becomes -1 and the Y is read as 2.
// Messages are appended to the caller's string with CR LF between them, so after three faulty
// lines it holds three messages.
TEST(OrvCreateCommand, FaultsGiveFalseWithMessages) {
  const TStringList lines = Lines({u8"Create 敵 U 0 P 5 a 3", u8"Move U 1 1",
                                   u8"Create 味方 U 0 P 5 1 b", u8"Create 仲間 U 0 P 5 1 1"});
  TOrvCreateCommand c;
  c.SetCamp(ocpNeutral);
  std::string msg;
  EXPECT_FALSE(c.LoadFromText(lines, 0, msg));
  EXPECT_EQ(c.X(), -1);
  EXPECT_EQ(c.Y(), 2);
  EXPECT_EQ(msg, Sjis(u8"○X(a)が数値ではありません。"));
  EXPECT_FALSE(c.LoadFromText(lines, 1, msg));
  EXPECT_FALSE(c.LoadFromText(lines, 2, msg));
  EXPECT_EQ(c.Y(), -1);
  EXPECT_EQ(msg, Sjis(u8"○X(a)が数値ではありません。\r\n"
                      u8"○対応していないコマンドでユニットを製造しようとしました\r\n"
                      u8"○Y(b)が数値ではありません。"));
  // Needed because reading never empties the string; without it the next comparison would also see
  // the three earlier messages.
  msg.clear();
  EXPECT_FALSE(c.LoadFromText(lines, 3, msg));
  EXPECT_EQ(c.Camp(), ocpFriend); // unchanged by the faulty camp word
  EXPECT_EQ(msg, Sjis(u8"○所属の指定が間違っています"));
}

// One object reads all four lines, so an option or overcrowd flag left over from the line before
// would show up at once. An Organize may carry both words together, and each must be recognised.
TEST(OrvCreateCommand, OptionIsResetForEveryLine) {
  const TStringList lines =
      Lines({u8"Create 敵 U 0 P 5 1 1 アニメ非表示", u8"Create 敵 U 0 P 5 1 1",
             u8"Organize 2 1 1 密集 非同期 rest", u8"Organize 2 1 1"});
  TOrvCreateCommand c;
  std::string msg;
  c.LoadFromText(lines, 0, msg);
  EXPECT_EQ(c.Anime(), oaoNoAnimation);
  c.LoadFromText(lines, 1, msg);
  EXPECT_EQ(c.Anime(), oaoNoting);
  c.LoadFromText(lines, 2, msg);
  EXPECT_EQ(c.Anime(), oaoNoReload);
  EXPECT_TRUE(c.Overcrowd());
  EXPECT_EQ(c.Pilot(), "  rest"); // the options go, the blanks around them stay
  c.LoadFromText(lines, 3, msg);
  EXPECT_FALSE(c.Overcrowd());
  EXPECT_EQ(c.Anime(), oaoNoting);
  EXPECT_TRUE(msg.empty());
}

TEST(OrvCreateCommand, AssignCopiesEveryField) {
  TOrvCreateCommand a = MakeCreate();
  a.SetSceneID("S");
  a.SetUnitID("I");
  a.SetOvercrowd(true);
  TOrvCreateCommand b;
  b.Assign(&a);
  EXPECT_EQ(b.AsText(), a.AsText());
  EXPECT_EQ(b.SceneID(), "S");
  EXPECT_TRUE(b.Overcrowd());
  a.EquipItems().Add("more");
  EXPECT_EQ(b.EquipItems().Count(), 1); // a copy, not shared
  TOrvCreateCommand c;
  // Starts c with two items, "E" and "more", so that the next check proves that Assign replaces
  // the list instead of adding to it.
  c.SetEquipItems(&a.EquipItems());
  c.Assign(&b);
  EXPECT_EQ(c.EquipItems(), TStringList({"E"}));
  EXPECT_THROW(c.Assign(nullptr), std::exception);
}

// An empty list still offers the default scene. Otherwise IDs come in order of first use, with
// those that differ only in letter case merged under the first spelling: "next" falls under
// "Next", while the empty ID counts as a scene of its own.
TEST(OrvCreateCommandList, AddDeleteAssignAndSceneIDs) {
  TOrvCreateCommandList list;
  TStringList ids;
  list.GetSceneIDs(ids);
  EXPECT_EQ(ids, Lines({u8"デフォルト"}));

  const char8_t *scenes[] = {u8"デフォルト", u8"Next", u8"next", u8"デフォルト", u8""};
  for (const char8_t *s : scenes)
    list.Add()->SetSceneID(Sjis(s));
  list.GetSceneIDs(ids);
  EXPECT_EQ(ids, Lines({u8"デフォルト", u8"Next", u8""}));

  TOrvCreateCommandList copy;
  // Gives the copy an entry that Assign must drop; if it were kept, the count below would be 6.
  copy.Add();
  copy.Assign(&list);
  ASSERT_EQ(copy.Count(), 5);
  // Each entry is a separate object, so changes to the copy leave the source list alone.
  EXPECT_NE(copy.Items(1), list.Items(1));
  EXPECT_EQ(copy.Items(2)->SceneID(), "next");
  copy.Delete(1);
  EXPECT_EQ(copy.Count(), 4);
  EXPECT_EQ(copy.Items(1)->SceneID(), "next");
  // Four entries remain, so 3 is the last valid index and 4 must throw.
  EXPECT_THROW(copy.Delete(4), std::exception);
  copy.Clear();
  EXPECT_EQ(copy.Count(), 0);
  EXPECT_EQ(list.Count(), 5);
}

// Writing, reading and writing again gives the same text, for any command whose texts are
// plain words (the text form carries no escape for quotes or brackets inside a field).
TEST(OrvCreateCommand, WriteReadWriteIsStable) {
  // The fixed seed gives the same sequence on every run, so the index printed on failure points to
  // the same command again.
  std::mt19937 rng(7);
  const char8_t *words[] = {u8"ガンダム", u8"P", u8"a b", u8"Lv+1", u8"敵機", u8"x  y", u8"12"};
  auto word = [&] { return Sjis(words[rng() % std::size(words)]); };
  for (int i = 0; i < 500; ++i) {
    TOrvCreateCommand c;
    // The ranges of these casts must match the enums: 3 commands, 4 camps and 3 options. A value
    // added to an enum is not tried until its range here grows.
    c.SetCommand(static_cast<TOrvCommand>(rng() % 3));
    c.SetCamp(static_cast<TOrvCamp>(rng() % 4));
    c.SetAnime(static_cast<TOrvAnimeOption>(rng() % 3));
    c.SetOvercrowd(rng() % 2);
    c.SetX(static_cast<int32_t>(rng() % 200));
    c.SetY(static_cast<int32_t>(rng() % 200));
    c.SetUnitName(word());
    c.SetPilot(word());
    c.SetRank(word());
    c.SetLevel(word());
    c.SetUnitID(rng() % 2 ? word() : "");
    c.SetBossRank(rng() % 2 ? word() : "-1");
    for (unsigned k = rng() % 3; k > 0; --k)
      c.EquipItems().Add(word());
    // The check comes after all random draws, so skipping a command does not shift the values of
    // those that follow.
    if (c.Command() == ocOrganize && c.Rank().find(' ') != std::string::npos)
      continue; // an Organize count is never bracketed
    TStringList first;
    c.SaveToText(first);
    TOrvCreateCommand back;
    std::string msg;
    ASSERT_TRUE(back.LoadFromText(first, 0, msg)) << i;
    TStringList second;
    back.SaveToText(second);
    // Texts are compared and not fields, because a Launch or Organize does not write all of its
    // fields and those cannot come back.
    ASSERT_EQ(first, second) << i << ": " << SjisToQString(first.Text()).toStdString();
  }
}

// Lines as an author may have left them: read, written, read and written again, the text stays.
// A field is enclosed exactly when the reader would split it: at a blank on a character
// boundary; and an ID that ends in a byte opening a two-byte character (a cut file) must not
// take the blank before the option word when read back.
TEST(OrvCreateCommand, ReadWriteReadWriteIsStable) {
  // A byte that opens a two-byte character in Shift-JIS; placed at the end of a field it has no
  // second byte, so a careless reader would take the following blank for it.
  const std::string lead = "\x9e";
  const std::string kLines[] = {
      Sjis(u8"Create 敵 ボスメカ 2 ガルバ 10 17 3 ") + Sjis(u8"アニメ非表示") + lead,
      Sjis(u8"Create 敵 ボスメカ 2 ガルバ 10 17 3 ID") + lead + Sjis(u8" 非同期"),
      Sjis(u8"Create 敵 ボスメカ 2 ガルバ 10 17 3 ID") + lead,
      Sjis(u8"Create 敵 ボスメカ 2 ガルバ 10 17 3 \"a b\" アニメ非表示"),
      // a space that is the second byte of a character is no blank between fields
      Sjis(u8"Create 味方 [ ") + "\x83 " + Sjis(u8"（ 3 1 3 1"),
      Sjis(u8"Create 味方 \"ガン　ダム\" (1　2) P 5 3 12 \"I　D\""), // full-width spaces
      Sjis(u8"Create 敵 U 2 R 0 1 3 アニ非同期メ非表示"), // an option word inside the other
      Sjis(u8"Create 敵 U 2 R 0 1 3 ID アニメ非表示 非同期"),
      // empty fields and fields that begin with a quote or a bracket
      Sjis(u8"Create 中立 j \"\" 0 2 2 1"),
      Sjis(u8"Create 中立 \"\" 0 \"\" 2 2 1"),
      Sjis(u8"Create 中立 \"(a\" \"(b\" \"\"c\" 2 2 1 \"\"d\"\""),
      Sjis(u8"Organize \"\" 2 3 密集"),
      Sjis(u8"Launch \"\" 2 3"),
  };
  // The written text is compared with a second pass and not with the source line, since the first
  // read and write may change quoting or the order of options.
  for (const std::string &line : kLines) {
    TOrvCreateCommand first;
    std::string msg;
    ASSERT_TRUE(first.LoadFromText(TStringList{line}, 0, msg)) << line;
    TStringList written;
    first.SaveToText(written);
    TOrvCreateCommand back;
    ASSERT_TRUE(back.LoadFromText(written, 0, msg)) << line;
    // Equal text alone would not show that the ID and the option word were separated at the same
    // place, so both are compared on their own as well.
    EXPECT_EQ(back.UnitID(), first.UnitID()) << line;
    EXPECT_EQ(back.Anime(), first.Anime()) << line;
    EXPECT_EQ(back.AsText(), first.AsText()) << line;
  }
}

} // namespace
} // namespace orv
