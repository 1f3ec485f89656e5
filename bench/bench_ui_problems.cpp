// The problems panel checking again after an edit of a 999 by 999 map: the check of the map and
// its placements in hand and the list filled again, on the offscreen platform.

#include "core/chips/MMap.h"
#include "core/document/COrvDocument.h"
#include "core/events/COrv.h"
#include "core/platform/AppInfo.h"
#include "core/platform/Cp932.h"
#include "core/view/CMapUndo.h"
#include "ui/FProblems.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

using namespace orv;

const std::filesystem::path kDemo = std::filesystem::path(BundledDemoDir());

void PanelRefreshAfterEdit(benchmark::State &State) {
  const auto Size = static_cast<int32_t>(State.range(0));
  TMapModule Module;
  Module.SetSRCDir(kDemo / "SRC");
  TOrvDocument Document;
  Document.View().SetChips(&Module.Chips());
  Document.View().NewMap(2);
  Document.View().ChangeSize(Size, Size, TPoint{0, 0});
  Document.SetFileName(kDemo / "Scenario" / "maps" / "big.map");
  for (int I = 0; I < 200; ++I) {
    TOrvCreateCommand C;
    C.SetUnitName(Sjis(u8"ガンファイター"));
    C.SetPilot(Sjis(I % 10 == 0 ? u8"ケイ・アサキ" : u8"ケイ・アサギ"));
    Document.Place(C, TPoint{I * 4 % Size, I * 7 % Size});
  }
  TProblemsPanel Panel(nullptr);
  Panel.SetWork(&Document, kDemo / "Scenario", kDemo / "SRC");
  Panel.Refresh(); // reads the scenario once
  int32_t At = 0;
  for (auto _ : State) {
    // Each step a cell of unknown terrain more: a new problem every few steps.
    const int32_t X = At % Size;
    const int32_t Y = At / Size % Size;
    Document.View().PaintRect(X, Y, X + 1, Y + 1, TPoint{90 + At % 8, 0});
    ++At;
    Panel.Refresh();
  }
  State.counters["problems"] = static_cast<double>(Panel.Problems().size());
}
BENCHMARK(PanelRefreshAfterEdit)->ArgName("cells")->Arg(999)->Unit(benchmark::kMillisecond);

} // namespace
