/*
 * Checks that a stretched picture held through a window has the same pixels as a full stretch of
 * the source by the reference filters. Noise makes the source, FullStretch the expected result,
 * and WindowMatches compares the held window only. One test holds small pictures whole and
 * re-renders changed cells; the other moves the window over a picture too large to hold. Both call
 * SetSource, then Cover to place the window, and render before they compare.
 */
#include "core/render/ZoomedPicture.h"

#include "core/render/ABitmapFilters32.h"

#include <gtest/gtest.h>

#include <random>

namespace orv {
namespace {

// The standard fixes the mt19937 sequence, so a seed gives the same pixels on every run. Noise has
// no flat areas in which a shifted pixel could go unnoticed.
TABitmap Noise(int32_t W, int32_t H, uint32_t Seed) {
  TABitmap B(W, H);
  std::mt19937 Random(Seed);
  for (int32_t Y = 0; Y < H; ++Y) {
    for (int32_t X = 0; X < W; ++X) {
      B.SetPixel(X, Y, uint32_t(Random()));
    }
  }
  return B;
}

TABitmap FullStretch(const TABitmap &Source, bool Bilinear, int32_t W, int32_t H) {
  TABitmap Full(W, H);
  if (Bilinear) {
    filters_ref::StretchBilinear(W, H, Source, 0, 0, Source.Width(), Source.Height(), 0, 0, Full);
  } else {
    filters_ref::StretchNearest(W, H, Source, 0, 0, Source.Width(), Source.Height(), 0, 0, Full);
  }
  return Full;
}

// Compares the window of Picture with the same place of Full.
::testing::AssertionResult WindowMatches(const TZoomedPicture &Picture, const TABitmap &Full) {
  const QRect &W = Picture.Window();
  // QRect's right() and bottom() are inclusive, hence the <=: a window 300 wide at 0 has right()
  // 299.
  for (int32_t Y = W.top(); Y <= W.bottom(); ++Y) {
    for (int32_t X = W.left(); X <= W.right(); ++X) {
      if (Picture.Bitmap().Pixel(X - W.left(), Y - W.top()) != Full.Pixel(X, Y)) {
        return ::testing::AssertionFailure() << "pixel " << X << "," << Y;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

struct ZoomCase {
  int32_t Cells, Rows, Zoom;
};
// Cells are 32 source pixels wide, so zoom 32 is 1:1, 16 halves and 64 doubles, while 7, 31, 33
// and 50 step unevenly.
const ZoomCase kZooms[] = {{3, 2, 2},  {4, 3, 7},  {5, 4, 16}, {3, 3, 31},
                           {3, 2, 32}, {2, 3, 33}, {2, 2, 50}, {2, 2, 64}};

TEST(ZoomedPicture, WindowsAndRescaledPartsAreTheWholeStretchByteForByte) {
  for (bool Bilinear : {false, true}) {
    for (const ZoomCase &C : kZooms) {
      SCOPED_TRACE(::testing::Message() << "zoom " << C.Zoom << " bilinear " << Bilinear);
      TABitmap Source = Noise(C.Cells * 32, C.Rows * 32, uint32_t(C.Zoom));
      const int32_t W = C.Cells * C.Zoom, H = C.Rows * C.Zoom;
      TZoomedPicture Picture;
      Picture.SetSource(&Source, Bilinear, W, H);
      // Both rectangles are empty, yet the window becomes the whole picture, because one this
      // small is held whole.
      Picture.Cover(QRect(), QRect());
      Picture.RenderAll();
      EXPECT_EQ(Picture.Window(), QRect(0, 0, W, H));
      EXPECT_TRUE(WindowMatches(Picture, FullStretch(Source, Bilinear, W, H)));

      // Change one cell of the source, last cell included, and rescale only what reads it.
      for (const QPoint Cell : {QPoint(1, 1), QPoint(C.Cells - 1, C.Rows - 1), QPoint(0, 0)}) {
        const QRect Changed(Cell.x() * 32, Cell.y() * 32, 32, 32);
        TABitmap Edit = Noise(32, 32, uint32_t(Cell.x() * 7 + Cell.y()));
        Source.CopyRect(Changed.x(), Changed.y(), Edit, 0, 0, 32, 32);
        // Bilinear pixels near the edge of a cell also read its neighbours, so the whole window is
        // compared afterwards and not just Part.
        const QRect Part = Picture.RenderSource(Changed);
        EXPECT_FALSE(Part.isEmpty());
        EXPECT_TRUE(WindowMatches(Picture, FullStretch(Source, Bilinear, W, H)));
      }
    }
  }
}

TEST(ZoomedPicture, ALargePictureIsHeldOverTheWantedWindowOnly) {
  // 130 by 130 cells at zoom 32 is past the whole-picture limit.
  TABitmap Source = Noise(130 * 32, 130 * 32, 5);
  const int32_t Side = 130 * 32 - 3; // a zoom just under 1:1 walks unevenly
  TZoomedPicture Picture;
  Picture.SetSource(&Source, true, Side, Side);
  ASSERT_FALSE(Picture.HoldsWhole());
  const std::vector<QRect> First = Picture.Cover(QRect(10, 20, 5, 5), QRect(0, 0, 300, 200));
  EXPECT_EQ(First, std::vector<QRect>{QRect(0, 0, 300, 200)});
  EXPECT_EQ(Picture.Window(), QRect(0, 0, 300, 200));
  Picture.RenderAll();
  const TABitmap Full = FullStretch(Source, true, Side, Side);
  EXPECT_TRUE(WindowMatches(Picture, Full));
  // Inside the window nothing moves.
  EXPECT_TRUE(Picture.Cover(QRect(100, 100, 50, 50), QRect(0, 0, 300, 200)).empty());
  // A window moved a little keeps what both share and lists the bands around it.
  const std::vector<QRect> Bands =
      Picture.Cover(QRect(250, 150, 100, 100), QRect(40, 30, 300, 200));
  // The window is the union of both rectangles: the needed one ends at x 350 and y 250, so from
  // (40, 30) it is 310 wide and 220 high.
  EXPECT_EQ(Picture.Window(), QRect(40, 30, 310, 220));
  // The old window ended at x 300 and y 200, so what is new is an L along the right and bottom,
  // listed as two rectangles.
  EXPECT_EQ(Bands.size(), 2u);
  for (const QRect &Part : Bands) {
    Picture.RenderPart(Part);
  }
  EXPECT_TRUE(WindowMatches(Picture, Full));
  // Far away nothing is kept.
  const std::vector<QRect> Far =
      Picture.Cover(QRect(Side - 10, Side - 10, 40, 40), QRect(Side - 300, Side - 200, 600, 400));
  // The 600 by 400 wish is clipped at the picture's edge, which leaves 300 by 200.
  EXPECT_EQ(Picture.Window(), QRect(Side - 300, Side - 200, 300, 200));
  EXPECT_EQ(Far, std::vector<QRect>{Picture.Window()});
  Picture.RenderPart(Far[0]);
  EXPECT_TRUE(WindowMatches(Picture, Full));
}

} // namespace
} // namespace orv
