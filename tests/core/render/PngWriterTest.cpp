/*
 * Checks that a PNG written row by row decodes to the source picture, and that the target file
 * changes only when the writing succeeds. A writer is created with the path and full size, fed
 * with WriteRows from top to bottom, and closed with Finish, which puts the file in place. The
 * tests decode the result with QImage, or force a disk error through InjectAtomicFileError and
 * look at what remains in the directory.
 */
#include "core/render/PngWriter.h"

#include "core/platform/AtomicFile.h"
#include "core/platform/Errors.h"
#include "core/text/TextTestUtil.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cerrno>

namespace orv {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Every pixel different in each of its three colours, and the unused byte set, which the file
// must not carry.
TABitmap Pattern(int32_t W, int32_t H) {
  // The factors are odd, so a channel repeats only after 256 steps and a shifted or swapped row is
  // noticed. Pixel (1, 2) gets red 7, green 26 and blue 87.
  TABitmap b(W, H);
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x)
      b.SetPixel(x, y,
                 0xA5000000u | uint32_t(x * 7 % 256) << 16 | uint32_t(y * 13 % 256) << 8 |
                     uint32_t((x + y) * 29 % 256));
  return b;
}

QImage Decoded(const std::filesystem::path &file) {
  return QImage(QString::fromStdString(file.string()), "PNG");
}

::testing::AssertionResult SamePixels(const QImage &png, const TABitmap &b) {
  if (png.isNull())
    return ::testing::AssertionFailure() << "not a PNG";
  if (png.width() != b.Width() || png.height() != b.Height())
    return ::testing::AssertionFailure() << "size " << png.width() << "x" << png.height();
  // The decoded pixel must be opaque, while the fourth byte of the bitmap is ignored.
  for (int y = 0; y < png.height(); ++y)
    for (int x = 0; x < png.width(); ++x)
      if (png.pixel(x, y) != (0xFF000000u | (b.Pixel(x, y) & 0xFFFFFF)))
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ")";
  return ::testing::AssertionSuccess();
}

struct TPiecesCase {
  int32_t W, H;
  std::vector<int32_t> Pieces; // rows handed over per call, top to bottom
};
// The pieces of a case add up to its height, as 1 + 7 + 0 + 12 = 20. The zero checks that an empty
// piece is accepted and moves nothing.
const TPiecesCase kPieces[] = {
    {1, 1, {1}},
    {37, 20, {20}},
    {37, 20, {1, 7, 0, 12}},
    {300, 65, {32, 32, 1}},
};

TEST(TPngWriter, RowsHandedOverInPiecesGiveThePictureOpaqueWithTheUnusedByteDropped) {
  for (const auto &c : kPieces) {
    TempDir dir;
    const auto file = dir / "out.png";
    const TABitmap picture = Pattern(c.W, c.H);
    TPngWriter writer(file, c.W, c.H);
    int32_t at = 0;
    for (int32_t n : c.Pieces) {
      // Each piece comes in a bitmap of its own, as bands do.
      TABitmap band(c.W, n + 2);
      // The rows are placed from band row 1 on, with a spare row above and below. A writer that
      // ignored the start row would pick up the spare row and fail the comparison.
      band.CopyRect(0, 1, picture, 0, at, c.W, n);
      writer.WriteRows(band, 1, n);
      at += n;
    }
    EXPECT_FALSE(std::filesystem::exists(file)) << "before Finish";
    writer.Finish();
    const QImage png = Decoded(file);
    EXPECT_EQ(png.format(), QImage::Format_RGB32) << c.W << "x" << c.H;
    EXPECT_TRUE(SamePixels(png, picture)) << c.W << "x" << c.H;
  }
}

TEST(TPngWriter, AnUnfinishedOrFailedPictureLeavesTheOldFileAndNoTemporary) {
  TempDir dir;
  const auto file = dir / "out.png";
  WriteBytes(file, "old");
  const TABitmap picture = Pattern(64, 8);
  {
    // The inner block ends the writer's life before the directory and the old file are examined,
    // so its cleanup has run.
    TPngWriter writer(file, 64, 8);
    writer.WriteRows(picture, 0, 4);
    EXPECT_THROW(writer.Finish(), std::logic_error);                      // rows missing
    // Four of the eight rows are already written, so five more would make nine.
    EXPECT_THROW(writer.WriteRows(picture, 0, 5), std::invalid_argument); // past the bottom
  }
  EXPECT_EQ(ReadBytes(file), "old");
  {
    TPngWriter writer(file, 64, 8);
    InjectAtomicFileError(TAtomicFileStep::Write, ENOSPC);
    // Both calls stand in one statement because the disk error may surface in either, depending on
    // when the data is flushed.
    EXPECT_THROW(
        {
          writer.WriteRows(picture, 0, 8);
          writer.Finish();
        },
        EFCreateError);
    // The injected error is switched off first, so the next exception can only come from the
    // failure the writer remembers.
    InjectAtomicFileError(TAtomicFileStep::None, 0);
    EXPECT_THROW(writer.Finish(), EWriteError) << "a failed writer stays failed";
  }
  EXPECT_EQ(ReadBytes(file), "old");
  // One entry means just out.png: neither of the two abandoned writers left a temporary file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path),
                          std::filesystem::directory_iterator()),
            1);
  EXPECT_THROW(TPngWriter(dir / "none" / "x.png", 4, 4), EFCreateError);
}

} // namespace
} // namespace orv
