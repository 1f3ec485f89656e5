// Where the programs look for their demo and keep the editor's settings, by how they were put on
// the machine.

#include "core/platform/AppInfo.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace orv {
namespace {

namespace fs = std::filesystem;

class ProgramLayout : public ::testing::Test {
protected:
  QTemporaryDir Dir;
  fs::path Root = fs::path(Dir.path().toStdString());
  fs::path Config = Root / "home" / ".config" / "TiravoOrv";
};

TEST_F(ProgramLayout, InstalledProgramUsesTheSharedDemoAndThePerUserSettings) {
  const fs::path Bin = Root / "usr" / "bin";
  fs::create_directories(Bin);
  fs::create_directories(Root / "usr" / "share" / "tiravo-orv" / "demo");
  EXPECT_EQ(ProgramLayoutOf(Bin), TProgramLayout::Installed);
  EXPECT_EQ(DemoDirOf(Bin), Root / "usr" / "share" / "tiravo-orv" / "demo");
  EXPECT_EQ(SettingsFileOf(Bin, Config), Config / "SRCQerl.ini");
  // Even where it could, an installed program makes no settings folder in the system's bin.
  EXPECT_FALSE(fs::exists(Bin / "Settings"));
}

TEST_F(ProgramLayout, PortableFolderKeepsItsSettingsBesideTheProgram) {
  // A "bin" folder is not an installation without the shared data beside it.
  for (const fs::path &Exe : {Root / "Orv", Root / "tools" / "bin"}) {
    SCOPED_TRACE(Exe.string());
    fs::create_directories(Exe);
    EXPECT_EQ(ProgramLayoutOf(Exe), TProgramLayout::Portable);
    EXPECT_EQ(DemoDirOf(Exe), Exe / "demo");
    EXPECT_EQ(SettingsFileOf(Exe, Config), Exe / "Settings" / "SRCQerl.ini");
    // Made only when settings are written.
    EXPECT_FALSE(fs::exists(Exe / "Settings"));
    fs::create_directory(Exe / "Settings");
    EXPECT_EQ(SettingsFileOf(Exe, Config), Exe / "Settings" / "SRCQerl.ini");
    EXPECT_TRUE(fs::is_directory(Exe / "Settings"));
  }
}

TEST_F(ProgramLayout, PortableFolderWithoutRoomForSettingsFallsBackToThePerUserFolder) {
  const fs::path Exe = Root / "Orv";
  fs::create_directories(Exe);
  std::ofstream(Exe / "Settings") << "a file in the way";
  EXPECT_EQ(SettingsFileOf(Exe, Config), Config / "SRCQerl.ini");
}

TEST_F(ProgramLayout, BuildFolderUsesTheSourceTreeDemo) {
  const fs::path Exe = fs::path(ORV_CLI_PATH).parent_path();
  EXPECT_EQ(ProgramLayoutOf(Exe), TProgramLayout::BuildTree);
  EXPECT_EQ(DemoDirOf(Exe), fs::path(BundledDemoDir()));
}

} // namespace
} // namespace orv
