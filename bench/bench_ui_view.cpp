// The map box on a 999 by 999 two-layer map (the demo village repeated), on the offscreen
// platform in a 1600 by 1000 window with the overview: the time from reading the file to the
// first painted frame at the fitting zoom, and a step between two neighbouring zooms of the zoom
// list with its repaint. PeakMB is the process's peak resident memory after the case.

#include "BenchSupport.h"
#include "core/chips/MMap.h"
#include "core/platform/AppInfo.h"
#include "core/view/CMapUndo.h"
#include "ui/MMapEdit.h"
#include "ui/MapOverview.h"
#include "ui/PaintBox.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace orv;

constexpr int32_t kSide = 999;

std::filesystem::path Demo() { return std::filesystem::path(BundledDemoDir()); }

// The village's cells over and over, both layers.
const std::filesystem::path &LargeMap() {
  static const std::filesystem::path File = [] {
    const std::filesystem::path Path =
        std::filesystem::temp_directory_path() / "bench_ui_view_999.map";
    const auto Village = ReadMapFile(Demo() / "Scenario" / "maps" / "village.map");
    TSRCMapData Map;
    Map.AddLayer();
    Map.AddLayer();
    Map.SetSize(kSide, kSide);
    for (int32_t I = 0; I < 2; ++I) {
      const TSRCMapLayer &From = *Village->Layers(std::min(I, Village->Count() - 1));
      for (int32_t X = 0; X < kSide; ++X) {
        for (int32_t Y = 0; Y < kSide; ++Y) {
          Map.Layers(I)->SetCells(X, Y, From.Cells(X % Village->Width(), Y % Village->Height()));
        }
      }
    }
    Map.SaveToFile(Path);
    return Path;
  }();
  return File;
}

struct TViewRig {
  QWidget Window;
  TScrollBox *Scroll = nullptr;
  TPaintBox *MapBox = nullptr;
  TMapModule MapModule;
  TSRCMapUndoList View;
  TMapEditModule Edit;
  TMapOverview *Overview = nullptr;

  TViewRig() {
    MapModule.SetSRCDir(Demo() / "SRC");
    MapModule.SetGameDir(Demo() / "Scenario");
    std::vector<std::string> Genres;
    MapModule.FillGenreList(Genres);
    View.SetChips(&MapModule.Chips());
    auto *Layout = new QVBoxLayout(&Window);
    Layout->setContentsMargins(0, 0, 0, 0);
    Scroll = new TScrollBox;
    Scroll->setFixedSize(1600, 1000);
    Layout->addWidget(Scroll);
    Overview = new TMapOverview;
    Layout->addWidget(Overview);
    MapBox = new TPaintBox;
    Scroll->setWidget(MapBox);
    Edit.SetMapModule(&MapModule);
    Edit.SetMapPaintBox(MapBox);
    Edit.SetUseMMX(true);
    Edit.SetOnMapSizeOptimize([this](int32_t W, int32_t H) {
      return std::min(Scroll->viewport()->width() / W, Scroll->viewport()->height() / H);
    });
    Edit.SetMapUndo(&View);
    Window.show();
    QApplication::processEvents();
  }

  // As the editor opens a map: the view, the fitting zoom, the overview.
  void Open() {
    View.LoadFromFile(LargeMap());
    Edit.ChangeZoom(Edit.RightZoom1());
    Overview->SetView(&View, Scroll);
    Overview->SetZoom(Edit.ZoomPixel());
  }
  // Paints what the window shows now.
  void Paint() { Scroll->viewport()->grab(); }
};

void FirstFrame(benchmark::State &State) {
  LargeMap();
  for (auto _ : State) {
    State.PauseTiming();
    auto Rig = std::make_unique<TViewRig>();
    State.ResumeTiming();
    Rig->Open();
    Rig->Paint();
    State.PauseTiming();
    Rig.reset();
    State.ResumeTiming();
  }
  State.counters["PeakMB"] = bench::PeakMegabytes();
}

BENCHMARK(FirstFrame)->Iterations(3)->Unit(benchmark::kMillisecond);

// From one zoom to the next and back, each step repainted; the view is in the middle of the map.
void ZoomStep(benchmark::State &State) {
  const int32_t From = int32_t(State.range(0));
  const int32_t To = int32_t(State.range(1));
  TViewRig Rig;
  Rig.Open();
  Rig.Edit.SetZoomPixel(From);
  Rig.Scroll->SetHorzScrollPos(kSide * From / 2);
  Rig.Scroll->SetVertScrollPos(kSide * From / 2);
  Rig.Paint();
  bool Up = true;
  for (auto _ : State) {
    Rig.Edit.SetZoomPixel(Up ? To : From);
    Rig.Paint();
    Up = !Up;
  }
  State.counters["PeakMB"] = bench::PeakMegabytes();
}

BENCHMARK(ZoomStep)
    ->ArgNames({"from", "to"})
    ->Args({2, 3})
    ->Args({3, 4})
    ->Args({4, 6})
    ->Args({6, 8})
    ->Args({11, 16})
    ->Args({22, 32})
    ->Args({32, 44})
    ->Args({44, 64})
    ->Unit(benchmark::kMillisecond);

} // namespace
