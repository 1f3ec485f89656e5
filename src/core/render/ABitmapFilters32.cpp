/*
 * Draws on 32-bit bitmaps: solid fill, colour-key copy, weighted blend, tint, and nearest and
 * bilinear stretch. The functions at the end forward to filters_simd, which holds SSE2 loops or,
 * in builds without SSE2, forwards to the plain loops in filters_ref. Both sets first call the
 * same planning helpers, which clip the request and return false when there is nothing to draw;
 * the pixel loops rely on those ranges and on clamped indices. A change to the arithmetic in one
 * set has to be repeated in the other to keep their pixels equal.
 */
#include "core/render/ABitmapFilters32.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__) || defined(_M_IX86)
#define ORV_X86 1
#if defined(_MSC_VER)
#include <intrin.h>
#else
#include <cpuid.h>
#endif
#endif

#if defined(__SSE2__) || defined(_M_X64)
// The choice is made when compiling: with this macro the vector bodies are built, without it
// filters_simd only forwards.
#define ORV_SSE2 1
#include <emmintrin.h>
#endif

namespace orv {

namespace {

// Key comparisons go through this mask, so a pixel's fourth byte never decides whether it is
// transparent.
constexpr uint32_t kColorMask = 0x00FFFFFF;

// The part of a pixel routine's work that every implementation shares: the clipped rectangle.
struct DrawRect {
  // x and y are in the destination, sx and sy in the source; w and h apply to both. After a
  // successful plan the rectangle lies inside each bitmap involved.
  int32_t x, y, w, h, sx, sy;
};

// Destination clip, then the source rectangle is kept inside the source bitmap as well, so
// that a caller's rectangle can never make a routine read outside it.
bool PlanDraw(const TABitmap &src, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
              int32_t sy, const TABitmap &dest, DrawRect &r) {
  if (!src.HasPixels() || !dest.HasPixels())
    return false;
  // ClipDraw knows only the destination size. It may also push sx and sy forward, so the source
  // can be checked only after it.
  if (!ClipDraw(x, y, w, h, sx, sy, dest.Width(), dest.Height()))
    return false;
  int64_t X = x, Y = y, W = w, H = h, SX = sx, SY = sy;
  // A source origin left of the picture moves the destination right by the same amount: x = 5, w =
  // 10, sx = -2 becomes x = 7, w = 8, sx = 0. X + W is unchanged, so the right edge found by
  // ClipDraw still holds.
  if (SX < 0) {
    X -= SX;
    W += SX;
    SX = 0;
  }
  if (SY < 0) {
    Y -= SY;
    H += SY;
    SY = 0;
  }
  W = std::min<int64_t>(W, int64_t(src.Width()) - SX);
  H = std::min<int64_t>(H, int64_t(src.Height()) - SY);
  // W is negative when the source origin lies beyond the source, and X may have moved past the
  // destination's edge in the steps above.
  if (W <= 0 || H <= 0 || X >= dest.Width() || Y >= dest.Height())
    return false;
  r = {int32_t(X), int32_t(Y), int32_t(W), int32_t(H), int32_t(SX), int32_t(SY)};
  return true;
}

bool PlanTint(const TABitmap &bitmap, int32_t x, int32_t y, int32_t w, int32_t h, DrawRect &r) {
  // A tint has no source, so these only satisfy ClipDraw's signature and their shifted values are
  // dropped.
  int32_t sx = 0, sy = 0;
  if (!bitmap.HasPixels() || !ClipDraw(x, y, w, h, sx, sy, bitmap.Width(), bitmap.Height()))
    return false;
  r = {x, y, w, h, 0, 0};
  return true;
}

// Blend weights above 256 would overflow the 16-bit lanes; they count as 256.
uint32_t BlendAlpha(uint16_t alpha) { return std::min<uint32_t>(alpha, 256); }

bool ToU32(double v, uint32_t &out) {
  // The condition is written in the negative so that NaN fails it too. Converting a double outside
  // this range to uint32_t would be undefined.
  if (!(v >= 0.0 && v < 4294967296.0))
    return false;
  out = uint32_t(v);
  return true;
}

// The clipped stretch in the integer form that both stretches walk in.
struct StretchPlan {
  int32_t dx, dy, dw, dh; // destination rectangle
  int32_t sy, sw, sh;     // truncated source rectangle (rows from sy, sw by sh)
  // Keeps the fraction of the clipped source x, so columns can start partway through a source
  // pixel. Rows have no such field and start at the whole row sy.
  uint32_t a0;            // column accumulator of the first column: trunc(SX * 65535)
  // Source distance per destination pixel. Four source pixels over twelve destination pixels give
  // trunc(4 * 65535 / 12) = 21845. Positions are read back with a shift by 16, so they fall
  // slightly short of the exact quotient.
  uint32_t stepX, stepY;  // 16.16 steps with 65535 as the unit
  double sx, syReal;      // clipped source origin
  int64_t invX, invY;     // bilinear: destination pixels per source pixel, 16.16
};

bool PlanStretch(int32_t dw, int32_t dh, const TABitmap &src, double sx, double sy, double sw,
                 double sh, double dx, double dy, const TABitmap &dest, StretchPlan &p) {
  if (!src.HasPixels() || !dest.HasPixels())
    return false;
  // Sizes of nothing, and values that are not numbers, draw nothing instead of dividing by 0.
  for (double v : {sx, sy, sw, sh, dx, dy})
    if (!std::isfinite(v))
      return false;
  // The negated comparisons refuse zero and negative source sizes before they are used as divisors
  // below.
  if (dw <= 0 || dh <= 0 || !(sw > 0) || !(sh > 0))
    return false;
  // The steps come from the unclipped sizes and must be taken before ClipStretch changes them, so
  // that cutting off an edge does not change the scale.
  if (!ToU32(std::trunc(sw * 65535.0 / dw), p.stepX) ||
      !ToU32(std::trunc(sh * 65535.0 / dh), p.stepY))
    return false;
  const double invX = std::trunc(double(int64_t(dw) * 65535) / sw);
  const double invY = std::trunc(double(int64_t(dh) * 65535) / sh);
  // A tiny sw or sh can make the quotient huge or infinite; the cap keeps the conversion to
  // int64_t defined.
  constexpr double kInvLimit = double(int64_t(1) << 40);
  p.invX = int64_t(std::min(invX, kInvLimit));
  p.invY = int64_t(std::min(invY, kInvLimit));
  // The sizes and origins are this function's own parameters, so the clipping rewrites them
  // without touching the caller's values.
  if (!ClipStretch(sx, sy, sw, sh, dx, dy, dw, dh, src.Width(), src.Height(), dest.Width(),
                   dest.Height()))
    return false;
  if (!ToU32(std::trunc(sx * 65535.0), p.a0))
    return false;
  p.dx = int32_t(dx);
  p.dy = int32_t(dy);
  // The fraction of dx is dropped, so the width is bounded again from the whole-number position.
  // With dx = 3.7, dw = 10 and a destination 10 wide, 6 columns are drawn from x = 3.
  p.dw = std::min(dw, dest.Width() - p.dx);
  p.dh = std::min(dh, dest.Height() - p.dy);
  if (p.dw <= 0 || p.dh <= 0)
    return false;
  p.sx = sx;
  p.syReal = sy;
  p.sy = int32_t(sy);
  p.sw = int32_t(sw);
  p.sh = int32_t(sh);
  return true;
}

// Returns the nearest index in 0..size-1. size must be at least 1, which the HasPixels checks in
// PlanStretch ensure.
int32_t ClampIndex(int64_t v, int32_t size) {
  return int32_t(std::clamp<int64_t>(v, 0, int64_t(size) - 1));
}

// Source row and fraction of every destination row of the bilinear stretch.
struct BilinearRow {
  // a and b are source rows already clamped to the picture. fy, 0 to 255, is the weight of b, and
  // 255 - fy that of a.
  int32_t a, b;
  uint32_t fy;
};

std::vector<BilinearRow> BilinearRows(const StretchPlan &p, int32_t srcHeight) {
  int32_t mainRows = p.dh;
  if (!(int64_t(srcHeight) > int64_t(p.sy) + p.sh)) {
    // No row below the rectangle: the last rows blend the last row with the one above it.
    const int64_t n = (int64_t(p.sh) - 1) * p.invY / 65535;
    mainRows = int32_t(std::clamp<int64_t>(n, 0, p.dh));
  }
  std::vector<BilinearRow> rows(size_t(p.dh));
  uint32_t acc = 0;
  for (int32_t k = 0; k < mainRows; ++k, acc += p.stepY) {
    // The upper half of acc is the row offset and the top 8 bits of the lower half are the
    // fraction. An acc of 98301 gives offset 1 and fraction 127.
    const int64_t a = int64_t(p.sy) + (acc >> 16);
    rows[size_t(k)] = {ClampIndex(a, srcHeight), ClampIndex(a + 1, srcHeight), (acc & 0xFFFF) >> 8};
  }
  // The lower half becomes 0, so the tail starts with the last row alone and then mixes in more of
  // the row above it. ClampIndex makes both rows the same when the source has only one.
  acc = uint32_t(p.sh - 1) << 16;
  const int32_t a = ClampIndex(int64_t(p.sy) + p.sh - 1, srcHeight);
  const int32_t b = ClampIndex(int64_t(p.sy) + p.sh - 2, srcHeight);
  for (int32_t k = mainRows; k < p.dh; ++k, acc += p.stepY)
    rows[size_t(k)] = {a, b, (acc & 0xFFFF) >> 8};
  return rows;
}

// Source column pair and fraction of every destination column of the bilinear stretch. The
// columns after the head repeat one step so that the pair never runs past the rectangle.
struct BilinearColumn {
  // x0 and x1 are neighbouring source columns, equal at the right edge. fx, 0 to 255, is the
  // weight of x1.
  int32_t x0, x1;
  uint32_t fx;
};

std::vector<BilinearColumn> BilinearColumns(const StretchPlan &p, int32_t srcWidth) {
  const uint64_t product = uint64_t((int64_t(p.sw) - 1) * p.invX);
  // For sw = 4 and dw = 8 the product is 3 * 131070 = 393210, so head is 5.
  const int32_t head = std::clamp(int32_t(uint32_t(product >> 16)), 0, p.dw);
  std::vector<BilinearColumn> cols(size_t(p.dw));
  for (int32_t j = 0; j < p.dw; ++j) {
    // With head 5, columns 0 to 4 use their own index, column 5 repeats step 4, and columns 6 and
    // 7 use steps 5 and 6. The inner max covers column 0 when head is 0.
    const uint32_t i = uint32_t(j < head ? j : std::max(j - 1, 0));
    const uint32_t acc = p.a0 + i * p.stepX;
    const int64_t x = acc >> 16;
    cols[size_t(j)] = {ClampIndex(x, srcWidth), ClampIndex(x + 1, srcWidth), (acc & 0xFFFF) >> 8};
  }
  return cols;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Clipping

bool ClipDraw(int32_t &x, int32_t &y, int32_t &w, int32_t &h, int32_t &sx, int32_t &sy,
              int32_t destWidth, int32_t destHeight) {
  // In 64 bits neither X + W nor the shifted source origin can overflow, however far out the
  // caller's rectangle lies.
  int64_t X = x, Y = y, W = w, H = h, SX = sx, SY = sy;
  if ((X < 0 && X + W <= 0) || (Y < 0 && Y + H <= 0) || X >= destWidth || Y >= destHeight)
    return false;
  // Cutting the left edge advances the source equally: x = -3, w = 10, sx = 0 becomes x = 0, w =
  // 7, sx = 3.
  if (X < 0) {
    W += X;
    SX -= X;
    X = 0;
  }
  if (X + W > destWidth)
    W = destWidth - X;
  if (Y < 0) {
    H += Y;
    SY -= Y;
    Y = 0;
  }
  if (Y + H > destHeight)
    H = destHeight - Y;
  if (W <= 0 || H <= 0)
    return false;
  // The source origin may leave the 32-bit range only for rectangles that start far outside.
  if (SX > INT32_MAX || SY > INT32_MAX)
    return false;
  // The arguments are written only here, so a refused rectangle leaves them as they were.
  x = int32_t(X);
  y = int32_t(Y);
  w = int32_t(W);
  h = int32_t(H);
  sx = int32_t(SX);
  sy = int32_t(SY);
  return true;
}

bool ClipStretch(double &sx, double &sy, double &sw, double &sh, double &dx, double &dy,
                 int32_t &dw, int32_t &dh, int32_t srcWidth, int32_t srcHeight, int32_t destWidth,
                 int32_t destHeight) {
  if (dw == 0 || dh == 0)
    return false;
  // Source units per destination pixel, fixed before clipping. PlanStretch has already refused
  // non-positive sizes; this function itself tests only for a zero divisor.
  const double rx = sw / dw, ry = sh / dh;
  if (sx < 0 || sx > srcWidth || sy < 0 || sy > srcHeight || dx >= destWidth || dy >= destHeight ||
      dw + dx <= 0 || dh + dy <= 0)
    return false;
  // dw + dx > 0 and dx < destWidth here, so every trunc below fits in 32 bits.
  if (dx < 0) {
    // sw and sx need the old dw and dx, so those two change last. For dw = 20, sw = 10, dx = -5,
    // sx = 0 the ratio is 0.5, and the result is sw = 7.5, sx = 2.5, dw = 15, dx = 0.
    sw = (dw + dx) * rx;
    sx = sx + (-dx) * rx;
    dw = int32_t(std::trunc(dw + dx));
    dx = 0;
  }
  if (dy < 0) {
    sh = (dh + dy) * ry;
    sy = sy + (-dy) * ry;
    dh = int32_t(std::trunc(dh + dy));
    dy = 0;
  }
  if (dx + dw > destWidth) {
    sw = (destWidth - dx) * rx;
    dw = int32_t(std::trunc(destWidth - dx));
  }
  if (dy + dh > destHeight) {
    sh = (destHeight - dy) * ry;
    dh = int32_t(std::trunc(destHeight - dy));
  }
  // Cutting the left or top edge may have carried the source origin past the picture, so it is
  // tested again. Unlike ClipDraw, a refusal here can leave the arguments changed.
  if (dw <= 0 || dh <= 0 || sx < 0 || sx > srcWidth || sy < 0 || sy > srcHeight)
    return false;
  // Only the source size shrinks; dw stays. Columns that would read past the picture are held on
  // its edge by ClampIndex in the loops.
  if (sx + sw > srcWidth)
    sw = srcWidth - sx;
  if (sy + sh > srcHeight)
    sh = srcHeight - sy;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Processor check

bool HasMMX() {
#if defined(ORV_X86)
#if defined(_MSC_VER)
  int regs[4] = {};
  __cpuid(regs, 0);
  // CPUID leaf 0 reports the highest leaf available, and leaf 1 holds the feature bits; bit 23 of
  // EDX is MMX.
  if (regs[0] < 1)
    return false;
  __cpuid(regs, 1);
  return (uint32_t(regs[3]) >> 23) & 1;
#else
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid_max(0, nullptr) < 1)
    return false;
  __cpuid(1, eax, ebx, ecx, edx);
  return (edx >> 23) & 1;
#endif
#else
  return true;
#endif
}

// ---------------------------------------------------------------------------------------------
// Reference routines

namespace filters_ref {

void FillColor(TABitmap &bitmap, uint8_t r, uint8_t g, uint8_t b) {
  if (!bitmap.HasPixels())
    return;
  // The word is built by arithmetic, which leaves the fourth byte 0.
  const uint32_t word = uint32_t(b) + uint32_t(g) * 256 + uint32_t(r) * 65536;
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    uint32_t *row = bitmap.ScanLine(y);
    for (int32_t x = 0; x < bitmap.Width(); ++x)
      row[x] = word;
  }
}

void DrawTransparent(const TABitmap &src, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
                     int32_t sy, TABitmap &dest, TColor keyColor) {
  DrawRect r;
  if (!PlanDraw(src, x, y, w, h, sx, sy, dest, r))
    return;
  const uint32_t key = keyColor & kColorMask;
  for (int32_t row = 0; row < r.h; ++row) {
    const uint32_t *s = src.ScanLine(r.sy + row) + r.sx;
    uint32_t *d = dest.ScanLine(r.y + row) + r.x;
    for (int32_t col = 0; col < r.w; ++col) {
      // The masked value is also what gets stored, so drawn pixels end with fourth byte 0, while
      // key pixels leave the destination word untouched.
      const uint32_t pixel = s[col] & kColorMask;
      if (pixel != key)
        d[col] = pixel;
    }
  }
}

void DrawBlended(const TABitmap &src, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
                 int32_t sy, TABitmap &dest, TColor keyColor, uint16_t alpha) {
  DrawRect r;
  if (!PlanDraw(src, x, y, w, h, sx, sy, dest, r))
    return;
  const uint32_t key = keyColor & kColorMask;
  const uint32_t a = BlendAlpha(alpha);
  for (int32_t row = 0; row < r.h; ++row) {
    const uint32_t *s = src.ScanLine(r.sy + row) + r.sx;
    uint32_t *d = dest.ScanLine(r.y + row) + r.x;
    for (int32_t col = 0; col < r.w; ++col) {
      if ((s[col] & kColorMask) == key)
        continue;
      // All four bytes are mixed, the fourth included, unlike in DrawTransparent. With source 200,
      // destination 100 and weight 64, (12800 + 19200) >> 8 gives 125.
      uint32_t out = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t sb = (s[col] >> shift) & 0xFF, db = (d[col] >> shift) & 0xFF;
        out |= ((sb * a + db * (256 - a)) >> 8) << shift;
      }
      d[col] = out;
    }
  }
}

void Tint(TABitmap &bitmap, int32_t x, int32_t y, int32_t w, int32_t h, TColor color,
          uint8_t alpha) {
  DrawRect r;
  if (!PlanTint(bitmap, x, y, w, h, r))
    return;
  const uint32_t c = color & kColorMask;
  const uint32_t a = alpha;
  for (int32_t row = 0; row < r.h; ++row) {
    uint32_t *d = bitmap.ScanLine(r.y + row) + r.x;
    for (int32_t col = 0; col < r.w; ++col) {
      // alpha stops at 255, so the old pixel always keeps a weight of at least 1: full tinting of
      // a 0 byte with 255 gives 65025 >> 8 = 254. The tint's fourth byte is 0, so the bitmap's
      // fourth byte fades toward 0.
      uint32_t out = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t db = (d[col] >> shift) & 0xFF, cb = (c >> shift) & 0xFF;
        out |= ((db * (256 - a) + cb * a) >> 8) << shift;
      }
      d[col] = out;
    }
  }
}

void StretchNearest(int32_t dw, int32_t dh, const TABitmap &src, double sx, double sy, double sw,
                    double sh, double dx, double dy, TABitmap &dest) {
  StretchPlan p;
  if (!PlanStretch(dw, dh, src, sx, sy, sw, sh, dx, dy, dest, p))
    return;
  // Starting at 1 makes up for the truncated step at the first boundary: with a step of 21845 the
  // fourth row reaches 65536 and moves on to source row 1, where a start at 0 would give 65535 and
  // repeat row 0.
  uint32_t rowAcc = 1;
  for (int32_t k = 0; k < p.dh; ++k, rowAcc += p.stepY) {
    const uint32_t *s = src.ScanLine(ClampIndex(int64_t(p.sy) + (rowAcc >> 16), src.Height()));
    uint32_t *d = dest.ScanLine(p.dy + k) + p.dx;
    uint32_t colAcc = p.a0;
    for (int32_t j = 0; j < p.dw; ++j, colAcc += p.stepX)
      d[j] = s[ClampIndex(colAcc >> 16, src.Width())];
  }
}

void StretchBilinear(int32_t dw, int32_t dh, const TABitmap &src, double sx, double sy, double sw,
                     double sh, double dx, double dy, TABitmap &dest) {
  StretchPlan p;
  if (!PlanStretch(dw, dh, src, sx, sy, sw, sh, dx, dy, dest, p))
    return;
  const std::vector<BilinearRow> rows = BilinearRows(p, src.Height());
  const std::vector<BilinearColumn> cols = BilinearColumns(p, src.Width());
  for (int32_t k = 0; k < p.dh; ++k) {
    const BilinearRow &row = rows[size_t(k)];
    const uint32_t *ra = src.ScanLine(row.a);
    const uint32_t *rb = src.ScanLine(row.b);
    uint32_t *d = dest.ScanLine(p.dy + k) + p.dx;
    for (int32_t j = 0; j < p.dw; ++j) {
      const BilinearColumn &col = cols[size_t(j)];
      uint32_t out = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t p00 = (ra[col.x0] >> shift) & 0xFF, p10 = (ra[col.x1] >> shift) & 0xFF;
        const uint32_t p01 = (rb[col.x0] >> shift) & 0xFF, p11 = (rb[col.x1] >> shift) & 0xFF;
        // The weights add up to 255 but the shift divides by 256, so a flat area of 255 becomes
        // 254 here and 253 after the vertical mix. The vector routine keeps the same two
        // truncations.
        const uint32_t top = (p00 * (255 - col.fx) + p10 * col.fx) >> 8;
        const uint32_t bottom = (p01 * (255 - col.fx) + p11 * col.fx) >> 8;
        out |= ((top * (255 - row.fy) + bottom * row.fy) >> 8) << shift;
      }
      d[j] = out;
    }
  }
}

} // namespace filters_ref

// ---------------------------------------------------------------------------------------------
// Vector routines

namespace filters_simd {

#if !defined(ORV_SSE2)

const char *InstructionSet() { return "none"; }

// Without SSE2 these wrappers keep the filters_simd names available, so the calls at the end of
// the file need no condition.
void FillColor(TABitmap &bitmap, uint8_t r, uint8_t g, uint8_t b) {
  filters_ref::FillColor(bitmap, r, g, b);
}
void DrawTransparent(const TABitmap &src, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
                     int32_t sy, TABitmap &dest, TColor keyColor) {
  filters_ref::DrawTransparent(src, x, y, w, h, sx, sy, dest, keyColor);
}
void DrawBlended(const TABitmap &src, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
                 int32_t sy, TABitmap &dest, TColor keyColor, uint16_t alpha) {
  filters_ref::DrawBlended(src, x, y, w, h, sx, sy, dest, keyColor, alpha);
}
void Tint(TABitmap &bitmap, int32_t x, int32_t y, int32_t w, int32_t h, TColor color,
          uint8_t alpha) {
  filters_ref::Tint(bitmap, x, y, w, h, color, alpha);
}
void StretchNearest(int32_t dw, int32_t dh, const TABitmap &src, double sx, double sy, double sw,
                    double sh, double dx, double dy, TABitmap &dest) {
  filters_ref::StretchNearest(dw, dh, src, sx, sy, sw, sh, dx, dy, dest);
}
void StretchBilinear(int32_t dw, int32_t dh, const TABitmap &src, double sx, double sy, double sw,
                     double sh, double dx, double dy, TABitmap &dest) {
  filters_ref::StretchBilinear(dw, dh, src, sx, sy, sw, sh, dx, dy, dest);
}

#else

const char *InstructionSet() { return "SSE2"; }

namespace {

// Unaligned access is needed because a clipped rectangle can start at any pixel of a row.
inline __m128i Load(const uint32_t *p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}
inline void Store(uint32_t *p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v); }
inline __m128i Load16(const uint16_t *p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}
inline void Store16(uint16_t *p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v); }

// (x * wx + y * wy) >> 8 in eight 16-bit lanes; callers keep the sum below 65536.
inline __m128i Weigh(__m128i x, __m128i wx, __m128i y, __m128i wy) {
  // mullo keeps only the low 16 bits, so the limit matters. Bytes with weights adding up to at
  // most 256 reach 255 * 256 = 65280, and the logical shift treats that as unsigned.
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(x, wx), _mm_mullo_epi16(y, wy)), 8);
}

// Two pixels as eight 16-bit lanes.
inline __m128i Widen2(uint32_t a, uint32_t b) {
  // a ends up in the lower four lanes and b in the upper four, each byte widened with zeros.
  const __m128i pair = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(a)), _mm_cvtsi32_si128(int(b)));
  return _mm_unpacklo_epi8(pair, _mm_setzero_si128());
}

} // namespace

void FillColor(TABitmap &bitmap, uint8_t r, uint8_t g, uint8_t b) {
  if (!bitmap.HasPixels())
    return;
  const uint32_t word = uint32_t(b) + uint32_t(g) * 256 + uint32_t(r) * 65536;
  const __m128i v = _mm_set1_epi32(int(word));
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    uint32_t *row = bitmap.ScanLine(y);
    int32_t x = 0;
    // Rows follow each other without padding, so a block of four past the end would overwrite the
    // next row; the remainder is written singly.
    for (; x + 4 <= bitmap.Width(); x += 4)
      Store(row + x, v);
    for (; x < bitmap.Width(); ++x)
      row[x] = word;
  }
}

void DrawTransparent(const TABitmap &src, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
                     int32_t sy, TABitmap &dest, TColor keyColor) {
  // Within one picture the order of reads and writes matters; the plain loop defines it.
  if (&src == &dest)
    return filters_ref::DrawTransparent(src, x, y, w, h, sx, sy, dest, keyColor);
  DrawRect r;
  if (!PlanDraw(src, x, y, w, h, sx, sy, dest, r))
    return;
  const uint32_t key = keyColor & kColorMask;
  const __m128i mask = _mm_set1_epi32(int(kColorMask)), keys = _mm_set1_epi32(int(key));
  for (int32_t row = 0; row < r.h; ++row) {
    const uint32_t *s = src.ScanLine(r.sy + row) + r.sx;
    uint32_t *d = dest.ScanLine(r.y + row) + r.x;
    int32_t col = 0;
    for (; col + 4 <= r.w; col += 4) {
      const __m128i colour = _mm_and_si128(Load(s + col), mask);
      // The comparison sets all bits of a lane that matches the key. That mask then picks the old
      // destination word there and the source colour elsewhere, replacing the branch of the plain
      // loop.
      const __m128i keep = _mm_cmpeq_epi32(colour, keys);
      Store(d + col,
            _mm_or_si128(_mm_and_si128(keep, Load(d + col)), _mm_andnot_si128(keep, colour)));
    }
    for (; col < r.w; ++col) {
      const uint32_t pixel = s[col] & kColorMask;
      if (pixel != key)
        d[col] = pixel;
    }
  }
}

void DrawBlended(const TABitmap &src, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
                 int32_t sy, TABitmap &dest, TColor keyColor, uint16_t alpha) {
  // As in DrawTransparent, overlapping reads and writes within one bitmap must follow the
  // pixel-by-pixel order of the plain loop.
  if (&src == &dest)
    return filters_ref::DrawBlended(src, x, y, w, h, sx, sy, dest, keyColor, alpha);
  DrawRect r;
  if (!PlanDraw(src, x, y, w, h, sx, sy, dest, r))
    return;
  const uint32_t key = keyColor & kColorMask;
  const uint32_t a = BlendAlpha(alpha);
  const __m128i mask = _mm_set1_epi32(int(kColorMask)), keys = _mm_set1_epi32(int(key));
  const __m128i wa = _mm_set1_epi16(short(a)), wd = _mm_set1_epi16(short(256 - a));
  const __m128i zero = _mm_setzero_si128();
  const auto blend4 = [&](__m128i sv, __m128i dv) {
    const __m128i lo = Weigh(_mm_unpacklo_epi8(sv, zero), wa, _mm_unpacklo_epi8(dv, zero), wd);
    const __m128i hi = Weigh(_mm_unpackhi_epi8(sv, zero), wa, _mm_unpackhi_epi8(dv, zero), wd);
    const __m128i keep = _mm_cmpeq_epi32(_mm_and_si128(sv, mask), keys);
    // The blended lanes are at most 255, so packing them to bytes never saturates. Key pixels take
    // the old destination word, fourth byte included.
    return _mm_or_si128(_mm_and_si128(keep, dv), _mm_andnot_si128(keep, _mm_packus_epi16(lo, hi)));
  };
  for (int32_t row = 0; row < r.h; ++row) {
    const uint32_t *s = src.ScanLine(r.sy + row) + r.sx;
    uint32_t *d = dest.ScanLine(r.y + row) + r.x;
    int32_t col = 0;
    for (; col + 4 <= r.w; col += 4)
      Store(d + col, blend4(Load(s + col), Load(d + col)));
    if (col < r.w) {
      // The last one to three pixels go through a small buffer rather than past the row.
      uint32_t sbuf[4] = {key, key, key, key}, dbuf[4] = {};
      std::memcpy(sbuf, s + col, size_t(r.w - col) * 4);
      std::memcpy(dbuf, d + col, size_t(r.w - col) * 4);
      Store(dbuf, blend4(Load(sbuf), Load(dbuf)));
      std::memcpy(d + col, dbuf, size_t(r.w - col) * 4);
    }
  }
}

void Tint(TABitmap &bitmap, int32_t x, int32_t y, int32_t w, int32_t h, TColor color,
          uint8_t alpha) {
  DrawRect r;
  if (!PlanTint(bitmap, x, y, w, h, r))
    return;
  const uint32_t a = alpha;
  const __m128i zero = _mm_setzero_si128();
  const __m128i c = _mm_unpacklo_epi8(_mm_set1_epi32(int(color & kColorMask)), zero);
  // The colour's share is the same for every pixel, so it is multiplied once. Its maximum of 255 *
  // 255 = 65025 fits an unsigned 16-bit lane, as does the sum with the pixel's share.
  const __m128i ca = _mm_mullo_epi16(c, _mm_set1_epi16(short(a)));
  const __m128i wd = _mm_set1_epi16(short(256 - a));
  const auto tint4 = [&](__m128i dv) {
    const __m128i lo =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), wd), ca), 8);
    const __m128i hi =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), wd), ca), 8);
    return _mm_packus_epi16(lo, hi);
  };
  for (int32_t row = 0; row < r.h; ++row) {
    uint32_t *d = bitmap.ScanLine(r.y + row) + r.x;
    int32_t col = 0;
    for (; col + 4 <= r.w; col += 4)
      Store(d + col, tint4(Load(d + col)));
    if (col < r.w) {
      // The zeros only pad the vector: the tinted padding is dropped, since the copy back covers
      // just the remaining pixels.
      uint32_t buf[4] = {};
      std::memcpy(buf, d + col, size_t(r.w - col) * 4);
      Store(buf, tint4(Load(buf)));
      std::memcpy(d + col, buf, size_t(r.w - col) * 4);
    }
  }
}

void StretchNearest(int32_t dw, int32_t dh, const TABitmap &src, double sx, double sy, double sw,
                    double sh, double dx, double dy, TABitmap &dest) {
  if (&src == &dest)
    return filters_ref::StretchNearest(dw, dh, src, sx, sy, sw, sh, dx, dy, dest);
  StretchPlan p;
  if (!PlanStretch(dw, dh, src, sx, sy, sw, sh, dx, dy, dest, p))
    return;
  // The source column of every destination column, once per call instead of once per row.
  std::vector<int32_t> cols(size_t(p.dw));
  uint32_t colAcc = p.a0;
  for (int32_t j = 0; j < p.dw; ++j, colAcc += p.stepX)
    cols[size_t(j)] = ClampIndex(colAcc >> 16, src.Width());
  uint32_t rowAcc = 1;
  // ClampIndex never returns -1, so the first row is always built from the source.
  int32_t lastRow = -1;
  for (int32_t k = 0; k < p.dh; ++k, rowAcc += p.stepY) {
    const int32_t srcRow = ClampIndex(int64_t(p.sy) + (rowAcc >> 16), src.Height());
    uint32_t *d = dest.ScanLine(p.dy + k) + p.dx;
    if (srcRow == lastRow) { // an enlarged row repeats the one above it
      // The row above was filled from the same source row, directly or by this same copy. This
      // depends on src and dest being different bitmaps.
      std::memcpy(d, dest.ScanLine(p.dy + k - 1) + p.dx, size_t(p.dw) * 4);
      continue;
    }
    lastRow = srcRow;
    const uint32_t *s = src.ScanLine(srcRow);
    int32_t j = 0;
    for (; j + 4 <= p.dw; j += 4)
      Store(d + j, _mm_setr_epi32(int(s[cols[size_t(j)]]), int(s[cols[size_t(j) + 1]]),
                                  int(s[cols[size_t(j) + 2]]), int(s[cols[size_t(j) + 3]])));
    for (; j < p.dw; ++j)
      d[j] = s[cols[size_t(j)]];
  }
}

namespace {

// One source row blended horizontally: four 16-bit lanes per destination column.
struct HorizontalRow {
  // -1 marks an empty slot, which no clamped source row can match.
  int32_t row = -1;
  std::vector<uint16_t> lanes;
};

void BlendRowHorizontally(const uint32_t *s, const std::vector<BilinearColumn> &cols,
                          const std::vector<uint16_t> &weights, HorizontalRow &out) {
  const size_t n = cols.size();
  for (size_t j = 0; j < n; j += 2) {
    const BilinearColumn &c0 = cols[j];
    // With an odd number of columns the last one is paired with itself. Its second half is still
    // written, which is why weights and lanes have room for one extra column.
    const BilinearColumn &c1 = j + 1 < n ? cols[j + 1] : cols[j];
    const __m128i left = Widen2(s[c0.x0], s[c1.x0]);
    const __m128i right = Widen2(s[c0.x1], s[c1.x1]);
    const __m128i wr = Load16(weights.data() + 4 * j);
    // 255 - wr rather than 256 - wr, matching the plain loop's weights.
    const __m128i wl = _mm_sub_epi16(_mm_set1_epi16(255), wr);
    Store16(out.lanes.data() + 4 * j, Weigh(left, wl, right, wr));
  }
}

} // namespace

void StretchBilinear(int32_t dw, int32_t dh, const TABitmap &src, double sx, double sy, double sw,
                     double sh, double dx, double dy, TABitmap &dest) {
  if (&src == &dest)
    return filters_ref::StretchBilinear(dw, dh, src, sx, sy, sw, sh, dx, dy, dest);
  StretchPlan p;
  if (!PlanStretch(dw, dh, src, sx, sy, sw, sh, dx, dy, dest, p))
    return;
  const std::vector<BilinearRow> rows = BilinearRows(p, src.Height());
  const std::vector<BilinearColumn> cols = BilinearColumns(p, src.Width());
  // The right-hand weight fx of two columns at a time, each in four lanes.
  std::vector<uint16_t> weights(4 * (cols.size() + 1));
  for (size_t j = 0; j < cols.size(); j += 2) {
    // For an odd count f1 repeats f0, matching the doubled last column in BlendRowHorizontally.
    const short f0 = short(cols[j].fx), f1 = short(j + 1 < cols.size() ? cols[j + 1].fx : f0);
    Store16(weights.data() + 4 * j, _mm_setr_epi16(f0, f0, f0, f0, f1, f1, f1, f1));
  }
  // The two source rows in use, blended horizontally; enlarging reuses them for many rows.
  HorizontalRow cache[2];
  for (auto &slot : cache)
    slot.lanes.resize(4 * (cols.size() + 1));
  const auto find = [&](int32_t row) {
    return cache[0].row == row ? 0 : cache[1].row == row ? 1 : -1;
  };
  const auto ensure = [&](int32_t row, int avoid) {
    int at = find(row);
    if (at < 0) {
      // avoid names the slot that holds the other row of the pair. Overwriting it would lose a row
      // the current output line still needs.
      at = avoid == 0 ? 1 : 0;
      BlendRowHorizontally(src.ScanLine(row), cols, weights, cache[at]);
      cache[at].row = row;
    }
    return at;
  };
  for (int32_t k = 0; k < p.dh; ++k) {
    const BilinearRow &row = rows[size_t(k)];
    // Looking up row.b first protects it if it is cached. Going from rows (0, 1) to (1, 2), row 1
    // is found in slot 1 and only row 2 is blended, into slot 0.
    const int ia = ensure(row.a, find(row.b));
    const int ib = ensure(row.b, ia);
    // Both slots must be settled before the lanes are read, since either ensure call may refill
    // one.
    const uint16_t *top = cache[ia].lanes.data();
    const uint16_t *bottom = cache[ib].lanes.data();
    const __m128i wb = _mm_set1_epi16(short(row.fy)), wt = _mm_set1_epi16(short(255 - row.fy));
    uint32_t *d = dest.ScanLine(p.dy + k) + p.dx;
    int32_t j = 0;
    // Four destination pixels are sixteen lanes, handled as two groups of eight and packed back
    // into bytes.
    for (; j + 4 <= p.dw; j += 4) {
      const __m128i lo = Weigh(Load16(top + 4 * j), wt, Load16(bottom + 4 * j), wb);
      const __m128i hi = Weigh(Load16(top + 4 * j + 8), wt, Load16(bottom + 4 * j + 8), wb);
      Store(d + j, _mm_packus_epi16(lo, hi));
    }
    for (; j < p.dw; ++j) {
      uint32_t out = 0;
      // The remaining pixels use the same formula on the cached lanes, so they match what the
      // vector loop would give.
      for (int lane = 0; lane < 4; ++lane) {
        const uint32_t t = top[4 * j + lane], b = bottom[4 * j + lane];
        out |= ((t * (255 - row.fy) + b * row.fy) >> 8) << (8 * lane);
      }
      d[j] = out;
    }
  }
}

#endif

} // namespace filters_simd

// ---------------------------------------------------------------------------------------------
// The routines the editor calls

void FillColor(TABitmap &bitmap, uint8_t r, uint8_t g, uint8_t b) {
  // These forwards are the one place that decides which set of routines callers get; pointing them
  // at filters_ref would select the plain loops.
  filters_simd::FillColor(bitmap, r, g, b);
}
void DrawTransparent(const TABitmap &src, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
                     int32_t sy, TABitmap &dest, TColor keyColor) {
  filters_simd::DrawTransparent(src, x, y, w, h, sx, sy, dest, keyColor);
}
void DrawBlended(const TABitmap &src, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
                 int32_t sy, TABitmap &dest, TColor keyColor, uint16_t alpha) {
  filters_simd::DrawBlended(src, x, y, w, h, sx, sy, dest, keyColor, alpha);
}
void Tint(TABitmap &bitmap, int32_t x, int32_t y, int32_t w, int32_t h, TColor color,
          uint8_t alpha) {
  filters_simd::Tint(bitmap, x, y, w, h, color, alpha);
}
void StretchNearest(int32_t dw, int32_t dh, const TABitmap &src, double sx, double sy, double sw,
                    double sh, double dx, double dy, TABitmap &dest) {
  filters_simd::StretchNearest(dw, dh, src, sx, sy, sw, sh, dx, dy, dest);
}
void StretchBilinear(int32_t dw, int32_t dh, const TABitmap &src, double sx, double sy, double sw,
                     double sh, double dx, double dy, TABitmap &dest) {
  filters_simd::StretchBilinear(dw, dh, src, sx, sy, sw, sh, dx, dy, dest);
}

} // namespace orv
