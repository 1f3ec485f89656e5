#pragma once

// The bitmap cache of one chip genre. Cells hold 32-bit chip numbers, so the cache is keyed by
// the full number (a 16-bit key would give chip 70000 the picture of chip 4464). Lookups are
// hashed: a map of thousands of chips of one genre looks one up for every cell it draws.

#include "core/render/ABitmap.h"
#include "core/text/CQerl3List.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace orv {

class TSRCLandBitmaps : public TPersistent {
public:
  TSRCLandBitmaps();
  ~TSRCLandBitmaps() override;

  const char *ClassName() const override { return "TSRCLandBitmaps"; }

  // The number of cached bitmaps.
  int32_t Count() const { return static_cast<int32_t>(FBitmaps.size()); }
  // The bitmap cached under Number, or null.
  TABitmap *Find(int32_t Number) const;
  // Loads FileName (converted to 32 bits) and caches it under Number. Throws EFOpenError or
  // EInvalidGraphic when the file does not load; nothing is cached then.
  TABitmap *Add(int32_t Number, const std::filesystem::path &FileName);
  // Caches an already loaded picture under Number.
  TABitmap *Add(int32_t Number, std::unique_ptr<TABitmap> Bitmap);

  // Numbers looked up without a usable file, so that drawing a map does not search the chip
  // folders again for every cell of a missing chip. They count for nothing in Count.
  bool IsMissing(int32_t Number) const;
  void AddMissing(int32_t Number);

  void Clear();

  int32_t NumberAt(int32_t Index) const { return FNumbers[static_cast<size_t>(Index)]; }

private:
  std::vector<std::unique_ptr<TABitmap>> FBitmaps;
  std::vector<int32_t> FNumbers;              // parallel to FBitmaps
  std::unordered_map<int32_t, size_t> FIndex; // number -> position
  std::unordered_set<int32_t> FMissing;
};

} // namespace orv
