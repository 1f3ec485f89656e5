#pragma once

// One map cell's square of pixels scaled to the zoom on its own, so that a picture drawn at the
// zoom never reads across cells: the same cell looks the same wherever it stands, on screen and
// in orv's files alike.

#include "core/render/ABitmap.h"

#include <cstdint>

namespace orv {

// The side of a cell's square at full size.
inline constexpr int32_t kCellSide = 32;

// Scales the 32 by 32 square of Src at (SX, SY) onto the Zoom by Zoom square of Dest at (DX, DY);
// squares that do not lie wholly inside their pictures draw nothing. At 32 the pixels are
// copied; larger, each pixel becomes a block; smaller, each pixel takes the one at its middle,
// or with Smooth the average of the pixels it covers. With Keyed, white is transparency:
// averages leave it out, and a pixel that covers more white than colour stays white.
void ScaleCell(const TABitmap &Src, int32_t SX, int32_t SY, int32_t Zoom, bool Smooth, bool Keyed,
               TABitmap &Dest, int32_t DX, int32_t DY);

} // namespace orv
