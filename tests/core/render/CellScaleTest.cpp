#include "core/render/CellScale.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// A cell whose pixel (x, y) tells where it came from: red x, green y.
TABitmap Gradient() {
  TABitmap cell(32, 32);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x)
      cell.SetPixel(x, y, RGBColor(uint8_t(x), uint8_t(y), 7));
  return cell;
}

struct TScaleCase {
  int32_t Zoom;
  bool Smooth;
  int32_t X, Y;      // a pixel of the scaled cell
  uint32_t Expected; // what it holds
};
const TScaleCase kScale[] = {
    {32, false, 5, 9, RGBColor(5, 9, 7)},    // the cell's own pixels
    {32, true, 31, 0, RGBColor(31, 0, 7)},   // smooth changes nothing at 32
    {64, false, 11, 30, RGBColor(5, 15, 7)}, // each pixel a 2 by 2 block
    {64, true, 63, 63, RGBColor(31, 31, 7)},
    {48, false, 47, 2, RGBColor(31, 1, 7)},
    {16, false, 0, 0, RGBColor(1, 1, 7)}, // the pixel at the middle of the 2 by 2 it covers
    {16, false, 15, 3, RGBColor(31, 7, 7)},
    {16, true, 0, 0, RGBColor(0, 0, 7)},  // (0 + 1) / 2 rounds down
    {16, true, 4, 5, RGBColor(8, 10, 7)}, // (8 + 9) / 2
    {8, true, 1, 1, RGBColor(5, 5, 7)},   // the average of 4 to 7
    {2, false, 1, 0, RGBColor(24, 8, 7)},
    {2, true, 1, 1, RGBColor(23, 23, 7)}, // the average of 16 to 31
    {3, true, 2, 0, RGBColor(26, 4, 7)},  // boxes of 10, 11 and 11 pixels: 21 to 31
};

TEST(ScaleCell, BlocksAboveThirtyTwoPicksOrAveragesBelow) {
  const TABitmap cell = Gradient();
  for (const auto &c : kScale) {
    SCOPED_TRACE(::testing::Message() << "zoom " << c.Zoom << (c.Smooth ? " smooth" : "") << " at "
                                      << c.X << "," << c.Y);
    TABitmap out(c.Zoom + 3, c.Zoom + 2);
    ScaleCell(cell, 0, 0, c.Zoom, c.Smooth, false, out, 3, 2);
    EXPECT_EQ(out.Pixel(c.X + 3, c.Y + 2), c.Expected);
  }
}

TEST(ScaleCell, KeyedAveragesLeaveWhiteOutAndNeverMakeIt) {
  // Columns: pure white; a quarter colour; half colour; nearly white colours.
  TABitmap cell(32, 32);
  cell.FillRect(0, 0, 32, 32);
  cell.SetPixel(2, 0, RGBColor(40, 80, 120)); // box (2,0) at zoom 16: 1 of 4
  cell.SetPixel(4, 0, RGBColor(40, 80, 120)); // box (4,0): 2 of 4
  cell.SetPixel(5, 0, RGBColor(60, 100, 0));
  cell.SetPixel(6, 0, RGBColor(255, 255, 254)); // box (6,0): 2 of 4, nearly white
  cell.SetPixel(6, 1, RGBColor(254, 255, 255));
  TABitmap out(16, 16);
  ScaleCell(cell, 0, 0, 16, true, true, out, 0, 0);
  EXPECT_EQ(out.Pixel(0, 0), kWhite);
  EXPECT_EQ(out.Pixel(1, 0), kWhite);                  // more white than colour: transparent
  EXPECT_EQ(out.Pixel(2, 0), RGBColor(50, 90, 60));    // the colours alone
  EXPECT_EQ(out.Pixel(3, 0), RGBColor(254, 255, 254)); // rounded down: not the key
  // Without the key white counts as a colour.
  ScaleCell(cell, 0, 0, 16, true, false, out, 0, 0);
  EXPECT_EQ(out.Pixel(2, 0), RGBColor(152, 172, 157));
}

TEST(ScaleCell, ASquareOutsideEitherPictureDrawsNothing) {
  const TABitmap cell = Gradient();
  TABitmap out(16, 16);
  out.SetBrushColor(RGBColor(1, 2, 3));
  out.FillRect(0, 0, 16, 16);
  const TABitmap before = out;
  ScaleCell(cell, 1, 0, 8, false, false, out, 0, 0);  // the source square runs out
  ScaleCell(cell, 0, 0, 8, false, false, out, 9, 0);  // the destination square runs out
  ScaleCell(cell, 0, 0, 8, false, false, out, -1, 0); // before the destination
  EXPECT_TRUE(out == before);
}

} // namespace
} // namespace orv
