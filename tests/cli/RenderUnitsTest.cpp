// orv render --units: the markers of a map's placements over its picture, as the unit layer
// shows them.

#include "core/chips/MMap.h"
#include "core/events/COrv.h"
#include "core/platform/AppInfo.h"
#include "core/platform/Cp932.h"
#include "support/OrvRun.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace orv {
namespace {

namespace fs = std::filesystem;

// Cells are 32 pixels square and counted from 0: Cell(image, 2, 11) copies the square whose top
// left pixel is (64, 352).
QImage Cell(const QImage &image, int x, int y) { return image.copy(x * 32, y * 32, 32, 32); }

// Cuts the marker out of a horizontal strip of icons at camp * 32. The format must be the one
// Render returns, because QImage compares images of different formats as unequal and an EXPECT_NE
// would then pass for the wrong reason.
QImage CampMarker(TOrvCamp camp) {
  TMapModule module;
  return module.CampIcons()
      .ToQImage()
      .copy(camp * 32, 0, 32, 32)
      .convertToFormat(QImage::Format_RGB888);
}

class RenderUnits : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    out = fs::path(dir.path().toStdString());
  }

  // Numbers its output (r0.png, r1.png), so several renders in one test do not overwrite each
  // other. A failed run is recorded by EXPECT, and the test goes on with whatever image could be
  // read.
  QImage Render(const QStringList &extra) {
    const fs::path png = out / ("r" + std::to_string(count++) + ".png");
    QStringList args{QStringLiteral("render"), QStringLiteral("-o"), PathToQString(png),
                     PathToQString(kMap)};
    args += extra;
    const test::TOrvRun run = test::Orv(args);
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    return QImage(PathToQString(png)).convertToFormat(QImage::Format_RGB888);
  }

  // Must stay above kMap and kEve, which are built from it: members are initialised in the order
  // of their declaration.
  const fs::path kScenario = fs::path(BundledDemoDir()) / "Scenario";
  const fs::path kMap = kScenario / "maps" / "village.map";
  const QString kEve = PathToQString(kScenario / "village.eve");
  QTemporaryDir dir;
  fs::path out;
  int count = 0;
};

TEST_F(RenderUnits, MarkersWithUnitPicturesOnTheDemoMap) {
  const QImage plain = Render({});
  const QImage all = Render({QStringLiteral("--units"), kEve});
  const QImage enemies = Render(
      {QStringLiteral("--units"), kEve, QStringLiteral("--scene"), QString::fromUtf8(u8"敵襲")});
  ASSERT_EQ(all.size(), plain.size());

  // The hero (friendly, scene デフォルト) at column 3, row 12, and the boss (enemy, 敵襲) at
  // column 17, row 3, both counted from 1.
  const struct {
    int x, y;
    TOrvCamp camp;
    bool inEnemies;
  } kCells[] = {{2, 11, ocpFriend, false}, {16, 2, ocpEnemy, true}};
  for (const auto &c : kCells) {
    SCOPED_TRACE(c.x);
    EXPECT_NE(Cell(all, c.x, c.y), Cell(plain, c.x, c.y));
    // The unit's picture covers part of the marker.
    EXPECT_NE(Cell(all, c.x, c.y), CampMarker(c.camp));
    // For the boss the two renders must agree, for the hero they must differ; the hero's cell must
    // then look like the plain map.
    EXPECT_EQ(Cell(enemies, c.x, c.y) == Cell(all, c.x, c.y), c.inEnemies);
    if (!c.inEnemies) {
      EXPECT_EQ(Cell(enemies, c.x, c.y), Cell(plain, c.x, c.y));
    }
  }
  // A cell without placements is untouched.
  EXPECT_EQ(Cell(all, 0, 0), Cell(plain, 0, 0));
}

// A missing event file ends with code 1 and leaves no picture, while --scene without --units ends
// with code 2.
TEST_F(RenderUnits, ErrorsOfTheEventFile) {
  EXPECT_EQ(test::Orv({QStringLiteral("render"), QStringLiteral("-o"), PathToQString(out / "x.png"),
                       PathToQString(kMap), QStringLiteral("--units"),
                       PathToQString(out / "missing.eve")})
                .code,
            1);
  EXPECT_FALSE(fs::exists(out / "x.png"));
  EXPECT_EQ(test::Orv({QStringLiteral("render"), QStringLiteral("-o"), PathToQString(out / "x.png"),
                       PathToQString(kMap), QStringLiteral("--scene"), QStringLiteral("S")})
                .code,
            2);
}

} // namespace
} // namespace orv
