/*
 * Checks that a save replaces a file completely or leaves the old contents, and that no temporary
 * files pile up beside it. Nearly every test works in its own folder and counts the entries
 * afterwards, which is how a leftover shows. Failures are made real with a file size limit, a
 * killed child process and a read-only file. Limits and signal handlers belong to the whole
 * process and are put back, while a change of user happens in a child.
 */
#include "core/platform/AtomicFile.h"

#include "core/text/Errors.h"
#include "core/text/TextTestUtil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orv {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// The iterator skips just "." and "..", so temporaries whose names start with a dot are counted as
// well.
size_t EntryCount(const std::filesystem::path &dir) {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir),
                                           std::filesystem::directory_iterator()));
}

TEST(WriteFileAtomically, CreatesAndReplacesLeavingNoTemporaryFile) {
  TempDir dir;
  const auto file = dir / "a.map";
  // The length is given because the text holds a zero byte; without it the string would end after
  // "one".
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
  // The mask drops the file type bits that st_mode also carries. The new contents come in through
  // a temporary file, so the old mode has to be carried over to it.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(WriteFileAtomically, ReplacesTheFileALinkPointsAt) {
  TempDir dir;
  const auto real = dir / "real.txt";
  const auto link = dir / "link.txt";
  WriteBytes(real, "old");
  std::filesystem::create_symlink(real, link);
  WriteFileAtomically(link, "new");
  // Renaming a temporary over the link itself would turn it into a plain file and leave real.txt
  // with the old text.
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
  // By default SIGXFSZ ends the process when the limit is passed. Ignored, it lets the write
  // return an error, which is the path under test.
  auto *oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Just the soft limit is lowered. A process without privileges may raise it again up to the hard
  // limit, but could not undo a lowered hard limit.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The outcome is kept in a flag so that limit and handler are restored before anything is
  // checked or reported.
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

// Runs Body in a child process and returns its exit status (-1 when it did not exit).
int InChild(const std::function<int()> &Body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::_exit(Body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Exit codes carry the result, as changes the child makes to variables do not reach the parent.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(WriteFileAtomically, ASaveAfterAKilledSaveLeavesOnlyTheFile) {
  TempDir dir;
  const auto file = dir / "a.map";
  WriteBytes(file, "old");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Killed half-way through its save, as a user ending the editor from the task manager.
    TAtomicFile out(file);
    out.Write(std::string(100000, 'x'));
    (void)!::write(ready[1], "!", 1);
    ::pause();
    ::_exit(0);
  }
  char c = 0;
  // Blocks until the child has written its data, so the kill falls between the write and the end
  // of the save. The child is then reaped before the next save, as a zombie still holds its
  // process id.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  ASSERT_EQ(EntryCount(dir.Path), 2u); // the file and the killed save's temporary
  EXPECT_EQ(ReadBytes(file), "old");

  WriteFileAtomically(file, "new");
  EXPECT_EQ(ReadBytes(file), "new");
  EXPECT_EQ(EntryCount(dir.Path), 1u);
}

TEST(WriteFileAtomically, ASaveInProgressOfALiveProcessIsLeftAlone) {
  TempDir dir;
  const auto file = dir / "a.map";
  WriteBytes(file, "old");
  // A temporary of this name whose process still runs (the parent of this test).
  const auto live = dir / (".a.map~" + std::to_string(::getppid()) + ".0");
  WriteBytes(live, "partial");
  // The process id in the name tells a save in progress from a leftover: removing this one would
  // break another program's save.
  WriteFileAtomically(file, "new");
  EXPECT_TRUE(std::filesystem::exists(live));
  EXPECT_EQ(EntryCount(dir.Path), 2u);
}

TEST(WriteFileAtomically, NamesUpToTheFolderLimitSave) {
  TempDir dir;
  std::string name;
  // Stops at 82 characters, or 246 bytes, which with ".map" gives exactly 250. A temporary named
  // like the one above adds a dot, "~", the process id and ".0", which passes the usual limit of
  // 255 bytes from a two-digit id on, so the name must be shortened.
  while (name.size() + 3 + 4 <= 250) {
    name += "\xe5\x9c\xb0"; // a three-byte character
  }
  name += std::string(250 - 4 - name.size(), 'a') + ".map";
  ASSERT_EQ(name.size(), 250u);
  const auto file = dir / name;
  WriteFileAtomically(file, "cells");
  EXPECT_EQ(ReadBytes(file), "cells");
  WriteFileAtomically(file, "again");
  EXPECT_EQ(ReadBytes(file), "again");
  EXPECT_EQ(EntryCount(dir.Path), 1u);
}

TEST(WriteFileAtomically, AFileTheUserMayNotWriteIsRefused) {
  TempDir dir;
  const auto file = dir / "a.map";
  WriteBytes(file, "old");
  ::chmod(file.c_str(), 0444);
  // The folder would let the file be replaced; its own permission says no. As root the check
  // runs as another user, since root may write any file.
  ::chmod(dir.Path.c_str(), 0777);
  // Runs in a child because a process that gives up root this way cannot take it back. Status 0 is
  // the expected refusal, 1 a save that went through, 2 a wrong message and 3 a failed change of
  // user.
  const int status = InChild([&] {
    if (::geteuid() == 0 && ::setuid(65534) != 0) {
      return 3;
    }
    try {
      WriteFileAtomically(file, "new");
    } catch (const EFCreateError &e) {
      return ErrorText(e).contains(QString::fromUtf8(u8"アクセスが拒否されました。")) ? 0 : 2;
    }
    return 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadBytes(file), "old");
  EXPECT_EQ(EntryCount(dir.Path), 1u);
}

} // namespace
} // namespace orv
