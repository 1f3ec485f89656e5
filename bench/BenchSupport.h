#pragma once

// What several benchmarks make or measure alike: the peak memory of the process, and a large
// installation of 10,000 chips with a map that uses every one of them.

#include "core/platform/Cp932.h"

#include <QColor>
#include <QImage>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace orv::bench {

// The process's peak resident size so far, in MB (0 where /proc is not there).
inline double PeakMegabytes() {
  std::ifstream Status("/proc/self/status");
  std::string Line;
  while (std::getline(Status, Line)) {
    if (Line.rfind("VmHWM:", 0) == 0) {
      return std::stod(Line.substr(6)) / 1024.0;
    }
  }
  return 0;
}

constexpr int32_t kChipGenres = 20;
constexpr int32_t kChipsPerGenre = 500; // 10,000 in all
constexpr int32_t kChipMapSide = 200;

// An SRC installation at Src whose genres g0 .. g19 each have their chips in their own folder
// as g<N>/g<N><4 digits>.bmp, every chip of its own colour.
inline void WriteChipInstallation(const std::filesystem::path &Src) {
  std::filesystem::create_directories(Src / "Data" / "System");
  std::ofstream(Src / "SRC.exe") << "";
  std::ofstream terrain(Src / "Data" / "System" / "Terrain.txt", std::ios::binary);
  QImage chip(32, 32, QImage::Format_RGB32);
  for (int32_t g = 0; g < kChipGenres; ++g) {
    const std::string name = "g" + std::to_string(g);
    terrain << g << "\r\n" << name << ", " << name << "\r\nland, 1, 0, 0\r\n\r\n";
    const std::filesystem::path folder = Src / "Bitmap" / "Map" / name;
    std::filesystem::create_directories(folder);
    for (int32_t n = 0; n < kChipsPerGenre; ++n) {
      chip.fill(QColor::fromRgb(QRgb(0x010101u * uint32_t(g) + 0x0203u * uint32_t(n))));
      char digits[8];
      std::snprintf(digits, sizeof digits, "%04d", n);
      chip.save(PathToQString(folder / (name + digits + ".bmp")), "BMP");
    }
  }
}

// A map of both layers that names every chip of that installation; the ground walks through
// them all.
inline void WriteChipMap(const std::filesystem::path &File) {
  std::ofstream map(File, std::ios::binary);
  map << "\"MapData\"\r\n20300\r\n" << kChipMapSide << "," << kChipMapSide << "\r\n";
  for (int32_t layer = 0; layer < 2; ++layer) {
    if (layer == 1)
      map << "\"Layer\"\r\n";
    for (int32_t i = 0; i < kChipMapSide * kChipMapSide; ++i) {
      const int32_t k = (i * (layer ? 7 : 1)) % (kChipGenres * kChipsPerGenre);
      map << k / kChipsPerGenre << "," << k % kChipsPerGenre << "\r\n";
    }
  }
}

} // namespace orv::bench
