// A chip file that exists but is not a picture: the map still renders, the chip is white, and
// the file is named once on stderr however many cells use it.

#include "support/OrvRun.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using orv::test::Orv;
using orv::test::TOrvRun;

void Write(const QString &file, const QByteArray &bytes) {
  QDir().mkpath(QFileInfo(file).path());
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// An installation with one genre: chip 1 is a broken picture, chip 2 a good one; and a map of
// three cells: the broken chip twice, the good one once.
QString BrokenChipInstallation(const QTemporaryDir &dir) {
  const QString src = dir.path() + QStringLiteral("/SRC");
  Write(src + QStringLiteral("/SRC.exe"), "placeholder");
  Write(src + QStringLiteral("/Data/System/Terrain.txt"), "1\r\nrock,rock\r\nland,1,0,0\r\n");
  Write(src + QStringLiteral("/Bitmap/Map/rock0001.bmp"), "BM this is not a picture");
  QImage good(32, 32, QImage::Format_RGB32);
  good.fill(QColor(10, 20, 30));
  QDir().mkpath(src + QStringLiteral("/Bitmap/Map"));
  EXPECT_TRUE(good.save(src + QStringLiteral("/Bitmap/Map/rock0002.bmp"), "BMP"));
  Write(dir.path() + QStringLiteral("/m.map"),
        "\"MapData\"\r\n20100\r\n3,1\r\n1,1\r\n1,2\r\n1,1\r\n");
  return src;
}

TEST(OrvChipErrors, UnreadableChipRendersWhiteAndIsReportedOnce) {
  QTemporaryDir dir;
  const QString src = BrokenChipInstallation(dir);
  const TOrvRun run =
      Orv({QStringLiteral("render"), QStringLiteral("--src"), src, QStringLiteral("-o"),
           dir.path() + QStringLiteral("/m.png"), dir.path() + QStringLiteral("/m.map")});
  EXPECT_EQ(run.code, 0) << run.err.toStdString();
  EXPECT_EQ(run.err.count(QStringLiteral("rock0001.bmp")), 1) << run.err.toStdString();
  const QImage png(dir.path() + QStringLiteral("/m.png"));
  ASSERT_EQ(png.width(), 96);
  EXPECT_EQ(png.pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(png.pixel(64 + 5, 5) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(png.pixel(32 + 5, 5) & 0xFFFFFF, 0x0A141Eu);
}

// Painting the broken chip is an edit like any other: recorded, undoable, reported once.
TEST(OrvChipErrors, PaintingAnUnreadableChipIsRecordedAndUndone) {
  QTemporaryDir dir;
  const QString src = BrokenChipInstallation(dir);
  Write(dir.path() + QStringLiteral("/s.txt"),
        QStringLiteral("pen 1,1 1 0\nprint count\nprint cell 0 1 0\n"
                       "undo\nprint cell 0 1 0\nrender %1/e.png\n")
            .arg(dir.path())
            .toUtf8());
  const TOrvRun run =
      Orv({QStringLiteral("edit"), QStringLiteral("--src"), src,
           dir.path() + QStringLiteral("/m.map"), dir.path() + QStringLiteral("/s.txt")});
  EXPECT_EQ(run.code, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, QStringLiteral("count 1\ncell 0 1 0 1 1\ncell 0 1 0 1 2\n"));
  EXPECT_EQ(run.err.count(QStringLiteral("rock0001.bmp")), 1) << run.err.toStdString();
  const QImage png(dir.path() + QStringLiteral("/e.png"));
  ASSERT_EQ(png.width(), 96);
  EXPECT_EQ(png.pixel(32 + 5, 5) & 0xFFFFFF, 0x0A141Eu);
}
} // namespace
