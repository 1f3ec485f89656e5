// orv check, run as a scenario author runs it.

#include "core/platform/AppInfo.h"
#include "core/platform/Cp932.h"
#include "support/OrvRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace orv {
namespace {

using test::Orv;
using test::TOrvRun;

namespace fs = std::filesystem;

// Runs orv check on single data files and on folders, and compares its exit code, plain text and
// JSON with what a scenario author should see. Apart from the demo scenario, the input is written
// by the tests into a temporary folder of their own, as Shift-JIS with CR LF line ends. Line
// numbers in the expected messages are those of the stored file, counted from 1 with comments,
// blank lines and continued lines included, so a line added to a test's text shifts them. Slots
// count records from 0. File names matter as well, since the name decides which kind of data is
// read.
QString Q(const fs::path &p) { return PathToQString(p); }

// Writes UTF-8 text as a Shift-JIS data file with CR LF line ends, as authors' files are.
void WriteDataFile(const fs::path &file, std::u8string_view utf8) {
  // Lets a test name a file in folders that do not exist yet, such as data/sub/deeper.
  fs::create_directories(file.parent_path());
  std::string text;
  // Going byte by byte cannot split a character, because a line feed byte never occurs inside a
  // longer UTF-8 sequence.
  for (char8_t c : utf8) {
    if (c == u8'\n')
      text += '\r';
    text += static_cast<char>(c);
  }
  // The carriage returns are already in place, so the conversion sees the text exactly as it will
  // be stored.
  const std::string bytes =
      Sjis(std::u8string_view(reinterpret_cast<const char8_t *>(text.data()), text.size()));
  // Binary mode keeps the line ends as built, where text mode on Windows would add a second CR. An
  // existing file is replaced, which lets a test write the same name twice.
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A good record, one whose armour is no number (its line 2 continued with "_"), and one cut
// off by the end of the file.
constexpr std::u8string_view kBrokenRobots = u8"# 壊れたユニット\n"
                                             u8"\n"
                                             u8"ユニットA\n"
                                             u8"ユニットA, 汎用, 1, 0\n"
                                             u8"陸, 4, M, 1000, 50\n"
                                             u8"特殊能力なし\n"
                                             u8"1000, 100, 800, 70\n"
                                             u8"AAAA, a.bmp\n"
                                             u8"\n"
                                             u8"ユニットB   // 二行目が続く\n"
                                             u8"ユニットB, 汎用, 1, _\n"
                                             u8"   0\n"
                                             u8"陸, 4, M, 1000, 50\n"
                                             u8"特殊能力なし\n"
                                             u8"1000, 100, 八百, 70\n"
                                             u8"AAAA, b.bmp\n"
                                             u8"\n"
                                             u8"# 途切れた記録\n"
                                             u8"ユニットC\n"
                                             u8"ユニットC, 汎用, 1, 0\n";

// Gives each test a fresh folder, removed with its contents when the test ends, so files of one
// test are never found by the folder search of another.
class CheckCli : public ::testing::Test {
protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so nothing is written below an
    // empty root.
    ASSERT_TRUE(dir.isValid());
    root = fs::path(dir.path().toStdString());
  }
  QTemporaryDir dir;
  fs::path root;
};

TEST_F(CheckCli, DemoScenarioIsClean) {
  const fs::path scenario = fs::path(BundledDemoDir()) / "Scenario";
  const TOrvRun plain = Orv({QStringLiteral("check"), Q(scenario)});
  EXPECT_EQ(plain.code, 0) << plain.out.toStdString() << plain.err.toStdString();
  // Ending with the totals also means that no list of problems follows them in a run without
  // --src.
  EXPECT_TRUE(plain.out.endsWith(QStringLiteral(" records, 0 failed\n")))
      << plain.out.toStdString();

  const TOrvRun json = Orv({QStringLiteral("check"), QStringLiteral("--json"), Q(scenario)});
  ASSERT_EQ(json.code, 0);
  const QJsonObject report = QJsonDocument::fromJson(json.out.toUtf8()).object();
  EXPECT_EQ(report.value(QStringLiteral("failed")).toInt(), 0);
  // Adds up the records by kind over all files, as one kind may be spread over several of them.
  QMap<QString, int> kinds;
  bool subFolder = false;
  for (const QJsonValue f : report.value(QStringLiteral("files")).toArray()) {
    const QJsonObject file = f.toObject();
    kinds[file.value(QStringLiteral("kind")).toString()] +=
        file.value(QStringLiteral("records")).toArray().size();
    // Set once a listed path contains 敵, which shows that the search went below the data folder
    // itself.
    subFolder |= file.value(QStringLiteral("path")).toString().contains(QStringLiteral("敵"));
  }
  // Lower bounds, so the demo may gain records without breaking this test.
  EXPECT_GE(kinds.value(QStringLiteral("unit")), 5);
  EXPECT_GE(kinds.value(QStringLiteral("pilot")), 5);
  EXPECT_GE(kinds.value(QStringLiteral("item")), 3);
  EXPECT_GE(kinds.value(QStringLiteral("terrain")), 1);
  EXPECT_TRUE(subFolder);
}

// The three records of kBrokenRobots are slots 0 to 2. Slot 0 is good and must give no message, so
// the first line printed is already about slot 1.
TEST_F(CheckCli, ReportsEachBlockThatDoesNotReadWithItsStoredLine) {
  const fs::path file = root / "Robot.txt";
  WriteDataFile(file, kBrokenRobots);
  const TOrvRun r = Orv({QStringLiteral("check"), Q(file)});
  EXPECT_EQ(r.code, 1);
  const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_GE(lines.size(), 5) << r.out.toStdString();
  // Line 2 of record B is joined from two stored lines; its HP line is still line 15.
  EXPECT_EQ(lines[0], Q(file) + QStringLiteral(":15: slot 1: 装甲が数値ではありません。(15行目)"));
  EXPECT_EQ(lines[1], QStringLiteral("    | 1000, 100, 八百, 70"));
  // Record C runs out at the end of the file: the line after its last.
  EXPECT_EQ(lines[2], Q(file) + QStringLiteral(":21: slot 2: 項目が途切れています(21行目)"));
  // The good record counts in the total, and a failed one counts once.
  EXPECT_EQ(lines.back(), QStringLiteral("3 records, 2 failed"));
}

TEST_F(CheckCli, StoredLinesCountEveryJoinedLine) {
  const fs::path file = root / "Pilot.txt";
  WriteDataFile(file, u8"ケイ\n"
                      u8"ケイ, 男性, _\n"
                      u8"   ロボット, _\n"
                      u8"   AABA, 200      // 続きはない_\n"
                      u8"特殊能力なし\n"
                      u8"100, 100, 100, 100, 100, 100, 普通\n"
                      u8"ＳＰなし\n"
                      u8"a.bmp, a.mid\n"
                      u8"\n"
                      u8"# 次の記録\n"
                      u8"壊れ\n"
                      u8"壊れ, 男性, ロボット, AABA, 多い\n"
                      u8"特殊能力なし\n"
                      u8"100, 100, 100, 100, 100, 100, 普通\n"
                      u8"ＳＰなし\n"
                      u8"b.bmp, b.mid_\n");
  const TOrvRun r = Orv({QStringLiteral("check"), Q(file)});
  EXPECT_EQ(r.code, 1);
  // Compares the whole output, which proves that the first record gave no message.
  EXPECT_EQ(r.out,
            Q(file) + QStringLiteral(":12: slot 1: 経験値(多い)が数値ではありません。(12行目)\n"
                                     "    | 壊れ, 男性, ロボット, AABA, 多い\n"
                                     "2 records, 1 failed\n"));
}

TEST_F(CheckCli, JsonGivesEverySlotAndSplitsMessages) {
  // The odd case of the name is part of the test: it must still be read as item data.
  const fs::path file = root / "item.TXT";
  WriteDataFile(file, u8"  \n"
                      u8"#道具\n"
                      u8"銃\n"
                      u8"銃, 武器, 手\n"
                      u8"特殊能力なし\n"
                      u8"0, 0, 0, 0, 0\n"
                      u8"銃, 強い, 1, 3, +10, 12, -, -, AAAA, +0, B\n"
                      u8"\n"
                      u8"盾\n"
                      u8"盾, 防具, 盾\n"
                      u8"特殊能力なし\n"
                      u8"0, 0, 100, 0, 0\n");
  const TOrvRun r = Orv({QStringLiteral("check"), QStringLiteral("--json"), Q(file)});
  EXPECT_EQ(r.code, 1);
  const QJsonObject report = QJsonDocument::fromJson(r.out.toUtf8()).object();
  EXPECT_EQ(report.value(QStringLiteral("records")).toInt(), 2);
  EXPECT_EQ(report.value(QStringLiteral("failed")).toInt(), 1);
  const QJsonArray files = report.value(QStringLiteral("files")).toArray();
  ASSERT_EQ(files.size(), 1);
  EXPECT_EQ(files[0].toObject().value(QStringLiteral("kind")).toString(), QStringLiteral("item"));
  EXPECT_EQ(files[0].toObject().value(QStringLiteral("path")).toString(), Q(file));
  const QJsonArray records = files[0].toObject().value(QStringLiteral("records")).toArray();
  ASSERT_EQ(records.size(), 2);
  const QJsonObject gun = records[0].toObject();
  // Records that read well are listed in JSON too, so a slot here matches its place in the array:
  // the gun is 0 and the shield 1.
  EXPECT_EQ(gun.value(QStringLiteral("slot")).toInt(), 0);
  EXPECT_FALSE(gun.value(QStringLiteral("ok")).toBool());
  // A record that failed still has the name its first line gave.
  EXPECT_EQ(gun.value(QStringLiteral("name")).toString(), QStringLiteral("銃"));
  EXPECT_EQ(gun.value(QStringLiteral("line")).toInt(), 3);
  // The messages keep their order: first what is wrong with the field, then the summary that says
  // where.
  EXPECT_EQ(gun.value(QStringLiteral("messages")).toArray(),
            QJsonArray({QStringLiteral("●攻撃力(強い)が整数ではありません"),
                        QStringLiteral("以上のエラーが武器で発生しました(7行目)")}));
  // Each message with the line it names, quoted; the weapon's own message takes the line of
  // the summary after it.
  const QJsonArray faults = gun.value(QStringLiteral("faults")).toArray();
  ASSERT_EQ(faults.size(), 2);
  for (const QJsonValue fault : faults) {
    EXPECT_EQ(fault.toObject().value(QStringLiteral("line")).toInt(), 7);
    EXPECT_EQ(fault.toObject().value(QStringLiteral("text")).toString(),
              QStringLiteral("銃, 強い, 1, 3, +10, 12, -, -, AAAA, +0, B"));
  }
  const QJsonObject shield = records[1].toObject();
  EXPECT_TRUE(shield.value(QStringLiteral("ok")).toBool());
  EXPECT_EQ(shield.value(QStringLiteral("name")).toString(), QStringLiteral("盾"));
  EXPECT_EQ(shield.value(QStringLiteral("line")).toInt(), 9);
  EXPECT_EQ(shield.value(QStringLiteral("messages")).toArray(), QJsonArray());
}

// A pilot below a pilot with a "===" section would read as more of that section once the blank
// line between them is taken away: its own fault is reported at its own line, not as a blank
// line inside the record above.
TEST_F(CheckCli, PilotFaultBelowASectionIsItsOwn) {
  const fs::path file = root / "Pilot.txt";
  WriteDataFile(file, u8"アキラ\n"
                      u8"アキラ, 男性, 汎用, AABA, 100\n"
                      u8"特殊能力なし\n"
                      u8"150, 140, 150, 160, 170, 180, 強気\n"
                      u8"ＳＰ, 40, 集中, 1\n"
                      u8"a.bmp, a.mid\n"
                      u8"===\n"
                      u8"指揮官Lv1\n"
                      u8"\n"
                      u8"ミナ\n"
                      u8"ミナ, 女性, 汎用, AABA, 百\n"
                      u8"特殊能力なし\n"
                      u8"150, 140, 150, 160, 170, 180, 強気\n"
                      u8"ＳＰ, 40, 集中, 1\n"
                      u8"m.bmp, m.mid\n");
  const TOrvRun r = Orv({QStringLiteral("check"), QStringLiteral("--json"), Q(file)});
  // Indexing a JSON value that is not there gives an undefined one, which ends as an empty array,
  // so a broken report fails at the size check below.
  const QJsonArray records = QJsonDocument::fromJson(r.out.toUtf8())
                                 .object()[QStringLiteral("files")][0][QStringLiteral("records")]
                                 .toArray();
  ASSERT_EQ(records.size(), 2);
  // If the second pilot had been read into the section above it, the fault would show up in this
  // record instead.
  EXPECT_TRUE(records[0][QStringLiteral("ok")].toBool());
  const QJsonArray faults = records[1][QStringLiteral("faults")].toArray();
  ASSERT_EQ(faults.size(), 1) << r.out.toStdString();
  EXPECT_EQ(faults[0][QStringLiteral("message")].toString(),
            QStringLiteral("経験値(百)が数値ではありません。(11行目)"));
  EXPECT_EQ(faults[0][QStringLiteral("line")].toInt(), 11);
  EXPECT_EQ(records[1][QStringLiteral("name")].toString(), QStringLiteral("ミナ"));
}

// An item's special ability at fault names the line it stands on, not the "特殊能力" line.
TEST_F(CheckCli, ItemSpecialAbilityFaultNamesItsOwnLine) {
  const fs::path file = root / "Item.txt";
  WriteDataFile(file, u8"盾\n"
                      u8"盾, 防具, 盾\n"
                      u8"特殊能力\n"
                      u8"シールド\n"
                      u8"バリアLvx=バリア 1000\n"
                      u8"0, 0, 100, 0, 0\n");
  const TOrvRun r = Orv({QStringLiteral("check"), QStringLiteral("--json"), Q(file)});
  const QJsonArray faults = QJsonDocument::fromJson(r.out.toUtf8())
                                .object()[QStringLiteral("files")][0][QStringLiteral("records")][0]
                                         [QStringLiteral("faults")]
                                .toArray();
  ASSERT_EQ(faults.size(), 2) << r.out.toStdString();
  EXPECT_EQ(faults[1][QStringLiteral("message")].toString(),
            QStringLiteral("上記のエラーが特殊能力で発生しました(5行目)"));
  for (const QJsonValue fault : faults) {
    EXPECT_EQ(fault[QStringLiteral("line")].toInt(), 5);
    EXPECT_EQ(fault[QStringLiteral("text")].toString(), QStringLiteral("バリアLvx=バリア 1000"));
  }
}

// Every message quotes at most 80 characters of a field, however long the field.
TEST_F(CheckCli, MessagesQuoteAtMostEightyCharacters) {
  // Far longer than the limit, so that a message quoting the whole field cannot slip under the
  // bound below.
  const std::u8string longField(50000, u8'x');
  const fs::path file = root / "Pilot.txt";
  // Puts the long text into fields of the pilot's second line, into the level of an ability and
  // into a weapon, because their messages are built for different parts of a record. The joined
  // string lives until the call returns, so the view passed on stays valid.
  WriteDataFile(file, u8"アキラ\n"
                      u8"アキラ, 男性, 汎用, " +
                          longField + u8", " + longField +
                          u8"\n"
                          u8"特殊能力なし\n"
                          u8"150, 140, 150, 160, 170, 180, 強気\n"
                          u8"ＳＰ, 40, 集中, 1\n"
                          u8"a.bmp, a.mid\n"
                          u8"===\n"
                          u8"指揮官Lv" +
                          longField + u8"\n" + u8"===\n" + u8"剣, 1, 1, 1, +0, " + longField +
                          u8", -, -, AAAA, +0, 武\n");
  const TOrvRun r = Orv({QStringLiteral("check"), QStringLiteral("--json"), Q(file)});
  const QJsonArray records = QJsonDocument::fromJson(r.out.toUtf8())
                                 .object()[QStringLiteral("files")][0][QStringLiteral("records")]
                                 .toArray();
  // Both "===" sections belong to the one pilot and must not be taken for new records.
  ASSERT_EQ(records.size(), 1);
  const QJsonArray faults = records[0][QStringLiteral("faults")].toArray();
  // Makes sure the loop has messages to look at, as it would pass on an empty list.
  EXPECT_GE(faults.size(), 5);
  for (const QJsonValue fault : faults) {
    // 80 characters for the quoted field and up to 40 for the words around it. On failure the
    // start of the message is printed, not all 50000 characters.
    EXPECT_LE(fault[QStringLiteral("message")].toString().size(), 80 + 40)
        << fault[QStringLiteral("message")].toString().left(200).toStdString();
    // The quoted line has the same limit, with no allowance on top.
    EXPECT_LE(fault[QStringLiteral("text")].toString().size(), 80);
  }
}

// A file of nothing but comments, "//" ones included, holds no record: a notice, no failure.
TEST_F(CheckCli, FileOfOnlyCommentsIsANotice) {
  // The second text replaces the first in the same file. The type is spelled out because the list
  // would otherwise hold plain pointers.
  for (const std::u8string_view text :
       {std::u8string_view(u8"// まだ何もない\n  // 予定\n"), std::u8string_view(u8"# 予定\n\n")}) {
    const fs::path file = root / "Unit.txt";
    WriteDataFile(file, text);
    const TOrvRun r = Orv({QStringLiteral("check"), Q(file)});
    EXPECT_EQ(r.code, 0) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("notice"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("0 records, 0 failed\n"))) << r.out.toStdString();
  }
}

// Three files are written and two must be found: ROBOT.TXT in the data folder and pilot.txt one
// folder below. The one in "deeper" is two folders down and stays unread. The folder given is the
// one above "data", whose lower case name must be accepted too.
TEST_F(CheckCli, FolderFindsDataFilesIgnoringCaseOneLevelDown) {
  WriteDataFile(root / "data" / "ROBOT.TXT", kBrokenRobots);
  WriteDataFile(root / "data" / "sub" / "pilot.txt", u8"# 空のファイル\n");
  WriteDataFile(root / "data" / "sub" / "deeper" / "Unit.txt", kBrokenRobots);
  const TOrvRun r = Orv({QStringLiteral("check"), QStringLiteral("--json"), Q(root)});
  // From the two broken records in ROBOT.TXT; the file of comments does not add to it.
  EXPECT_EQ(r.code, 1);
  const QJsonArray files =
      QJsonDocument::fromJson(r.out.toUtf8()).object().value(QStringLiteral("files")).toArray();
  ASSERT_EQ(files.size(), 2) << r.out.toStdString();
  // The same file, however a case-blind file system spells it back.
  const QString found = files[0].toObject().value(QStringLiteral("path")).toString();
  // With an error code, a path that does not exist makes the comparison false instead of throwing
  // out of the test.
  std::error_code error;
  EXPECT_TRUE(fs::equivalent(QStringToPath(found), root / "data" / "ROBOT.TXT", error))
      << found.toStdString();
  EXPECT_EQ(files[1].toObject().value(QStringLiteral("kind")).toString(), QStringLiteral("pilot"));
  // A file of only comments holds no record: a notice, not a failure.
  EXPECT_TRUE(files[1].toObject().value(QStringLiteral("records")).toArray().isEmpty());
  EXPECT_TRUE(files[1].toObject().contains(QStringLiteral("notice")));
  // The same file given by itself: the notice stands in the output with the totals, and the exit
  // code stays 0.
  const TOrvRun comments = Orv({QStringLiteral("check"), Q(root / "data" / "sub" / "pilot.txt")});
  EXPECT_EQ(comments.code, 0) << comments.out.toStdString();
  EXPECT_EQ(comments.out, Q(root / "data" / "sub" / "pilot.txt") +
                              QStringLiteral(": notice: the file holds only comments and blank "
                                             "lines\n0 records, 0 failed\n"));
}

// A file lists its first thousand messages, whole records at a time, and then one line that
// counts the rest; the totals and the exit code still count every record.
TEST_F(CheckCli, AFileListsItsFirstThousandMessagesAndCountsTheRest) {
  // Each shield has one fault (its armour is no number); a good one ends the file.
  struct Case {
    // Number of faulty records written, each with exactly one message.
    int faulty;
    // How many of them the report should list.
    int listed;
  };
  // One below the limit, exactly at it, one above and far above. At 1000 nothing may be left out
  // yet.
  const Case cases[] = {{999, 999}, {1000, 1000}, {1001, 1000}, {5000, 1000}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.faulty);
    // A folder for each case, since the file has to keep the name Item.txt to be read as item
    // data.
    const fs::path file = root / std::to_string(c.faulty) / "Item.txt";
    std::u8string text;
    for (int i = 0; i < c.faulty; ++i)
      text += u8"盾\n盾, 防具, 盾\n特殊能力なし\n0, 0, 百, 0, 0\n\n";
    text += u8"鎧\n鎧, 防具, 体\n特殊能力なし\n0, 0, 100, 0, 0\n";
    WriteDataFile(file, text);
    // Counts records and messages alike, as each faulty record has one message: 1 for 1001 and
    // 4000 for 5000.
    const int omitted = c.faulty - c.listed;
    // The good record at the end adds one to the records but not to the failures.
    const QString totals = QStringLiteral("%1 records, %2 failed").arg(c.faulty + 1).arg(c.faulty);

    const TOrvRun plain = Orv({QStringLiteral("check"), Q(file)});
    EXPECT_EQ(plain.code, 1);
    const QStringList lines = plain.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two lines for each listed fault, the message and its quote, then the count if something was
    // left out, then the totals. For 999 that is 1998 + 1 = 1999 lines, for 1001 it is 2000 + 1 +
    // 1 = 2002.
    const qsizetype expected = 2 * c.listed + (omitted > 0 ? 1 : 0) + 1;
    // Must hold before the lines below are picked by index.
    ASSERT_EQ(lines.size(), expected);
    const int lastLine = 5 * c.listed - 1;
    // The last listed message comes just before its quote, at 2 * listed - 2. One call of arg
    // fills both places marked %1.
    EXPECT_EQ(lines[2 * c.listed - 2],
              Q(file) + QStringLiteral(":%1: slot %2: 装甲修正値が数値ではありません。(%1行目)")
                            .arg(lastLine)
                            .arg(c.listed - 1));
    if (omitted > 0) {
      EXPECT_EQ(lines[2 * c.listed],
                Q(file) + QStringLiteral(":%1: %2 more records with faults (%2 messages) not "
                                         "shown: a file lists only its first 1000 messages")
                              .arg(5 * c.listed + 1)
                              .arg(omitted));
    }
    EXPECT_EQ(lines.back(), totals);

    const TOrvRun json = Orv({QStringLiteral("check"), QStringLiteral("--json"), Q(file)});
    EXPECT_EQ(json.code, 1);
    const QJsonObject report = QJsonDocument::fromJson(json.out.toUtf8()).object();
    // These totals cover the whole file, whatever the list below leaves out.
    EXPECT_EQ(report.value(QStringLiteral("records")).toInt(), c.faulty + 1);
    EXPECT_EQ(report.value(QStringLiteral("failed")).toInt(), c.faulty);
    const QJsonObject f = report.value(QStringLiteral("files")).toArray()[0].toObject();
    // The listed faulty slots, then the good record, which has no message to count.
    const QJsonArray records = f.value(QStringLiteral("records")).toArray();
    ASSERT_EQ(records.size(), c.listed + 1);
    EXPECT_EQ(records[c.listed - 1].toObject().value(QStringLiteral("slot")).toInt(), c.listed - 1);
    // A slot is the place in the file, not in this array: with 5000 faulty records the good one
    // stands at index 1000 but keeps slot 5000.
    EXPECT_EQ(records[c.listed].toObject().value(QStringLiteral("slot")).toInt(), c.faulty);
    EXPECT_TRUE(records[c.listed].toObject().value(QStringLiteral("ok")).toBool());
    // The key is there only when something was left out, so a short file's report has no empty
    // count.
    EXPECT_EQ(f.contains(QStringLiteral("omitted")), omitted > 0);
    if (omitted > 0) {
      EXPECT_EQ(f.value(QStringLiteral("omitted")).toObject(),
                QJsonObject({{QStringLiteral("records"), omitted},
                             {QStringLiteral("messages"), omitted},
                             {QStringLiteral("line"), 5 * c.listed + 1}}));
    }
  }
}

// A record is listed whole: one that starts under the limit gives all its messages.
TEST_F(CheckCli, TheLastListedRecordGivesAllItsMessages) {
  // The 999 shields give 999 messages, one short of the limit. The gun therefore still starts
  // under it and brings the list to 1001, and the shield after it is the first to be left out.
  const fs::path file = root / "Item.txt";
  std::u8string text;
  for (int i = 0; i < 999; ++i)
    text += u8"盾\n盾, 防具, 盾\n特殊能力なし\n0, 0, 百, 0, 0\n\n";
  // Two messages: the weapon's own and the summary naming its line.
  text += u8"銃\n銃, 武器, 手\n特殊能力なし\n0, 0, 0, 0, 0\n銃, 強い, 1, 3, +10, 12, -, -, AAAA, "
          u8"+0, B\n\n";
  text += u8"盾\n盾, 防具, 盾\n特殊能力なし\n0, 0, 百, 0, 0\n";
  WriteDataFile(file, text);
  const TOrvRun r = Orv({QStringLiteral("check"), QStringLiteral("--json"), Q(file)});
  const QJsonObject f = QJsonDocument::fromJson(r.out.toUtf8())
                            .object()
                            .value(QStringLiteral("files"))
                            .toArray()[0]
                            .toObject();
  const QJsonArray records = f.value(QStringLiteral("records")).toArray();
  // The 999 shields and the gun.
  ASSERT_EQ(records.size(), 1000);
  // Both messages of the gun are kept, though the second goes past the limit.
  EXPECT_EQ(records.last().toObject().value(QStringLiteral("messages")).toArray().size(), 2);
  EXPECT_EQ(f.value(QStringLiteral("omitted")).toObject().value(QStringLiteral("records")).toInt(),
            1);
}

// Separates the two failing exit codes: 2 for a command that cannot be carried out as written, 1
// for one that is well formed but fails on what it finds on disk.
TEST_F(CheckCli, UsageErrorsAndUnreadableFiles) {
  // No path at all.
  EXPECT_EQ(Orv({QStringLiteral("check")}).code, 2);
  // The path is good here, so the unknown option alone is what gets refused.
  EXPECT_EQ(Orv({QStringLiteral("check"), QStringLiteral("--bogus"), Q(root)}).code, 2);
  // The file exists, so it must be refused for its name, which is one letter off a known one, and
  // not for being absent.
  WriteDataFile(root / "Robots.txt", u8"x\n");
  const TOrvRun unknown = Orv({QStringLiteral("check"), Q(root / "Robots.txt")});
  EXPECT_EQ(unknown.code, 2);
  EXPECT_TRUE(unknown.err.startsWith(QStringLiteral("orv: ") + Q(root / "Robots.txt")));

  // The other way round: a known name, but no such file in the folder.
  const TOrvRun missing = Orv({QStringLiteral("check"), Q(root / "Pilot.txt")});
  EXPECT_EQ(missing.code, 1);
  EXPECT_TRUE(missing.err.startsWith(QStringLiteral("orv: ") + Q(root / "Pilot.txt") +
                                     QStringLiteral(": ")))
      << missing.err.toStdString();
  // The error goes to the error stream, and the totals are still printed for whoever reads the
  // output.
  EXPECT_EQ(missing.out, QStringLiteral("0 records, 0 failed\n"));

  // The root now holds just Robots.txt and no data folder, and the message must say which folder
  // was expected.
  const TOrvRun noData = Orv({QStringLiteral("check"), Q(root)});
  EXPECT_EQ(noData.code, 1);
  EXPECT_TRUE(noData.err.contains(QStringLiteral("Data")));
}

} // namespace
} // namespace orv
