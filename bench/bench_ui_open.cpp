// Opening a 200 by 200 map that uses 10,000 distinct chips of a large installation in the
// editor, from the command to the map shown: the map inside a scenario folder (whose chips must
// be known before the map's chips load, or they load twice) and outside any.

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

constexpr int32_t kGenres = 20;
constexpr int32_t kChipsPerGenre = 500; // 10,000 in all
constexpr int32_t kSide = 200;

// g0 .. g19 in the installation, each chip its own file; the same map in a scenario folder and
// in a plain one.
struct TInstallation {
  QTemporaryDir Dir;
  fs::path Root;
  fs::path Settings;

  TInstallation() : Root(QStringToPath(Dir.path())) {
    const fs::path src = Root / "SRC";
    fs::create_directories(src / "Data" / "System");
    std::ofstream(src / "SRC.exe") << "";
    std::ofstream terrain(src / "Data" / "System" / "Terrain.txt", std::ios::binary);
    QImage chip(32, 32, QImage::Format_RGB32);
    for (int32_t g = 0; g < kGenres; ++g) {
      const std::string name = "g" + std::to_string(g);
      terrain << g << "\r\n" << name << ", " << name << "\r\nland, 1, 0, 0\r\n\r\n";
      const fs::path folder = src / "Bitmap" / "Map" / name;
      fs::create_directories(folder);
      for (int32_t n = 0; n < kChipsPerGenre; ++n) {
        chip.fill(QColor::fromRgb(QRgb(0x010101u * uint32_t(g) + 0x0203u * uint32_t(n))));
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04d", n);
        chip.save(PathToQString(folder / (name + digits + ".bmp")), "BMP");
      }
    }
    fs::create_directories(Root / "Scenario" / "Data");
    fs::create_directories(Root / "Plain");
    for (const fs::path &file : {Map(true), Map(false)}) {
      std::ofstream map(file, std::ios::binary);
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
