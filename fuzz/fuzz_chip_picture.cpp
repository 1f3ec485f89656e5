// Loading a chip picture from any bytes: a picture reads within the size limits, or fails with
// the picture error and leaves the bitmap as it was.

#include "FuzzSupport.h"

#include "core/platform/Errors.h"
#include "core/render/ABitmap.h"

#include <QCoreApplication>

using namespace orv;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  // Qt's picture plugins are found through the application object.
  static QCoreApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  TABitmap bitmap(2, 3);
  bitmap.FillRect(0, 0, 2, 3);
  const TABitmap before = bitmap;
  try {
    bitmap.LoadFromData(fuzz::Bytes(data, size));
  } catch (const EOrvError &) {
    ORV_FUZZ_CHECK(bitmap == before);
    return 0;
  }
  ORV_FUZZ_CHECK(bitmap.Width() <= kMaxLoadedPictureSide);
  ORV_FUZZ_CHECK(bitmap.Height() <= kMaxLoadedPictureSide);
  ORV_FUZZ_CHECK(int64_t(bitmap.Width()) * bitmap.Height() <= kMaxLoadedPicturePixels);
  for (int32_t y = 0; y < bitmap.Height(); ++y)
    for (int32_t x = 0; x < bitmap.Width(); ++x)
      ORV_FUZZ_CHECK((bitmap.Pixel(x, y) & 0xFF000000u) == 0);
  return 0;
}
