#pragma once

// The picture of a map's cells at a zoom, composed afresh for every part that is read and kept
// nowhere: streamed a band at a time, the picture of the largest map costs the memory of a band
// of cell rows. It is the map view's picture pixel for pixel.

#include "core/map/CMap.h"
#include "core/render/ZoomedPicture.h"
#include "core/view/MapCompose.h"
#include "core/view/ScaledChips.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace orv {

class TMapPictureSource : public TPictureSource {
public:
  // Draws over one cell's picture at 32 pixels, Origin the cell (the unit markers).
  using TDrawOver = std::function<void(TABitmap &Cell, TPoint Origin)>;

  // Map and Chips are not owned and must outlive the source. Zoom pixels a cell (2 to 64);
  // Smooth shrinks cells by averaging.
  TMapPictureSource(const TSRCMapData &Map, CMapChip::TSRCMapChipList *Chips,
                    TDeActiveLayerMode Shower, int32_t ActiveLayer, int32_t Zoom = 32,
                    bool Smooth = false);
  // Cells is where the drawing goes; the others are not drawn over.
  void SetOnDrawOver(const std::vector<TPoint> &Cells, TDrawOver Value);

  int32_t PictureWidth() const override;
  int32_t PictureHeight() const override;
  void ReadPicture(int32_t X, int32_t Y, TABitmap &Into) override;

private:
  const TSRCMapData &FMap;
  CMapChip::TSRCMapChipList *FChips;
  TDeActiveLayerMode FShower;
  int32_t FActiveLayer;
  TScaledChips FScaled;
  TDrawOver FOnDrawOver;
  std::vector<TPoint> FDrawnCells; // inside the map, each once
  TABitmap FCell;                  // one drawn-over cell at 32 pixels
  TABitmap FZoomedCell;            // the same at the zoom
};

} // namespace orv
