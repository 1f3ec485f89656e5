#include "core/render/ZoomedPicture.h"

#include "core/render/ABitmapFilters32.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

// At the source's own size the picture is the source itself, not the stretch walked one pixel
// short.
TABitmap FullStretch(const TABitmap &Source, bool Bilinear, int32_t W, int32_t H) {
  if (W == Source.Width() && H == Source.Height()) {
    return Source;
  }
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

// Past source pixel 65,536 a 32-bit walk wraps back to the start of the picture (or before
// it): a map over 2,048 cells wide or tall showed the wrong chips or crashed.
TEST(ZoomedPicture, APictureOverSixtyFiveThousandPixelsLongIsWalkedToItsEnd) {
  constexpr int32_t Long = 2100 * 32;
  for (const bool Wide : {true, false}) {
    for (const bool Bilinear : {false, true}) {
      SCOPED_TRACE(::testing::Message() << (Wide ? "wide" : "tall") << " bilinear " << Bilinear);
      // Each pixel tells where it lies: its position, or for the blending stretch the position
      // as a grey from black to white, which blending changes by a step or two only.
      const auto Value = [&](int64_t P) {
        const uint32_t Grey = uint32_t(P * 255 / Long);
        return Bilinear ? RGBColor(uint8_t(Grey), uint8_t(Grey), uint8_t(Grey)) : uint32_t(P);
      };
      TABitmap Source(Wide ? Long : 3, Wide ? 3 : Long);
      for (int32_t Y = 0; Y < Source.Height(); ++Y) {
        for (int32_t X = 0; X < Source.Width(); ++X) {
          Source.SetPixel(X, Y, Value(Wide ? X : Y));
        }
      }
      const int32_t Side = 2100 * 2;
      TZoomedPicture Picture;
      Picture.SetSource(&Source, Bilinear, Wide ? Side : 3, Wide ? 3 : Side);
      Picture.Cover(QRect(), QRect(0, 0, Side, Side));
      Picture.RenderAll();
      ASSERT_EQ(Picture.Window().width() * Picture.Window().height(), Side * 3);
      for (int32_t I = 0; I < Side; I += 7) {
        const uint32_t Read = Wide ? Picture.Bitmap().Pixel(I, 0) : Picture.Bitmap().Pixel(0, I);
        const int64_t Expected = Value(int64_t(I) * 16);
        if (Bilinear) {
          ASSERT_LE(std::abs(int64_t(Read & 0xFF) - (Expected & 0xFF)), 3) << "at " << I;
        } else {
          ASSERT_LE(std::abs(int64_t(Read) - Expected), 16) << "at " << I;
        }
      }
    }
  }
}

} // namespace
} // namespace orv
