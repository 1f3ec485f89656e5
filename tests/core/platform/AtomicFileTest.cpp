#include "core/platform/AtomicFile.h"

#include "core/text/Errors.h"
#include "core/text/TextTestUtil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace orv {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

size_t EntryCount(const std::filesystem::path &dir) {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir),
                                           std::filesystem::directory_iterator()));
}

TEST(WriteFileAtomically, CreatesAndReplacesLeavingNoTemporaryFile) {
  TempDir dir;
  const auto file = dir / "a.map";
  WriteFileAtomically(file, std::string("one\0two", 7));
  EXPECT_EQ(ReadBytes(file), std::string("one\0two", 7));
  WriteFileAtomically(file, "");
  EXPECT_EQ(ReadBytes(file), "");
  EXPECT_EQ(EntryCount(dir.Path), 1u);
}

TEST(WriteFileAtomically, KeepsTheModeOfTheReplacedFile) {
  TempDir dir;
  const auto file = dir / "a.txt";
  WriteBytes(file, "old");
  ::chmod(file.c_str(), 0640);
  WriteFileAtomically(file, "new");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(WriteFileAtomically, ReplacesTheFileALinkPointsAt) {
  TempDir dir;
  const auto real = dir / "real.txt";
  const auto link = dir / "link.txt";
  WriteBytes(real, "old");
  std::filesystem::create_symlink(real, link);
  WriteFileAtomically(link, "new");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadBytes(real), "new");
}

TEST(WriteFileAtomically, RefusesAFolderAndAMissingFolder) {
  TempDir dir;
  std::filesystem::create_directory(dir / "sub");
  EXPECT_THROW(WriteFileAtomically(dir / "sub", "x"), EFCreateError);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "sub"));
  try {
    WriteFileAtomically(dir / "none" / "a.txt", "x");
    FAIL() << "no error";
  } catch (const EFCreateError &e) {
    EXPECT_TRUE(ErrorText(e).contains(QStringLiteral("を作成できません。")));
  }
}

TEST(WriteFileAtomically, FailedWriteLeavesTheOldFileAndNoTemporary) {
  TempDir dir;
  const auto file = dir / "big.map";
  WriteBytes(file, "old contents");
  // A file size limit makes the write fail halfway, as a full disk would.
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto *oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  bool threw = false;
  try {
    WriteFileAtomically(file, std::string(100000, 'x'));
  } catch (const EFCreateError &) {
    threw = true;
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(threw);
  EXPECT_EQ(ReadBytes(file), "old contents");
  EXPECT_EQ(EntryCount(dir.Path), 1u);
}

} // namespace
} // namespace orv
