#pragma once

// Places where a save must fail, for the tests that make every save fail: a read-only folder, a
// folder where the file should be, a path under a regular file, and a full disk. As root,
// permissions stop no write, so the read-only folder is a tmpfs mounted read-only, and the full
// disk a small tmpfs filled up; where nothing can be mounted, the save's own steps are made to
// fail with the same error (InjectAtomicFileError).

#include "core/platform/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <sys/mount.h>
#include <unistd.h>

namespace orv::test {

enum class TSaveFailure { ReadOnlyFolder, FolderInTheWay, UnderARegularFile, FullDisk };

inline constexpr TSaveFailure kEverySaveFailure[] = {
    TSaveFailure::ReadOnlyFolder, TSaveFailure::FolderInTheWay, TSaveFailure::UnderARegularFile,
    TSaveFailure::FullDisk};

inline const char *SaveFailureName(TSaveFailure kind) {
  switch (kind) {
  case TSaveFailure::ReadOnlyFolder:
    return "read-only folder";
  case TSaveFailure::FolderInTheWay:
    return "folder where the file should be";
  case TSaveFailure::UnderARegularFile:
    return "path under a regular file";
  case TSaveFailure::FullDisk:
    return "full disk";
  }
  return "?";
}

inline std::string ReadAllBytes(const std::filesystem::path &file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAllBytes(const std::filesystem::path &file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One place where saving FileName fails in the given way. OldBytes is what lies there before
// (the old file, or the regular file in the way); Intact() tells whether it still does.
class TFailingSave {
public:
  TFailingSave(TSaveFailure kind, const std::filesystem::path &scratch, const std::string &fileName,
               std::string oldBytes)
      : FKind(kind), FOld(std::move(oldBytes)) {
    namespace fs = std::filesystem;
    const fs::path folder = scratch / ("fail-" + std::to_string(static_cast<int>(kind)));
    fs::create_directories(folder);
    switch (kind) {
    case TSaveFailure::ReadOnlyFolder:
      FTarget = folder / fileName;
      if (::geteuid() != 0) {
        WriteAllBytes(FTarget, FOld);
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        FChmodded = folder;
      } else if (Mount(folder, "size=1m")) {
        WriteAllBytes(FTarget, FOld);
        if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
          Inject(TAtomicFileStep::Create, EROFS);
      } else {
        WriteAllBytes(FTarget, FOld);
        Inject(TAtomicFileStep::Create, EACCES);
      }
      break;
    case TSaveFailure::FolderInTheWay:
      FTarget = folder / fileName;
      fs::create_directories(FTarget);
      WriteAllBytes(FTarget / "kept", FOld);
      break;
    case TSaveFailure::UnderARegularFile:
      FBlocker = folder / "file";
      WriteAllBytes(FBlocker, FOld);
      FTarget = FBlocker / fileName;
      break;
    case TSaveFailure::FullDisk:
      FTarget = folder / fileName;
      if (Mount(folder, "size=64k")) {
        WriteAllBytes(FTarget, FOld);
        Fill(folder / "filler");
      } else {
        WriteAllBytes(FTarget, FOld);
        Inject(TAtomicFileStep::Write, ENOSPC);
      }
      break;
    }
  }
  ~TFailingSave() {
    if (FInjected)
      InjectAtomicFileError(TAtomicFileStep::None, 0);
    if (!FMounted.empty())
      ::umount2(FMounted.c_str(), MNT_DETACH);
    if (!FChmodded.empty())
      std::filesystem::permissions(FChmodded, std::filesystem::perms::owner_all);
  }
  TFailingSave(const TFailingSave &) = delete;
  TFailingSave &operator=(const TFailingSave &) = delete;

  const std::filesystem::path &Target() const { return FTarget; }
  // How the failure is brought about, for test messages.
  std::string How() const {
    return std::string(SaveFailureName(FKind)) + (FInjected           ? " (injected)"
                                                  : !FMounted.empty() ? " (tmpfs)"
                                                                      : "");
  }
  // The old file, the folder in the way with its content, or the file in the way, unchanged;
  // and no temporary file left beside it.
  bool Intact() const {
    namespace fs = std::filesystem;
    switch (FKind) {
    case TSaveFailure::FolderInTheWay:
      return fs::is_directory(FTarget) && ReadAllBytes(FTarget / "kept") == FOld &&
             std::distance(fs::directory_iterator(FTarget), fs::directory_iterator()) == 1;
    case TSaveFailure::UnderARegularFile:
      return fs::is_regular_file(FBlocker) && ReadAllBytes(FBlocker) == FOld;
    default:
      for (const auto &entry : fs::directory_iterator(FTarget.parent_path()))
        if (entry.path().filename().string().rfind(".", 0) == 0)
          return false; // a temporary file was left behind
      return fs::is_regular_file(FTarget) && ReadAllBytes(FTarget) == FOld;
    }
  }

private:
  bool Mount(const std::filesystem::path &folder, const char *options) {
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options) != 0)
      return false;
    FMounted = folder;
    return true;
  }
  void Inject(TAtomicFileStep step, int error) {
    InjectAtomicFileError(step, error);
    FInjected = true;
  }
  // Writes until the file system is full.
  static void Fill(const std::filesystem::path &file) {
    std::FILE *f = std::fopen(file.c_str(), "wb");
    if (f == nullptr)
      return;
    const std::string chunk(512, 'x');
    while (std::fwrite(chunk.data(), 1, chunk.size(), f) == chunk.size() && std::fflush(f) == 0) {
    }
    std::fclose(f);
  }

  TSaveFailure FKind;
  std::string FOld;
  std::filesystem::path FTarget;
  std::filesystem::path FBlocker;
  std::filesystem::path FMounted;
  std::filesystem::path FChmodded;
  bool FInjected = false;
};

} // namespace orv::test
