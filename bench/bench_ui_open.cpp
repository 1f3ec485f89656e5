// Opening a 200 by 200 map that uses 10,000 distinct chips of a large installation in the
// editor, from the command to the map shown: the map inside a scenario folder (whose chips must
// be known before the map's chips load, or they load twice) and outside any.

#include "BenchSupport.h"
#include "core/platform/AppInfo.h"
#include "core/platform/Cp932.h"
#include "core/text/IniFile.h"
#include "ui/FMain.h"
#include "ui/OrvEditor.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace orv;
namespace fs = std::filesystem;

// The chip installation; the same map in a scenario folder and in a plain one.
struct TInstallation {
  QTemporaryDir Dir;
  fs::path Root;
  fs::path Settings;

  TInstallation() : Root(QStringToPath(Dir.path())) {
    const fs::path src = Root / "SRC";
    bench::WriteChipInstallation(src);
    fs::create_directories(Root / "Scenario" / "Data");
    fs::create_directories(Root / "Plain");
    for (const fs::path &file : {Map(true), Map(false)}) {
      bench::WriteChipMap(file);
    }
    Settings = Root / "Settings" / "SRCQerl.ini";
    fs::create_directories(Settings.parent_path());
    TIniFile Ini(Settings);
    Ini.WritePath("Project", "SRCDir", src / "");
  }
  fs::path Map(bool InScenario) const {
    return Root / (InScenario ? "Scenario" : "Plain") / "chips.map";
  }
};

void OpenMapOf10000Chips(benchmark::State &State) {
  static const TInstallation Installation;
  const bool InScenario = State.range(0) != 0;
  TOrvEditor Editor;
  Editor.MainForm()->SetRecoveryFolder(Installation.Root / "Recovery");
  if (!Editor.Startup({}, Installation.Settings)) {
    State.SkipWithError("the editor did not start");
    return;
  }
  TOrvMapEditForm &Form = *Editor.MainForm();
  QApplication::processEvents();
  for (auto _ : State) {
    if (!Form.OpenMap(Installation.Map(InScenario))) {
      State.SkipWithError("the map did not open");
      return;
    }
    QApplication::processEvents();
    State.PauseTiming();
    Form.NewFile1Execute();
    QApplication::processEvents();
    State.ResumeTiming();
  }
}

BENCHMARK(OpenMapOf10000Chips)
    ->ArgName("scenario")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
