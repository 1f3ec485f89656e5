#include "core/platform/AtomicFile.h"

#include "core/text/Errors.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {
namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

TAtomicFileStep InjectedStep = TAtomicFileStep::None;
int InjectedError = 0;

// True (errno set) when a test made this step fail.
bool Injected(TAtomicFileStep step) {
  if (InjectedStep != step)
    return false;
  errno = InjectedError;
  return true;
}

void SyncFolder(const std::filesystem::path &folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

std::filesystem::path Folder(const std::filesystem::path &target) {
  std::filesystem::path folder = target.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

} // namespace

// Closes and removes the temporary file unless the save got through.
class TAtomicFile::TTemp {
public:
  // Made with the usual mode (0666 less the umask), like any new file.
  explicit TTemp(const std::filesystem::path &folder, const std::string &stem) {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
      char suffix[16];
      std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(rd()));
      FName = (folder / ("." + stem + ".tmp-" + suffix)).string();
      FFd = ::open(FName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (FFd >= 0 || errno != EEXIST) {
        break;
      }
    }
    FCreated = FFd >= 0;
  }
  ~TTemp() {
    Close();
    if (FCreated) {
      ::unlink(FName.c_str());
    }
  }
  TTemp(const TTemp &) = delete;
  TTemp &operator=(const TTemp &) = delete;

  int Fd() const { return FFd; }
  const std::string &Name() const { return FName; }
  bool Close() {
    if (FFd < 0) {
      return true;
    }
    const int fd = FFd;
    FFd = -1;
    return ::close(fd) == 0;
  }
  void Keep() { FCreated = false; }

private:
  std::string FName;
  int FFd = -1;
  bool FCreated = false;
};

void InjectAtomicFileError(TAtomicFileStep step, int error) {
  InjectedStep = step;
  InjectedError = error;
}

TAtomicFile::TAtomicFile(const std::filesystem::path &file) : FFile(file), FTarget(file) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_symlink(file, ec)) {
    const fs::path resolved = fs::weakly_canonical(file, ec);
    if (!ec) {
      FTarget = resolved;
    }
  }
  if (fs::is_directory(FTarget, ec)) {
    throw EFCreateError(file, std::make_error_code(std::errc::is_a_directory));
  }
  FTemp = std::make_unique<TTemp>(Folder(FTarget), FTarget.filename().string());
  if (FTemp->Fd() < 0 || Injected(TAtomicFileStep::Create)) {
    throw EFCreateError(file, LastError());
  }
  // Keep the mode and, where allowed, the owner of the file being replaced.
  struct stat st {};
  if (::stat(FTarget.c_str(), &st) == 0) {
    ::fchmod(FTemp->Fd(), st.st_mode & 07777);
    if (::fchown(FTemp->Fd(), st.st_uid, st.st_gid) != 0) {
      // Only an administrator may give a file away; otherwise the new file is the saver's.
    }
  }
}

TAtomicFile::~TAtomicFile() = default;

void TAtomicFile::Write(std::string_view bytes) {
  const char *data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = Injected(TAtomicFileStep::Write) ? -1 : ::write(FTemp->Fd(), data, left);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw EFCreateError(FFile, LastError());
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
}

void TAtomicFile::Commit() {
  if (::fsync(FTemp->Fd()) != 0 || !FTemp->Close()) {
    throw EFCreateError(FFile, LastError());
  }
  if (Injected(TAtomicFileStep::Rename) || ::rename(FTemp->Name().c_str(), FTarget.c_str()) != 0) {
    throw EFCreateError(FFile, LastError());
  }
  FTemp->Keep();
  SyncFolder(Folder(FTarget));
}

void WriteFileAtomically(const std::filesystem::path &file, std::string_view bytes) {
  TAtomicFile out(file);
  out.Write(bytes);
  out.Commit();
}

} // namespace orv
