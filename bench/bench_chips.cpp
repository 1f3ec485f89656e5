// Opening a 200 by 200 map that uses 10,000 distinct chips of a large installation: the chips
// loaded ahead in parallel, the same chips loaded one by one on first use, and the map view's
// open with the whole map then shown. The installation is made in a temporary folder at start.

#include "BenchSupport.h"
#include "core/chips/MMap.h"
#include "core/render/ZoomedPicture.h"
#include "core/view/CMapUndo.h"

#include <benchmark/benchmark.h>

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace orv {
namespace {

// The chip installation with its map, made once.
struct TInstallation {
  QTemporaryDir Dir;
  std::filesystem::path Root;
  std::filesystem::path Map;

  TInstallation() : Root(Dir.path().toStdString()) {
    bench::WriteChipInstallation(Root / "SRC");
    Map = Root / "chips.map";
    bench::WriteChipMap(Map);
  }
};

const TInstallation &Installation() {
  static const TInstallation installation;
  return installation;
}

std::unique_ptr<TMapModule> Module() {
  auto module = std::make_unique<TMapModule>();
  module->SetSRCDir(Installation().Root / "SRC");
  return module;
}

void BM_LoadChipBitmapsAhead(benchmark::State &state) {
  const auto map = ReadMapFile(Installation().Map);
  for (auto _ : state) {
    state.PauseTiming();
    auto module = Module();
    state.ResumeTiming();
    module->Chips().LoadChipBitmaps(*map);
  }
}

void BM_LoadChipBitmapsOnUse(benchmark::State &state) {
  const auto map = ReadMapFile(Installation().Map);
  for (auto _ : state) {
    state.PauseTiming();
    auto module = Module();
    state.ResumeTiming();
    const TSRCMapLayer &ground = *map->Layers(0);
    for (int32_t x = 0; x < ground.Width(); ++x)
      for (int32_t y = 0; y < ground.Height(); ++y)
        benchmark::DoNotOptimize(module->Chips().FindChipCanvas(ground.Cells(x, y)));
  }
}

// Open, then the whole map on the screen at zoom 2 (every chip drawn), as the editor shows it.
void BM_OpenAndShowMapOf10000Chips(benchmark::State &state) {
  Installation();
  for (auto _ : state) {
    state.PauseTiming();
    auto module = Module();
    auto view = std::make_unique<TSRCMapUndoList>();
    view->SetChips(&module->Chips());
    state.ResumeTiming();
    view->LoadFromFile(Installation().Map);
    view->SetPictureZoom(2, false);
    TZoomedPicture screen;
    screen.SetSource(view.get(), false, bench::kChipMapSide * 2, bench::kChipMapSide * 2);
    screen.Cover(QRect(0, 0, bench::kChipMapSide * 2, bench::kChipMapSide * 2), QRect());
    screen.RenderAll();
    state.PauseTiming();
    view.reset();
    state.ResumeTiming();
  }
}

BENCHMARK(BM_LoadChipBitmapsAhead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadChipBitmapsOnUse)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenAndShowMapOf10000Chips)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace orv
