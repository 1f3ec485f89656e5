#include "core/render/PictureStream.h"

#include <algorithm>

namespace orv {

namespace {

constexpr int32_t kCellPixels = 32;

} // namespace

void StreamZoomedPicture(TPictureSource &Source, bool Bilinear, int32_t FullWidth,
                         int32_t FullHeight, const TRowSink &Sink, int64_t BandBytes) {
  if (FullWidth <= 0 || FullHeight <= 0 || Source.PictureWidth() <= 0 ||
      Source.PictureHeight() <= 0)
    return;
  int32_t bandRows =
      int32_t(std::clamp<int64_t>(BandBytes / (int64_t(FullWidth) * 4), 1, FullHeight));
  // Whole rows of map cells where a band holds that many: a picture drawn by cells then
  // draws each cell row once.
  if (bandRows > kCellPixels)
    bandRows -= bandRows % kCellPixels;
  if (FullWidth == Source.PictureWidth() && FullHeight == Source.PictureHeight()) {
    // At its own size the picture is the source itself: the stretch would walk it one pixel
    // short.
    TABitmap band;
    for (int32_t top = 0; top < FullHeight; top += bandRows) {
      const int32_t rows = std::min(bandRows, FullHeight - top);
      band.SetSize(FullWidth, rows);
      Source.ReadPicture(0, top, band);
      Sink(band, 0, rows);
    }
    return;
  }
  TZoomedPicture zoomed;
  zoomed.SetSource(&Source, Bilinear, FullWidth, FullHeight);
  for (int32_t top = 0; top < FullHeight; top += bandRows) {
    const int32_t rows = std::min(bandRows, FullHeight - top);
    const QRect band(0, top, FullWidth, rows);
    // A small picture is held whole and rendered once; a large one moves its window down.
    for (const QRect &part : zoomed.Cover(band, band))
      zoomed.RenderPart(part);
    Sink(zoomed.Bitmap(), top - zoomed.Window().top(), rows);
  }
}

} // namespace orv
