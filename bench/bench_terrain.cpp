// Reading terrain tables: the editor reads the installation's and the scenario's Terrain.txt
// at start-up, so even a hostile table of a million lines with distinct IDs must read in
// time linear in its length.

#include "core/chips/CMapChip.h"
#include "core/chips/CTerrain.h"
#include "core/platform/Cp932.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// An installation whose Terrain.txt holds Lines lines: records of 3 lines and a blank line,
// each with its own ID.
class TTerrainInstall {
public:
  explicit TTerrainInstall(int64_t Lines) {
    FRoot = fs::path(FDir.path().toStdString());
    fs::create_directories(FRoot / "Data" / "System");
    std::ofstream out(File(), std::ios::binary);
    const std::string name = orv::Sjis(u8"平地");
    const std::string type = orv::Sjis(u8"陸");
    for (int64_t id = 0; id * 4 < Lines; ++id)
      out << id << "\r\n" << name << id << ", plain\r\n" << type << ", 1, 0, 0\r\n\r\n";
  }
  fs::path Root() const { return FRoot; }
  fs::path File() const { return FRoot / "Data" / "System" / "Terrain.txt"; }

private:
  QTemporaryDir FDir;
  fs::path FRoot;
};

void BM_ReadTerrainTable(benchmark::State &state) {
  const TTerrainInstall install(state.range(0));
  for (auto _ : state) {
    orv::TSRCTerrainList list;
    list.LoadFromFile(install.File());
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadTerrainTable)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The registry builds one genre per terrain ID and finds genres by ID from then on.
void BM_LoadTerrainsIntoRegistry(benchmark::State &state) {
  const TTerrainInstall install(state.range(0));
  for (auto _ : state) {
    orv::CMapChip::TSRCMapChipList chips;
    chips.SetSRCDir(install.Root());
    chips.LoadTerrains();
    benchmark::DoNotOptimize(chips.IndexOfID(static_cast<int32_t>(state.range(0) / 4 - 1)));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadTerrainsIntoRegistry)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
