// Reading and writing big maps, and resizing them: the editor opens maps up to 999 by 999.

#include "core/map/CMap.h"
#include "core/text/StringList.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Builds a two-layer map: a ground of varied chips under a layer holding only EmptyCell.
std::unique_ptr<orv::TSRCMapData> MakeMap(int32_t side) {
  auto map = std::make_unique<orv::TSRCMapData>();
  orv::TSRCMapLayer *ground = map->AddLayer();
  ground->SetSize(side, side);
  for (int32_t x = 0; x < side; ++x) {
    for (int32_t y = 0; y < side; ++y) {
      // The second number runs from -20 to 279, so the written numbers differ in sign and length.
      // For x = 3, y = 5 the cell is {3, 26 - 20} = {3, 6}.
      ground->SetCells(x, y, orv::TPoint{x % 40, (x * 7 + y) % 300 - 20});
    }
  }
  map->AddLayer()->Fill(orv::EmptyCell);
  return map;
}

// Both file benchmarks use this one path, so each removes the file when done and the load writes
// its own first.
fs::path BenchFile() { return fs::temp_directory_path() / "orv-bench-map.map"; }

void BM_SaveMapFile(benchmark::State &state) {
  auto map = MakeMap(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    map->SaveToFile(BenchFile());
  }
  // Items are cells over both layers: 2 * 999 * 999 = 1,996,002 a pass for the largest map.
  state.SetItemsProcessed(state.iterations() * map->Count() * state.range(0) * state.range(0));
  fs::remove(BenchFile());
}
BENCHMARK(BM_SaveMapFile)->Arg(100)->Arg(999)->Unit(benchmark::kMillisecond);

void BM_LoadMapFile(benchmark::State &state) {
  MakeMap(static_cast<int32_t>(state.range(0)))->SaveToFile(BenchFile());
  // Kept across passes, so from the second pass on a load replaces the contents of the one before.
  orv::TSRCMapData map;
  for (auto _ : state) {
    map.LoadFromFile(BenchFile());
    benchmark::DoNotOptimize(map.Count());
  }
  state.SetItemsProcessed(state.iterations() * map.Count() * state.range(0) * state.range(0));
  fs::remove(BenchFile());
}
BENCHMARK(BM_LoadMapFile)->Arg(100)->Arg(999)->Unit(benchmark::kMillisecond);

// Times both directions together, on the ground layer only; the text is made anew in each pass.
void BM_SizedTextRoundTrip(benchmark::State &state) {
  auto map = MakeMap(static_cast<int32_t>(state.range(0)));
  orv::TSRCMapLayer block;
  for (auto _ : state) {
    const std::string text = map->Layers(0)->SizedText();
    benchmark::DoNotOptimize(block.ReadSizedText(text));
  }
}
BENCHMARK(BM_SizedTextRoundTrip)->Arg(100)->Arg(999)->Unit(benchmark::kMillisecond);

// One pass is a shrink and a growth back, so each pass starts from the same size.
void BM_ResizeMap(benchmark::State &state) {
  auto map = MakeMap(999);
  for (auto _ : state) {
    map->SetSize(998, 997);
    map->SetSize(999, 999);
  }
}
BENCHMARK(BM_ResizeMap)->Unit(benchmark::kMillisecond);

} // namespace
