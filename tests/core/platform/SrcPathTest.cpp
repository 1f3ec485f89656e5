#include "core/platform/SrcPath.h"

#include "core/text/TextTestUtil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace orv {
namespace {

namespace fs = std::filesystem;
using test::J;
using test::TempDir;
using test::WriteBytes;

#ifdef _WIN32
// The file system there ignores case itself: a name found as written keeps the case it was
// written in, which names the same file.
std::wstring AsCompared(const fs::path &path) {
  std::wstring name = path.lexically_normal().wstring();
  for (auto &c : name) {
    c = c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
  }
  return name;
}
#else
const fs::path &AsCompared(const fs::path &path) { return path; }
#endif

// GoogleTest makes a new fixture for each test, so files one test adds are never seen by the next.
class SrcPathTest : public ::testing::Test {
protected:
  void SetUp() override {
    fs::create_directories(dir.Path / "data" / "SYSTEM");
    WriteBytes(dir.Path / "data" / "SYSTEM" / "terrain.TXT", "x");
    fs::create_directories(dir.Path / "Bitmap" / "Map" / fs::path(std::u8string(u8"ソ草原")));
    WriteBytes(dir.Path / "Bitmap" / "Map" / fs::path(std::u8string(u8"ソ草原")) / "a.bmp", "x");
  }
  TempDir dir;
};

TEST_F(SrcPathTest, ResolvesEachComponentIgnoringAsciiCase) {
  struct Case {
    std::string relative;
    fs::path expected; // under the base
  };
  const Case cases[] = {
      {"Data\\System\\Terrain.txt", "data/SYSTEM/terrain.TXT"},
      {"data/system/TERRAIN.txt", "data/SYSTEM/terrain.TXT"},
      {"Bitmap\\Map\\", "Bitmap/Map"},
      {"\\Data\\\\System\\.\\terrain.txt", "data/SYSTEM/terrain.TXT"},
      // The name is kept as written where nothing matches, also below a missing folder.
      {"Data\\System\\Missing.txt", "data/SYSTEM/Missing.txt"},
      {"Nope\\Data\\x.txt", "Nope/Data/x.txt"},
      // "ソ" ends in 0x5C, which must not split the folder name.
      {"bitmap\\map\\" + J(u8"ソ草原") + "\\A.BMP",
       fs::path("Bitmap/Map") / fs::path(std::u8string(u8"ソ草原")) / "a.bmp"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(AsCompared(ResolveSrcPath(dir.Path, c.relative)), AsCompared(dir.Path / c.expected))
        << c.relative;
  }
  EXPECT_EQ(ResolveSrcPath(dir.Path, ""), dir.Path);
}

TEST_F(SrcPathTest, ExactNameWinsOverACaseVariant) {
#ifdef _WIN32
  GTEST_SKIP() << "two names that differ only in case are one file on Windows";
#endif
  WriteBytes(dir.Path / "data" / "SYSTEM" / "Terrain.txt", "y");
  EXPECT_EQ(ResolveSrcPath(dir.Path, "Data\\System\\Terrain.txt"),
            dir.Path / "data/SYSTEM/Terrain.txt");
  EXPECT_EQ(ResolveSrcPath(dir.Path, "Data\\System\\terrain.TXT"),
            dir.Path / "data/SYSTEM/terrain.TXT");
  // Several matches and no exact one: the first in name order, whatever the listing order.
  EXPECT_EQ(ResolveSrcPath(dir.Path, "Data\\System\\TERRAIN.TXT"),
            dir.Path / "data/SYSTEM/Terrain.txt");
}

// A folder changed within one file-time tick of its listing keeps its time: its listing is
// read again a moment later, never trusted for good.
TEST_F(SrcPathTest, SeesEntriesAddedAndRemovedAfterALookup) {
  const auto moment = [] { std::this_thread::sleep_for(std::chrono::milliseconds(60)); };
  const fs::path system = dir.Path / "data" / "SYSTEM";
  const auto Resolved = [&] {
    return AsCompared(ResolveSrcPath(dir.Path, "Data\\System\\NEW.TXT"));
  };
  EXPECT_EQ(Resolved(), AsCompared(system / "NEW.TXT"));
  WriteBytes(system / "new.txt", "x");
  moment();
  EXPECT_EQ(Resolved(), AsCompared(system / "new.txt"));
  fs::remove(system / "new.txt");
  WriteBytes(system / "New.Txt", "x");
  moment();
  EXPECT_EQ(Resolved(), AsCompared(system / "New.Txt"));
}

TEST_F(SrcPathTest, InsideRefusesNamesThatLeaveTheFolder) {
  TempDir outside;
  const char *refused[] = {
      "..\\x.bmp", "Data\\..\\..\\x", "\\etc\\passwd", "/etc/passwd", "C:\\x.bmp", "c:x", "",
      "\\",        "Data\\C:\\x.bmp"};
  for (const char *r : refused) {
    EXPECT_FALSE(ResolveSrcPathInside(dir.Path, r).has_value()) << r;
  }
  const auto ok = ResolveSrcPathInside(dir.Path, "DATA\\system\\Terrain.txt");
  ASSERT_TRUE(ok.has_value());
  EXPECT_EQ(AsCompared(*ok), AsCompared(dir.Path / "data/SYSTEM/terrain.TXT"));
  EXPECT_TRUE(ResolveSrcPathInside(dir.Path, "New\\file.bmp").has_value());

  // A link the user made is followed: the name decides, not where the link leads.
  WriteBytes(outside.Path / "Shared.bmp", "x");
  std::error_code linkError;
  fs::create_directory_symlink(outside.Path, dir.Path / "data" / "out", linkError);
#ifdef _WIN32
  if (linkError) {
    GTEST_SKIP() << "this Windows makes no links: " << linkError.message();
  }
#endif
  ASSERT_FALSE(linkError) << linkError.message();
  const auto linked = ResolveSrcPathInside(dir.Path, "Data\\OUT\\shared.bmp");
  ASSERT_TRUE(linked.has_value());
  EXPECT_EQ(*linked, dir.Path / "data" / "out" / "Shared.bmp");
}

} // namespace
} // namespace orv
