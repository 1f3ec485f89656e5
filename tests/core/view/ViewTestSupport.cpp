/*
 * Builds the temporary installation that the view tests draw from. The constructor writes the
 * terrain list and the generated chip pictures, then points a new TMapModule at the folder, so the
 * files are there before the module is given it.
 */
#include "core/view/ViewTestSupport.h"

#include <QColor>
#include <QFile>
#include <QImage>

#include <fstream>

namespace orv::test {

namespace {

void WriteText(const std::filesystem::path &file, const std::string &text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << text;
}

// A 32 by 32 chip: a colour of its own, a white (transparent) diagonal band and
// a few near-white pixels, which are not transparent.
void WriteChip(const std::filesystem::path &file, int genre, int number) {
  QImage image(32, 32, QImage::Format_RGB32);
  // Genres 0 and 1 and numbers 0 to 5 keep each channel within 0 to 255; number 5 gives green 195
  // and blue 50.
  const QColor base(40 + 50 * genre, 20 + 35 * number, 200 - 30 * number);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      QColor c = base;
      // The white band is tested first and wins where the patterns overlap.
      if ((x + y + number) % 7 == 0)
        c = Qt::white;
      else if ((x * 3 + y) % 11 == 0)
        c = QColor(255, 255, 254);
      else if ((x ^ y) & 4)
        c = base.darker(130);
      image.setPixel(x, y, c.rgb());
    }
  std::filesystem::create_directories(file.parent_path());
  image.save(QString::fromStdString(file.string()), "BMP");
}

} // namespace

TChipFolder::TChipFolder() : FDir(FTemp.path().toStdString()) {
  WriteText(FDir / "SRC.exe", "placeholder");
  // The letter after each name is the chip file prefix, so chip (1, 2) is b0002.bmp.
  WriteText(FDir / "Data" / "System" / "Terrain.txt", "0\r\nground,a\r\nland,1,0,0\r\n\r\n"
                                                      "1\r\nupper,b\r\nland,1,0,0\r\n\r\n"
                                                      "7\r\nnone,c\r\nland,1,0,0\r\n\r\n");
  const std::filesystem::path chips = FDir / "Bitmap" / "Map";
  for (int n = 0; n < 6; ++n)
    WriteChip(chips / ("a000" + std::to_string(n) + ".bmp"), 0, n);
  for (int n = 0; n < 4; ++n)
    WriteChip(chips / ("b000" + std::to_string(n) + ".bmp"), 1, n);
  WriteText(chips / "a0009.bmp", "not a picture");
  FModule = std::make_unique<TMapModule>();
  FModule->SetSRCDir(FDir);
}

} // namespace orv::test
