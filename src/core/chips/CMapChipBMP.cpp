/*
 * Keeps one genre's pictures in insertion order, with a hash index from chip number to position
 * and a separate set of numbers known to have no picture.
 */
#include "core/chips/CMapChipBMP.h"

namespace orv {

TSRCLandBitmaps::TSRCLandBitmaps() = default;
TSRCLandBitmaps::~TSRCLandBitmaps() = default;

TABitmap *TSRCLandBitmaps::Find(int32_t Number) const {
  const auto it = FIndex.find(Number);
  return it == FIndex.end() ? nullptr : FBitmaps[it->second].get();
}

TABitmap *TSRCLandBitmaps::Add(int32_t Number, const std::filesystem::path &FileName) {
  auto bitmap = std::make_unique<TABitmap>();
  bitmap->LoadFromFile(FileName);
  return Add(Number, std::move(bitmap));
}

TABitmap *TSRCLandBitmaps::Add(int32_t Number, std::unique_ptr<TABitmap> Bitmap) {
  // The first entry of a number is the one found, as a search from the front finds it.
  FIndex.try_emplace(Number, FBitmaps.size());
  // The index took FBitmaps.size() before this push, so it names the slot filled here.
  FNumbers.push_back(Number);
  FBitmaps.push_back(std::move(Bitmap));
  return FBitmaps.back().get();
}

bool TSRCLandBitmaps::IsMissing(int32_t Number) const { return FMissing.count(Number) != 0; }

void TSRCLandBitmaps::AddMissing(int32_t Number) { FMissing.insert(Number); }

// Also forgets the missing numbers, so their files can be looked for again.
void TSRCLandBitmaps::Clear() {
  FBitmaps.clear();
  FNumbers.clear();
  FIndex.clear();
  FMissing.clear();
}

} // namespace orv
