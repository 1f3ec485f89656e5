#pragma once

#include "core/platform/PixelMemory.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace orv {

// A colour as the pixel routines see it: the low 24 bits of a pixel word, 0x00RRGGBB.
using TColor = uint32_t;

constexpr TColor RGBColor(uint8_t r, uint8_t g, uint8_t b) {
  return (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}
constexpr TColor clWhite = 0x00FFFFFF;
constexpr TColor clBlack = 0x00000000;

// Pictures read from files (chips, unit and pilot pictures) larger than this on either side,
// or with more pixels in all, are refused before they are decoded.
constexpr int32_t kMaxLoadedPictureSide = 4096;
constexpr int64_t kMaxLoadedPicturePixels = int64_t(2048) * 2048;

// The editor's in-memory picture: Width x Height pixels of 32 bits, rows top to bottom, each
// row Width words with no padding. A pixel reads as the little-endian word 0xQQRRGGBB (bytes
// blue, green, red, fourth byte). Pixels that appear when the picture grows take BrushColor.
class TABitmap {
public:
  TABitmap() = default;
  TABitmap(int32_t width, int32_t height);
  TABitmap(const TABitmap &) = default;
  TABitmap &operator=(const TABitmap &) = default;
  TABitmap(TABitmap &&) noexcept = default;
  TABitmap &operator=(TABitmap &&) noexcept = default;

  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  // Keeps the pixels inside both sizes; new pixels take BrushColor. Negative sizes count as 0.
  void SetSize(int32_t width, int32_t height);
  void SetWidth(int32_t width) { SetSize(width, FHeight); }
  void SetHeight(int32_t height) { SetSize(FWidth, height); }
  void Clear();
  bool HasPixels() const { return FWidth > 0 && FHeight > 0; }

  // Row access: Width() words, leftmost pixel first. row must be in 0..Height()-1.
  uint32_t *ScanLine(int32_t row) { return FPixels.data() + size_t(row) * size_t(FWidth); }
  const uint32_t *ScanLine(int32_t row) const {
    return FPixels.data() + size_t(row) * size_t(FWidth);
  }
  uint32_t *Bits() { return FPixels.data(); }
  const uint32_t *Bits() const { return FPixels.data(); }
  // Bytes from one row to the next.
  size_t BytesPerLine() const { return size_t(FWidth) * 4; }
  uint32_t Pixel(int32_t x, int32_t y) const { return ScanLine(y)[x]; }
  void SetPixel(int32_t x, int32_t y, uint32_t value) { ScanLine(y)[x] = value; }

  // Drawing colours, 0x00RRGGBB. The brush is white unless an owner changes it.
  TColor BrushColor() const { return FBrushColor; }
  void SetBrushColor(TColor color) { FBrushColor = color & 0x00FFFFFF; }
  TColor PenColor() const { return FPenColor; }
  void SetPenColor(TColor color) { FPenColor = color & 0x00FFFFFF; }

  // Drawing surface; all of these clip to the pictures involved.
  // Fills the rectangle with BrushColor (fourth byte 0).
  void FillRect(int32_t x, int32_t y, int32_t w, int32_t h);
  // Block copy of the source rectangle (sx, sy, w, h) to (x, y), words as they are.
  void CopyRect(int32_t x, int32_t y, const TABitmap &src, int32_t sx, int32_t sy, int32_t w,
                int32_t h);
  // The whole of src at (x, y).
  void Draw(int32_t x, int32_t y, const TABitmap &src) {
    CopyRect(x, y, src, 0, 0, src.Width(), src.Height());
  }
  // A line in PenColor (fourth byte 0) from (x0, y0) up to but not including (x1, y1).
  void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

  // Reads a picture file (any format Qt reads, every BMP variant included) and converts it to
  // 32 bits with the fourth byte 0. Throws EFOpenError when the file does not open and
  // EInvalidGraphic when it is not a readable picture or too large; the bitmap is unchanged
  // then.
  void LoadFromFile(const std::filesystem::path &fileName);
  // The same for the bytes of a picture file.
  void LoadFromData(std::string_view bytes);
  // Copies a QImage (any format), converting to 32 bits with the fourth byte 0.
  void Assign(const QImage &image);
  void Assign(const TABitmap &source) { *this = source; }

  // A QImage over this bitmap's own pixels (Format_RGB32), no copy: valid until the bitmap is
  // resized, cleared or destroyed. Painting it shows the picture; the fourth byte is ignored.
  QImage AsQImage();
  // An independent copy with an opaque fourth byte, e.g. for saving to a file.
  QImage ToQImage() const;

  bool operator==(const TABitmap &other) const {
    return FWidth == other.FWidth && FHeight == other.FHeight && FPixels == other.FPixels;
  }

private:
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  TColor FBrushColor = clWhite;
  TColor FPenColor = clBlack;
  std::vector<uint32_t, TPixelAllocator<uint32_t>> FPixels;
};

} // namespace orv
