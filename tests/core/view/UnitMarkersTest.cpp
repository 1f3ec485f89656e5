#include "core/view/UnitMarkers.h"

#include "core/chips/MMap.h"
#include "core/events/COrv.h"
#include "core/platform/Cp932.h"
#include "core/render/ABitmap.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

namespace orv {
namespace {

namespace fs = std::filesystem;

void WriteBytes(const fs::path &file, std::string_view bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A unit block of Unit.txt / Robot.txt with the given name and graphic.
std::string UnitBlock(const char8_t *name, const std::string &graphic) {
  return Sjis(name) + "\r\n" + Sjis(name) +
         Sjis(u8", 汎用, 1, 0\r\n陸, 4, M, 1500, 60\r\n特殊能力なし\r\n"
              u8"2500, 100, 800, 65\r\nBABB, ") +
         graphic + Sjis(u8"\r\nマシンガン, 900, 1, 2, +15, 10, -, -, AABB, +0, 実\r\n\r\n");
}

// A 32 by 32 unit picture: its top-left quarter in one colour, the rest white.
void WritePicture(const fs::path &file, QRgb colour) {
  fs::create_directories(file.parent_path());
  QImage image(32, 32, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      image.setPixel(x, y, colour);
  ASSERT_TRUE(image.save(PathToQString(file), "BMP"));
}

constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kGreen = 0xFF00FF00;

class UnitMarkers : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    root = fs::path(dir.path().toStdString());
    const fs::path game = root / "Scenario";
    const std::string outside = PathToSjis(game / "Bitmap" / "outside.bmp");
    WriteBytes(game / "Data" / "Unit.txt", UnitBlock(u8"赤", "red.bmp") +
                                               UnitBlock(u8"外", "..\\outside.bmp") +
                                               UnitBlock(u8"絶対", outside));
    // A sub-folder's file in another letter case, naming a picture in a sub-folder the
    // Windows way.
    WriteBytes(game / "Data" / "sub" / "robot.txt",
               UnitBlock(u8"青", Sjis(u8"ロボット\\Blue.BMP")) + UnitBlock(u8"赤", "green.bmp"));
    WritePicture(game / "Bitmap" / "Unit" / "red.bmp", kRed);
    WritePicture(game / "Bitmap" / "Unit" / u8"ロボット" / "blue.bmp", kBlue);
    WritePicture(game / "Bitmap" / "Unit" / "green.bmp", kGreen);
    WritePicture(game / "Bitmap" / "outside.bmp", kGreen);
    // The module accepts a scenario folder only with an installation.
    WriteBytes(root / "SRC" / "SRC.exe", "");
    WriteBytes(root / "SRC" / "Data" / "System" / "Terrain.txt", "");
    module.SetSRCDir(root / "SRC");
    module.SetGameDir(game);
    ASSERT_FALSE(module.GameDir().empty());
    canvas.SetSize(3 * 32, 2 * 32);
    canvas.SetBrushColor(clWhite);
    canvas.FillRect(0, 0, canvas.Width(), canvas.Height());
  }

  TOrvCreateCommand *Place(const char8_t *unit, int32_t x, int32_t y, TOrvCamp camp,
                           const char *scene = "S") {
    TOrvCreateCommand *c = commands.Add();
    c->SetUnitName(Sjis(unit));
    c->SetX(x);
    c->SetY(y);
    c->SetCamp(camp);
    c->SetSceneID(scene);
    return c;
  }

  // The cell's top-left pixel (the unit picture's quarter) and a pixel of its white part.
  QRgb PictureAt(int32_t x, int32_t y) const {
    return 0xFF000000 | canvas.Pixel(x * 32 + 2, y * 32 + 2);
  }
  // Whether the cell shows the camp's marker outside the picture's quarter.
  bool MarkerAt(int32_t x, int32_t y, TOrvCamp camp) const {
    for (int py = 0; py < 32; ++py)
      for (int px = 0; px < 32; ++px) {
        if (px < 16 && py < 16)
          continue;
        if ((canvas.Pixel(x * 32 + px, y * 32 + py) & 0xFFFFFF) !=
            (module.CampIcons().Pixel(camp * 32 + px, py) & 0xFFFFFF))
          return false;
      }
    return true;
  }
  QRgb MarkerPixel(TOrvCamp camp) const {
    return 0xFF000000 | module.CampIcons().Pixel(camp * 32 + 2, 2);
  }

  QTemporaryDir dir;
  fs::path root;
  TMapModule module;
  TOrvCreateCommandList commands;
  TABitmap canvas;
};

TEST_F(UnitMarkers, CampMarkerWithTheUnitPictureOverIt) {
  ASSERT_EQ(module.CampIcons().Width(), 128);
  const struct {
    const char8_t *unit;
    TOrvCamp camp;
    std::optional<QRgb> picture; // nothing: the camp marker alone
  } kCases[] = {
      {u8"赤", ocpEnemy, kRed},             // the first unit of the name wins
      {u8"青", ocpFriend, kBlue},           // "\" sub-folder, any letter case
      {u8"外", ocpNPC, std::nullopt},       // climbs out of Bitmap\Unit\ with ".."
      {u8"絶対", ocpNeutral, std::nullopt}, // an absolute name
      {u8"誰", ocpEnemy, std::nullopt},     // no unit file holds it
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(SjisToQString(Sjis(c.unit)).toStdString());
    TOrvCreateCommand *placement = Place(c.unit, 1, 1, c.camp);
    TUnitMarkerPainter(module).DrawUnitMarker(*placement, canvas);
    EXPECT_TRUE(MarkerAt(1, 1, c.camp));
    EXPECT_EQ(PictureAt(1, 1), c.picture.value_or(MarkerPixel(c.camp)));
    EXPECT_EQ(PictureAt(0, 0), 0xFFFFFFFFu); // other cells untouched
  }
}

TEST_F(UnitMarkers, ScenesAndDrawingOrder) {
  Place(u8"赤", 0, 0, ocpEnemy, "A");
  Place(u8"青", 0, 0, ocpFriend, "A"); // same cell, later: drawn first, under the first
  Place(u8"青", 2, 1, ocpFriend, "B");
  Place(u8"赤", 5, 5, ocpEnemy, "A"); // outside the picture: drawn nowhere

  TUnitMarkerPainter painter(module);
  painter.DrawUnitMarkers(&commands, &canvas, "none");
  EXPECT_EQ(PictureAt(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(PictureAt(2, 1), 0xFFFFFFFFu);

  painter.DrawUnitMarkers(&commands, &canvas, "A");
  EXPECT_EQ(PictureAt(0, 0), kRed);
  EXPECT_TRUE(MarkerAt(0, 0, ocpEnemy));
  EXPECT_EQ(PictureAt(2, 1), 0xFFFFFFFFu);

  painter.DrawUnitMarkers(&commands, &canvas, "");
  EXPECT_EQ(PictureAt(2, 1), kBlue);
  EXPECT_EQ(PictureAt(0, 0), kRed);

  painter.DrawUnitMarkers(nullptr, &canvas, "");
  painter.DrawUnitMarkers(&commands, nullptr, "");
}

TEST_F(UnitMarkers, WithoutScenarioFolderOnlyCampMarkers) {
  TMapModule bare;
  TOrvCreateCommand *c = Place(u8"赤", 2, 0, ocpNeutral);
  TUnitMarkerPainter(bare).DrawUnitMarker(*c, canvas);
  EXPECT_EQ(PictureAt(2, 0), MarkerPixel(ocpNeutral));
}

// Every tile of a drawing shares the painter: the unit files are read once however many tiles
// and placements it draws, and not at all when it draws nothing.
TEST_F(UnitMarkers, OneReadOfTheUnitFilesPerDrawing) {
  for (int32_t i = 0; i < 40; ++i)
    Place(i % 2 ? u8"赤" : u8"青", i % 4, i % 3, ocpEnemy);
  TUnitMarkerPainter painter(module);
  EXPECT_EQ(painter.UnitFileReads(), 0);
  for (int32_t tile = 0; tile < 8; ++tile)
    painter.DrawUnitMarkers(&commands, &canvas, "", TPoint{tile % 2, 0});
  EXPECT_EQ(painter.UnitFileReads(), 1);
  EXPECT_EQ(PictureAt(1, 1), kBlue); // map cell (2, 1) of the last tile
}

} // namespace
} // namespace orv
