#include "core/platform/ScenarioFolder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

namespace orv {
namespace {

namespace fs = std::filesystem;

struct ScenarioCase {
  const char *data[2];  // "Data" folders to make, relative to the temporary folder
  const char *map;      // the map file
  const char *expected; // the scenario folder, "" for none
};
const ScenarioCase kCases[] = {
    {{"scen/Data", ""}, "scen/a.map", "scen"},
    {{"scen/Data", ""}, "scen/maps/deep/a.map", "scen"},
    {{"scen/DATA", ""}, "scen/maps/a.map", "scen"}, // any letter case
    {{"scen/data", ""}, "scen/maps/a.map", "scen"},
    {{"scen/Data", "scen/maps/Data"}, "scen/maps/a.map", "scen/maps"}, // the nearest wins
    {{"other/Data", ""}, "scen/maps/a.map", ""},
};

TEST(FindScenarioFolder, FindsTheNearestFolderHoldingData) {
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.map);
    QTemporaryDir temp;
    const fs::path root = temp.path().toStdString();
    for (const char *data : c.data)
      if (*data)
        fs::create_directories(root / data);
    fs::create_directories((root / c.map).parent_path());
    std::ofstream(root / c.map) << "x";
    const auto found = FindScenarioFolder(root / c.map);
    if (*c.expected == 0) {
      // Nothing above the temporary folder holds "Data" on a test machine's /tmp; the search
      // must end at the root rather than loop.
      if (found) {
        EXPECT_TRUE(HoldsDataFolder(*found));
        EXPECT_EQ(fs::weakly_canonical(*found).string().find(fs::weakly_canonical(root).string()),
                  std::string::npos);
      }
    } else {
      ASSERT_TRUE(found.has_value());
      EXPECT_EQ(fs::weakly_canonical(*found), fs::weakly_canonical(root / c.expected));
    }
  }
}

TEST(FindScenarioFolder, EndsAtTheRoot) {
  // The root is its own parent: the search must try it once and stop, found or not.
  for (const char *map : {"/a.map", "/no/such/folder/anywhere/x.map"}) {
    const auto found = FindScenarioFolder(map);
    EXPECT_EQ(found.has_value(), found && HoldsDataFolder(*found));
  }
}

TEST(FindScenarioFolder, ADataFileIsNotAFolder) {
  QTemporaryDir temp;
  const fs::path root = temp.path().toStdString();
  fs::create_directories(root / "scen");
  std::ofstream(root / "scen" / "Data") << "not a folder";
  EXPECT_FALSE(HoldsDataFolder(root / "scen"));
}

} // namespace
} // namespace orv
