// orv info and orv convert, run as the built binary.

#include "support/OrvRun.h"

#include "core/platform/Cp932.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using orv::test::Orv;
using orv::test::TOrvRun;

namespace fs = std::filesystem;

// Runs orv info and orv convert on small fixture maps and checks the exit code, both output
// streams and the bytes of the written file. Tables hold the inputs with their expected results,
// and the table-driven tests loop over them. The exit codes tell failures apart: 1 for a file that
// cannot be read or written, 2 for wrong arguments. Tests that write do so in a temporary folder,
// so the fixtures are only read.
const fs::path kMaps = fs::path(ORV_FIXTURES_DIR) / "maps";

QString Fixture(const char *name) { return QString::fromStdString((kMaps / name).string()); }

// Binary mode lets CR LF reach the comparison unchanged on Windows too. A file that cannot be
// opened gives an empty string and no error, so the callers check the exit code first.
std::string ReadBytes(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class OrvMapCommands : public ::testing::Test {
protected:
  // A folder of its own for every run, as test binaries of several builds may run at once.
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to write
    // relative to an empty FDir.
    ASSERT_TRUE(FTemp.isValid());
    FDir = fs::path(FTemp.path().toStdString());
  }
  // Builds the path only. Nothing is created, so a test can still check that the command left no
  // file there.
  QString Out(const char *name) const { return QString::fromStdString((FDir / name).string()); }
  QTemporaryDir FTemp;
  fs::path FDir;
};

struct InfoCase {
  const char *file;
  int width;
  int height;
  int layers;
  const char *format;
};
// The layer count includes the first layer, so a map with nothing on top of it has 1.
const InfoCase kInfo[] = {
    {"layered.map", 3, 2, 2, "layered"},     {"old.map", 2, 2, 1, "old"},
    {"one-layer.map", 2, 1, 1, "layered"},   {"no-separator.map", 2, 1, 2, "layered"},
    {"extra-lines.map", 2, 1, 1, "layered"}, {"blanks.map", 2, 1, 1, "layered"},
};

TEST(OrvInfo, PrintsSizeLayersAndForm) {
  for (const auto &c : kInfo) {
    const TOrvRun text = Orv({QStringLiteral("info"), Fixture(c.file)});
    EXPECT_EQ(text.code, 0) << c.file << text.err.toStdString();
    // Each arg() fills the lowest-numbered marker left, so the calls must keep the order width,
    // height, layers, format.
    EXPECT_EQ(text.out, QStringLiteral("width %1\nheight %2\nlayers %3\nformat %4\n")
                            .arg(c.width)
                            .arg(c.height)
                            .arg(c.layers)
                            .arg(QLatin1String(c.format)))
        << c.file;

    const TOrvRun json = Orv({QStringLiteral("info"), QStringLiteral("--json"), Fixture(c.file)});
    EXPECT_EQ(json.code, 0) << c.file;
    const QJsonObject object = QJsonDocument::fromJson(json.out.toUtf8()).object();
    // Exactly four keys: an extra one fails here, and so does output that is not JSON, as it
    // parses to an empty object of size 0.
    EXPECT_EQ(object.size(), 4) << json.out.toStdString();
    EXPECT_EQ(object.value(QStringLiteral("width")).toInt(), c.width) << c.file;
    EXPECT_EQ(object.value(QStringLiteral("height")).toInt(), c.height) << c.file;
    EXPECT_EQ(object.value(QStringLiteral("layers")).toInt(), c.layers) << c.file;
    EXPECT_EQ(object.value(QStringLiteral("format")).toString(), QLatin1String(c.format)) << c.file;
  }
}

struct FailCase {
  const char *file;
  const char *message; // a part of the message after "orv: FILE: "
};
// Several files share one message, so a case pins the wording the user sees. The size messages
// carry the refused size, such as -3,2.
const FailCase kFailures[] = {
    {"not-a-map.txt", "SRCのマップファイルではありません"},
    {"empty.map", "SRCのマップファイルではありません"},
    {"bom.map", "SRCのマップファイルではありません"},
    {"header-only.map", "SRCのマップファイルではありません"},
    {"letters.map", "'x' は整数ではありません"},
    {"bad-size.map", "'a' は整数ではありません"},
    {"truncated.map", "リストのインデックスが範囲を超えています"},
    {"truncated-layer.map", "リストのインデックスが範囲を超えています"},
    {"huge-size.map", "リストのインデックスが範囲を超えています"},
    {"overflow-size.map", "リストのインデックスが範囲を超えています"},
    {"no-format.map", "リストのインデックスが範囲を超えています"},
    {"zero-size.map", "マップの大きさ 0,5 は扱えません"},
    {"negative-size.map", "マップの大きさ -3,2 は扱えません"},
    {"no-such.map", "は開けません"},
};

TEST_F(OrvMapCommands, BrokenFilesFailWithAClearMessage) {
  for (const auto &c : kFailures) {
    const QString file = Fixture(c.file);
    const QString expected = QStringLiteral("orv: ") + file + QStringLiteral(": ");
    // Both commands must refuse the file in the same words. One output path serves the whole table
    // because no run may leave a file there.
    for (const QStringList &args : {QStringList{QStringLiteral("info"), file},
                                    QStringList{QStringLiteral("convert"), file, Out("out.map")}}) {
      const TOrvRun run = Orv(args);
      EXPECT_EQ(run.code, 1) << args.join(QLatin1Char(' ')).toStdString();
      EXPECT_TRUE(run.err.startsWith(expected)) << run.err.toStdString();
      EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
      EXPECT_TRUE(run.out.isEmpty());
      EXPECT_FALSE(fs::exists(FDir / "out.map")) << c.file;
    }
  }
}

TEST_F(OrvMapCommands, UsageErrors) {
  // In order: no file, one file too many, an unknown option, no output file, both forms at once,
  // another unknown option. The input file exists, so the arguments alone cause the failure.
  const QStringList usages[] = {
      {QStringLiteral("info")},
      {QStringLiteral("info"), Fixture("old.map"), Fixture("old.map")},
      {QStringLiteral("info"), QStringLiteral("--width"), Fixture("old.map")},
      {QStringLiteral("convert"), Fixture("old.map")},
      {QStringLiteral("convert"), QStringLiteral("--old"), QStringLiteral("--layered"),
       Fixture("old.map"), Out("out.map")},
      {QStringLiteral("convert"), QStringLiteral("--fast"), Fixture("old.map"), Out("out.map")},
  };
  for (const auto &args : usages) {
    const TOrvRun run = Orv(args);
    EXPECT_EQ(run.code, 2) << args.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("orv: "))) << run.err.toStdString();
  }
  // One check after the loop is enough, as a file written by an earlier run would still be there.
  EXPECT_FALSE(fs::exists(FDir / "out.map"));
}

TEST_F(OrvMapCommands, ConvertKeepsTheWrittenFormByteForByte) {
  for (const char *name : {"layered.map", "old.map", "one-layer.map"}) {
    const TOrvRun run = Orv({QStringLiteral("convert"), Fixture(name), Out(name)});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(ReadBytes(FDir / name), ReadBytes(kMaps / name)) << name;
  }
}

struct ConvertCase {
  const char *file;
  const char *flag; // nullptr: keep the form
  const char *expected;
};
// The second line tells the forms apart: "Reserved" in the old one, a number in the layered one.
// layered.map is 3 by 2, so six cell lines follow the size, then "Layer" and six more; the old
// form keeps the second layer too.
const ConvertCase kConvert[] = {
    {"layered.map", "--old",
     "\"MapData\"\r\n\"Reserved\"\r\n3,2\r\n1,5\r\n2,-3\r\n0,0\r\n7,12\r\n10000,10000\r\n3,4\r\n"
     "\"Layer\"\r\n10000,10000\r\n10000,10000\r\n5,-1\r\n10000,10000\r\n10000,10000\r\n"
     "10000,10000\r\n"},
    {"old.map", "--layered", "\"MapData\"\r\n20100\r\n2,2\r\n1,1\r\n1,2\r\n2,1\r\n2,2\r\n"},
    {"old.map", "--old", "\"MapData\"\r\n\"Reserved\"\r\n2,2\r\n1,1\r\n1,2\r\n2,1\r\n2,2\r\n"},
    // Other forms come out in the written one: separators, CR LF, no blanks, no extra lines.
    {"no-separator.map", nullptr,
     "\"MapData\"\r\n20300\r\n2,1\r\n1,1\r\n1,2\r\n\"Layer\"\r\n3,1\r\n3,2\r\n"},
    {"extra-lines.map", nullptr, "\"MapData\"\r\n20100\r\n2,1\r\n1,1\r\n1,2\r\n"},
    {"blanks.map", nullptr, "\"MapData\"\r\n20100\r\n2,1\r\n6,-7\r\n8,9\r\n"},
};

TEST_F(OrvMapCommands, ConvertWritesTheFormAskedFor) {
  for (const auto &c : kConvert) {
    QStringList args{QStringLiteral("convert")};
    if (c.flag != nullptr) {
      args << QLatin1String(c.flag);
    }
    args << Fixture(c.file) << Out("out.map");
    const TOrvRun run = Orv(args);
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(ReadBytes(FDir / "out.map"), c.expected) << args.join(QLatin1Char(' ')).toStdString();
    // Removed so that the next case cannot pass on a file left by this one.
    fs::remove(FDir / "out.map");
  }
}

TEST_F(OrvMapCommands, ConvertOntoItselfAndIntoAMissingFolder) {
  fs::copy_file(kMaps / "no-separator.map", FDir / "same.map");
  // Input and output are the same path, so the map has to be read in full before its file is
  // replaced. The info run below shows that both layers survived.
  ASSERT_EQ(Orv({QStringLiteral("convert"), Out("same.map"), Out("same.map")}).code, 0);
  EXPECT_EQ(Orv({QStringLiteral("info"), Out("same.map")}).out,
            QStringLiteral("width 2\nheight 1\nlayers 2\nformat layered\n"));

  // The folder "no" is never created. The message must name the output path, not the readable
  // input.
  const QString missing = QString::fromStdString((FDir / "no" / "out.map").string());
  const TOrvRun run = Orv({QStringLiteral("convert"), Fixture("old.map"), missing});
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(run.err.startsWith(QStringLiteral("orv: ") + missing + QStringLiteral(": ")))
      << run.err.toStdString();
  EXPECT_TRUE(run.err.contains(QString::fromUtf8("を作成できません"))) << run.err.toStdString();
}

#ifndef _WIN32
TEST_F(OrvMapCommands, ConvertRefusesAPathThatIsNoRegularFile) {
  const fs::path fifo = FDir / "out.fifo";
  // A plain open for writing would wait for a reader that never comes, so the command has to look
  // at the type of the path first.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const TOrvRun run =
      Orv({QStringLiteral("convert"), Fixture("old.map"), QString::fromStdString(fifo.string())});
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(run.err.contains(QString::fromUtf8("通常のファイルではありません")))
      << run.err.toStdString();
  // The FIFO must still be there, neither deleted nor replaced by a regular file.
  EXPECT_EQ(fs::symlink_status(fifo).type(), fs::file_type::fifo);
}
#endif

// Only event labels need the map's name in Shift-JIS; everything else takes any file name.
TEST_F(OrvMapCommands, NamesShiftJisCannotHoldOpenEditAndSave) {
  // These paths are built as QStrings because Out() goes through fs::path::string(), which on
  // Windows need not hold such characters as UTF-8.
  const QString in = QDir(FTemp.path()).filePath(QString::fromUtf8(u8"마을 😀.map"));
  const QString out = QDir(FTemp.path()).filePath(QString::fromUtf8(u8"café 마을.map"));
  ASSERT_TRUE(QFile::copy(Fixture("layered.map"), in));
  EXPECT_EQ(Orv({QStringLiteral("info"), in}).out,
            QStringLiteral("width 3\nheight 2\nlayers 2\nformat layered\n"));
  ASSERT_EQ(Orv({QStringLiteral("convert"), in, out}).code, 0);
  EXPECT_EQ(ReadBytes(orv::QStringToPath(out)), ReadBytes(kMaps / "layered.map"));

  const QString script = QDir(FTemp.path()).filePath(QString::fromUtf8(u8"스크립트.txt"));
  QFile file(script);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The script text is UTF-8 and carries the Hangul output path itself, so the name is tested
  // inside the script as well as on the command line.
  file.write(QStringLiteral("pen 7,8 0 0\nsave %1\n").arg(out).toUtf8());
  file.close();
  const TOrvRun edit = Orv({QStringLiteral("edit"), in, script});
  ASSERT_EQ(edit.code, 0) << edit.err.toStdString();
  const TOrvRun info = Orv({QStringLiteral("info"), out});
  EXPECT_EQ(info.code, 0) << info.err.toStdString();
  // The line ends on both sides make this match a whole cell line, so 17,8 or 7,80 would not do.
  // layered.map has no 7,8 of its own; only the pen can have put it there.
  EXPECT_NE(ReadBytes(orv::QStringToPath(out)).find("\r\n7,8\r\n"), std::string::npos);
}

} // namespace
