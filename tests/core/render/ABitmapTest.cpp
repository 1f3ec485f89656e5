/*
 * Checks a 32-bit pixel buffer by resizing it, drawing on it, viewing it as a QImage and loading
 * pictures into it. The loading tests need no sample files: helpers assemble BMP bytes from one 5
 * by 3 picture of palette indices, and the expected colours are derived from the same table.
 * MakeBmp joins headers, colour data and rows, taking the rows from RowBytes or RleRow according
 * to the compression. Bad input is checked for the exception type and also for a bitmap left as it
 * was.
 */
#include "core/render/ABitmap.h"

#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace orv {
namespace {

// ---- a BMP writer for the variants SRC data comes in -------------------------------------

constexpr uint32_t kRGB = 0, kRLE8 = 1, kRLE4 = 2, kBitfields = 3;
const uint32_t kPalette[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
// Five pixels give uncompressed rows that need padding at every depth used here but 32 bits: 15
// bytes become 16 at 24 bits, 5 become 8 at 8 bits. The first and last rows differ, so a picture
// loaded upside down is noticed.
constexpr int kW = 5, kH = 3;
const int kPicture[kH][kW] = {{0, 1, 2, 3, 0}, {3, 3, 3, 1, 2}, {1, 0, 0, 0, 3}};

void Put16(std::string &s, uint32_t v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
void Put32(std::string &s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// One bit can only tell two palette entries apart, so the lowest bit of the index is kept: 2
// becomes 0 and 3 becomes 1. The writer and Expected both go through here and so agree on the
// colour.
int IndexAt(int bpp, int x, int y) { return bpp == 1 ? kPicture[y][x] & 1 : kPicture[y][x]; }

std::string RowBytes(int bpp, uint32_t compression, int y) {
  std::string row;
  if (bpp == 1 || bpp == 4 || bpp == 8) {
    uint32_t bits = 0;
    int used = 0;
    for (int x = 0; x < kW; ++x) {
      // The leftmost pixel ends up in the highest bits. At 4 bits the first row 0, 1, 2, 3, 0
      // gives the bytes 01 23 and a half-filled third one.
      bits = (bits << bpp) | uint32_t(IndexAt(bpp, x, y));
      used += bpp;
      if (used == 8) {
        row += char(bits);
        bits = 0;
        used = 0;
      }
    }
    // Leftover pixels move to the high end of the last byte. At 1 bit the first row is 01010,
    // shifted by 3 to 0x50.
    if (used > 0)
      row += char(bits << (8 - used));
  } else {
    for (int x = 0; x < kW; ++x) {
      const uint32_t c = kPalette[IndexAt(bpp, x, y)];
      const uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      // Bit fields use 5, 6 and 5 bits for red, green and blue, plain 16-bit rows 5 each with the
      // top bit clear. The 24-bit form stores blue first.
      if (bpp == 16 && compression == kBitfields)
        Put16(row, ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
      else if (bpp == 16)
        Put16(row, ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
      else if (bpp == 24)
        row += std::string{char(b), char(g), char(r)};
      else
        Put32(row, 0x7F000000u | c); // a fourth byte that must not survive loading
    }
  }
  // BMP rows start on 4-byte boundaries; without the padding each later row would be read from the
  // wrong place.
  while (row.size() % 4 != 0)
    row += '\0';
  return row;
}

// Encodes a row as pairs of run length and value, without literal runs. At 4 bits the row 3, 3, 3,
// 1, 2 becomes 03 33, 01 11, 01 22 and then the end mark 00 00.
std::string RleRow(int bpp, int y) {
  std::string out;
  for (int x = 0; x < kW;) {
    const int index = IndexAt(bpp, x, y);
    int n = 1;
    // A run is 1 to kW pixels long, so the count fits a byte and is never 0, which would start an
    // escape code.
    while (x + n < kW && IndexAt(bpp, x + n, y) == index)
      ++n;
    out += char(n);
    // At 4 bits the two halves of the value byte alternate along the run, so both must hold the
    // same index.
    out += char(bpp == 8 ? index : (index << 4) | index);
    x += n;
  }
  // The braces build the string from two characters; a literal "\0\0" would be taken as empty.
  out += std::string{'\0', '\0'}; // end of line
  return out;
}

std::string MakeBmp(int bpp, uint32_t compression, bool topDown = false) {
  std::string pixels;
  for (int i = 0; i < kH; ++i) {
    // BMP rows run from the bottom up unless the height is negative, so the last picture row is
    // normally written first.
    const int y = topDown ? i : kH - 1 - i;
    pixels += compression == kRLE8 || compression == kRLE4 ? RleRow(bpp, y)
                                                           : RowBytes(bpp, compression, y);
  }
  if (compression == kRLE8 || compression == kRLE4)
    pixels += std::string{'\0', '\1'}; // end of bitmap
  // Colour table or channel masks, which sit between the headers and the pixels. The table has a
  // full 2, 16 or 256 entries, black beyond the fourth, because the header's count of used colours
  // is left at 0.
  std::string extra;
  if (bpp <= 8)
    for (uint32_t i = 0; i < (1u << bpp); ++i)
      Put32(extra, i < 4 ? kPalette[i] : 0);
  if (compression == kBitfields)
    for (uint32_t mask : {0xF800u, 0x07E0u, 0x001Fu})
      Put32(extra, mask);
  // 14 bytes of file header, 40 of info header, then the extra part: 54 for 24 bits, 54 + 1024 =
  // 1078 for 8 bits.
  const uint32_t offset = 14 + 40 + uint32_t(extra.size());
  std::string s = "BM";
  Put32(s, offset + uint32_t(pixels.size()));
  Put32(s, 0);
  Put32(s, offset);
  Put32(s, 40);
  Put32(s, kW);
  Put32(s, uint32_t(topDown ? -kH : kH));
  Put16(s, 1);
  Put16(s, uint32_t(bpp));
  Put32(s, compression);
  Put32(s, uint32_t(pixels.size()));
  Put32(s, 2835);
  Put32(s, 2835);
  Put32(s, 0);
  Put32(s, 0);
  return s + extra + pixels;
}

// A header alone that claims the given size.
std::string BmpHeaderClaiming(int32_t w, int32_t h) {
  std::string s = "BM";
  Put32(s, 54);
  Put32(s, 0);
  Put32(s, 54);
  Put32(s, 40);
  Put32(s, uint32_t(w));
  Put32(s, uint32_t(h));
  Put16(s, 1);
  Put16(s, 24);
  Put32(s, kRGB);
  for (int i = 0; i < 5; ++i)
    Put32(s, 0);
  // The filler is far less than a 60000 by 60000 picture would need, so such a claim can be tested
  // without building the data.
  return s + std::string(64, '\x55');
}

// Binary mode keeps line feeds as they are on Windows too. The stream closes on return, so the
// bytes are on disk before a test loads the file.
void WriteFile(const std::filesystem::path &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// ---- size, brush and rows ----------------------------------------------------------------

TEST(TABitmap, GrowingKeepsOldPixelsAndFillsNewOnesWithTheBrush) {
  TABitmap b;
  EXPECT_FALSE(b.HasPixels());
  b.SetSize(3, 2);
  ASSERT_TRUE(b.HasPixels());
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(b.Pixel(x, y), 0x00FFFFFFu);
  b.SetPixel(2, 1, 0x12345678);
  // Set only after the first SetSize, so the new colour may appear just in the added column 3 and
  // row 2, while (0, 0) stays white.
  b.SetBrushColor(RGBColor(1, 2, 3));
  b.SetSize(4, 3);
  EXPECT_EQ(b.Pixel(2, 1), 0x12345678u);
  EXPECT_EQ(b.Pixel(3, 0), 0x00010203u);
  EXPECT_EQ(b.Pixel(0, 2), 0x00010203u);
  EXPECT_EQ(b.Pixel(0, 0), 0x00FFFFFFu);
  b.SetSize(3, 2); // shrinking keeps the top left
  EXPECT_EQ(b.Pixel(2, 1), 0x12345678u);
  // The distance is counted in pixels: after shrinking from 4 to 3 columns the rows lie directly
  // behind each other again.
  EXPECT_EQ(b.ScanLine(1) - b.ScanLine(0), 3);
}

TEST(TABitmap, ZeroOrNegativeSizesHoldNoPixels) {
  TABitmap b(4, 4);
  b.SetSize(-5, 4);
  EXPECT_FALSE(b.HasPixels());
  EXPECT_EQ(b.Width(), 0);
  b.SetSize(4, 4);
  EXPECT_EQ(b.Pixel(3, 3), 0x00FFFFFFu);
  b.Clear();
  EXPECT_EQ(b.Width(), 0);
  EXPECT_EQ(b.Height(), 0);
  EXPECT_TRUE(b.AsQImage().isNull());
}

TEST(TABitmap, AsQImageSharesThePixels) {
  TABitmap b(4, 3);
  b.SetPixel(1, 2, 0x00336699);
  QImage image = b.AsQImage();
  ASSERT_EQ(image.format(), QImage::Format_RGB32);
  EXPECT_EQ(image.constBits(), reinterpret_cast<const uchar *>(b.Bits()));
  EXPECT_EQ(image.pixel(1, 2) & 0xFFFFFF, 0x336699u);
  // Written through the image and read back from the bitmap, which shows that both use one memory
  // block. No other QImage shares the data here, so setPixel does not detach first.
  image.setPixel(0, 0, 0xFF010203);
  EXPECT_EQ(b.Pixel(0, 0) & 0xFFFFFF, 0x010203u);
  const QImage copy = b.ToQImage();
  EXPECT_EQ(copy.pixel(1, 2), 0xFF336699u);
}

TEST(TABitmap, FillRectCopyRectAndLinesClipToThePicture) {
  TABitmap b(6, 4);
  b.SetBrushColor(clBlack);
  b.FillRect(-2, -2, 4, 3); // covers (0..1, 0)
  EXPECT_EQ(b.Pixel(1, 0), 0u);
  EXPECT_EQ(b.Pixel(2, 0), 0x00FFFFFFu);
  EXPECT_EQ(b.Pixel(0, 1), 0x00FFFFFFu);
  b.FillRect(5, 3, 100, 100);
  EXPECT_EQ(b.Pixel(5, 3), 0u);

  TABitmap chip(2, 2);
  chip.SetPixel(0, 0, 1);
  chip.SetPixel(1, 0, 2);
  chip.SetPixel(0, 1, 3);
  chip.SetPixel(1, 1, 4);
  b.Draw(-1, 3, chip); // only chip (1, 0) lands, at (0, 3)
  EXPECT_EQ(b.Pixel(0, 3), 2u);
  EXPECT_EQ(b.Pixel(1, 3), 0x00FFFFFFu);
  b.CopyRect(4, 0, chip, 1, 1, 5, 5); // the source rectangle is cut at the chip's edge
  EXPECT_EQ(b.Pixel(4, 0), 4u);
  EXPECT_EQ(b.Pixel(5, 0), 0x00FFFFFFu);

  // Overlapping copy within one picture reads the old pixels.
  TABitmap row(4, 1);
  for (int x = 0; x < 4; ++x)
    row.SetPixel(x, 0, uint32_t(x));
  // The pixels 0, 1, 2, 3 must become 0, 0, 1, 2. Copying in place from left to right would carry
  // the 0 along into pixel 3.
  row.CopyRect(1, 0, row, 0, 0, 3, 1);
  EXPECT_EQ(row.Pixel(1, 0), 0u);
  EXPECT_EQ(row.Pixel(3, 0), 2u);

  TABitmap grid(4, 4);
  grid.SetPenColor(RGBColor(64, 64, 64));
  grid.Line(0, 2, 10, 2);
  grid.Line(1, 0, 1, 2); // the end point is not drawn
  EXPECT_EQ(grid.Pixel(3, 2), 0x00404040u);
  EXPECT_EQ(grid.Pixel(1, 1), 0x00404040u);
  EXPECT_EQ(grid.Pixel(1, 3), 0x00FFFFFFu);
  // Nothing is expected beyond returning normally without touching memory outside the picture.
  grid.Line(-5, -5, -1, -1); // wholly outside
}

// ---- loading -----------------------------------------------------------------------------

struct BmpCase {
  const char *name;
  int bpp;
  uint32_t compression;
  bool topDown;
};
const BmpCase kBmpCases[] = {
    {"1 bit", 1, kRGB, false},        {"4 bits", 4, kRGB, false},
    {"8 bits", 8, kRGB, false},       {"8 bits top down", 8, kRGB, true},
    {"16 bits 555", 16, kRGB, false}, {"16 bits 565", 16, kBitfields, false},
    {"24 bits", 24, kRGB, false},     {"24 bits top down", 24, kRGB, true},
    {"32 bits", 32, kRGB, false},     {"8 bits RLE", 8, kRLE8, false},
    {"4 bits RLE", 4, kRLE4, false},
};

// 16-bit pictures keep the high bits of each channel, as the platform's loader does.
uint32_t Expected(const BmpCase &c, int x, int y) {
  const uint32_t v = kPalette[IndexAt(c.bpp, x, y)];
  if (c.bpp != 16)
    return v;
  // Five bits keep F8 of a full channel and six keep FC, so white reads as F8FCF8 in the 565 form
  // and F8F8F8 in the 555 form.
  return v & (c.compression == kBitfields ? 0xF8FCF8 : 0xF8F8F8);
}

TEST(TABitmapLoad, ReadsEveryBmpVariantAsThirtyTwoBitsWithFourthByteZero) {
  for (const auto &c : kBmpCases) {
    SCOPED_TRACE(c.name);
    TABitmap b;
    ASSERT_NO_THROW(b.LoadFromData(MakeBmp(c.bpp, c.compression, c.topDown)));
    // The size is asserted before the loop, which would otherwise read outside a wrongly sized
    // bitmap.
    ASSERT_EQ(b.Width(), kW);
    ASSERT_EQ(b.Height(), kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        EXPECT_EQ(b.Pixel(x, y), Expected(c, x, y)) << x << "," << y;
  }
}

TEST(TABitmapLoad, ReadsFilesAndKeepsTheBrush) {
  QTemporaryDir dir;
  const std::filesystem::path path = QStringToPath(dir.filePath(QStringLiteral("チップ.bmp")));
  WriteFile(path, MakeBmp(24, kRGB));
  TABitmap b;
  b.SetBrushColor(clBlack);
  b.LoadFromFile(path);
  EXPECT_EQ(b.Width(), kW);
  EXPECT_EQ(b.Pixel(3, 0), 0x00FFFFFFu);
  EXPECT_EQ(b.BrushColor(), clBlack);
}

TEST(TABitmapLoad, ReadsOtherFormatsByContent) {
  QImage image(2, 2, QImage::Format_ARGB32);
  // The alpha of 40 must be dropped without blending: 10, 20, 30 come back as 0A, 14, 1E.
  image.fill(qRgba(10, 20, 30, 40));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(image.save(&buffer, "PNG"));
  TABitmap b;
  b.LoadFromData(std::string_view(png.constData(), size_t(png.size())));
  EXPECT_EQ(b.Pixel(1, 1), 0x000A141Eu);
}

struct BadPictureCase {
  const char *name;
  // Held as a string with its own length, because the headers contain zero bytes at which a plain
  // character pointer would seem to end.
  std::string bytes;
};

TEST(TABitmapLoad, UnreadableOrHugePicturesRaiseInvalidGraphicAndKeepTheBitmap) {
  const std::string good = MakeBmp(24, kRGB);
  const BadPictureCase cases[] = {
      {"empty", ""},
      {"text", "this is not a picture\r\n"},
      {"header cut short", good.substr(0, 20)},
      {"60000 by 60000", BmpHeaderClaiming(60000, 60000)},
      {"very wide", BmpHeaderClaiming(100000, 1)},
      {"negative width", BmpHeaderClaiming(-4, 4)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TABitmap b(2, 2);
    b.SetPixel(0, 0, 7);
    EXPECT_THROW(b.LoadFromData(c.bytes), EInvalidGraphic);
    EXPECT_EQ(b.Width(), 2);
    EXPECT_EQ(b.Pixel(0, 0), 7u);
  }
}

TEST(TABitmapLoad, TooLargeMessageNamesTheClaimedSize) {
  TABitmap b;
  try {
    b.LoadFromData(BmpHeaderClaiming(60000, 60000));
    FAIL() << "no error";
  } catch (const EInvalidGraphic &e) {
    EXPECT_NE(std::string(e.what()).find("60000 x 60000"), std::string::npos);
  }
}

TEST(TABitmapLoad, MissingOrUnreadableFiles) {
  QTemporaryDir dir;
  TABitmap b;
  EXPECT_THROW(b.LoadFromFile(dir.filePath(QStringLiteral("none.bmp")).toStdString()), EFOpenError);
  // A directory exists but is no readable file; only the general error type is required here, so a
  // more specific one derived from it passes as well.
  EXPECT_THROW(b.LoadFromFile(dir.path().toStdString()), EOrvError);
  const std::string text = dir.filePath(QStringLiteral("text.bmp")).toStdString();
  WriteFile(text, "BM but nothing else");
  EXPECT_THROW(b.LoadFromFile(text), EInvalidGraphic);
}

} // namespace
} // namespace orv
