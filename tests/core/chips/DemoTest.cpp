// The bundled demo: every chip the palette lists has a picture, and every cell of the demo
// maps shows one, so a newcomer sees a whole map.

#include "core/chips/MMap.h"

#include "ChipTree.h"

#include <gtest/gtest.h>

#include <vector>

namespace orv {
namespace {

// Loads the demo the way the tests need it and records the path of each file the module reports as
// failing. The handler goes in before the folders are set, so errors from that step are recorded
// too. It captures this, so a Demo must stay where it was constructed.
struct Demo {
  TMapModule module;
  std::vector<std::string> errors;
  Demo() {
    module.SetOnLoadError([this](const std::filesystem::path &f, const std::string &) {
      errors.push_back(f.string());
    });
    module.SetSRCDir(test::DemoDir() / "SRC");
    module.SetGameDir(test::DemoDir() / "Scenario");
    std::vector<std::string> items;
    module.FillGenreList(items);
  }
};

TEST(BundledDemo, EveryListedChipHasAPicture) {
  Demo d;
  auto &chips = d.module.Chips();
  int listed = 0;
  for (int32_t g = 0; g < chips.Count(); ++g) {
    const auto *genre = chips.Genres(g);
    for (const auto *list : {genre->Numeric(), genre->Local()}) {
      for (int16_t n : list->Numbers()) {
        // Has to be an ASSERT, because the size checks below dereference b.
        const TABitmap *b = chips.GetChipBitmap(g, n);
        ASSERT_NE(b, nullptr) << genre->FileName() << " " << n;
        EXPECT_EQ(b->Width(), 32);
        EXPECT_EQ(b->Height(), 32);
        ++listed;
      }
    }
  }
  // Keeps the test from passing on an empty palette, where the loops above would check nothing.
  EXPECT_GE(listed, 30);
  EXPECT_TRUE(d.errors.empty());
}

TEST(BundledDemo, MapsUseGroundAndUpperLayerAndEveryCellHasAPicture) {
  Demo d;
  int maps = 0;
  for (const auto &entry : std::filesystem::directory_iterator(test::DemoDir() / "Scenario/maps")) {
    if (entry.path().extension() != ".map") {
      continue;
    }
    TSRCMapData map;
    map.LoadFromFile(entry.path());
    ASSERT_GE(map.Count(), 1) << entry.path();
    int upper = 0;
    for (int32_t layer = 0; layer < map.Count(); ++layer) {
      for (int32_t x = 0; x < map.Width(); ++x) {
        for (int32_t y = 0; y < map.Height(); ++y) {
          const TPoint cell = map.Layers(layer)->Cells(x, y);
          // Empty cells are allowed above the ground only; on layer 0 an empty cell goes on to the
          // picture check.
          if (layer > 0 && cell == EmptyCell) {
            continue;
          }
          upper += layer > 0;
          EXPECT_NE(d.module.Chips().FindChipCanvas(cell), nullptr)
              << entry.path().filename() << " layer " << layer << " " << x << "," << y;
        }
      }
    }
    // Adds 1 for a map with a filled upper cell and 0 for one whose upper layers are all empty.
    maps += map.Count() > 1 && upper > 0;
  }
  EXPECT_GE(maps, 2);
}

} // namespace
} // namespace orv
