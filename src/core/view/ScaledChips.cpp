#include "core/view/ScaledChips.h"

#include "core/chips/CMapChip.h"
#include "core/render/CellScale.h"

#include <algorithm>
#include <exception>
#include <new>

namespace orv {

namespace {

// Pictures per chunk: one allocation serves many chips.
constexpr int32_t kChunkChips = 256;

uint64_t CellKey(TPoint Cell) { return (uint64_t(uint32_t(Cell.X)) << 32) | uint32_t(Cell.Y); }

} // namespace

void TScaledChips::SetZoom(int32_t Zoom, bool Smooth) {
  if (Zoom == FZoom && Smooth == FSmooth)
    return;
  FZoom = Zoom;
  FSmooth = Smooth;
  Clear();
}

void TScaledChips::Clear() {
  FSlots.clear();
  FChunks.clear();
  FUsed = 0;
}

int64_t TScaledChips::HeldBytes() const {
  int64_t bytes = 0;
  for (const auto &chunk : FChunks)
    bytes += int64_t(chunk->BytesPerLine()) * chunk->Height();
  return bytes;
}

const TABitmap *TScaledChips::Find(CMapChip::TSRCMapChipList *Chips, TPoint Cell, int32_t &Y) {
  if (!Chips || Cell == EmptyCell)
    return nullptr;
  const uint64_t key = CellKey(Cell);
  auto found = FSlots.find(key);
  if (found == FSlots.end())
    found = FSlots.emplace(key, Scale(Chips, Cell)).first;
  if (found->second.Chunk < 0)
    return nullptr;
  Y = found->second.Y;
  return FChunks[size_t(found->second.Chunk)].get();
}

TScaledChips::TSlot TScaledChips::Scale(CMapChip::TSRCMapChipList *Chips, TPoint Cell) {
  const TABitmap *picture = nullptr;
  try {
    picture = Chips->FindChipCanvas(Cell);
  } catch (const std::bad_alloc &) {
    throw;
  } catch (const std::exception &) {
    picture = nullptr; // a chip file that exists but does not read is drawn as a missing chip
  }
  if (!picture || !picture->HasPixels())
    return {-1, 0};
  const int64_t chunkBytes = int64_t(FZoom) * FZoom * 4 * kChunkChips;
  const int64_t maxChunks = std::max<int64_t>(1, kCacheBytes / chunkBytes);
  if (FChunks.empty() || FUsed == kChunkChips) {
    if (int64_t(FChunks.size()) >= maxChunks) {
      // Full: the slots point into the chunks, so everything goes at once.
      Clear();
    }
    FChunks.push_back(std::make_unique<TABitmap>(FZoom, FZoom * kChunkChips));
    FUsed = 0;
  }
  // A picture smaller than a cell stands on white, as the full-size composition draws it.
  FCell.SetSize(kCellSide, kCellSide);
  FCell.FillRect(0, 0, kCellSide, kCellSide);
  FCell.CopyRect(0, 0, *picture, 0, 0, std::min(picture->Width(), kCellSide),
                 std::min(picture->Height(), kCellSide));
  const TSlot slot{int32_t(FChunks.size()) - 1, FUsed * FZoom};
  ScaleCell(FCell, 0, 0, FZoom, FSmooth, true, *FChunks.back(), 0, slot.Y);
  ++FUsed;
  return slot;
}

} // namespace orv
