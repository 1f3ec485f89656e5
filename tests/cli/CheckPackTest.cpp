// orv check over a pack of a few hundred unit records written the ways authors write them:
// shapes the game reads, faults it rejects, "_" joins and comments, in UTF-8 and Shift-JIS.

#include "core/platform/Cp932.h"
#include "core/text/TextEncoding.h"
#include "support/OrvRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace orv {
namespace {

using test::Orv;
using test::TOrvRun;

namespace fs = std::filesystem;

QString Q(const fs::path &p) { return PathToQString(p); }

// The pack as UTF-8 lines, with the stored line (from 1) of every fault that must be reported
// and the start of its message.
struct TPack {
  std::vector<std::string> Lines;
  std::map<int, std::string> Faults;
  int Records = 0;
  int Failed = 0;

  int Next() const { return static_cast<int>(Lines.size()) + 1; }
  void Add(std::initializer_list<std::string> Block) {
    Lines.insert(Lines.end(), Block.begin(), Block.end());
  }
  std::string Text() const {
    std::string text;
    for (const std::string &line : Lines)
      text += line + "\r\n";
    return text;
  }
};

std::string U(const char8_t *Text) { return reinterpret_cast<const char *>(Text); }

TPack MakePack() {
  TPack pack;
  pack.Add({U(u8"# 試験用のユニット集"), ""});
  for (int i = 0; i < 60; ++i) {
    const std::string n = std::to_string(i);
    // A plain record, a comment above it.
    pack.Add({U(u8"# 普通のユニット"), U(u8"普通") + n, U(u8"普, 汎用, 1, 2"),
              U(u8"陸, 4, M, 1000, 50"), U(u8"特殊能力なし"), "1000, 100, 800, 70",
              "AABA, a" + n + ".bmp", ""});
    // Line 2 continued with "_" over two stored lines, a "//" comment on the name.
    pack.Add({U(u8"継続") + n + U(u8"   // 続く行"), U(u8"継, 汎用, _"), "   1, 2",
              U(u8"陸, 4, M, 1000, 50"), U(u8"特殊能力なし"), "1000, 100, 800, 70", "AABA, b.bmp",
              ""});
    // The shapes the game reads.
    pack.Add({U(u8"読み方") + n, U(u8"読, よみ, 汎用, 1, 2"), U(u8"空陸, 4 , M, 1000, 50"),
              U(u8"特殊能力"),
              U(u8"ＣＴ発動率強化Lv2 (!月の魔女グナーデ(老女)9マス以内 "
                u8"!月の魔女グナーデ(幼女)9マス以内)"),
              U(u8"強化=強化 解説=\"攻撃力が上がる, ただし命中は下がる\""),
              U(u8"1000， 100， 800， 70"), U(u8"AAＡA, c.bmp"),
              U(u8"光線銃，  1400, 1, 3, +0, -, -, -, AABA, +0, B"),
              // Values released packs use: bullets -5, minimum range 300, hit +40000.
              U(u8"ロングスピア, 1200, 300, 3, +40000, -5, -, 300, AA－A, +0, 武"), ""});
    // A special ability at fault names its own line, not the "特殊能力" line; on a "_" join
    // the stored line that holds it.
    pack.Add({U(u8"能力") + n, U(u8"能, 汎用, 1, 2"), U(u8"陸, 4, M, 1000, 50"), U(u8"特殊能力"),
              U(u8"シールド")});
    pack.Faults[pack.Next()] = U(u8"ユニット能力のレベル(x)は数ではありません");
    pack.Add({U(u8"底力Lvx"), U(u8"分身, _")});
    pack.Faults[pack.Next()] = U(u8"ユニット能力のレベル(y)は数ではありません");
    pack.Add(
        {U(u8"   援護Lvy"), "1000, 100, 800, 70", "AABA, f.bmp", U(u8"剣, 1400, 1, 1, +0, _")});
    pack.Faults[pack.Next()] = U(u8"●弾数(5発)が整数ではありません");
    pack.Add({U(u8"  5発, -, -, AAAA, +0, 武"), ""});
    // A field on the second stored line of a "_" join names that line.
    pack.Add({U(u8"継続二") + n, U(u8"継, 汎用, 1, _")});
    pack.Faults[pack.Next()] = U(u8"最大アイテム数が数値ではありません。");
    pack.Add({U(u8"  二"), U(u8"陸, 4, M, 1000, 50"), U(u8"特殊能力なし"), "1000, 100, 800, 70",
              "AABA, h.bmp", ""});
    // A number only the game cannot hold either is out of range.
    pack.Add({U(u8"範囲") + n, U(u8"範, 汎用, 1, 2")});
    pack.Faults[pack.Next()] = U(u8"経験値(99999999999)は範囲外です");
    pack.Add({U(u8"陸, 4, M, 1000, 99999999999"), U(u8"特殊能力なし"), "1000, 100, 800, 70",
              "AABA, g.bmp", ""});
    // Armour that is no number, after a joined line: the fault is on its own stored line.
    pack.Add({U(u8"装甲") + n, U(u8"装, 汎用, 1, _"), "  2", U(u8"陸, 4, M, 1000, 50"),
              U(u8"特殊能力なし")});
    pack.Faults[pack.Next()] = U(u8"装甲が数値ではありません。");
    pack.Add({U(u8"1000, 100, 八百, 70"), "AABA, d.bmp", ""});
    // A blank line inside a record: one message at the blank line.
    pack.Add({U(u8"空行") + n, U(u8"空, 汎用, 1, 2"), U(u8"陸, 4, M, 1000, 50")});
    pack.Faults[pack.Next()] = U(u8"データの途中に空行があります。");
    pack.Add({"", U(u8"特殊能力なし"), "1000, 100, 800, 70", "AABA, e.bmp", ""});
    pack.Records += 9; // the blank line makes two slots of one record
    pack.Failed += 5;
  }
  return pack;
}

QJsonObject CheckJson(const fs::path &File, int &Code) {
  const TOrvRun r = Orv({QStringLiteral("check"), QStringLiteral("--json"), Q(File)});
  Code = r.code;
  return QJsonDocument::fromJson(r.out.toUtf8()).object();
}

TEST(CheckPack, ReportsExactlyTheFaultsAtTheirStoredLines) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const fs::path file = fs::path(dir.path().toStdString()) / "Unit.txt";
  const TPack pack = MakePack();
  std::ofstream(file, std::ios::binary) << Utf8ToSjis(pack.Text());

  int code = 0;
  const QJsonObject report = CheckJson(file, code);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(report.value(QStringLiteral("records")).toInt(), pack.Records);
  EXPECT_EQ(report.value(QStringLiteral("failed")).toInt(), pack.Failed);
  // An entry's message and the record's summary after it name the same line: the first
  // message at a line is the one expected there.
  std::map<int, std::string> found;
  for (const QJsonValue r :
       report.value(QStringLiteral("files"))[0][QStringLiteral("records")].toArray()) {
    std::map<int, std::string> inRecord;
    for (const QJsonValue f : r[QStringLiteral("faults")].toArray()) {
      const int line = f[QStringLiteral("line")].toInt();
      if (inRecord.count(line))
        continue;
      EXPECT_FALSE(found.count(line)) << "reported twice: line " << line;
      inRecord[line] = found[line] = f[QStringLiteral("message")].toString().toStdString();
      EXPECT_EQ(f[QStringLiteral("text")].toString().toStdString(),
                pack.Lines[static_cast<size_t>(line - 1)]);
    }
  }
  for (const auto &[line, message] : found)
    EXPECT_TRUE(pack.Faults.count(line)) << "unexpected at line " << line << ": " << message;
  ASSERT_EQ(found.size(), pack.Faults.size());
  for (const auto &[line, start] : pack.Faults) {
    ASSERT_TRUE(found.count(line)) << "no message at line " << line;
    EXPECT_TRUE(found[line].starts_with(start)) << found[line];
  }

  // The plain report: one line per fault at its stored line, the line quoted below it.
  const TOrvRun plain = Orv({QStringLiteral("check"), Q(file)});
  const QStringList lines = plain.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  std::map<int, std::string> plainLines;
  for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
    const QString prefix = Q(file) + QLatin1Char(':');
    ASSERT_TRUE(lines[i].startsWith(prefix)) << lines[i].toStdString();
    const int line = lines[i].mid(prefix.size()).section(QLatin1Char(':'), 0, 0).toInt();
    ASSERT_TRUE(lines[i + 1].startsWith(QStringLiteral("    | "))) << lines[i + 1].toStdString();
    plainLines[line] = lines[i + 1].mid(6).toStdString();
  }
  ASSERT_EQ(plainLines.size(), pack.Faults.size());
  for (const auto &[line, quoted] : plainLines)
    EXPECT_EQ(quoted, pack.Lines[static_cast<size_t>(line - 1)]) << line;
}

TEST(CheckPack, Utf8AndShiftJisGiveTheSameReport) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const fs::path root = fs::path(dir.path().toStdString());
  fs::create_directories(root / "sjis");
  fs::create_directories(root / "utf8");
  const TPack pack = MakePack();
  std::ofstream(root / "sjis" / "Unit.txt", std::ios::binary) << Utf8ToSjis(pack.Text());
  std::ofstream(root / "utf8" / "Unit.txt", std::ios::binary) << pack.Text();
  std::ofstream(root / "utf8" / "Robot.txt", std::ios::binary) << "\xEF\xBB\xBF" + pack.Text();

  int code = 0;
  QJsonObject sjis = CheckJson(root / "sjis" / "Unit.txt", code);
  ASSERT_EQ(code, 1);
  for (const char *name : {"Unit.txt", "Robot.txt"}) {
    QJsonObject utf8 = CheckJson(root / "utf8" / name, code);
    EXPECT_EQ(code, 1);
    const auto withoutPath = [](QJsonObject Report) {
      QJsonArray files = Report[QStringLiteral("files")].toArray();
      QJsonObject file = files[0].toObject();
      file.remove(QStringLiteral("path"));
      files[0] = file;
      Report[QStringLiteral("files")] = files;
      return Report;
    };
    EXPECT_EQ(withoutPath(utf8), withoutPath(sjis)) << name;
  }
}

TEST(CheckPack, Utf8CharactersShiftJisCannotHoldAreNamedAndTheRecordStillReads) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const fs::path file = fs::path(dir.path().toStdString()) / "Unit.txt";
  std::ofstream(file, std::ios::binary)
      << U(u8"ユニット😀\r\nユ, 汎用, 1, 2\r\n陸, 4, M, 1000, 50\r\n特殊能力なし\r\n"
           u8"1000, 100, 800, 70\r\nAABA, a.bmp\r\n");
  const TOrvRun r = Orv({QStringLiteral("check"), Q(file)});
  EXPECT_EQ(r.code, 0) << r.out.toStdString();
  EXPECT_EQ(r.out, Q(file) + QStringLiteral(":1: Shift-JIS で表せない文字 U+1F600 を「？」として"
                                            "読みました(1行目)\n1 records, 0 failed\n"));
}

} // namespace
} // namespace orv
