#include "core/platform/AtomicFile.h"

#include "core/platform/Errors.h"
#include "core/text/TextTestUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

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

// Another process that runs while it exists: this test's parent on POSIX, a suspended copy of
// this program on Windows.
class TLiveProcess {
public:
#ifdef _WIN32
  TLiveProcess() {
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_list_tests";
    if (::CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                         nullptr, &startup, &FInfo) == 0) {
      ADD_FAILURE() << "no process started";
    }
  }
  ~TLiveProcess() {
    ::TerminateProcess(FInfo.hProcess, 0);
    ::WaitForSingleObject(FInfo.hProcess, INFINITE);
    ::CloseHandle(FInfo.hThread);
    ::CloseHandle(FInfo.hProcess);
  }
  unsigned long Id() const { return FInfo.dwProcessId; }

private:
  PROCESS_INFORMATION FInfo{};
#else
  long Id() const { return ::getppid(); }
#endif
};

TEST(WriteFileAtomically, CreatesAndReplacesLeavingNoTemporaryFile) {
  TempDir dir;
  const auto file = dir / "a.map";
  WriteFileAtomically(file, std::string("one\0two", 7));
  EXPECT_EQ(ReadBytes(file), std::string("one\0two", 7));
  WriteFileAtomically(file, "");
  EXPECT_EQ(ReadBytes(file), "");
  EXPECT_EQ(EntryCount(dir.Path), 1u);
}

#ifndef _WIN32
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
  // Renaming a temporary over the link itself would turn it into a plain file and leave real.txt
  // with the old text.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadBytes(real), "new");
}

// What a save finds at the path when it is not a regular file; each is made in a scratch
// folder. Returns false when this system will not make it (a device without the right to).
struct OddTargetCase {
  const char *name;
  std::function<bool(const std::filesystem::path &)> make;
};

int PipeFds[2] = {-1, -1};

const OddTargetCase kOddTargets[] = {
    {"fifo", [](const auto &at) { return ::mkfifo(at.c_str(), 0600) == 0; }},
    {"device",
     [](const auto &at) { return ::mknod(at.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; }},
    {"link to a fifo",
     [](const auto &at) {
       const auto fifo = at.parent_path() / "real-fifo";
       if (::mkfifo(fifo.c_str(), 0600) != 0) {
         return false;
       }
       std::filesystem::create_symlink("real-fifo", at);
       return true;
     }},
    {"link to a descriptor",
     [](const auto &at) {
       std::filesystem::create_symlink("/proc/self/fd/" + std::to_string(PipeFds[1]), at);
       return std::filesystem::exists("/proc/self/fd");
     }},
};

TEST(WriteFileAtomically, RefusesWhatIsNotARegularFileAndLeavesItThere) {
  ASSERT_EQ(::pipe(PipeFds), 0);
  for (const auto &c : kOddTargets) {
    TempDir dir;
    const auto at = dir / "out.map";
    if (!c.make(at)) {
      std::cout << "skipped: cannot make a " << c.name << " here\n";
      continue;
    }
    const auto before = std::filesystem::symlink_status(at).type();
    const size_t entries = EntryCount(dir.Path);
    try {
      WriteFileAtomically(at, "cells");
      ADD_FAILURE() << c.name << ": no error";
    } catch (const EFCreateError &e) {
      EXPECT_TRUE(ErrorText(e).contains(QString::fromUtf8(u8"通常のファイルではありません")))
          << c.name << ": " << ErrorText(e).toStdString();
    }
    EXPECT_EQ(std::filesystem::symlink_status(at).type(), before) << c.name;
    EXPECT_EQ(EntryCount(dir.Path), entries) << c.name << ": a temporary was left";
  }
  // Nothing reached the pipe behind the descriptor's link.
  ::fcntl(PipeFds[0], F_SETFL, O_NONBLOCK);
  char byte = 0;
  EXPECT_EQ(::read(PipeFds[0], &byte, 1), -1);
  ::close(PipeFds[0]);
  ::close(PipeFds[1]);
}

TEST(WriteFileAtomically, ADanglingLinkGetsItsTargetCreated) {
  for (const bool absolute : {false, true}) {
    TempDir dir;
    std::filesystem::create_directory(dir / "sub");
    const auto link = dir / "link.map";
    const auto hop = dir / "hop.map";
    const auto target = dir / "sub" / "real.map";
    // Two links, the last one relative to its own folder or absolute.
    std::filesystem::create_symlink(absolute ? target : std::filesystem::path("sub/real.map"), hop);
    std::filesystem::create_symlink("hop.map", link);
    WriteFileAtomically(link, "cells");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(std::filesystem::is_symlink(hop));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(target)));
    EXPECT_EQ(ReadBytes(target), "cells");
    EXPECT_EQ(EntryCount(dir / "sub"), 1u);
  }
}

TEST(WriteFileAtomically, ALoopOfLinksIsRefused) {
  TempDir dir;
  std::filesystem::create_symlink("b.map", dir / "a.map");
  std::filesystem::create_symlink("a.map", dir / "b.map");
  EXPECT_THROW(WriteFileAtomically(dir / "a.map", "x"), EFCreateError);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "a.map"));
  EXPECT_EQ(EntryCount(dir.Path), 2u);
}

#endif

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

#ifndef _WIN32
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

#endif

TEST(WriteFileAtomically, AStaleTemporaryGoesALiveOneStays) {
  TempDir dir;
  const auto file = dir / "a.map";
  WriteBytes(file, "old");
  // No process has this id (above Linux's largest, and not a multiple of four as Windows' are);
  // names that only look alike, and other files' temporaries, are not the save's to remove.
  const auto stale = dir / ".a.map~2147483641.0";
  const auto others = {dir / ".a.map~x1.0", dir / ".b.map~2147483641.0", dir / ".a.map~1"};
  WriteBytes(stale, "partial");
  for (const auto &other : others) {
    WriteBytes(other, "other");
  }
  // And one whose process still runs.
  TLiveProcess process;
  const auto live = dir / (".a.map~" + std::to_string(process.Id()) + ".0");
  WriteBytes(live, "partial");

  WriteFileAtomically(file, "new");
  EXPECT_EQ(ReadBytes(file), "new");
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(live));
  for (const auto &other : others) {
    EXPECT_TRUE(std::filesystem::exists(other)) << other;
  }
  EXPECT_EQ(EntryCount(dir.Path), 5u);
}

TEST(WriteFileAtomically, NamesUpToTheFolderLimitSave) {
  TempDir dir;
#ifdef _WIN32
  // Windows counts a name's UTF-16 units; where the temporary's name is cut, a surrogate pair
  // (U+20B9F) would be split in two. ASCII around it, so that the name also fits where Wine
  // keeps it in UTF-8 bytes.
  std::wstring name(231, L'a');
  name += L"\U00020B9F" + std::wstring(13, L'a') + L".map";
  ASSERT_EQ(name.size(), 250u);
  const auto file = dir.Path / name;
#else
  std::string name;
  while (name.size() + 3 + 4 <= 250) {
    name += "\xe5\x9c\xb0"; // a three-byte character
  }
  name += std::string(250 - 4 - name.size(), 'a') + ".map";
  ASSERT_EQ(name.size(), 250u);
  const auto file = dir / name;
#endif
  WriteFileAtomically(file, "cells");
  EXPECT_EQ(ReadBytes(file), "cells");
  WriteFileAtomically(file, "again");
  EXPECT_EQ(ReadBytes(file), "again");
  EXPECT_EQ(EntryCount(dir.Path), 1u);
}

#ifdef _WIN32
TEST(WriteFileAtomically, AReadOnlyFileIsRefused) {
  TempDir dir;
  const auto file = dir / "a.map";
  WriteBytes(file, "old");
  ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
  try {
    WriteFileAtomically(file, "new");
    ADD_FAILURE() << "no error";
  } catch (const EFCreateError &e) {
    EXPECT_TRUE(ErrorText(e).contains(QString::fromUtf8(u8"アクセスが拒否されました。")));
  }
  ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadBytes(file), "old");
  EXPECT_EQ(EntryCount(dir.Path), 1u);
}
#else
TEST(WriteFileAtomically, AFileTheUserMayNotWriteIsRefused) {
  TempDir dir;
  const auto file = dir / "a.map";
  WriteBytes(file, "old");
  ::chmod(file.c_str(), 0444);
  // The folder would let the file be replaced; its own permission says no. As root the check
  // runs as another user, since root may write any file.
  ::chmod(dir.Path.c_str(), 0777);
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
#endif

} // namespace
} // namespace orv
