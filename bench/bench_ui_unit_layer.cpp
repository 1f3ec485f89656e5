// Entering the unit layer of the demo village in the editor, from the command to the repainted
// map, with a scenario whose Unit.txt holds Records records: the markers' unit graphics are
// found through every unit file of the scenario, which one drawing reads once.

#include "core/platform/AppInfo.h"
#include "core/platform/Cp932.h"
#include "core/text/IniFile.h"
#include "ui/FMain.h"
#include "ui/OrvEditor.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace orv;
namespace fs = std::filesystem;

// Records unit records of the demo's one unit, each under a name of its own (about 230 bytes
// each: 20,000 of them make a 4.6 MB file).
void WriteUnitFile(const fs::path &File, int64_t Records) {
  std::ofstream Out(File, std::ios::binary);
  const std::string Body = Sjis(u8", 汎用, 1, 0\r\n空, 7, S, 2000, 90\r\n特殊能力\r\n"
                                u8"ＨＰ回復Lv1 (気力120)\r\n3000, 120, 700, 110\r\n"
                                u8"A---, ロボット\\heli.bmp\r\n"
                                u8"バルカン, 800, 1, 2, +25, 20, -, -, AA-A, +0, 実\r\n\r\n");
  for (int64_t I = 0; I < Records; ++I) {
    const std::string Name = Sjis(u8"量産機") + std::to_string(I);
    Out << Name << "\r\n" << Name << Body;
  }
}

void EnterUnitLayer(benchmark::State &State) {
  QTemporaryDir Dir;
  const fs::path Root = QStringToPath(Dir.path());
  const fs::path Demo(BundledDemoDir());
  fs::copy(Demo / "Scenario", Root / "Scenario", fs::copy_options::recursive);
  WriteUnitFile(Root / "Scenario" / "Data" / "Unit.txt", State.range(0));
  const fs::path Settings = Root / "Settings" / "SRCQerl.ini";
  fs::create_directories(Settings.parent_path());
  {
    TIniFile Ini(Settings);
    Ini.WritePath("Project", "SRCDir", Demo / "SRC" / "");
  }
  TOrvEditor Editor;
  Editor.MainForm()->SetRecoveryFolder(Root / "Recovery");
  if (!Editor.Startup({}, Settings) ||
      !Editor.MainForm()->OpenMap(Root / "Scenario" / "maps" / "village.map")) {
    State.SkipWithError("the editor did not open the demo village");
    return;
  }
  TOrvMapEditForm &Form = *Editor.MainForm();
  QApplication::processEvents();
  for (auto _ : State) {
    State.PauseTiming();
    Form.Ground1->trigger();
    QApplication::processEvents();
    State.ResumeTiming();
    Form.Event1->trigger();
    QApplication::processEvents();
  }
  State.counters["records"] = double(State.range(0));
}

BENCHMARK(EnterUnitLayer)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
