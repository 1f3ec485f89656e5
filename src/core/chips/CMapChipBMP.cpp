#include "core/chips/CMapChipBMP.h"

#include <algorithm>

namespace orv {

TSRCLandBitmaps::TSRCLandBitmaps() = default;
TSRCLandBitmaps::~TSRCLandBitmaps() = default;

TABitmap *TSRCLandBitmaps::Find(int32_t Number) const {
  for (size_t i = 0; i < FNumbers.size(); ++i) {
    if (FNumbers[i] == Number) {
      return FBitmaps[i].get();
    }
  }
  return nullptr;
}

TABitmap *TSRCLandBitmaps::Add(int32_t Number, const std::filesystem::path &FileName) {
  auto bitmap = std::make_unique<TABitmap>();
  bitmap->LoadFromFile(FileName);
  return Add(Number, std::move(bitmap));
}

TABitmap *TSRCLandBitmaps::Add(int32_t Number, std::unique_ptr<TABitmap> Bitmap) {
  FNumbers.push_back(Number);
  FBitmaps.push_back(std::move(Bitmap));
  return FBitmaps.back().get();
}

bool TSRCLandBitmaps::IsMissing(int32_t Number) const {
  return std::find(FMissing.begin(), FMissing.end(), Number) != FMissing.end();
}

void TSRCLandBitmaps::AddMissing(int32_t Number) {
  if (!IsMissing(Number)) {
    FMissing.push_back(Number);
  }
}

void TSRCLandBitmaps::Clear() {
  FBitmaps.clear();
  FNumbers.clear();
  FMissing.clear();
}

} // namespace orv
