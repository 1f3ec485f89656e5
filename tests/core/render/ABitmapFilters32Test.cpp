/*
 * Runs the pixel filters on small pictures with hand-worked results, then compares the plain and
 * the vector routines on random ones. The Filters tests that draw loop over a table of
 * implementations, so one expected value holds for the reference, the vector and the unqualified
 * functions alike. The clipping helpers are tested separately through tables of input and expected
 * rectangles. The FiltersAgree tests give both routines equal copies of a destination and demand
 * identical words, fourth byte included. A pixel is a 32-bit word with blue in the lowest byte,
 * then green, then red.
 */
#include "core/render/ABitmapFilters32.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace orv {
namespace {

// Writes the word as given, fourth byte included, so the result serves both as input and as the
// expected picture in a whole-bitmap comparison.
TABitmap Filled(int32_t w, int32_t h, uint32_t word) {
  TABitmap b(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      b.SetPixel(x, y, word);
  return b;
}

// Column x of every row holds x in its blue byte, row y holds y in its green byte.
TABitmap Coordinates(int32_t w, int32_t h) {
  // Width and height must not exceed 256: a larger x would spill into the green byte and a larger
  // y into the red one.
  TABitmap b(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      b.SetPixel(x, y, uint32_t(x) | (uint32_t(y) << 8));
  return b;
}

// The vector routines and the plain ones behind the same signature, so that every case below
// runs against both.
struct Impl {
  const char *name;
  // The types are taken from the reference functions, so a vector or unqualified function whose
  // signature differs does not compile into the table.
  decltype(&filters_ref::FillColor) fill;
  decltype(&filters_ref::DrawTransparent) transparent;
  decltype(&filters_ref::DrawBlended) blended;
  decltype(&filters_ref::Tint) tint;
  decltype(&filters_ref::StretchNearest) nearest;
  decltype(&filters_ref::StretchBilinear) bilinear;
};
const Impl kImpls[] = {
    {"reference", filters_ref::FillColor, filters_ref::DrawTransparent, filters_ref::DrawBlended,
     filters_ref::Tint, filters_ref::StretchNearest, filters_ref::StretchBilinear},
    {"simd", filters_simd::FillColor, filters_simd::DrawTransparent, filters_simd::DrawBlended,
     filters_simd::Tint, filters_simd::StretchNearest, filters_simd::StretchBilinear},
    {"dispatch", FillColor, DrawTransparent, DrawBlended, Tint, StretchNearest, StretchBilinear},
};

TEST(Filters, FillColorWritesTheWordWithFourthByteZero) {
  for (const auto &impl : kImpls) {
    SCOPED_TRACE(impl.name);
    // Seven columns by three rows is an odd count both per row and in total, so a routine that
    // works on pixels in pairs or fours has a remainder to handle.
    TABitmap b = Filled(7, 3, 0xFFFFFFFF);
    impl.fill(b, 0x12, 0x34, 0x56);
    EXPECT_EQ(b, Filled(7, 3, 0x00123456));
  }
}

TEST(Filters, DrawTransparentSkipsKeyPixelsWhateverTheirFourthByte) {
  for (const auto &impl : kImpls) {
    SCOPED_TRACE(impl.name);
    TABitmap src(6, 1);
    // Only the low three bytes are compared with the key: 0xAAFFFFFF is skipped like 0x00FFFFFF,
    // while 0x00FFFFFE, one step away in blue, is drawn. Drawn pixels lose their fourth byte, so
    // 0x01000000 arrives as 0.
    const uint32_t in[6] = {0x00FFFFFF, 0xAAFFFFFF, 0xAA102030, 0x00FFFFFE, 0x01000000, 5};
    for (int x = 0; x < 6; ++x)
      src.SetPixel(x, 0, in[x]);
    TABitmap dest = Filled(6, 1, 0x77777777);
    impl.transparent(src, 0, 0, 6, 1, 0, 0, dest, clWhite);
    const uint32_t out[6] = {0x77777777, 0x77777777, 0x00102030, 0x00FFFFFE, 0, 5};
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(dest.Pixel(x, 0), out[x]) << x;
  }
}

TEST(Filters, DrawBlendedAndTintArithmetic) {
  for (const auto &impl : kImpls) {
    SCOPED_TRACE(impl.name);
    TABitmap src(3, 1);
    src.SetPixel(0, 0, 0xC8C8C8C8); // 200 in every byte
    src.SetPixel(1, 0, 0xFFFFFFFE);
    src.SetPixel(2, 0, 0x00FFFFFF); // the key
    TABitmap dest(3, 1);
    dest.SetPixel(0, 0, 0x64646464); // 100
    dest.SetPixel(1, 0, 0);
    dest.SetPixel(2, 0, 0x01020304);
    // Each byte becomes (source * alpha + dest * (256 - alpha)) >> 8. For the first pixel that is
    // (200 * 128 + 100 * 128) >> 8 = 150. For the second, 255 * 128 = 32640 and 254 * 128 = 32512
    // both shift down to 127. The fourth byte is blended like the others, unlike in
    // DrawTransparent, which clears it.
    impl.blended(src, 0, 0, 3, 1, 0, 0, dest, clWhite, 128);
    EXPECT_EQ(dest.Pixel(0, 0), 0x96969696u); // 150
    EXPECT_EQ(dest.Pixel(1, 0), 0x7F7F7F7Fu); // 255 over 0 gives 127, 254 too
    EXPECT_EQ(dest.Pixel(2, 0), 0x01020304u);

    TABitmap full = Filled(2, 1, 0x11223344);
    // Alpha runs to 256, not 255: 256 copies the source word exactly and 0 leaves the destination
    // as it was, so both ends are free of rounding loss.
    impl.blended(Filled(2, 1, 0x55667788), 0, 0, 2, 1, 0, 0, full, clWhite, 256);
    EXPECT_EQ(full.Pixel(1, 0), 0x55667788u);
    impl.blended(Filled(2, 1, 0x99999999), 0, 0, 2, 1, 0, 0, full, clWhite, 0);
    EXPECT_EQ(full.Pixel(1, 0), 0x55667788u);

    TABitmap t(2, 1);
    t.SetPixel(0, 0, 0xFFFFFFFF);
    t.SetPixel(1, 0, 0x01010101);
    // Tinting toward black halves each byte and rounds down: (255 * 128) >> 8 = 127 and (1 * 128)
    // >> 8 = 0.
    impl.tint(t, 0, 0, 2, 1, clBlack, 128);
    EXPECT_EQ(t.Pixel(0, 0), 0x7F7F7F7Fu);
    EXPECT_EQ(t.Pixel(1, 0), 0u);
    // Even at alpha 255 the colour is not fully reached: red is (0 * 1 + 255 * 255) >> 8 = 254, or
    // 0xFE. The old fourth byte 0x80 has weight 1 and shifts down to 0.
    TABitmap red = Filled(1, 1, 0x80000000);
    impl.tint(red, 0, 0, 1, 1, RGBColor(255, 0, 0), 255);
    // (d*1 + c*255) >> 8 per byte; the fourth byte tints toward 0.
    EXPECT_EQ(red.Pixel(0, 0), 0x00FE0000u);
  }
}

// The fields x to sy go in and the ones starting with c are expected back. Where draws is false,
// the expected rectangle is only a filler and is not compared.
struct ClipCase {
  const char *name;
  int32_t x, y, w, h, sx, sy;
  bool draws;
  int32_t cx, cy, cw, ch, csx, csy;
};
// The target is 10 by 8. In "above and below", y = -2 cuts two rows off the top, so y becomes 0,
// the source row moves from 5 to 7 and the height drops from 30 to 28, then to the 8 rows that
// fit. In "wholly left", -4 + 4 = 0, so the rectangle ends just before column 0 and nothing is
// drawn.
const ClipCase kClipCases[] = {
    {"inside", 2, 3, 4, 5, 1, 1, true, 2, 3, 4, 5, 1, 1},
    {"wider on both sides", -3, 0, 20, 2, 0, 0, true, 0, 0, 10, 2, 3, 0},
    {"above and below", 1, -2, 2, 30, 5, 5, true, 1, 0, 2, 8, 5, 7},
    {"wholly left", -4, 0, 4, 2, 0, 0, false, 0, 0, 0, 0, 0, 0},
    {"wholly above", 0, -3, 2, 3, 0, 0, false, 0, 0, 0, 0, 0, 0},
    {"right of", 10, 0, 2, 2, 0, 0, false, 0, 0, 0, 0, 0, 0},
    {"below", 0, 8, 2, 2, 0, 0, false, 0, 0, 0, 0, 0, 0},
    {"empty", 3, 3, 0, 2, 0, 0, false, 0, 0, 0, 0, 0, 0},
    {"negative size", 3, 3, -2, 2, 0, 0, false, 0, 0, 0, 0, 0, 0},
};

TEST(Filters, ClipDrawCutsTheRectangleAndMovesTheSource) {
  for (const auto &c : kClipCases) {
    SCOPED_TRACE(c.name);
    // ClipDraw changes its first six arguments in place, so each case works on copies and leaves
    // the table as it is.
    int32_t x = c.x, y = c.y, w = c.w, h = c.h, sx = c.sx, sy = c.sy;
    ASSERT_EQ(ClipDraw(x, y, w, h, sx, sy, 10, 8), c.draws);
    if (c.draws) {
      EXPECT_EQ(x, c.cx);
      EXPECT_EQ(y, c.cy);
      EXPECT_EQ(w, c.cw);
      EXPECT_EQ(h, c.ch);
      EXPECT_EQ(sx, c.csx);
      EXPECT_EQ(sy, c.csy);
    }
  }
}

TEST(Filters, ClippedDrawsTouchOnlyTheVisiblePart) {
  for (const auto &impl : kImpls) {
    SCOPED_TRACE(impl.name);
    const TABitmap src = Coordinates(20, 4);
    TABitmap dest = Filled(8, 4, 0x00FFFFFF);
    // Starting at x = -3 drops three source columns, so column 7 shows source column 3 + 7 = 10.
    // Row 2 shows source row 1, whose green byte adds 256. Rows 0 and 3 lie outside the two rows
    // drawn.
    impl.transparent(src, -3, 1, 20, 2, 0, 0, dest, clWhite);
    EXPECT_EQ(dest.Pixel(0, 1), 3u);         // source column 3 lands on column 0
    EXPECT_EQ(dest.Pixel(7, 2), 10u | 256u); // cut at the right edge
    EXPECT_EQ(dest.Pixel(0, 0), 0x00FFFFFFu);
    EXPECT_EQ(dest.Pixel(0, 3), 0x00FFFFFFu);

    TABitmap untouched = Filled(8, 4, 0x00FFFFFF);
    // These three rectangles just miss the picture: the first ends at column 0 (-20 + 20), the
    // second ends at row 0 (-4 + 4) and the third starts at column 8, the width. An edge test off
    // by one would mark a border pixel.
    impl.transparent(src, -20, 0, 20, 4, 0, 0, untouched, clWhite);
    impl.blended(src, 0, -4, 8, 4, 0, 0, untouched, clWhite, 128);
    impl.tint(untouched, 8, 0, 4, 4, clBlack, 128);
    EXPECT_EQ(untouched, Filled(8, 4, 0x00FFFFFF));
  }
}

TEST(Filters, SourceRectanglesOutsideTheSourceAreCutNotRead) {
  for (const auto &impl : kImpls) {
    SCOPED_TRACE(impl.name);
    const TABitmap src = Coordinates(4, 4);
    TABitmap dest = Filled(10, 10, 0x00FFFFFF);
    // From (2, 3) a 4 by 4 source has only two columns and one row left, so of the 10 by 10
    // rectangle just (0, 0) and (1, 0) are drawn.
    impl.transparent(src, 0, 0, 10, 10, 2, 3, dest, clWhite);
    EXPECT_EQ(dest.Pixel(1, 0), 3u | (3u << 8));
    EXPECT_EQ(dest.Pixel(2, 0), 0x00FFFFFFu);
    EXPECT_EQ(dest.Pixel(0, 1), 0x00FFFFFFu);
    // A negative source origin pushes the destination along: with -2 and -1 the drawing starts at
    // (7, 6) instead of (5, 5), and source pixel (0, 0), which is 0, lands there. At alpha 256 it
    // is copied unchanged.
    impl.blended(src, 5, 5, 3, 3, -2, -1, dest, clWhite, 256);
    EXPECT_EQ(dest.Pixel(5, 5), 0x00FFFFFFu);
    EXPECT_EQ(dest.Pixel(7, 6), 0u);
  }
}

TEST(Filters, StretchNearestAtOneToOneLagsByOnePixel) {
  for (const auto &impl : kImpls) {
    SCOPED_TRACE(impl.name);
    const TABitmap src = Coordinates(64, 64);
    TABitmap dest(64, 64);
    impl.nearest(64, 64, src, 0, 0, 64, 64, 0, 0, dest);
    // Positions are in 1/65536 of a pixel, but the step is 65535 * 64 / 64 = 65535, just short of
    // one pixel. Column 1 is therefore still at 65535 >> 16 = 0, column 2 at 131070 >> 16 = 1 and
    // column 4 at 262140 >> 16 = 3. Rows run the same way except row 1, which already reads source
    // row 1. The two lists differ on purpose and must not be merged.
    const uint32_t cols[4] = {0, 0, 1, 2}, rows[4] = {0, 1, 1, 2};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(dest.Pixel(i, 0) & 0xFF, cols[i]) << i;
      EXPECT_EQ(dest.Pixel(0, i) >> 8, rows[i]) << i;
    }
    EXPECT_EQ(dest.Pixel(4, 4), 3u | (3u << 8));
  }
}

TEST(Filters, StretchNearestScalesByWholeFactors) {
  for (const auto &impl : kImpls) {
    SCOPED_TRACE(impl.name);
    const TABitmap src = Coordinates(4, 4);
    TABitmap dest(16, 16);
    impl.nearest(16, 16, src, 0, 0, 4, 4, 0, 0, dest);
    // 4 -> 16 steps by 16383.75: columns 0..4 read 0, then 4 columns per source column.
    EXPECT_EQ(dest.Pixel(4, 0) & 0xFF, 0u);
    EXPECT_EQ(dest.Pixel(5, 0) & 0xFF, 1u);
    // The last column stands at 15 * 16383.75 = 245756, and >> 16 gives 3, the last source column,
    // so the short step also keeps the reading inside the source.
    EXPECT_EQ(dest.Pixel(15, 15), 3u | (3u << 8));
  }
}

TEST(Filters, StretchBilinearOfWhiteLosesALittleBrightness) {
  for (const auto &impl : kImpls) {
    SCOPED_TRACE(impl.name);
    const TABitmap src = Filled(40, 30, 0xFFFFFFFF);
    // Same size, doubled and shrunk must give the same shade, as the loss does not depend on the
    // scale. The two weights of a pass add up to 255 but the sum is shifted by 8: 255 * 255 >> 8 =
    // 254 across, then 254 * 255 >> 8 = 253 down, which is 0xFD.
    for (auto [w, h] : {std::pair{40, 30}, {80, 60}, {13, 7}}) {
      TABitmap dest(w, h);
      impl.bilinear(w, h, src, 0, 0, 40, 30, 0, 0, dest);
      EXPECT_EQ(dest, Filled(w, h, 0xFDFDFDFD)) << w;
    }
  }
}

TEST(Filters, StretchBilinearBlendsNeighbours) {
  for (const auto &impl : kImpls) {
    SCOPED_TRACE(impl.name);
    TABitmap src(2, 2);
    src.SetPixel(0, 0, 0);
    src.SetPixel(1, 0, 0xFF);
    src.SetPixel(0, 1, 0);
    src.SetPixel(1, 1, 0xFF);
    TABitmap dest(4, 1);
    impl.bilinear(4, 1, src, 0, 0, 2, 2, 0, 0, dest);
    // Step 32767; the head is one column, the tail repeats its position and steps on, so the
    // columns weigh the right pixel by 0, 0, 127, 255. The only row is a bottom row (no row
    // below the rectangle) at fy 0: v -> (v * 255) >> 8.
    const uint32_t blue[4] = {0, 0, 125, 253};
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(dest.Pixel(x, 0), blue[x]) << x;
  }
}

TEST(Filters, NothingHappensOnEmptyBitmaps) {
  for (const auto &impl : kImpls) {
    SCOPED_TRACE(impl.name);
    // A default-made bitmap holds no pixels. It takes its turn as source and as destination, and
    // each call must return without touching b or giving the empty one pixels.
    TABitmap empty;
    TABitmap b = Filled(4, 4, 0x00FFFFFF);
    impl.fill(empty, 1, 2, 3);
    impl.transparent(empty, 0, 0, 4, 4, 0, 0, b, clWhite);
    impl.transparent(b, 0, 0, 4, 4, 0, 0, empty, clWhite);
    impl.blended(empty, 0, 0, 4, 4, 0, 0, b, clWhite, 128);
    impl.tint(empty, 0, 0, 4, 4, clBlack, 128);
    impl.nearest(4, 4, empty, 0, 0, 4, 4, 0, 0, b);
    impl.bilinear(4, 4, b, 0, 0, 4, 4, 0, 0, empty);
    // Columns without rows are a second way of being empty, so a source with a width asked for
    // must still be turned away.
    TABitmap noRows(5, 0);
    impl.nearest(4, 4, noRows, 0, 0, 4, 4, 0, 0, b);
    EXPECT_EQ(b, Filled(4, 4, 0x00FFFFFF));
    EXPECT_FALSE(empty.HasPixels());
  }
}

// Expected values are kept for the horizontal axis only. As in ClipCase, they are fillers where
// draws is false.
struct StretchClipCase {
  const char *name;
  double sx, sy, sw, sh, dx, dy;
  int32_t dw, dh;
  bool draws;
  double csx, csw, cdx;
  int32_t cdw;
};
// The source is 10 by 10 and the destination 32 by 32. With dx = -4 and a scale of 20 to 10, four
// destination columns are cut, worth two source columns: sx = 2, sw = 8, dw = 16. A source
// reaching past its own edge is treated differently: sw shrinks from 10 to 4 while dw stays 20, so
// the picture is stretched more. A source origin outside the picture, even at -1, refuses the draw
// instead of shifting it as the unscaled draws do.
const StretchClipCase kStretchClip[] = {
    {"whole", 0, 0, 10, 10, 0, 0, 20, 20, true, 0, 10, 0, 20},
    {"left of the destination", 0, 0, 10, 10, -4, 0, 20, 20, true, 2, 8, 0, 16},
    {"past the right edge", 0, 0, 10, 10, 24, 0, 20, 20, true, 0, 4, 24, 8},
    {"source past its right edge", 6, 0, 10, 10, 0, 0, 20, 20, true, 6, 4, 0, 20},
    {"source origin outside", 11, 0, 10, 10, 0, 0, 20, 20, false, 0, 0, 0, 0},
    {"negative source origin", -1, 0, 10, 10, 0, 0, 20, 20, false, 0, 0, 0, 0},
    {"destination wholly left", 0, 0, 10, 10, -20, 0, 20, 20, false, 0, 0, 0, 0},
    {"destination right of", 0, 0, 10, 10, 32, 0, 20, 20, false, 0, 0, 0, 0},
};

TEST(Filters, ClipStretchCases) {
  for (const auto &c : kStretchClip) {
    SCOPED_TRACE(c.name);
    // ClipStretch writes its results back into these eight variables, so they are copies of the
    // table's values.
    double sx = c.sx, sy = c.sy, sw = c.sw, sh = c.sh, dx = c.dx, dy = c.dy;
    int32_t dw = c.dw, dh = c.dh;
    ASSERT_EQ(ClipStretch(sx, sy, sw, sh, dx, dy, dw, dh, 10, 10, 32, 32), c.draws);
    if (c.draws) {
      EXPECT_DOUBLE_EQ(sx, c.csx);
      EXPECT_DOUBLE_EQ(sw, c.csw);
      EXPECT_DOUBLE_EQ(dx, c.cdx);
      EXPECT_EQ(dw, c.cdw);
    }
  }
}

TEST(Filters, HasMMXOnThisProcessor) {
#if defined(__x86_64__) || defined(_M_X64)
  EXPECT_TRUE(HasMMX()); // every x86-64 processor has it
#else
  // Other processors have to answer true as well, so the result does not tell which kind is
  // running.
  EXPECT_TRUE(HasMMX());
#endif
}

// ---- the vector routines against the reference on random pictures ---------------------------

class RandomPictures {
public:
  // A fixed seed makes a failing round come back on the next run. Each draw moves the generator
  // on, so adding or reordering one changes all later pictures. The standard leaves the
  // distributions' algorithms open, so another library may give other rounds.
  explicit RandomPictures(uint32_t seed) : FRandom(seed) {}

  // Both ends are included and lo must not be above hi.
  int32_t Int(int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(FRandom);
  }
  double Real(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(FRandom);
  }
  // Pictures with plenty of key pixels (white with any fourth byte) among random ones.
  TABitmap Picture(int32_t w, int32_t h) {
    TABitmap b(w, h);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        uint32_t v = uint32_t(FRandom());
        // About one pixel in four has its colour set to white while the random fourth byte stays,
        // so key matching is tried with different fourth bytes.
        if (Int(0, 3) == 0)
          v |= 0x00FFFFFF;
        b.SetPixel(x, y, v);
      }
    return b;
  }

private:
  std::mt19937 FRandom;
};

// Gives a failing round's rectangle in words, since the random numbers alone would not show which
// clipping case was hit.
std::string Describe(const char *what, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
                     int32_t sy) {
  return std::string(what) + " at " + std::to_string(x) + "," + std::to_string(y) + " size " +
         std::to_string(w) + "x" + std::to_string(h) + " from " + std::to_string(sx) + "," +
         std::to_string(sy);
}

TEST(FiltersAgree, DrawsAndTintOnRandomPicturesAndRectangles) {
  RandomPictures r(20100);
  for (int round = 0; round < 400; ++round) {
    // The order in which the two size arguments are drawn is left to the compiler, so the same
    // seed may give different sizes elsewhere. Within one run both routines still get the same
    // picture.
    const TABitmap src = r.Picture(r.Int(1, 70), r.Int(1, 40));
    const TABitmap dest = r.Picture(r.Int(1, 70), r.Int(1, 40));
    // The ranges reach past the largest picture, 70 by 40, on each side, and sizes go down to -5,
    // so clipped, missed, empty and negative rectangles all can come up.
    const int32_t x = r.Int(-80, 80), y = r.Int(-50, 50), w = r.Int(-5, 90), h = r.Int(-5, 60);
    const int32_t sx = r.Int(-10, 75), sy = r.Int(-10, 45);
    // Mostly white, the colour Picture sprinkles in. A random key would hardly ever meet a
    // matching pixel.
    const TColor key = r.Int(0, 3) == 0 ? TColor(r.Int(0, 0xFFFFFF)) : clWhite;
    SCOPED_TRACE(Describe("rectangle", x, y, w, h, sx, sy));

    // Both copies start from the same picture and are reset before each filter, so a difference
    // belongs to the filter named in the message.
    TABitmap a = dest, b = dest;
    filters_ref::DrawTransparent(src, x, y, w, h, sx, sy, a, key);
    filters_simd::DrawTransparent(src, x, y, w, h, sx, sy, b, key);
    ASSERT_EQ(a, b) << "DrawTransparent";

    // Values above 256 are included on purpose: the two routines must agree on those too.
    const uint16_t alpha = uint16_t(r.Int(0, 300));
    a = dest;
    b = dest;
    filters_ref::DrawBlended(src, x, y, w, h, sx, sy, a, key, alpha);
    filters_simd::DrawBlended(src, x, y, w, h, sx, sy, b, key, alpha);
    ASSERT_EQ(a, b) << "DrawBlended alpha " << alpha;

    const uint8_t tintAlpha = uint8_t(r.Int(0, 255));
    const TColor tint = TColor(r.Int(0, 0xFFFFFF));
    a = dest;
    b = dest;
    filters_ref::Tint(a, x, y, w, h, tint, tintAlpha);
    filters_simd::Tint(b, x, y, w, h, tint, tintAlpha);
    ASSERT_EQ(a, b) << "Tint";

    a = dest;
    b = dest;
    // The colour is just the low bytes of the rectangle's numbers, so x = -1 fills with 255.
    filters_ref::FillColor(a, uint8_t(x), uint8_t(y), uint8_t(w));
    filters_simd::FillColor(b, uint8_t(x), uint8_t(y), uint8_t(w));
    ASSERT_EQ(a, b) << "FillColor";
  }
}

TEST(FiltersAgree, StretchesOnRandomPicturesAndRectangles) {
  RandomPictures r(20300);
  for (int round = 0; round < 400; ++round) {
    const int32_t srcW = r.Int(1, 60), srcH = r.Int(1, 60);
    const TABitmap src = r.Picture(srcW, srcH);
    const TABitmap dest = r.Picture(r.Int(1, 130), r.Int(1, 130));
    double sx = 0, sy = 0, sw = srcW, sh = srcH, dx = 0, dy = 0;
    int32_t dw = dest.Width(), dh = dest.Height();
    if (round % 4 != 0) { // every fourth round the whole pictures, as the editor draws
      // The origin may fall up to two pixels outside the source, which must be refused alike, and
      // sizes up to one and a half times the source run past its edge. Fractions matter here, as
      // they shift the position at which the stepping starts.
      sx = r.Real(-2, srcW + 2);
      sy = r.Real(-2, srcH + 2);
      sw = r.Real(0, srcW * 1.5);
      sh = r.Real(0, srcH * 1.5);
      dx = r.Real(-40, 140);
      dy = r.Real(-40, 140);
      dw = r.Int(-2, 200);
      dh = r.Int(-2, 200);
    }
    SCOPED_TRACE("round " + std::to_string(round) + " source " + std::to_string(sx) + "," +
                 std::to_string(sy) + " " + std::to_string(sw) + "x" + std::to_string(sh) + " to " +
                 std::to_string(dx) + "," + std::to_string(dy) + " " + std::to_string(dw) + "x" +
                 std::to_string(dh));
    TABitmap a = dest, b = dest;
    // Nearest and bilinear get the same rectangle in turn, each on a fresh copy of dest. The
    // pixels outside the drawn part are compared as well, so a stray write also shows up.
    filters_ref::StretchNearest(dw, dh, src, sx, sy, sw, sh, dx, dy, a);
    filters_simd::StretchNearest(dw, dh, src, sx, sy, sw, sh, dx, dy, b);
    ASSERT_EQ(a, b) << "StretchNearest";
    a = dest;
    b = dest;
    filters_ref::StretchBilinear(dw, dh, src, sx, sy, sw, sh, dx, dy, a);
    filters_simd::StretchBilinear(dw, dh, src, sx, sy, sw, sh, dx, dy, b);
    ASSERT_EQ(a, b) << "StretchBilinear";
  }
}

} // namespace
} // namespace orv
