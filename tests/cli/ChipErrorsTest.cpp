// A chip file that exists but is not a picture: the map still renders, the chip is white, and
// the file is named once on stderr however many cells use it.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void Write(const QString &file, const QByteArray &bytes) {
  QDir().mkpath(QFileInfo(file).path());
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

TEST(OrvChipErrors, UnreadableChipRendersWhiteAndIsReportedOnce) {
  QTemporaryDir dir;
  const QString src = dir.path() + "/SRC";
  Write(src + "/SRC.exe", "placeholder");
  Write(src + "/Data/System/Terrain.txt", "1\r\nrock,rock\r\nland,1,0,0\r\n");
  Write(src + "/Bitmap/Map/rock0001.bmp", "BM this is not a picture");
  QImage good(32, 32, QImage::Format_RGB32);
  good.fill(QColor(10, 20, 30));
  QDir().mkpath(src + "/Bitmap/Map");
  ASSERT_TRUE(good.save(src + "/Bitmap/Map/rock0002.bmp", "BMP"));
  // Three cells: the broken chip twice, the good one once.
  Write(dir.path() + "/m.map", "\"MapData\"\r\n20100\r\n3,1\r\n1,1\r\n1,2\r\n1,1\r\n");

  QProcess p;
  p.start(QStringLiteral(ORV_CLI_PATH),
          {"render", "--src", src, "-o", dir.path() + "/m.png", dir.path() + "/m.map"});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QString err = QString::fromUtf8(p.readAllStandardError());
  EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
  EXPECT_EQ(err.count("rock0001.bmp"), 1) << err.toStdString();
  const QImage png(dir.path() + "/m.png");
  ASSERT_EQ(png.width(), 96);
  EXPECT_EQ(png.pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(png.pixel(64 + 5, 5) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(png.pixel(32 + 5, 5) & 0xFFFFFF, 0x0A141Eu);
}

} // namespace
