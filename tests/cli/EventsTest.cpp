// orv events read | write, run as the user runs them.

#include "core/platform/AppInfo.h"
#include "core/platform/Cp932.h"
#include "support/OrvRun.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace orv {
namespace {

using test::Orv;
using test::TOrvRun;

namespace fs = std::filesystem;

// Replaces whatever the file held and creates its folder first. Binary mode keeps "\r\n" and "\n"
// as given on every platform, which the byte comparisons below depend on. The stream closes on
// return, so the tool started next sees the complete file.
void WriteBytes(const fs::path &file, std::string_view bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Returns the raw bytes, with no decoding and no newline translation. A file that cannot be opened
// gives an empty string, not a failure.
std::string ReadBytes(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

QString Q(const fs::path &p) { return PathToQString(p); }

// A copy of the demo scenario, so that writing never touches the bundled files.
class EventsCli : public ::testing::Test {
protected:
  // Runs before each test with a new temporary folder, so no test sees the event file another one
  // wrote. A failed assertion here keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    root = fs::path(dir.path().toStdString());
    scenario = root / "Scenario";
    fs::copy(fs::path(BundledDemoDir()) / "Scenario", scenario, fs::copy_options::recursive);
    map = scenario / "maps" / "village.map";
    eve = scenario / "village.eve";
  }

  // Deletes the folder with everything in it when the fixture is destroyed, so the paths below are
  // valid for the length of one test.
  QTemporaryDir dir;
  fs::path root, scenario, map, eve;
};

// The first Launch stands before any "#" header and so falls into the default scene. A header
// holds until the next one, and BossRank and Equip lines belong to the Create above them: nine
// lines make four placements. The blank in "# 二" is part of the scene's name, which the expected
// output below shows as " 二".
const char8_t kPlacements[] = u8"Launch 先頭 1 1\r\n"
                              u8"#ボス戦\r\n"
                              u8"Create 敵 ボス 2 ガルバ 10 5 4 アニメ非表示\r\n"
                              u8"BossRank ガルバ 3\r\n"
                              u8"Equip ガルバ 盾\r\n"
                              u8"Create 敵 ザコ 0 ガルバ 1 6 4\r\n"
                              u8"Equip ガルバ 剣\r\n"
                              u8"# 二\r\n"
                              u8"Organize 4 3 3 密集\r\n";

TEST_F(EventsCli, WriteThenReadThenWriteAgain) {
  const fs::path placements = root / "p.txt";
  WriteBytes(placements, Sjis(kPlacements));
  // Kept in a variable because the same command runs again further down, to show that a second
  // write changes nothing.
  const QStringList write{QStringLiteral("events"),
                          QStringLiteral("write"),
                          QStringLiteral("--placements"),
                          Q(placements),
                          Q(map),
                          Q(eve)};
  TOrvRun w = Orv(write);
  ASSERT_EQ(w.code, 0) << w.err.toStdString();
  EXPECT_EQ(w.out, QStringLiteral("layers written\n"));
  const std::string first = ReadBytes(eve);
  // The search text goes through Sjis() because the event file holds Shift-JIS bytes; a UTF-8
  // literal would not be found. The label starts with the map's file name without its extension.
  EXPECT_NE(first.find(Sjis(u8"village_上部レイヤ描画実行:\r\n")), std::string::npos);

  TOrvRun plain = Orv({QStringLiteral("events"), QStringLiteral("read"), QStringLiteral("--map"),
                       QStringLiteral("village"), Q(eve)});
  ASSERT_EQ(plain.code, 0) << plain.err.toStdString();
  // The scene the file has already keeps its routine; new scenes follow in byte order.
  EXPECT_EQ(plain.out,
            QString::fromUtf8(u8"デフォルト\tLaunch 先頭 1 1\n"
                              u8" 二\tOrganize 4 3 3 密集\n"
                              u8"ボス戦\tCreate 敵 ボス 2 ガルバ 10 5 4 アニメ非表示 / "
                              u8"BossRank ガルバ 3 / Equip ガルバ 盾\n"
                              u8"ボス戦\tCreate 敵 ザコ 0 ガルバ 1 6 4 / Equip ガルバ 剣\n"));

  // Here --map gets the full path, while the call above gave the bare name "village"; both select
  // the same scenes.
  TOrvRun json = Orv({QStringLiteral("events"), QStringLiteral("read"), QStringLiteral("--json"),
                      QStringLiteral("--map"), Q(map), Q(eve)});
  ASSERT_EQ(json.code, 0) << json.err.toStdString();
  const QJsonArray list =
      QJsonDocument::fromJson(json.out.toUtf8())[QStringLiteral("placements")].toArray();
  ASSERT_EQ(list.size(), 4);
  // Index 2 follows from the scene order shown above: the default scene, " 二", then the two
  // placements of ボス戦, the boss first.
  const QJsonObject boss = list[2].toObject();
  EXPECT_EQ(boss[QStringLiteral("scene")].toString(), QString::fromUtf8(u8"ボス戦"));
  EXPECT_EQ(boss[QStringLiteral("command")].toString(), QStringLiteral("Create"));
  // The JSON counts cells from 0 and the command text from 1: "10 5 4" is level 10 at column 5,
  // row 4, which becomes x 4 and y 3.
  EXPECT_EQ(boss[QStringLiteral("x")].toInt(), 4);
  EXPECT_EQ(boss[QStringLiteral("y")].toInt(), 3);
  EXPECT_EQ(boss[QStringLiteral("camp")].toString(), QStringLiteral("enemy"));
  EXPECT_EQ(boss[QStringLiteral("anime")].toString(), QStringLiteral("noanimation"));
  EXPECT_EQ(boss[QStringLiteral("overcrowd")].toBool(), false);
  EXPECT_EQ(boss[QStringLiteral("pilot")].toString(), QString::fromUtf8(u8"ガルバ"));
  EXPECT_EQ(boss[QStringLiteral("unit")].toString(), QString::fromUtf8(u8"ボス"));
  EXPECT_EQ(boss[QStringLiteral("unitid")].toString(), QStringLiteral(""));
  // Rank, level and boss rank are strings in the JSON, unlike x and y, which are numbers.
  // toString() on a JSON number would give an empty string, so a change of type fails here.
  EXPECT_EQ(boss[QStringLiteral("rank")].toString(), QStringLiteral("2"));
  EXPECT_EQ(boss[QStringLiteral("level")].toString(), QStringLiteral("10"));
  EXPECT_EQ(boss[QStringLiteral("bossrank")].toString(), QStringLiteral("3"));
  EXPECT_EQ(boss[QStringLiteral("equip")].toArray(), QJsonArray{QString::fromUtf8(u8"盾")});
  // The trailing 密集 is what sets overcrowd. The Organize line names no camp, yet the JSON reports
  // "friend".
  const QJsonObject organize = list[1].toObject();
  EXPECT_EQ(organize[QStringLiteral("command")].toString(), QStringLiteral("Organize"));
  EXPECT_EQ(organize[QStringLiteral("overcrowd")].toBool(), true);
  EXPECT_EQ(organize[QStringLiteral("camp")].toString(), QStringLiteral("friend"));

  // Placements written back as the dialog shows them give the same file.
  TOrvRun again = Orv(write);
  ASSERT_EQ(again.code, 0);
  EXPECT_EQ(ReadBytes(eve), first);

  // What "read --text" prints (UTF-8) is what "write --placements" takes: a round trip.
  TOrvRun text = Orv({QStringLiteral("events"), QStringLiteral("read"), QStringLiteral("--text"),
                      QStringLiteral("--map"), QStringLiteral("village"), Q(eve)});
  ASSERT_EQ(text.code, 0) << text.err.toStdString();
  const fs::path printed = root / "printed.txt";
  // This input is UTF-8 with "\n" line ends, while p.txt was Shift-JIS with "\r\n". Both must lead
  // to the same event file, byte for byte.
  WriteBytes(printed, text.out.toStdString());
  TOrvRun back = Orv({QStringLiteral("events"), QStringLiteral("write"),
                      QStringLiteral("--placements"), Q(printed), Q(map), Q(eve)});
  ASSERT_EQ(back.code, 0) << back.err.toStdString();
  EXPECT_TRUE(back.err.isEmpty()) << back.err.toStdString();
  EXPECT_EQ(ReadBytes(eve), first);
  // The four bytes are U+1F600 in UTF-8, a character Shift-JIS cannot hold. The write has to fail
  // and name the code point instead of storing a substitute, and the event file keeps its earlier
  // content.
  WriteBytes(printed, "Launch \xF0\x9F\x98\x80 1 1\n");
  TOrvRun lost = Orv({QStringLiteral("events"), QStringLiteral("write"),
                      QStringLiteral("--placements"), Q(printed), Q(map), Q(eve)});
  EXPECT_EQ(lost.code, 1);
  EXPECT_TRUE(lost.err.contains(QStringLiteral("U+1F600"))) << lost.err.toStdString();
  EXPECT_EQ(ReadBytes(eve), first);
}

// The bytes 0xFD and 0xFC, and a lead byte 0x82 directly before "\r", are not valid Shift-JIS
// text. Decoding the file and encoding it again would lose them, so the writer has to carry such
// lines over as raw bytes.
TEST_F(EventsCli, WithoutPlacementsSceneRoutinesStayAndForeignBytesSurvive) {
  const std::string foreign = std::string("\xfd\xfc junk \x82\r\n") +
                              Sjis(u8"登場[village,古い]:\r\nLaunch 古 1 1\r\n") +
                              "Launch \xfd 2 2\r\nReturn\r\n";
  WriteBytes(eve, foreign);
  TOrvRun w = Orv({QStringLiteral("events"), QStringLiteral("write"), Q(map), Q(eve)});
  ASSERT_EQ(w.code, 0) << w.err.toStdString();
  const std::string after = ReadBytes(eve);
  // Only the beginning is compared, because the write may add the map's layer routines behind the
  // old content.
  EXPECT_EQ(after.substr(0, foreign.size()), foreign);
  TOrvRun r = Orv({QStringLiteral("events"), QStringLiteral("read"), QStringLiteral("--map"),
                   QStringLiteral("village.map"), Q(eve)});
  // The byte that does not decode is shown as U+FFFD on output, while the file still holds 0xFD.
  // The map is named "village.map" here, a third accepted form beside the bare name and the path.
  EXPECT_EQ(r.out, QString::fromUtf8(u8"古い\tLaunch 古 1 1\n古い\tLaunch \uFFFD 2 2\n"));
  TOrvRun json = Orv({QStringLiteral("events"), QStringLiteral("read"), QStringLiteral("--json"),
                      QStringLiteral("--map"), QStringLiteral("village"), Q(eve)});
  const QJsonArray list =
      QJsonDocument::fromJson(json.out.toUtf8())[QStringLiteral("placements")].toArray();
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[1].toObject()[QStringLiteral("unit")].toString(), QString::fromUtf8(u8"\uFFFD"));
  EXPECT_EQ(list[1].toObject()[QStringLiteral("x")].toInt(), 1);
}

// Each refused write targets the same small event file, so one comparison after the three of them
// shows whether any touched it. The calls after that check the exit codes: 2 for a wrong command
// line, 1 for wrong input.
TEST_F(EventsCli, RefusalsChangeNothing) {
  const std::string before = "keep\r\n";
  WriteBytes(eve, before);
  const fs::path notMap = scenario / "maps" / "notes.map";
  // The file has the right extension but lacks the "MapData" line that the maps written by these
  // tests begin with.
  WriteBytes(notMap, "hello\r\n");
  // A valid map whose name has no Shift-JIS form. The routine labels carry the map's name, so the
  // write is refused, and the message has to show the character at fault.
  const fs::path korean = scenario / "maps" / u8"마을.map";
  fs::copy_file(map, korean);

  TOrvRun notAMap = Orv({QStringLiteral("events"), QStringLiteral("write"), Q(notMap), Q(eve)});
  EXPECT_EQ(notAMap.code, 1);
  EXPECT_TRUE(notAMap.err.contains(QString::fromUtf8(u8"SRCのマップファイルではありません")))
      << notAMap.err.toStdString();
  TOrvRun name = Orv({QStringLiteral("events"), QStringLiteral("write"), Q(korean), Q(eve)});
  EXPECT_EQ(name.code, 1);
  EXPECT_TRUE(name.err.contains(QString::fromUtf8(u8"마"))) << name.err.toStdString();
  // The folder passed as --src is the scenario, not an installation. That counts as wrong input,
  // hence exit 1 and not 2.
  TOrvRun noSrc = Orv({QStringLiteral("events"), QStringLiteral("write"), QStringLiteral("--src"),
                       Q(scenario), Q(map), Q(eve)});
  EXPECT_EQ(noSrc.code, 1);
  EXPECT_EQ(ReadBytes(eve), before);

  // No map is given here and no event file in the next call; both are usage errors. The last call
  // is complete but names a file that does not exist, so it ends with 1.
  EXPECT_EQ(Orv({QStringLiteral("events"), QStringLiteral("read"), Q(eve)}).code, 2);
  EXPECT_EQ(Orv({QStringLiteral("events"), QStringLiteral("read"), QStringLiteral("--map"),
                 QStringLiteral("m")})
                .code,
            2);
  EXPECT_EQ(Orv({QStringLiteral("events"), QStringLiteral("fly")}).code, 2);
  EXPECT_EQ(Orv({QStringLiteral("events"), QStringLiteral("read"), QStringLiteral("--map"),
                 QStringLiteral("m"), Q(root / "missing.eve")})
                .code,
            1);
}

// A placements file with a line that does not read is refused, naming the line, and the event
// file stays. An empty one clears the scenes.
TEST_F(EventsCli, APlacementsFileOfWhichNoLineReadsIsRefused) {
  const std::string before = Sjis(u8"登場[village,A]:\r\nLaunch 先頭 1 1\r\nReturn\r\n");
  WriteBytes(eve, before);
  const fs::path placements = root / "p.txt";
  // Captures by reference and passes the same path every time, so each call reads what was last
  // written to p.txt.
  auto write = [&] {
    return Orv({QStringLiteral("events"), QStringLiteral("write"), QStringLiteral("--placements"),
                Q(placements), Q(map), Q(eve)});
  };
  const struct {
    const char *what;
    std::string bytes;
    const char8_t *named;
  } kRefused[] = {
      {"garbage", "\r\n\xff\xfe junk\r\nmore\r\n", u8"2行目: \uFFFD\uFFFD junk"},
      {"UTF-8 read as Shift-JIS", "Launch \xe5\x85\x88\xe9\xa0\xad 1\n", u8"1行目: Launch"},
      {"headers only", "#A\n#B\n", u8"1行目: #A"},
  };
  for (const auto &c : kRefused) {
    SCOPED_TRACE(c.what);
    WriteBytes(placements, c.bytes);
    TOrvRun w = write();
    EXPECT_EQ(w.code, 1);
    EXPECT_TRUE(w.err.contains(QString::fromUtf8(c.named))) << w.err.toStdString();
    // Checked inside the loop, so that the trace tells which case changed the event file.
    EXPECT_EQ(ReadBytes(eve), before);
  }

  // All or nothing: one line that reads as no placement (a typo, say) refuses the whole file.
  WriteBytes(placements, Sjis(u8"Launch 先頭 2 2\r\nCraete 敵 ボス 0 ガルバ 1 1 1\r\n"));
  TOrvRun partly = write();
  EXPECT_EQ(partly.code, 1);
  EXPECT_TRUE(partly.err.contains(QString::fromUtf8(u8"2行目: Craete 敵 ボス 0 ガルバ 1 1 1")))
      << partly.err.toStdString();
  EXPECT_EQ(ReadBytes(eve), before);
  // The placement moved is rewritten where it stands.
  WriteBytes(placements, Sjis(u8"#A\r\nLaunch 先頭 2 2\r\n"));
  // The header "#A" matches the scene of the existing routine, so the new coordinates replace the
  // old line inside it and no second routine is added.
  EXPECT_EQ(write().code, 0);
  const std::string moved = Sjis(u8"登場[village,A]:\r\nLaunch 先頭 2 2\r\nReturn\r\n");
  EXPECT_EQ(ReadBytes(eve).substr(0, moved.size()), moved);

  // Zero bytes is a valid list of no placements, so this succeeds where the headers alone were
  // refused.
  WriteBytes(placements, "");
  ASSERT_EQ(write().code, 0);
  // The searched label stops at the comma, so a routine of any scene of this map would be found.
  EXPECT_EQ(ReadBytes(eve).find(Sjis(u8"登場[village,")), std::string::npos);
}

// Lines of a scene routine that look like placements but read as none are named on standard
// error (the author's other lines are not); --text prints
// the placements as the import/export dialog shows all scenes.
TEST_F(EventsCli, ReadNamesKeptLinesAndPrintsTheDialogsText) {
  // Scene B's first Launch has the expression X(a) as its column, so it does not read as a
  // placement. The Talk block contains "よし:", which looks like a label but is spoken text; if it
  // ended the routine, the Launch after End would be lost from scene B.
  WriteBytes(eve, Sjis(u8"登場[village,B]:\nLaunch 先頭 X(a) 1\nTalk 先頭\nよし:\nEnd\n"
                       u8"Launch 先頭 1 1\nReturn\n"
                       u8"登場[village,A]:\nCreate 敵 ボス 2 ガルバ 10 5 4\nBossRank ガルバ 3\n"
                       u8"Return\n"));
  TOrvRun r = Orv({QStringLiteral("events"), QStringLiteral("read"), QStringLiteral("--text"),
                   QStringLiteral("--map"), QStringLiteral("village"), Q(eve)});
  ASSERT_EQ(r.code, 0);
  // Scenes come out sorted by name, A before B, although the file has B first.
  EXPECT_EQ(r.out, QString::fromUtf8(u8"#A\nCreate 敵 ボス 2 ガルバ 10 5 4\nBossRank ガルバ 3\n"
                                     u8"#B\nLaunch 先頭 1 1\n"));
  EXPECT_TRUE(r.err.contains(QString::fromUtf8(u8"2行目 [B]: Launch 先頭 X(a) 1")))
      << r.err.toStdString();
  EXPECT_FALSE(r.err.contains(QString::fromUtf8(u8"Talk"))) << r.err.toStdString();
}

// The author's routines through "read --text" and "write --placements" with one placement
// moved: the file changes in that line alone. A guarded boss stays guarded, a Talk whose text
// ends with ":" stays one routine, further arguments and options stay, equipment keeps the key
// the author wrote, the label's comment and its characters Shift-JIS lacks (UTF-8) stay, and so
// does the blank line after the last Return.
TEST_F(EventsCli, WriteChangesTheMovedLineAlone) {
  // The text is UTF-8 with a byte order mark and "\n" line ends, so it must not pass through
  // Sjis(). The cast is needed because a u8 literal is made of char8_t, which std::string does not
  // accept; the bytes stay the same.
  const std::string before = "\xEF\xBB\xBF" + std::string(reinterpret_cast<const char *>(
                                                  u8"登場[village,𠮷野家]: // 店の前\n"
                                                  u8"If Args(1) = \"ハード\" Then\n"
                                                  u8"  Create 敵 ボス 0 ガルバ 5 3 3\n"
                                                  u8"EndIf\n"
                                                  u8"Talk ガルバ\n"
                                                  u8"よし、行くぞ:\n"
                                                  u8"End\n"
                                                  u8"Launch ユニット 2 2 非同期 追加の引数\n"
                                                  u8"Organize 4 5 5 ロボット\n"
                                                  u8"Create 味方 U 0 abc 1 8 8\n"
                                                  u8"Create 味方 V 0 ABC 1 9 9\n"
                                                  u8"Equip abc X\n"
                                                  u8"Return\n"
                                                  u8"\n"));
  WriteBytes(eve, before);
  TOrvRun text = Orv({QStringLiteral("events"), QStringLiteral("read"), QStringLiteral("--text"),
                      QStringLiteral("--map"), QStringLiteral("village"), Q(eve)});
  ASSERT_EQ(text.code, 0) << text.err.toStdString();
  // The printed line ends at 非同期 and leaves out 追加の引数, so the write can only get that argument
  // from the event file itself. The assertion also makes sure that the replacement below finds its
  // text; otherwise nothing would be moved.
  ASSERT_TRUE(text.out.contains(QString::fromUtf8(u8"Launch ユニット 2 2 非同期\n")))
      << text.out.toStdString();
  QString moved = text.out;
  moved.replace(QString::fromUtf8(u8"Launch ユニット 2 2"),
                QString::fromUtf8(u8"Launch ユニット 7 2"));
  const fs::path placements = root / "p.txt";
  WriteBytes(placements, moved.toStdString());
  TOrvRun w = Orv({QStringLiteral("events"), QStringLiteral("write"),
                   QStringLiteral("--placements"), Q(placements), Q(map), Q(eve)});
  ASSERT_EQ(w.code, 0) << w.err.toStdString();
  // The expected file is the original with the one column changed from 2 to 7. The replaced part
  // ends before the extra argument, which therefore has to survive behind it.
  std::string expected = before;
  const std::string from(reinterpret_cast<const char *>(u8"Launch ユニット 2 2 非同期"));
  expected.replace(expected.find(from), from.size(),
                   reinterpret_cast<const char *>(u8"Launch ユニット 7 2 非同期"));
  // The upper-layer routine the village has follows; nothing else changes.
  EXPECT_EQ(ReadBytes(eve).substr(0, expected.size()), expected);
  // The next routine must begin directly after the original's last blank line, so an added or
  // dropped line end at the joint fails here.
  EXPECT_EQ(ReadBytes(eve).substr(expected.size(), 8), "village_");
}

TEST_F(EventsCli, CellsThatCannotBePaintedAreNamed) {
  // Two layers of 2 by 1: the upper layer holds a chip of no genre and a chip of the plain.
  WriteBytes(scenario / "maps" / "odd.map",
             "\"MapData\"\r\n20300\r\n2,1\r\n0,0\r\n0,0\r\n\"Layer\"\r\n999,1\r\n0,1\r\n");
  // The cell with genre 999 is no reason to refuse the map: the write succeeds and reports the
  // cell on standard error.
  TOrvRun w = Orv({QStringLiteral("events"), QStringLiteral("write"),
                   Q(scenario / "maps" / "odd.map"), Q(eve)});
  ASSERT_EQ(w.code, 0) << w.err.toStdString();
  EXPECT_EQ(w.out, QStringLiteral("layers written\n"));
  // Cells are named counting from 1, so "1,1" is the first cell of the upper layer.
  EXPECT_TRUE(w.err.contains(QStringLiteral(": 1,1"))) << w.err.toStdString();
  const std::string text = ReadBytes(eve);
  // The reported cell is left out of the routine, while its neighbour at column 2, row 1 is still
  // painted.
  EXPECT_EQ(text.find("ChangeTerrain 1 1"), std::string::npos);
  EXPECT_NE(text.find("ChangeTerrain 2 1"), std::string::npos);
}

// Each placement shows what the list holds after reading: a field its command form does not
// carry has the value of a new placement, never that of the placement read before it.
// A hero launched after an enemy is no enemy, and has no boss rank.
TEST_F(EventsCli, FieldsACommandDoesNotCarryAreThoseOfANewPlacement) {
  // The order matters: the Create that fills the most fields comes first, so a value left over
  // from it would show in the Organize or the Launch after it.
  WriteBytes(eve, Sjis(u8"登場[m,S]:\r\n"
                       u8"Create 敵 ザコ 2 ガルバ 10 5 4 非同期\r\n"
                       u8"BossRank ガルバ 3\r\n"
                       u8"Organize 4 3 3 密集\r\n"
                       u8"Launch 先頭 1 1\r\n"
                       u8"Return\r\n"));
  TOrvRun json = Orv({QStringLiteral("events"), QStringLiteral("read"), QStringLiteral("--json"),
                      QStringLiteral("--map"), QStringLiteral("m"), Q(eve)});
  ASSERT_EQ(json.code, 0) << json.err.toStdString();
  const QJsonArray list =
      QJsonDocument::fromJson(json.out.toUtf8())[QStringLiteral("placements")].toArray();
  ASSERT_EQ(list.size(), 3);
  // One JSON field with its expected value for each of the three placements, in the order of the
  // routine.
  struct Field {
    const char *name;
    const char8_t *create, *organize, *launch;
  };
  const Field kFields[] = {
      {"command", u8"Create", u8"Organize", u8"Launch"},
      {"camp", u8"enemy", u8"friend", u8"friend"},
      {"anime", u8"noreload", u8"none", u8"none"},
      {"unit", u8"ザコ", u8"", u8"先頭"},
      {"pilot", u8"ガルバ", u8"", u8"先頭"},
      {"unitid", u8"", u8"", u8""},
      {"rank", u8"2", u8"4", u8""},
      {"level", u8"10", u8"", u8""},
      {"bossrank", u8"3", u8"-1", u8"-1"},
  };
  // Organize's first number, 4, lands in "rank", and Launch gives its single name as both unit and
  // pilot. A boss rank that was not set reads "-1", while an unset rank or level is empty.
  for (const Field &f : kFields) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(list[0].toObject()[QLatin1String(f.name)].toString(), QString::fromUtf8(f.create));
    EXPECT_EQ(list[1].toObject()[QLatin1String(f.name)].toString(), QString::fromUtf8(f.organize));
    EXPECT_EQ(list[2].toObject()[QLatin1String(f.name)].toString(), QString::fromUtf8(f.launch));
  }
  // Booleans and numbers stand outside the table, because toString() would give an empty string
  // for them. The Launch follows the crowded Organize, so false here shows that the flag was
  // reset.
  EXPECT_EQ(list[1].toObject()[QStringLiteral("overcrowd")].toBool(), true);
  EXPECT_EQ(list[2].toObject()[QStringLiteral("overcrowd")].toBool(), false);
  // Counted from 0 again: column 3 of the Organize is 2, and row 1 of the Launch is 0.
  EXPECT_EQ(list[1].toObject()[QStringLiteral("x")].toInt(), 2);
  EXPECT_EQ(list[2].toObject()[QStringLiteral("y")].toInt(), 0);
}

} // namespace
} // namespace orv
