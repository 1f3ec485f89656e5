#pragma once

// A picture source scaled to the zoom and handed over top to bottom a band of rows at a time,
// so that a picture of any size costs the memory of one band: what orv writes to a file.

#include "core/render/ZoomedPicture.h"

#include <cstdint>
#include <functional>

namespace orv {

// Rows First.. First+Count-1 of Rows are the next Count rows of the picture.
using TRowSink = std::function<void(const TABitmap &Rows, int32_t First, int32_t Count)>;

// Scales Source onto FullWidth by FullHeight pixels as the zoomed picture does, byte for byte
// (at the source's own size: the source as it is), and gives Sink every row once, in order. A band
// holds about BandBytes of pixels (at least one row). Nothing happens for a picture without pixels.
void StreamZoomedPicture(TPictureSource &Source, bool Bilinear, int32_t FullWidth,
                         int32_t FullHeight, const TRowSink &Sink,
                         int64_t BandBytes = int64_t(16) << 20);

} // namespace orv
