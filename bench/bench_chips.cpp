// Opening a 200 by 200 map that uses 10,000 distinct chips of a large installation: the chips
// loaded ahead in parallel, the same chips loaded one by one on first use, and the map view's
// open with the whole map then shown. The installation is made in a temporary folder at start.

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

constexpr int32_t kGenres = 20;
constexpr int32_t kChipsPerGenre = 500; // 10,000 in all
constexpr int32_t kSide = 200;

// g0 .. g19, each with its chips in its own folder as g<N>/g<N><4 digits>.bmp.
struct TInstallation {
  QTemporaryDir Dir;
  std::filesystem::path Root;
  std::filesystem::path Map;

  TInstallation() : Root(Dir.path().toStdString()) {
    const std::filesystem::path src = Root / "SRC";
    std::filesystem::create_directories(src / "Data" / "System");
    std::ofstream(src / "SRC.exe") << "";
    std::ofstream terrain(src / "Data" / "System" / "Terrain.txt", std::ios::binary);
    QImage chip(32, 32, QImage::Format_RGB32);
    for (int32_t g = 0; g < kGenres; ++g) {
      const std::string name = "g" + std::to_string(g);
      terrain << g << "\r\n" << name << ", " << name << "\r\nland, 1, 0, 0\r\n\r\n";
      const std::filesystem::path folder = src / "Bitmap" / "Map" / name;
      std::filesystem::create_directories(folder);
      for (int32_t n = 0; n < kChipsPerGenre; ++n) {
        chip.fill(QColor::fromRgb(QRgb(0x010101u * uint32_t(g) + 0x0203u * uint32_t(n))));
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04d", n);
        chip.save(QString::fromStdString((folder / (name + digits + ".bmp")).string()), "BMP");
      }
    }
    // Both layers name every chip; the ground walks through them all.
    Map = Root / "chips.map";
    std::ofstream map(Map, std::ios::binary);
    map << "\"MapData\"\r\n20300\r\n" << kSide << "," << kSide << "\r\n";
    for (int32_t layer = 0; layer < 2; ++layer) {
      if (layer == 1)
        map << "\"Layer\"\r\n";
      for (int32_t i = 0; i < kSide * kSide; ++i) {
        const int32_t k = (i * (layer ? 7 : 1)) % (kGenres * kChipsPerGenre);
        map << k / kChipsPerGenre << "," << k % kChipsPerGenre << "\r\n";
      }
    }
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
    screen.SetSource(view.get(), false, kSide * 2, kSide * 2);
    screen.Cover(QRect(0, 0, kSide * 2, kSide * 2), QRect());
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
