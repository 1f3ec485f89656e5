#pragma once

// The chip pictures scaled to the zoom the map is shown at, each scaled once and kept in a cache
// of bounded size, so that the map is composed at the zoom instead of at 32 pixels a cell.

#include "core/map/CMap.h"
#include "core/render/ABitmap.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace orv {

namespace CMapChip {
class TSRCMapChipList;
}

class TScaledChips {
public:
  // The most bytes of scaled pictures kept; past that the cache starts afresh.
  static constexpr int64_t kCacheBytes = int64_t(48) << 20;

  int32_t Zoom() const { return FZoom; }
  bool Smooth() const { return FSmooth; }
  // Forgets every picture when the zoom or the stretch changes.
  void SetZoom(int32_t Zoom, bool Smooth);
  // After the chips changed (another folder, pictures read again).
  void Clear();

  // The chip's picture at the zoom: Zoom by Zoom pixels of the answer from row Y on; null for a
  // cell drawn white (EmptyCell, no picture, a chip file that does not read). Valid until the
  // next call.
  const TABitmap *Find(CMapChip::TSRCMapChipList *Chips, TPoint Cell, int32_t &Y);
  int64_t HeldBytes() const;

private:
  struct TSlot {
    int32_t Chunk; // -1: white
    int32_t Y;
  };
  TSlot Scale(CMapChip::TSRCMapChipList *Chips, TPoint Cell);

  int32_t FZoom = 32;
  bool FSmooth = false;
  std::unordered_map<uint64_t, TSlot> FSlots;
  std::vector<std::unique_ptr<TABitmap>> FChunks;
  int32_t FUsed = 0; // pictures in the last chunk
  TABitmap FCell;    // a chip on its white square, before scaling
};

} // namespace orv
