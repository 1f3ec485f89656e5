#pragma once

// Small SRC installations and scenario folders built in a temporary folder for the chip tests.

#include "core/platform/AppInfo.h"
#include "core/platform/Cp932.h"

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

namespace orv::test {

inline std::filesystem::path DemoDir() { return std::filesystem::path(BundledDemoDir()); }

class TChipTree {
public:
  TChipTree() : FRoot(FDir.path().toStdString()) {}

  const std::filesystem::path &Root() const { return FRoot; }
  std::filesystem::path Path(const std::string &relative) const { return FRoot / relative; }

  // A 32 by 32 chip of one colour (0xRRGGBB).
  std::filesystem::path Chip(const std::string &relative, uint32_t rgb) const {
    const auto p = Path(relative);
    std::filesystem::create_directories(p.parent_path());
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(rgb));
    image.save(QString::fromStdString(p.string()), "BMP");
    return p;
  }
  // A file of raw bytes.
  std::filesystem::path File(const std::string &relative, const std::string &bytes) const {
    const auto p = Path(relative);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  // Lines written in Shift-JIS with CR LF.
  std::filesystem::path Text(const std::string &relative,
                             std::initializer_list<std::u8string_view> lines) const {
    std::string bytes;
    for (auto line : lines) {
      bytes += Sjis(line) + "\r\n";
    }
    return File(relative, bytes);
  }
  // An installation: SRC.exe and a terrain table.
  void Installation(const std::string &folder,
                    std::initializer_list<std::u8string_view> terrain) const {
    File(folder + "/SRC.exe", "placeholder");
    Text(folder + "/Data/System/Terrain.txt", terrain);
  }

private:
  QTemporaryDir FDir;
  std::filesystem::path FRoot;
};

} // namespace orv::test
