#include "ui/AppIcon.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

namespace orv {
namespace {

// The Windows icon file holds the picture at every size Windows shows, each pixel as drawn, so
// Explorer's small and large views both show the program's own picture.
TEST(AppIconIco, HoldsThePictureAtEachSizeWindowsShows) {
  QByteArray Ico = AppIconIco();
  QBuffer In(&Ico);
  In.open(QIODevice::ReadOnly);
  QImageReader Reader(&In, "ico");
  const int Sizes[] = {16, 24, 32, 48, 64, 128, 256};
  ASSERT_EQ(Reader.imageCount(), int(std::size(Sizes))) << Reader.errorString().toStdString();
  for (int I = 0; I < Reader.imageCount(); ++I) {
    ASSERT_TRUE(Reader.jumpToImage(I));
    const QImage Read = Reader.read();
    ASSERT_FALSE(Read.isNull()) << I << ": " << Reader.errorString().toStdString();
    EXPECT_EQ(Read.size(), QSize(Sizes[I], Sizes[I]));
    const QImage Drawn = AppIconImage(Sizes[I]).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(Read.convertToFormat(QImage::Format_ARGB32), Drawn) << Sizes[I];
  }
}

} // namespace
} // namespace orv
