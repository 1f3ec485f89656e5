/*
 * Holds a picture as one block of 32-bit words and does the pixel work on it: resizing, filling,
 * copying, drawing lines and exchanging pictures with QImage. Both loaders send their bytes
 * through ReadPicture, which applies the size limits, and then through Assign, which builds a
 * separate bitmap and moves it in as its last step, so a failed load leaves the old picture. The
 * drawing functions clip in 64-bit arithmetic before they form row pointers, because ScanLine
 * checks nothing.
 */
#include "core/render/ABitmap.h"

#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace orv {

namespace {

const std::string kTooLarge = Sjis(u8"画像が大きすぎます (%d x %d ピクセル)");

std::string TooLargeMessage(int32_t w, int32_t h) {
  std::string text = kTooLarge;
  // Each pass replaces the first marker still left, so the width fills the first "%d" and the
  // height the second.
  for (int32_t v : {w, h}) {
    const size_t at = text.find("%d");
    text.replace(at, 2, std::to_string(v));
  }
  return text;
}

// Both limits are inclusive: 4096 x 1024 is exactly 4194304 pixels and passes, 4096 x 1025 is
// refused.
bool IsTooLarge(int64_t w, int64_t h) {
  return w > kMaxLoadedPictureSide || h > kMaxLoadedPictureSide || w * h > kMaxLoadedPicturePixels;
}

uint32_t Le32(const QByteArray &b, int at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
         uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}

// The size a BMP header claims, read directly: Qt does not report sizes it finds absurd, and
// the refusal should name them.
QSize ClaimedBmpSize(QIODevice &device) {
  // Peeking leaves the read position alone, so the image reader afterwards still starts at the
  // signature.
  const QByteArray head = device.peek(26);
  if (head.size() < 26 || head[0] != 'B' || head[1] != 'M')
    return QSize();
  if (Le32(head, 14) == 12) // the old core header holds 16-bit sizes
    return QSize(int(Le32(head, 18) & 0xFFFF), int(Le32(head, 18) >> 16));
  // A negative height marks rows stored top to bottom, so its magnitude counts. Negating in 64
  // bits keeps INT32_MIN defined: it becomes 2147483648 and is clamped to INT32_MAX. A negative
  // width gives an invalid QSize, which skips the early check.
  const int64_t w = int32_t(Le32(head, 18)), h = int32_t(Le32(head, 22));
  return QSize(int(std::clamp<int64_t>(w, INT32_MIN + 1, INT32_MAX)),
               int(std::clamp<int64_t>(h < 0 ? -h : h, 0, INT32_MAX)));
}

// Reads a picture from the device, refusing huge claims from the header before any pixel
// memory is taken.
QImage ReadPicture(QIODevice &device) {
  const QSize bmp = ClaimedBmpSize(device);
  if (bmp.isValid() && IsTooLarge(bmp.width(), bmp.height()))
    throw EInvalidGraphic(TooLargeMessage(bmp.width(), bmp.height()));
  QImageReader reader(&device);
  // The content decides the format, so a picture with the wrong file extension still loads.
  reader.setDecideFormatFromContent(true);
  if (!reader.canRead())
    throw EInvalidGraphic();
  const QSize claimed = reader.size();
  if (claimed.isValid() && IsTooLarge(claimed.width(), claimed.height()))
    throw EInvalidGraphic(TooLargeMessage(claimed.width(), claimed.height()));
  QImage image = reader.read();
  if (image.isNull())
    throw EInvalidGraphic();
  // Some formats cannot tell their size before decoding; for them this is the first check that
  // applies.
  if (IsTooLarge(image.width(), image.height()))
    throw EInvalidGraphic(TooLargeMessage(image.width(), image.height()));
  return image;
}

} // namespace

TABitmap::TABitmap(int32_t width, int32_t height) { SetSize(width, height); }

void TABitmap::SetSize(int32_t width, int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == 0 || height == 0) {
    // A picture without pixels keeps no rows, so growing it again gives brush pixels only.
    FPixels.clear();
    FPixels.shrink_to_fit();
    // The nonzero side is remembered: SetWidth(10) and then SetHeight(5) on an empty bitmap give
    // 10 x 5.
    FWidth = width;
    FHeight = height;
    return;
  }
  if (width == FWidth && height == FHeight)
    return;
  // Allocated before any member changes, so a failed allocation leaves the picture as it was.
  // FWidth must stay old until the rows are copied, since ScanLine computes the source rows from
  // it.
  std::vector<uint32_t, TPixelAllocator<uint32_t>> pixels(size_t(width) * size_t(height),
                                                          FBrushColor);
  const int32_t keepW = std::min(width, FWidth);
  const int32_t keepH = std::min(height, FHeight);
  for (int32_t y = 0; y < keepH; ++y)
    std::copy_n(ScanLine(y), keepW, pixels.data() + size_t(y) * size_t(width));
  FPixels = std::move(pixels);
  FWidth = width;
  FHeight = height;
}

void TABitmap::Clear() { SetSize(0, 0); }

void TABitmap::FillRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
  // The sum is taken in 64 bits so that a large x plus w cannot overflow; a negative w ends up
  // with x1 below x0 and draws nothing.
  const int64_t x1 = std::min<int64_t>(int64_t(x) + w, FWidth);
  const int64_t y1 = std::min<int64_t>(int64_t(y) + h, FHeight);
  if (!HasPixels() || x0 >= x1 || y0 >= y1)
    return;
  for (int64_t row = y0; row < y1; ++row)
    std::fill(ScanLine(int32_t(row)) + x0, ScanLine(int32_t(row)) + x1, FBrushColor);
}

void TABitmap::CopyRect(int32_t x, int32_t y, const TABitmap &src, int32_t sx, int32_t sy,
                        int32_t w, int32_t h) {
  if (!HasPixels() || !src.HasPixels())
    return;
  int64_t X = x, Y = y, SX = sx, SY = sy, W = w, H = h;
  // Trim the rectangle so that it lies inside both pictures, moving both origins together.
  const auto trim = [](int64_t &d, int64_t &s, int64_t &n, int64_t dLimit, int64_t sLimit) {
    // With d = -3, s = 2, n = 10 and limits 5 and 20, lead is 3: d becomes 0, s becomes 5, and n
    // drops to 7, then to the 5 that fit the target.
    const int64_t lead = std::max<int64_t>({0, -d, -s});
    d += lead;
    s += lead;
    n -= lead;
    n = std::min({n, dLimit - d, sLimit - s});
  };
  trim(X, SX, W, FWidth, src.Width());
  trim(Y, SY, H, FHeight, src.Height());
  if (W <= 0 || H <= 0)
    return;
  if (&src == this) {
    // A copy within one picture reads from a snapshot so that overlapping rows stay intact.
    const TABitmap snapshot = src;
    CopyRect(x, y, snapshot, sx, sy, w, h);
    return;
  }
  for (int64_t row = 0; row < H; ++row)
    std::copy_n(src.ScanLine(int32_t(SY + row)) + SX, W, ScanLine(int32_t(Y + row)) + X);
}

void TABitmap::Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if (!HasPixels())
    return;
  int64_t x = x0, y = y0;
  const int64_t dx = std::llabs(int64_t(x1) - x0), dy = -std::llabs(int64_t(y1) - y0);
  const int64_t stepX = x0 < x1 ? 1 : -1, stepY = y0 < y1 ? 1 : -1;
  // Bresenham's method, with err weighing the two axes. From (0, 0) to (3, 1) err starts at 2 and
  // the pixels set are (0, 0), (1, 0) and (2, 1).
  int64_t err = dx + dy;
  while (x != x1 || y != y1) {
    // Clipping is per pixel, so the part inside keeps the same steps however far outside the line
    // starts.
    if (x >= 0 && y >= 0 && x < FWidth && y < FHeight)
      ScanLine(int32_t(y))[x] = FPenColor;
    const int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += stepX;
    }
    if (e2 <= dx) {
      err += dx;
      y += stepY;
    }
  }
}

void TABitmap::LoadFromFile(const std::filesystem::path &fileName) {
  QFile file(QString::fromStdU16String(fileName.u16string()));
  if (!file.open(QIODevice::ReadOnly)) {
    std::error_code ec;
    const auto reason =
        !std::filesystem::exists(fileName, ec)        ? std::errc::no_such_file_or_directory
        : std::filesystem::is_directory(fileName, ec) ? std::errc::is_a_directory
                                                      : std::errc::permission_denied;
    throw EFOpenError(fileName, std::make_error_code(reason));
  }
  Assign(ReadPicture(file));
}

void TABitmap::LoadFromData(std::string_view bytes) {
  // The array only refers to the caller's bytes, which is enough because decoding finishes within
  // this call.
  QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  Assign(ReadPicture(buffer));
}

void TABitmap::Assign(const QImage &image) {
  // 32-bit images keep their colour bytes as stored; other formats are expanded by Qt. A
  // premultiplied image is unpremultiplied first so that its colours are the stored ones.
  const QImage::Format f = image.format();
  const QImage source = f == QImage::Format_RGB32 || f == QImage::Format_ARGB32
                            ? image
                            : image.convertToFormat(QImage::Format_ARGB32);
  TABitmap copy;
  // The final move replaces every member, so the drawing colours have to be carried over first.
  copy.FBrushColor = FBrushColor;
  copy.FPenColor = FPenColor;
  copy.SetSize(source.width(), source.height());
  for (int32_t y = 0; y < copy.Height(); ++y) {
    const auto *from = reinterpret_cast<const uint32_t *>(source.constScanLine(y));
    uint32_t *to = copy.ScanLine(y);
    for (int32_t x = 0; x < copy.Width(); ++x)
      to[x] = from[x] & 0x00FFFFFF;
  }
  *this = std::move(copy);
}

QImage TABitmap::AsQImage() {
  if (!HasPixels())
    return QImage();
  return QImage(reinterpret_cast<uchar *>(FPixels.data()), FWidth, FHeight,
                qsizetype(BytesPerLine()), QImage::Format_RGB32);
}

QImage TABitmap::ToQImage() const {
  if (!HasPixels())
    return QImage();
  QImage image(FWidth, FHeight, QImage::Format_RGB32);
  for (int32_t y = 0; y < FHeight; ++y) {
    auto *to = reinterpret_cast<uint32_t *>(image.scanLine(y));
    const uint32_t *from = ScanLine(y);
    // QImage expects 0xFF in the fourth byte of Format_RGB32, while loaded and drawn pixels hold 0
    // there.
    for (int32_t x = 0; x < FWidth; ++x)
      to[x] = from[x] | 0xFF000000u;
  }
  return image;
}

} // namespace orv
