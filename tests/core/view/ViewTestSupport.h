#pragma once

// A small SRC installation written into a temporary folder: two genres of
// generated chips (with white, transparent pixels in them) and one chip file
// that is not a picture.

#include "core/chips/MMap.h"
#include "core/view/CMapUndo.h"

#include <QTemporaryDir>

#include <filesystem>
#include <memory>

namespace orv::test {

// Terrain 0 has chips 0 to 5, terrain 1 chips 0 to 3; chip (0, 9) is a file
// that does not read as a picture. Terrain 7 is known but has no chip files.
class TChipFolder {
public:
  TChipFolder();
  const std::filesystem::path &Dir() const { return FDir; }
  TMapModule &Module() { return *FModule; }
  CMapChip::TSRCMapChipList &Chips() { return FModule->Chips(); }

private:
  QTemporaryDir FTemp;
  std::filesystem::path FDir;
  std::unique_ptr<TMapModule> FModule;
};

// The chips that have pictures, for random edits; EmptyCell and chips without
// pictures are added by the tests that want them.
inline constexpr TPoint kChipsWithPictures[] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4},
                                                {0, 5}, {1, 0}, {1, 1}, {1, 2}, {1, 3}};

} // namespace orv::test
