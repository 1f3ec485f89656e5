#pragma once

// The one composition of map cells into pixels: what the map view shows of a rectangle of
// cells for a display mode, drawn straight from the cells and the chip registry. The view's
// tiles, the zoomed screen and orv's pictures all come from here.

#include "core/map/CMap.h"
#include "core/render/ABitmap.h"
#include "core/view/CMapUndoRecords.h"
#include "core/view/ScaledChips.h"

#include <cstdint>

namespace orv {

namespace CMapChip {
class TSRCMapChipList;
}

// How the layers other than the active one are shown.
enum TDeActiveLayerMode { dlmHide, dlmDark, dlmShow };

// Draws the cells of Cells (clipped to the map) with cell (Cells.Left, Cells.Top) at pixel
// (X, Y) of Dest, 32 pixels per cell; what falls outside Dest is cut. Each cell is white,
// then the layers by Shower around ActiveLayer: dlmHide shows the active layer alone,
// dlmShow every layer with white transparent, dlmDark the same with everything below the
// active layer halved toward black and the layers above it half blended. A cell whose chip
// has no picture (or no registry is given) is white; a chip picture smaller than a cell is
// drawn on white. An ActiveLayer past the map's last layer shows as an empty layer appended
// there would.
void ComposeMapCells(const TSRCMapData &Map, const TCellRect &Cells, TDeActiveLayerMode Shower,
                     int32_t ActiveLayer, CMapChip::TSRCMapChipList *Chips, TABitmap &Dest,
                     int32_t X, int32_t Y);

// The same composition at the zoom of Scaled, Scaled.Zoom() pixels a cell, from the chips scaled
// on their own: at 32 it is ComposeMapCells pixel for pixel.
void ComposeZoomedCells(const TSRCMapData &Map, const TCellRect &Cells, TDeActiveLayerMode Shower,
                        int32_t ActiveLayer, CMapChip::TSRCMapChipList *Chips, TScaledChips &Scaled,
                        TABitmap &Dest, int32_t X, int32_t Y);

// The picture of one layer alone over Cells (the layer picture the view once kept): the
// same as dlmHide with that layer active.
void ComposeLayerCells(const TSRCMapData &Map, int32_t LayerIndex, const TCellRect &Cells,
                       CMapChip::TSRCMapChipList *Chips, TABitmap &Dest, int32_t X, int32_t Y);

} // namespace orv
