#include "core/render/CellScale.h"

namespace orv {

namespace {

constexpr uint32_t kColor = 0x00FFFFFF;

// The average of a box of pixels; with Keyed, white is left out and wins when it covers more.
// Averages round down, so that colours never average to white, the transparency key.
uint32_t BoxAverage(const TABitmap &Src, int32_t X0, int32_t Y0, int32_t X1, int32_t Y1,
                    bool Keyed) {
  uint32_t r = 0, g = 0, b = 0, n = 0;
  for (int32_t y = Y0; y < Y1; ++y) {
    const uint32_t *row = Src.ScanLine(y);
    for (int32_t x = X0; x < X1; ++x) {
      const uint32_t p = row[x] & kColor;
      if (Keyed && p == kColor)
        continue;
      r += p >> 16;
      g += (p >> 8) & 0xFF;
      b += p & 0xFF;
      ++n;
    }
  }
  const uint32_t total = uint32_t((X1 - X0) * (Y1 - Y0));
  if (n == 0 || (Keyed && n * 2 < total))
    return kColor;
  return ((r / n) << 16) | ((g / n) << 8) | (b / n);
}

} // namespace

void ScaleCell(const TABitmap &Src, int32_t SX, int32_t SY, int32_t Zoom, bool Smooth, bool Keyed,
               TABitmap &Dest, int32_t DX, int32_t DY) {
  if (Zoom <= 0 || SX < 0 || SY < 0 || DX < 0 || DY < 0 || int64_t(SX) + kCellSide > Src.Width() ||
      int64_t(SY) + kCellSide > Src.Height() || int64_t(DX) + Zoom > Dest.Width() ||
      int64_t(DY) + Zoom > Dest.Height())
    return;
  if (Zoom == kCellSide) {
    Dest.CopyRect(DX, DY, Src, SX, SY, kCellSide, kCellSide);
    return;
  }
  for (int32_t j = 0; j < Zoom; ++j) {
    uint32_t *to = Dest.ScanLine(DY + j) + DX;
    if (Zoom > kCellSide || !Smooth) {
      // Larger: the pixel the block belongs to; smaller: the pixel at the middle.
      const int32_t sy =
          Zoom > kCellSide ? j * kCellSide / Zoom : (2 * j + 1) * kCellSide / (2 * Zoom);
      const uint32_t *from = Src.ScanLine(SY + sy) + SX;
      for (int32_t i = 0; i < Zoom; ++i) {
        const int32_t sx =
            Zoom > kCellSide ? i * kCellSide / Zoom : (2 * i + 1) * kCellSide / (2 * Zoom);
        to[i] = from[sx] & kColor;
      }
      continue;
    }
    const int32_t y0 = SY + j * kCellSide / Zoom, y1 = SY + (j + 1) * kCellSide / Zoom;
    for (int32_t i = 0; i < Zoom; ++i)
      to[i] = BoxAverage(Src, SX + i * kCellSide / Zoom, y0, SX + (i + 1) * kCellSide / Zoom, y1,
                         Keyed);
  }
}

} // namespace orv
