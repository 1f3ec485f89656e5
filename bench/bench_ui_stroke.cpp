// A pencil stroke on the map box, from the mouse event to the repainted widget, on the offscreen
// platform: a small map against a 200 by 200 two-layer one at zoom 32 and 64; and a whole
// session on a 999 by 999 map. The counter
// PeakMB is the process's peak resident memory after the case.

#include "BenchSupport.h"
#include "core/chips/MMap.h"
#include "core/platform/AppInfo.h"
#include "core/view/CMapUndo.h"
#include "ui/MMapEdit.h"
#include "ui/PaintBox.h"

#include <QApplication>
#include <QMouseEvent>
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

struct TStrokeRig {
  QWidget Window;
  TScrollBox *Scroll = nullptr;
  TPaintBox *MapBox = nullptr;
  TMapModule MapModule;
  TSRCMapUndoList View;
  TMapEditModule Edit;
  int64_t Paints = 0;

  TStrokeRig(int32_t Width, int32_t Height, int32_t Zoom) {
    MapModule.SetSRCDir(std::filesystem::path(BundledDemoDir()) / "SRC");
    std::vector<std::string> Genres;
    MapModule.FillGenreList(Genres);
    View.SetChips(&MapModule.Chips());
    View.NewMap(2);
    if (Width != 20 || Height != 15) {
      View.ChangeSize(Width, Height, TPoint{0, 0});
    }
    auto *Layout = new QVBoxLayout(&Window);
    Scroll = new TScrollBox;
    Scroll->setFixedSize(800, 600);
    Layout->addWidget(Scroll);
    MapBox = new TPaintBox;
    Scroll->setWidget(MapBox);
    Edit.SetMapModule(&MapModule);
    Edit.SetMapPaintBox(MapBox);
    const TPaintEvent Paint = MapBox->OnPaint();
    MapBox->SetOnPaint([this, Paint](QObject *S, QPainter &C, const QRect &D) {
      ++Paints;
      Paint(S, C, D);
    });
    Edit.SetUseMMX(true);
    Edit.SetMapUndo(&View);
    Edit.SetZoomPixel(Zoom);
    Edit.SetDrawMode(mdPen);
    View.SetLayer(1);
    Edit.RedrawMap();
    Window.show();
    Scroll->SetHorzScrollPos(Width * Zoom / 2);
    Scroll->SetVertScrollPos(Height * Zoom / 2);
    QApplication::processEvents();
  }

  void Send(QEvent::Type Type, QPoint P, Qt::MouseButton Button, Qt::MouseButtons Held) {
    QMouseEvent E(Type, QPointF(P), QPointF(MapBox->mapToGlobal(P)), Button, Held, Qt::NoModifier);
    QApplication::sendEvent(MapBox, &E);
  }
};

// Each move reaches a new cell of the visible area, in rows, so every move paints; a stroke
// ends when the area is covered and the next one paints the other chip.
void StrokeMoves(benchmark::State &State) {
  const int32_t Cells = int32_t(State.range(0));
  const int32_t Zoom = int32_t(State.range(1));
  TStrokeRig Rig(Cells, Cells == 20 ? 15 : Cells, Zoom);
  const QPoint Origin = -Rig.MapBox->pos();
  const int32_t Columns = std::min(600 / Zoom, Rig.View.Map().Width());
  const int32_t Rows = std::min(450 / Zoom, Rig.View.Map().Height());
  const TPoint Chips[] = {{1, 2}, {7, 1}};
  int32_t Step = 0, Stroke = 0;
  auto At = [&](int32_t I) {
    const int32_t Row = I / Columns, Column = Row % 2 ? Columns - 1 - I % Columns : I % Columns;
    return Origin + QPoint(Column * Zoom + Zoom / 2, Row * Zoom + Zoom / 2);
  };
  auto Begin = [&] {
    Rig.Edit.SetSelectedChip(Chips[Stroke++ % 2]);
    Rig.Send(QEvent::MouseButtonPress, At(0), Qt::LeftButton, Qt::LeftButton);
    Step = 1;
  };
  Begin();
  QApplication::processEvents();
  const int64_t PaintsBefore = Rig.Paints;
  for (auto _ : State) {
    if (Step == Columns * Rows) {
      State.PauseTiming();
      Rig.Send(QEvent::MouseButtonRelease, At(Step - 1), Qt::LeftButton, Qt::NoButton);
      Begin();
      QApplication::processEvents();
      State.ResumeTiming();
    }
    Rig.Send(QEvent::MouseMove, At(Step++), Qt::NoButton, Qt::LeftButton);
    QApplication::processEvents();
  }
  Rig.Send(QEvent::MouseButtonRelease, At(Step - 1), Qt::LeftButton, Qt::NoButton);
  State.counters["PaintsPerMove"] =
      double(Rig.Paints - PaintsBefore) / double(std::max<int64_t>(State.iterations(), 1));
  State.counters["PeakMB"] = bench::PeakMegabytes();
}

BENCHMARK(StrokeMoves)
    ->ArgNames({"cells", "zoom"})
    ->Args({20, 32})
    ->Args({20, 64})
    ->Args({200, 32})
    ->Args({200, 64})
    ->Unit(benchmark::kMicrosecond);

// Scrolling a large map by a wheel step and by a whole screen: the held part follows, keeping
// the pixels it shares with the old one.
void Scroll(benchmark::State &State) {
  const int32_t Zoom = int32_t(State.range(0));
  const int32_t Step = int32_t(State.range(1));
  TStrokeRig Rig(200, 200, Zoom);
  int32_t Position = 0;
  for (auto _ : State) {
    Position = (Position + Step) % (150 * Zoom);
    Rig.Scroll->SetHorzScrollPos(Position);
    QApplication::processEvents();
  }
  State.counters["PeakMB"] = bench::PeakMegabytes();
}

BENCHMARK(Scroll)
    ->ArgNames({"zoom", "pixels"})
    ->Args({32, 60})
    ->Args({64, 60})
    ->Args({32, 1200})
    ->Args({64, 1200})
    ->Unit(benchmark::kMicrosecond);

// A session on a large two-layer map, as the map box sees it: the map put in place, a pencil
// stroke, every zoom from 2 to 64 with a scroll from one end of the map to the other at each,
// and a save. PeakMB is the process's peak resident memory after it.
void LargeMapSession(benchmark::State &State) {
  const int32_t Cells = int32_t(State.range(0));
  const std::filesystem::path File = std::filesystem::temp_directory_path() /
                                     ("bench_ui_session_" + std::to_string(Cells) + ".map");
  for (auto _ : State) {
    TStrokeRig Rig(Cells, Cells, 32);
    Rig.Send(QEvent::MouseButtonPress, QPoint(40, 40) - Rig.MapBox->pos(), Qt::LeftButton,
             Qt::LeftButton);
    for (int32_t I = 1; I < 20; ++I) {
      Rig.Send(QEvent::MouseMove, QPoint(40 + I * 32, 40) - Rig.MapBox->pos(), Qt::NoButton,
               Qt::LeftButton);
      QApplication::processEvents();
    }
    Rig.Send(QEvent::MouseButtonRelease, QPoint(40 + 19 * 32, 40) - Rig.MapBox->pos(),
             Qt::LeftButton, Qt::NoButton);
    for (const int32_t Zoom : {2, 4, 8, 16, 32, 64}) {
      Rig.Edit.SetZoomPixel(Zoom);
      QApplication::processEvents();
      const int32_t Full = Cells * Zoom;
      for (int32_t Position = 0; Position < Full; Position += 800) {
        Rig.Scroll->SetHorzScrollPos(Position);
        Rig.Scroll->SetVertScrollPos(Position);
        QApplication::processEvents();
      }
    }
    Rig.View.SaveToFile(File);
  }
  std::filesystem::remove(File);
  State.counters["PeakMB"] = bench::PeakMegabytes();
}

BENCHMARK(LargeMapSession)
    ->ArgName("cells")
    ->Arg(999)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
