/*
 * Reads the bundled demo scenario with the list readers and checks that no record is rejected and
 * that the pictures its units and pilots name can be loaded. The first test collects names through
 * ReadNames. The second follows each picture name through ResolveSrcPathInside to a file and on to
 * a TABitmap. Both need the demo folder given by BundledDemoDir to be in place.
 */
#include "core/platform/AppInfo.h"
#include "core/platform/SrcPath.h"
#include "core/render/ABitmap.h"
#include "core/srcdata/CItem.h"
#include "core/srcdata/CPilot.h"
#include "core/srcdata/CUnit.h"
#include "core/srcdata/SrcDataTestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

namespace orv {
namespace {

namespace fs = std::filesystem;
using test::S;
using test::Utf8;

fs::path DemoData() { return fs::path(BundledDemoDir()) / "Scenario" / "Data"; }

// A rejected record leaves null in its slot. That is noted as a failure and passed over, so one
// run reports all the bad slots of a file.
template <class TList> std::vector<std::string> ReadNames(const fs::path &File) {
  TList list;
  list.LoadFromFile(File);
  std::vector<std::string> names;
  for (int32_t i = 0; i < list.Count(); ++i) {
    auto *record = list.Data(i);
    EXPECT_NE(record, nullptr) << File << " slot " << i;
    if (record)
      names.push_back(Utf8(record->Name()));
  }
  return names;
}

// The demo scenario's data is what the unit layer and the placement dialog show.
TEST(DemoData, EveryRecordReads) {
  const fs::path data = DemoData();
  std::vector<std::string> units = ReadNames<TSRCUnitList>(data / "Robot.txt");
  for (const auto &n : ReadNames<TSRCUnitList>(data / "Unit.txt"))
    units.push_back(n);
  // The u8 literal makes the path library convert the folder name from UTF-8; a plain literal
  // would depend on the platform's narrow encoding.
  for (const auto &n : ReadNames<TSRCUnitList>(data / u8"敵" / "robot.txt"))
    units.push_back(n);
  // Lower bounds, so the demo can gain records without a change here.
  EXPECT_GE(units.size(), 5u);
  std::vector<std::string> pilots = ReadNames<TSRCPilotList>(data / "Pilot.txt");
  for (const auto &n : ReadNames<TSRCPilotList>(data / u8"敵" / "Pilot.txt"))
    pilots.push_back(n);
  EXPECT_GE(pilots.size(), 5u);
  const std::vector<std::string> items = ReadNames<TSRCItemList>(data / "Item.txt");
  EXPECT_GE(items.size(), 3u);
  EXPECT_EQ(items.front(), "リペアキット");
}

TEST(DemoData, PicturesExistUnderTheirWindowsSubPaths) {
  const fs::path bitmap = fs::path(BundledDemoDir()) / "Scenario" / "Bitmap";
  std::set<std::string> graphics;
  for (const fs::path &file :
       {DemoData() / "Robot.txt", DemoData() / "Unit.txt", DemoData() / u8"敵" / "robot.txt"}) {
    TSRCUnitList list;
    list.LoadFromFile(file);
    for (int32_t i = 0; i < list.Count(); ++i) {
      // A failed ASSERT leaves the test, before the null record would be used below.
      ASSERT_NE(list.Data(i), nullptr);
      const std::string &name = list.Data(i)->UnitGraphic();
      graphics.insert(name);
      const auto path = ResolveSrcPathInside(bitmap / "Unit", name);
      ASSERT_TRUE(path.has_value()) << Utf8(name);
      EXPECT_TRUE(fs::is_regular_file(*path)) << Utf8(name);
      TABitmap picture;
      picture.LoadFromFile(*path);
      EXPECT_EQ(picture.Width(), 32) << Utf8(name);
      EXPECT_EQ(picture.Height(), 32) << Utf8(name);
      // White is the transparency key: the camp marker shows round the unit.
      ASSERT_TRUE(picture.HasPixels());
      // The mask drops the top eight bits, so the colour alone of the first pixel in the first row
      // is compared.
      EXPECT_EQ(picture.ScanLine(0)[0] & 0xFFFFFFu, 0xFFFFFFu) << Utf8(name);
    }
  }
  // Shows that the names checked above include one with a backslash; the set holds a picture
  // shared by several units once.
  EXPECT_EQ(graphics.count(S(u8"ロボット\\gunfighter.bmp")), 1u);
  for (const fs::path &file : {DemoData() / "Pilot.txt", DemoData() / u8"敵" / "Pilot.txt"}) {
    TSRCPilotList list;
    list.LoadFromFile(file);
    for (int32_t i = 0; i < list.Count(); ++i) {
      ASSERT_NE(list.Data(i), nullptr);
      const auto path = ResolveSrcPathInside(bitmap / "Pilot", list.Data(i)->PilotGraphic());
      ASSERT_TRUE(path.has_value());
      EXPECT_TRUE(fs::is_regular_file(*path)) << Utf8(list.Data(i)->PilotGraphic());
      TABitmap picture;
      picture.LoadFromFile(*path);
      EXPECT_EQ(picture.Width(), 64);
      EXPECT_EQ(picture.Height(), 64);
    }
  }
}

} // namespace
} // namespace orv
