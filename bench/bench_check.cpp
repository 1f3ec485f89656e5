// The scenario check: a whole scenario the size of a large released pack, as orv check reads
// it, and the editor's check again after one edit of a 999 by 999 map.

#include "core/check/CScenarioCheck.h"
#include "core/check/CWorkCheck.h"
#include "core/events/COrv.h"
#include "core/events/COrvPrintEvent.h"
#include "core/platform/AppInfo.h"
#include "core/platform/Cp932.h"
#include "core/text/StringList.h"

#include "BenchSupport.h"
#include "SrcPack.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace orv;
using bench::AddUtf8;
using bench::N;

const fs::path kDemo = fs::path(BundledDemoDir());

constexpr int kMaps = 36;
constexpr int kEventFiles = 170;
constexpr int kScenes = 5;
constexpr int kPlacementsPerScene = 30;

std::unique_ptr<TSRCMapData> MakeMap(int32_t Width, int32_t Height) {
  auto map = std::make_unique<TSRCMapData>();
  map->AddLayer();
  map->AddLayer();
  map->SetSize(Width, Height);
  map->Layers(1)->Fill(EmptyCell);
  TSRCMapLayer &ground = *map->Layers(0);
  for (int32_t x = 0; x < Width; ++x)
    for (int32_t y = 0; y < Height; ++y)
      ground.SetCells(x, y, TPoint{(x / 7 + y / 5) % 2, (x + y) % 3});
  for (int32_t i = 0; i < Width; i += 3)
    map->Layers(1)->SetCells(i, i % Height, TPoint{1, 10});
  return map;
}

// 35,000 units and 35,000 pilots; maps of 60 by 60 cells with an upper layer; event files of
// five scene routines of thirty placements each, one name in each file a slip.
struct TPackScenario {
  TPackScenario() {
    // ORV_CHECK_PACK_DIR keeps the scenario there, for timing orv check on it.
    const QByteArray Keep = qgetenv("ORV_CHECK_PACK_DIR");
    Root = Keep.isEmpty() ? fs::path(Dir.path().toStdString()) : fs::path(Keep.toStdString());
    fs::create_directories(Root / "Data");
    bench::UnitPack(35000).SaveToFile(Root / "Data" / "Robot.txt");
    bench::PilotPack(35000).SaveToFile(Root / "Data" / "Pilot.txt");
    fs::create_directories(Root / "maps");
    std::vector<std::unique_ptr<TSRCMapData>> maps;
    for (int m = 0; m < kMaps; ++m) {
      maps.push_back(MakeMap(60, 60));
      maps.back()->SaveToFile(Root / "maps" / ("stage" + std::to_string(m) + ".map"));
    }
    TMapModule module;
    module.SetSRCDir(kDemo / "SRC");
    for (int f = 0; f < kEventFiles; ++f) {
      const int m = f % kMaps;
      TStringList lines;
      AddUtf8(lines, {u8"# 第" + N(f) + u8"話", u8"プロローグ:", u8"Talk システム", u8"戦闘開始",
                      u8"End", u8"Return", u8""});
      for (int s = 0; s < kScenes; ++s) {
        lines.Add(Sjis(u8"登場[") + "stage" + std::to_string(m) + "," + Sjis(u8"増援") +
                  std::to_string(f * kScenes + s) + "]:");
        for (int p = 0; p < kPlacementsPerScene; ++p) {
          const int k = (f * 997 + s * 31 + p) % 35000;
          const bool slip = s == 0 && p == 0;
          AddUtf8(lines, {u8"Create 敵 ガンファイター" + N(k) + u8" 0 アキラ・ミナト" + N(k) +
                          (slip ? u8"ー" : u8"") + u8" 10 " + N(p % 60 + 1) + u8" " +
                          N(s * 5 + p / 10 + 1)});
        }
        AddUtf8(lines, {u8"Return", u8""});
      }
      TStringList upper;
      if (f < kMaps) {
        TOrvEventPrinter printer;
        printer.SetMapNameSjis("stage" + std::to_string(m));
        printer.SetMap(maps[static_cast<size_t>(m)].get());
        printer.SetMapModule(&module);
        printer.WriteToLines(upper);
      }
      for (int32_t i = 0; i < upper.Count(); ++i)
        lines.Add(upper.Get(i));
      lines.SaveToFile(Root / ("stage" + std::to_string(f) + ".eve"));
    }
  }
  QTemporaryDir Dir;
  fs::path Root;
};

void BM_CheckPackScenario(benchmark::State &state) {
  static const TPackScenario pack;
  size_t problems = 0;
  for (auto _ : state) {
    TScenarioCheck check;
    check.Load(pack.Root, kDemo / "SRC");
    problems = check.Problems().size();
    benchmark::DoNotOptimize(problems);
  }
  state.counters["problems"] = static_cast<double>(problems);
}
BENCHMARK(BM_CheckPackScenario)->Unit(benchmark::kMillisecond)->Iterations(3);

// The editor's check after an edit: the scenario is held, the open map and its placements are
// checked afresh.
void BM_WorkCheckAfterEdit(benchmark::State &state) {
  const auto size = static_cast<int32_t>(state.range(0));
  const auto map = MakeMap(size, size);
  TOrvCreateCommandList placements;
  for (int i = 0; i < 200; ++i) {
    TOrvCreateCommand *c = placements.Add();
    c->SetUnitName(Sjis(u8"ガンファイター"));
    c->SetPilot(Sjis(i % 10 == 0 ? u8"ケイ・アサキ" : u8"ケイ・アサギ"));
    c->SetX(i * 4 % size);
    c->SetY(i * 7 % size);
  }
  const fs::path scenario = kDemo / "Scenario";
  TWorkCheck check;
  check.SetFolders(scenario, kDemo / "SRC");
  check.Check(*map, scenario / "maps" / "big.map", placements, {});
  int32_t at = 0;
  for (auto _ : state) {
    map->Layers(0)->SetCells(at % size, at / size % size, TPoint{99, at % 4});
    ++at;
    benchmark::DoNotOptimize(check.Check(*map, scenario / "maps" / "big.map", placements, {}));
  }
}
BENCHMARK(BM_WorkCheckAfterEdit)->Arg(999)->Unit(benchmark::kMillisecond);

// The editor's check after an edit of a map whose event file holds 100,000 placements, every
// one naming a pilot no data file defines: the placements in hand are checked again and find
// their lines in the file, and each file lists only its first problems.
void BM_WorkCheckCountlessFaultyPlacements(benchmark::State &state) {
  const auto count = static_cast<int>(state.range(0));
  QTemporaryDir dir;
  const fs::path root = fs::path(dir.path().toStdString());
  fs::copy(kDemo / "Scenario", root, fs::copy_options::recursive);
  const auto map = MakeMap(20, 15);
  TOrvCreateCommandList placements;
  TStringList lines;
  lines.Add(Sjis(u8"登場[big,大軍]:"));
  for (int i = 0; i < count; ++i) {
    TOrvCreateCommand *c = placements.Add();
    c->SetUnitName(Sjis(u8"ガンファイター"));
    c->SetPilot(Sjis(u8"ナナシ") + std::to_string(i));
    c->SetX(i % 20 + 1);
    c->SetY(i / 20 % 15 + 1);
    lines.Add(Sjis(u8"Create 敵 ガンファイター 0 ナナシ") + std::to_string(i) + " 3 " +
              std::to_string(i % 20 + 1) + " " + std::to_string(i / 20 % 15 + 1));
  }
  lines.Add("Return");
  lines.SaveToFile(root / "big.eve");
  map->SaveToFile(root / "maps" / "big.map");
  TWorkCheck check;
  check.SetFolders(root, kDemo / "SRC");
  check.Check(*map, root / "maps" / "big.map", placements, root / "big.eve");
  size_t listed = 0;
  for (auto _ : state) {
    listed = check.Check(*map, root / "maps" / "big.map", placements, root / "big.eve").size();
    benchmark::DoNotOptimize(listed);
  }
  state.counters["listed"] = static_cast<double>(listed);
}
BENCHMARK(BM_WorkCheckCountlessFaultyPlacements)->Arg(100000)->Unit(benchmark::kMillisecond);

// The names of a 10 MB unit file of broken records ("a", then a blank line: no record reads),
// as the scenario check reads them when the editor opens a map beside it: what the read holds
// at its peak per input byte.
void BM_NamesOfBrokenDataFile(benchmark::State &state) {
  QTemporaryDir dir;
  const fs::path root = fs::path(dir.path().toStdString());
  fs::create_directories(root / "Data");
  const size_t bytes = size_t(state.range(0)) << 20;
  {
    std::ofstream out(root / "Data" / "Unit.txt", std::ios::binary);
    std::string piece;
    for (int i = 0; i < 4096; ++i)
      piece += "a\r\n\r\n";
    for (size_t written = 0; written < bytes; written += piece.size())
      out << piece;
  }
  const double before = bench::PeakMegabytes();
  for (auto _ : state) {
    TSRCNames names;
    names.AddFolder(root);
    benchmark::DoNotOptimize(names.Units.Count());
  }
  state.counters["peak_MB_over_start"] = bench::PeakMegabytes() - before;
  state.counters["input_MB"] = double(state.range(0));
}
BENCHMARK(BM_NamesOfBrokenDataFile)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
