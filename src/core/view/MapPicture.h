#pragma once

// The picture of a map's cells, 32 pixels per cell, composed afresh for every part that is
// read and kept nowhere: streamed through the zoomed picture, the picture of the largest map
// costs the memory of a band of cell rows.

#include "core/map/CMap.h"
#include "core/render/ZoomedPicture.h"
#include "core/view/MapCompose.h"

#include <cstdint>
#include <functional>

namespace orv {

class TMapPictureSource : public TPictureSource {
public:
  // Drawn over each part once it is composed (the unit markers); Origin is the cell at the
  // part's top left.
  using TDrawOver = std::function<void(TABitmap &Part, TPoint Origin)>;

  // Map and Chips are not owned and must outlive the source.
  TMapPictureSource(const TSRCMapData &Map, CMapChip::TSRCMapChipList *Chips,
                    TDeActiveLayerMode Shower, int32_t ActiveLayer);
  void SetOnDrawOver(TDrawOver Value) { FOnDrawOver = std::move(Value); }

  int32_t PictureWidth() const override;
  int32_t PictureHeight() const override;
  void ReadPicture(int32_t X, int32_t Y, TABitmap &Into) override;

private:
  const TSRCMapData &FMap;
  CMapChip::TSRCMapChipList *FChips;
  TDeActiveLayerMode FShower;
  int32_t FActiveLayer;
  TDrawOver FOnDrawOver;
  TABitmap FCells; // whole cells around a part that does not start at a cell's corner
};

} // namespace orv
