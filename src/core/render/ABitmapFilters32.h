#pragma once

#include "core/render/ABitmap.h"

#include <cstdint>

// Pixel routines over TABitmap. Every routine does nothing on a bitmap without pixels. The
// plain routines in namespace orv use the vector implementation where the processor has one;
// orv::filters_ref (plain C++, the definition) and orv::filters_simd give the same bytes and
// are there for tests and benchmarks.
namespace orv {

// Every pixel becomes 0x00RRGGBB.
void FillColor(TABitmap &bitmap, uint8_t r, uint8_t g, uint8_t b);
// Copies the source pixels of (sx, sy, w, h) whose low 24 bits differ from keyColor to
// (x, y) of dest, with the fourth byte cleared.
void DrawTransparent(const TABitmap &src, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
                     int32_t sy, TABitmap &dest, TColor keyColor);
// Blends the non-key source pixels over dest: every byte becomes (s*a + d*(256-a)) >> 8.
// alpha is 0..256 (larger values count as 256).
void DrawBlended(const TABitmap &src, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
                 int32_t sy, TABitmap &dest, TColor keyColor, uint16_t alpha);
// Blends the rectangle toward color: every byte becomes (d*(256-a) + c*a) >> 8, c = 0 for the
// fourth byte.
void Tint(TABitmap &bitmap, int32_t x, int32_t y, int32_t w, int32_t h, TColor color,
          uint8_t alpha);
// Scales the source rectangle (sx, sy, sw, sh) to dw x dh pixels at (dx, dy) of dest.
void StretchNearest(int32_t dw, int32_t dh, const TABitmap &src, double sx, double sy, double sw,
                    double sh, double dx, double dy, TABitmap &dest);
void StretchBilinear(int32_t dw, int32_t dh, const TABitmap &src, double sx, double sy, double sw,
                     double sh, double dx, double dy, TABitmap &dest);
// True when the processor has MMX (always true where the processor is not an x86: the
// routines there need no MMX).
bool HasMMX();

// Clipping of a destination rectangle against a dw x dh destination; moves the source origin
// along. False when nothing is to be drawn.
bool ClipDraw(int32_t &x, int32_t &y, int32_t &w, int32_t &h, int32_t &sx, int32_t &sy,
              int32_t destWidth, int32_t destHeight);
// Clipping of a stretch; false when nothing is to be drawn.
bool ClipStretch(double &sx, double &sy, double &sw, double &sh, double &dx, double &dy,
                 int32_t &dw, int32_t &dh, int32_t srcWidth, int32_t srcHeight, int32_t destWidth,
                 int32_t destHeight);

// The plain C++ routines: the definition of every result.
namespace filters_ref {
void FillColor(TABitmap &bitmap, uint8_t r, uint8_t g, uint8_t b);
void DrawTransparent(const TABitmap &src, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
                     int32_t sy, TABitmap &dest, TColor keyColor);
void DrawBlended(const TABitmap &src, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
                 int32_t sy, TABitmap &dest, TColor keyColor, uint16_t alpha);
void Tint(TABitmap &bitmap, int32_t x, int32_t y, int32_t w, int32_t h, TColor color,
          uint8_t alpha);
void StretchNearest(int32_t dw, int32_t dh, const TABitmap &src, double sx, double sy, double sw,
                    double sh, double dx, double dy, TABitmap &dest);
void StretchBilinear(int32_t dw, int32_t dh, const TABitmap &src, double sx, double sy, double sw,
                     double sh, double dx, double dy, TABitmap &dest);
} // namespace filters_ref

// SSE2 on x86-64; elsewhere the plain routines under this name.
namespace filters_simd {
void FillColor(TABitmap &bitmap, uint8_t r, uint8_t g, uint8_t b);
void DrawTransparent(const TABitmap &src, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
                     int32_t sy, TABitmap &dest, TColor keyColor);
void DrawBlended(const TABitmap &src, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
                 int32_t sy, TABitmap &dest, TColor keyColor, uint16_t alpha);
void Tint(TABitmap &bitmap, int32_t x, int32_t y, int32_t w, int32_t h, TColor color,
          uint8_t alpha);
void StretchNearest(int32_t dw, int32_t dh, const TABitmap &src, double sx, double sy, double sw,
                    double sh, double dx, double dy, TABitmap &dest);
void StretchBilinear(int32_t dw, int32_t dh, const TABitmap &src, double sx, double sy, double sw,
                     double sh, double dx, double dy, TABitmap &dest);
// The instruction set behind these routines: "SSE2" or "none".
const char *InstructionSet();
} // namespace filters_simd

} // namespace orv
