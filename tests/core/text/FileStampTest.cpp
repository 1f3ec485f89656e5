#include "core/text/FileStamp.h"

#include "core/text/TextTestUtil.h"

#include <gtest/gtest.h>

#include <chrono>

namespace orv {
namespace {

using test::TempDir;
using test::WriteBytes;

namespace fs = std::filesystem;

// A later time than the file has: file systems keep times coarsely, so a rewrite within the
// same tick would otherwise look untouched.
void Touch(const fs::path &File) {
  fs::last_write_time(File, fs::last_write_time(File) + std::chrono::seconds(2));
}

TEST(FileStamp, TellsAChangedFileFromATouchedOne) {
  TempDir dir;
  const auto file = dir / "a.map";
  struct Case {
    const char *what;
    void (*change)(const fs::path &);
    bool changed;
  };
  const Case cases[] = {
      {"untouched", [](const fs::path &) {}, false},
      {"touched, same bytes", [](const fs::path &f) { Touch(f); }, false},
      {"rewritten, same bytes", [](const fs::path &f) { WriteBytes(f, "cells"), Touch(f); }, false},
      {"same size, other bytes", [](const fs::path &f) { WriteBytes(f, "CELLS"), Touch(f); }, true},
      // What a clock of whole seconds shows of a change made just after the read.
      {"same size, other bytes, same time",
       [](const fs::path &f) {
         const auto Time = fs::last_write_time(f);
         WriteBytes(f, "CELLS");
         fs::last_write_time(f, Time);
       },
       true},
      {"other size", [](const fs::path &f) { WriteBytes(f, "cells and more"); }, true},
      {"removed", [](const fs::path &f) { fs::remove(f); }, true},
  };
  for (const auto &c : cases) {
    WriteBytes(file, "cells");
    const TFileStamp read = StampOfFile(file);
    EXPECT_TRUE(read.Exists);
    c.change(file);
    EXPECT_EQ(FileChangedSince(file, read), c.changed) << c.what;
  }
  // A file that was not there when read and is there now has changed too.
  const TFileStamp none = StampOfFile(dir / "new.map");
  EXPECT_FALSE(none.Exists);
  EXPECT_FALSE(FileChangedSince(dir / "new.map", none));
  WriteBytes(dir / "new.map", "x");
  EXPECT_TRUE(FileChangedSince(dir / "new.map", none));
}

// The file a write goes over is the one that was read, also when it was removed since.
TEST(FileStamp, SameFileHoldsForAnotherSpellingAndForAFileThatIsGone) {
  TempDir dir;
  fs::create_directories(dir / "sub");
  WriteBytes(dir / "a.eve", "x");
  WriteBytes(dir / "b.eve", "x");
  fs::create_hard_link(dir / "a.eve", dir / "hard.eve");
  const struct {
    fs::path A, B;
    bool Same;
  } cases[] = {
      {dir / "a.eve", dir / "a.eve", true},
      {dir / "a.eve", dir / "sub" / ".." / "a.eve", true},
      {dir / "a.eve", dir / "hard.eve", true},
      {dir / "a.eve", dir / "b.eve", false},
      {dir / "gone.eve", dir / "sub" / ".." / "gone.eve", true},
      {dir / "gone.eve", dir / "other.eve", false},
      {dir / "gone.eve", dir / "a.eve", false},
      {fs::path(), fs::path(), false},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(SameFile(c.A, c.B), c.Same) << c.A << " " << c.B;
    EXPECT_EQ(SameFile(c.B, c.A), c.Same) << c.B << " " << c.A;
  }
}

} // namespace
} // namespace orv
