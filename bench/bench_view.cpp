// The cost of an edit on the map view: one pencil cell, a 10 by 10 rectangle, a flood fill,
// an undo with its redo, on a 20 by 15, a 200 by 200 and a 999 by 999 two-layer map shown in
// dlmDark with a screen of it (1600 by 1000 pixels at zoom 32) drawn, and the composition of
// such a screen beside them.

#include "core/chips/MMap.h"
#include "core/platform/AppInfo.h"
#include "core/view/CMapUndo.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace orv {
namespace {

constexpr TPoint kPlain0{0, 0}, kPlain1{0, 1}, kForest{1, 0}, kWall{6, 0};

struct TBenchView {
  TMapModule Module;
  TSRCMapUndoList View;

  TBenchView(int32_t width, int32_t height) {
    Module.SetSRCDir(std::filesystem::path(BundledDemoDir()) / "SRC");
    View.SetChips(&Module.Chips());
    View.NewMap(2);
    View.ChangeSize(width, height, kPlain0);
    View.ClearHistory();
    // A ground of mixed chips, a few upper chips, and a walled area of about 1000 cells (the
    // whole map when it is smaller) for the fill.
    TSRCMapLayer &ground = *View.Map().Layers(0);
    TSRCMapLayer &upper = *View.Map().Layers(1);
    for (int32_t x = 0; x < width; ++x)
      for (int32_t y = 0; y < height; ++y) {
        ground.SetCells(x, y, (x + y) % 3 ? kPlain0 : kPlain1);
        if ((x * 7 + y * 3) % 11 == 0)
          upper.SetCells(x, y, kForest);
      }
    if (width > 42 && height > 27) {
      for (int32_t x = 0; x < 42; ++x)
        for (int32_t y = 0; y < 27; ++y)
          ground.SetCells(x, y, x == 0 || y == 0 || x == 41 || y == 26 ? kWall : kPlain0);
    } else {
      ground.Fill(kPlain0);
    }
    View.SetMaximum(64); // a bounded history, as the editor keeps it
    View.SetLayer(0);
    View.SetMapShower(dlmDark);
    View.RebuildPictures();
    ShowScreen();
  }

  // The tiles a screen at the top left reads, as the edit module reads them.
  void ShowScreen() {
    TABitmap screen(std::min(1600, View.PictureWidth()), std::min(1000, View.PictureHeight()));
    View.ReadPicture(0, 0, screen);
  }
};

// A fresh view per run, so that one benchmark's edits do not change another's map.
std::unique_ptr<TBenchView> MakeView(const benchmark::State &state) {
  switch (state.range(0)) {
  case 0:
    return std::make_unique<TBenchView>(20, 15);
  case 1:
    return std::make_unique<TBenchView>(200, 200);
  default:
    return std::make_unique<TBenchView>(999, 999);
  }
}

void SetLabel(benchmark::State &state) {
  const char *kLabels[] = {"20x15", "200x200", "999x999"};
  state.SetLabel(kLabels[std::clamp<int64_t>(state.range(0), 0, 2)]);
}

void BM_PenCell(benchmark::State &state) {
  const auto bench = MakeView(state);
  TSRCMapUndoList &view = bench->View;
  bool odd = false;
  for (auto _ : state) {
    view.BeginPen(5, 5, (odd = !odd) ? kForest : kPlain1);
    view.EndPen();
  }
  SetLabel(state);
}

// One pencil cell on a different cell each time, across the whole map (cold memory on a large
// map, where the cell's rows lie far apart).
void BM_PenCellScattered(benchmark::State &state) {
  const auto bench = MakeView(state);
  TSRCMapUndoList &view = bench->View;
  const int32_t w = view.Map().Width(), h = view.Map().Height();
  uint32_t i = 0;
  for (auto _ : state) {
    ++i;
    view.BeginPen(int32_t((i * 7919u) % uint32_t(w)), int32_t((i * 104729u) % uint32_t(h)),
                  i % 2 ? kForest : kWall);
    view.EndPen();
  }
  SetLabel(state);
}

void BM_Rect10(benchmark::State &state) {
  const auto bench = MakeView(state);
  TSRCMapUndoList &view = bench->View;
  bool odd = false;
  for (auto _ : state)
    view.PaintRect(4, 2, 14, 12, (odd = !odd) ? kForest : kPlain1);
  SetLabel(state);
}

void BM_Fill(benchmark::State &state) {
  const auto bench = MakeView(state);
  TSRCMapUndoList &view = bench->View;
  bool odd = false;
  for (auto _ : state)
    view.FloodFill(5, 5, (odd = !odd) ? kPlain1 : kPlain0);
  if (const auto *fill = dynamic_cast<const TSRCFillUndo *>(view.Records(view.Count() - 1)))
    state.counters["cells"] = static_cast<double>(fill->Positions().size());
  SetLabel(state);
}

void BM_UndoRedoPen(benchmark::State &state) {
  const auto bench = MakeView(state);
  TSRCMapUndoList &view = bench->View;
  view.BeginPen(6, 6, kForest);
  view.EndPen();
  for (auto _ : state) {
    view.Undo();
    view.Redo();
  }
  SetLabel(state);
}

void BM_UndoRedoRect10(benchmark::State &state) {
  const auto bench = MakeView(state);
  TSRCMapUndoList &view = bench->View;
  view.PaintRect(4, 2, 14, 12, kWall);
  for (auto _ : state) {
    view.Undo();
    view.Redo();
  }
  SetLabel(state);
}

// A stroke across the map: its cells, not its bounding rectangle, set the cost.
void BM_UndoRedoDiagonalStroke(benchmark::State &state) {
  const auto bench = MakeView(state);
  TSRCMapUndoList &view = bench->View;
  const int32_t n = std::min(view.Map().Width(), view.Map().Height());
  view.BeginPen(0, 0, kWall);
  for (int32_t i = 1; i < n; ++i)
    view.ContinuePen(i, i);
  view.EndPen();
  for (auto _ : state) {
    view.Undo();
    view.Redo();
  }
  state.counters["cells"] = n;
  SetLabel(state);
}

// A change of display mode: every tile goes, and the screen is drawn again from the cells.
void BM_ComposeScreen(benchmark::State &state) {
  const auto bench = MakeView(state);
  TSRCMapUndoList &view = bench->View;
  for (auto _ : state) {
    view.Compose();
    bench->ShowScreen();
  }
  SetLabel(state);
}

// A working session on the largest map: strokes, rectangles, fills, whole-map rectangles and
// resizes, with the history bounded by bytes only (its default) or not at all. HistoryMB is
// what the history holds at the end, Steps how many records it kept, Bytes/step what one holds.
void BM_Session999History(benchmark::State &state) {
  for (auto _ : state) {
    state.PauseTiming();
    const auto bench = std::make_unique<TBenchView>(999, 999);
    TSRCMapUndoList &view = bench->View;
    view.SetMaximum(0);
    view.SetMaximumBytes(state.range(0) ? TSRCMapUndoList::kDefaultMaximumBytes : 0);
    state.ResumeTiming();
    for (int32_t round = 0; round < 40; ++round) {
      for (int32_t s = 0; s < 10; ++s) {
        view.BeginPen(s * 50, round * 20, kForest);
        for (int32_t i = 1; i < 50; ++i)
          view.ContinuePen(s * 50 + i, round * 20 + i % 7);
        view.EndPen();
      }
      for (int32_t r = 0; r < 3; ++r)
        view.PaintRect(r * 300, round * 20, r * 300 + 100, round * 20 + 100, kWall);
      view.FloodFill(500, 500, round % 2 ? kPlain0 : kPlain1);
      view.PaintRect(0, 0, 999, 999, round % 2 ? kForest : kPlain1); // 8 MB of old cells
      if (round % 5 == 4) {
        view.ChangeSize(900, 900, kPlain0);
        view.ChangeSize(999, 999, kPlain0);
      }
    }
    state.counters["HistoryMB"] = double(view.HistoryBytes()) / (1 << 20);
    state.counters["Steps"] = view.Count();
    state.counters["Bytes/step"] = double(view.HistoryBytes()) / std::max(1, view.Count());
  }
}
BENCHMARK(BM_Session999History)
    ->ArgName("bounded")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_PenCell)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_PenCellScattered)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_Rect10)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_Fill)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_UndoRedoPen)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_UndoRedoRect10)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_UndoRedoDiagonalStroke)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_ComposeScreen)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orv
