// orv check over a whole scenario: a fixture holding one of each problem gives exactly those,
// in plain text and JSON, and the demo scenario gives none.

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

// Runs orv check on a scenario folder with an SRC installation given by --src, and compares the
// report with a table of expected problems. The same table serves both the JSON and the plain text
// test, so a changed message or a new fault in the fixture is put right in one place. Rows are
// matched by position, which makes the order of the report part of what is tested. Another test
// adds an oversized event file to a copy of the fixture, and the last two cover the bundled demo
// scenario and a folder that is refused as an installation.
const fs::path kScenario = fs::path(ORV_FIXTURES_DIR) / "check" / "scenario";

// The SRC folder of the bundled demo, passed as the value of --src where a real installation is
// wanted.
QString Src() { return PathToQString(fs::path(BundledDemoDir()) / "SRC"); }

// One expected problem. Lines and cells count from 1, so 0 is free to mean that there is none; y
// is read only when x is above 0.
struct TExpected {
  const char *severity;
  const char *file; // under the scenario folder
  int line;         // 0: none
  int x, y;         // 0: no cell
  const char8_t *message;
  const char8_t *text;
};

// Listed in the order the report must give: file by file, and by line within an event file. Rows
// of one file must stay together, as the plain text test starts a new heading whenever the file
// changes. A row added here also changes the totals written out in the tests below: 6 errors, 3
// warnings and 2 notices for these 11 rows, and the totals of the big file test.
const TExpected kProblems[] = {
    {"notice", "events/extra.eve", 0, 0, 0,
     u8"このイベントファイルにはマップのルーチンがありますが、同じ名前のマップ (extra.map) "
     u8"がありません",
     u8""},
    {"error", "events/stage.eve", 4, 1, 1,
     u8"ユニット「ガンファイタ」はどのデータファイルにも定義されていません。もしかして: "
     u8"ガンファイター",
     u8"Create 味方 ガンファイタ 0 ケイ・アサギ 5 1 1"},
    {"error", "events/stage.eve", 5, 9, 2, u8"配置がマップの外にあります: 9,2 (マップは 5x4)",
     u8"Create 味方 ガンファイター 0 ケイ・アサギ 5 9 2"},
    {"warning", "events/stage.eve", 7, 2, 3,
     u8"同じシーンの配置が同じセルにあります (6行目の配置と)",
     u8"Create 敵 ガンファイター 0 一般兵 3 2 3"},
    {"error", "events/stage.eve", 8, 0, 0,
     u8"アイテム「リペアキト」はどのデータファイルにも定義されていません。もしかして: リペアキット",
     u8"Equip 一般兵 リペアキト"},
    {"error", "events/stage.eve", 9, 4, 4,
     u8"パイロット「謎の男」はどのデータファイルにも定義されていません",
     u8"Create 敵 ガンファイター 0 謎の男 3 4 4"},
    {"error", "events/stage.eve", 16, 0, 0,
     u8"マップ「ruins」がありません "
     u8"(このルーチンを書いたマップのファイルがシナリオフォルダにありません)",
     u8"登場[ruins,デフォルト]:"},
    {"error", "events/stage.eve", 24, 0, 0,
     u8"上部レイヤの描画がマップの上部レイヤと合いません "
     u8"(イベントファイルを書いた後にマップが変わりま"
     u8"した。書き直すには配置を保存します)",
     u8"_LayerBackUp[stage,4,3] = Info(マップ,4,3,ビットマップ名)"},
    {"notice", "maps/field.map", 0, 0, 0,
     u8"このマップの配置はありますが、同じ名前のイベントファイル (field.eve) がありません", u8""},
    {"warning", "maps/stage.map", 0, 1, 2,
     u8"地形ID 99 はどの Terrain.txt にもありません (レイヤ1, 1セル。白く描かれます)", u8"99,0"},
    {"warning", "maps/stage.map", 0, 3, 1,
     u8"チップ 0,77 の画像ファイルがありません (レイヤ1, 1セル。白く描かれます)", u8"0,77"},
};

QString U(const char *Text) { return QString::fromUtf8(Text); }
// A char8_t literal already holds UTF-8 bytes, so the cast changes the pointer type and not the
// text.
QString U(const char8_t *Utf8) { return QString::fromUtf8(reinterpret_cast<const char *>(Utf8)); }
// The report names files by their whole path, so the expected one is built from the same kScenario
// that is handed to orv.
QString FileOf(const TExpected &E) { return PathToQString(kScenario / E.file); }

TEST(CheckScenario, FixtureGivesEachProblemOnceInJson) {
  const TOrvRun r = Orv({QStringLiteral("check"), QStringLiteral("--json"), QStringLiteral("--src"),
                         Src(), PathToQString(kScenario)});
  EXPECT_EQ(r.code, 1) << r.err.toStdString();
  const QJsonArray problems =
      QJsonDocument::fromJson(r.out.toUtf8()).object().value(QStringLiteral("problems")).toArray();
  // Stops here on a different count, since the loop pairs rows by index. Output that is not JSON
  // also ends up here, as an empty array.
  ASSERT_EQ(problems.size(), static_cast<qsizetype>(std::size(kProblems))) << r.out.toStdString();
  for (size_t i = 0; i < std::size(kProblems); ++i) {
    const TExpected &e = kProblems[i];
    const QJsonObject p = problems[static_cast<qsizetype>(i)].toObject();
    // Names the row in a failure, because the checks below would otherwise look alike for each of
    // them.
    SCOPED_TRACE(U(e.message).toStdString());
    EXPECT_EQ(p.value(QStringLiteral("severity")).toString(), U(e.severity));
    EXPECT_EQ(p.value(QStringLiteral("file")).toString(), FileOf(e));
    // A missing line must be an explicit null: a key left out would read as undefined, which does
    // not equal null.
    EXPECT_EQ(p.value(QStringLiteral("line")),
              e.line > 0 ? QJsonValue(e.line) : QJsonValue(QJsonValue::Null));
    EXPECT_EQ(p.value(QStringLiteral("cell")),
              e.x > 0 ? QJsonValue(QJsonArray{e.x, e.y}) : QJsonValue(QJsonValue::Null));
    EXPECT_EQ(p.value(QStringLiteral("message")).toString(), U(e.message));
    EXPECT_EQ(p.value(QStringLiteral("text")).toString(), U(e.text));
  }
}

TEST(CheckScenario, FixtureGivesEachProblemOnceInPlainTextGroupedByFile) {
  const TOrvRun r =
      Orv({QStringLiteral("check"), QStringLiteral("--src"), Src(), PathToQString(kScenario)});
  EXPECT_EQ(r.code, 1) << r.err.toStdString();
  // No data record failed, yet the exit code is 1: the problems found in the scenario alone are
  // enough for it.
  QString expected = QStringLiteral("16 records, 0 failed\n");
  QString file;
  for (const TExpected &e : kProblems) {
    // The heading comes once for each run of rows with the same file.
    if (FileOf(e) != file)
      expected += FileOf(e) + QStringLiteral(":\n");
    file = FileOf(e);
    // Builds the place as "4 (1,1)" for a line and a cell, "16" for a line alone, "(1,2)" for a
    // cell alone, and nothing for a problem of the whole file, which then starts with its
    // severity.
    QString where = e.line > 0 ? QString::number(e.line) : QString();
    if (e.x > 0)
      where += (where.isEmpty() ? QString() : QStringLiteral(" ")) +
               QStringLiteral("(%1,%2)").arg(e.x).arg(e.y);
    expected += QStringLiteral("  ") + where +
                (where.isEmpty() ? QString() : QStringLiteral(": ")) + U(e.severity) +
                QStringLiteral(": ") + U(e.message) + QLatin1Char('\n');
    // A problem without a text gets no quoted line below it.
    if (*e.text)
      expected += QStringLiteral("    | ") + U(e.text) + QLatin1Char('\n');
  }
  expected += QStringLiteral("6 errors, 3 warnings, 2 notices\n");
  EXPECT_EQ(r.out.toStdString(), expected.toStdString());
}

// An event file of more faulty placements than a file lists: its first thousand problems, then
// one that counts the rest, and the totals and exit code as if all were listed.
TEST(CheckScenario, AFileListsItsFirstThousandProblemsAndCountsTheRest) {
  QTemporaryDir dir;
  const fs::path scenario = fs::path(dir.path().toStdString()) / "scenario";
  // Works on a copy, so that the extra event file never reaches the shared fixture.
  fs::copy(kScenario, scenario, fs::copy_options::recursive);
  {
    // 60 scenes of 20 placements on the 5 by 4 map, each pilot one no data file defines.
    std::ofstream out(scenario / "events" / "big.eve", std::ios::binary);
    // Each scene has its own name and its 20 placements fill 20 different cells, (1,1) to (5,4).
    // That avoids the warning for a shared cell and the error for a cell outside the map, leaving
    // one error per placement: 1200 in all.
    for (int scene = 0; scene < 60; ++scene) {
      out << Sjis(u8"登場[stage,波") << scene << "]:\r\n";
      for (int i = 0; i < 20; ++i)
        out << Sjis(u8"Create 敵 ガンファイター 0 謎の男 3 ") << i % 5 + 1 << " " << i / 5 + 1
            << "\r\n";
      out << "Return\r\n";
    }
  }
  const fs::path big = scenario / "events" / "big.eve";
  // The file's notice (no map of its name) comes first, then 999 of the 1200 errors.
  const QString more =
      U(u8"ほかに 201 件の問題があります。一覧はファイルごとに最初の 1000 件までです");
  const int firstLeftOut = 49 * 22 + 2 + 19;

  const TOrvRun plain =
      Orv({QStringLiteral("check"), QStringLiteral("--src"), Src(), PathToQString(scenario)});
  EXPECT_EQ(plain.code, 1);
  const QStringList lines = plain.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // The fixture's own 6 errors and 2 notices are counted too: 6 + 1200 errors and 2 + 1 notices.
  EXPECT_EQ(lines.back(), QStringLiteral("1206 errors, 3 warnings, 3 notices"));
  // Finds the heading of the big file. The notice follows at + 1 in one line, as it quotes
  // nothing, and the errors start at + 2 with two lines each.
  const qsizetype at = lines.indexOf(PathToQString(big) + QStringLiteral(":"));
  ASSERT_GE(at, 0);
  // Each problem and its quoted line, then the count.
  ASSERT_GT(lines.size(), at + 1 + 1 + 2 * 999 + 1);
  EXPECT_EQ(lines[at + 1 + 1 + 2 * 999], QStringLiteral("  %1: error: ").arg(firstLeftOut) + more);
  // The count stands for many lines of the file, so it must quote none.
  EXPECT_FALSE(lines[at + 1 + 1 + 2 * 999 + 1].startsWith(QStringLiteral("    |")));

  const TOrvRun json = Orv({QStringLiteral("check"), QStringLiteral("--json"),
                            QStringLiteral("--src"), Src(), PathToQString(scenario)});
  EXPECT_EQ(json.code, 1);
  const QJsonArray problems = QJsonDocument::fromJson(json.out.toUtf8())
                                  .object()
                                  .value(QStringLiteral("problems"))
                                  .toArray();
  QJsonArray ofBig;
  for (const QJsonValue p : problems)
    if (p.toObject().value(QStringLiteral("file")).toString() == PathToQString(big))
      ofBig.append(p);
  // The 1000 listed problems and the entry that counts the rest.
  ASSERT_EQ(ofBig.size(), 1001);
  const QJsonObject last = ofBig.last().toObject();
  EXPECT_EQ(last.value(QStringLiteral("severity")).toString(), QStringLiteral("error"));
  EXPECT_EQ(last.value(QStringLiteral("line")).toInt(), firstLeftOut);
  EXPECT_EQ(last.value(QStringLiteral("message")).toString(), more);
  EXPECT_EQ(last.value(QStringLiteral("omitted")).toObject(),
            QJsonObject({{QStringLiteral("errors"), 201},
                         {QStringLiteral("warnings"), 0},
                         {QStringLiteral("notices"), 0}}));
  // The problems listed keep their keys, and only the count has one more.
  EXPECT_EQ(
      ofBig[1].toObject().keys(),
      QStringList({QStringLiteral("cell"), QStringLiteral("file"), QStringLiteral("line"),
                   QStringLiteral("message"), QStringLiteral("severity"), QStringLiteral("text")}));
}

TEST(CheckScenario, DemoScenarioHasNoProblems) {
  const fs::path demo = fs::path(BundledDemoDir()) / "Scenario";
  const TOrvRun r = Orv({QStringLiteral("check"), QStringLiteral("--json"), QStringLiteral("--src"),
                         Src(), PathToQString(demo)});
  EXPECT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
  const QJsonObject object = QJsonDocument::fromJson(r.out.toUtf8()).object();
  // Checked first because a missing key would read as an empty array and let the next check pass.
  ASSERT_TRUE(object.contains(QStringLiteral("problems"))) << r.out.toStdString();
  EXPECT_TRUE(object.value(QStringLiteral("problems")).toArray().isEmpty()) << r.out.toStdString();
}

TEST(CheckScenario, AnInstallationThatIsNoneIsRefused) {
  // The maps folder exists but is no installation; the refusal must name SRC.exe, the file that
  // tells the user what was looked for.
  const TOrvRun r = Orv({QStringLiteral("check"), QStringLiteral("--src"),
                         PathToQString(kScenario / "maps"), PathToQString(kScenario)});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("SRC.exe"))) << r.err.toStdString();
}

} // namespace
} // namespace orv
