/*
 * Replaces a file's content in one step. WriteFileAtomically picks the real target, writes
 * everything to a TempFile beside it, flushes and closes that, then renames it over the target.
 * Any exception before Keep runs the TempFile destructor, which deletes the temporary.
 */
#include "core/platform/AtomicFile.h"

#include "core/text/Errors.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {
namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

// Closes and removes the temporary file unless the save got through.
class TempFile {
public:
  explicit TempFile(std::string pattern) : FName(std::move(pattern)) {
    // mkstemp fills in the XXXXXX inside FName itself, so Name() is the real file name afterwards.
    FFd = ::mkstemp(FName.data());
    FCreated = FFd >= 0;
  }
  ~TempFile() {
    Close();
    if (FCreated) {
      ::unlink(FName.c_str());
    }
  }
  TempFile(const TempFile &) = delete;
  TempFile &operator=(const TempFile &) = delete;

  int Fd() const { return FFd; }
  const std::string &Name() const { return FName; }
  bool Close() {
    if (FFd < 0) {
      return true;
    }
    const int fd = FFd;
    // Cleared before closing, so the destructor's Close does not close the descriptor a second
    // time.
    FFd = -1;
    return ::close(fd) == 0;
  }
  void Keep() { FCreated = false; }

private:
  std::string FName;
  int FFd = -1;
  bool FCreated = false;
};

// Makes the rename itself durable. Failures are ignored because the new file is already in place
// by then.
void SyncFolder(const std::filesystem::path &folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

} // namespace

void WriteFileAtomically(const std::filesystem::path &file, std::string_view bytes) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path target = file;
  if (fs::is_symlink(file, ec)) {
    const fs::path resolved = fs::weakly_canonical(file, ec);
    if (!ec) {
      target = resolved;
    }
  }
  if (fs::is_directory(target, ec)) {
    throw EFCreateError(file, std::make_error_code(std::errc::is_a_directory));
  }
  fs::path folder = target.parent_path();
  if (folder.empty()) {
    folder = ".";
  }
  // In the target's own folder, since rename cannot cross file systems.
  TempFile temp((folder / ("." + target.filename().string() + ".tmp-XXXXXX")).string());
  if (temp.Fd() < 0) {
    throw EFCreateError(file, LastError());
  }
  // Keep the mode of the file being replaced; a new file gets the usual one.
  struct stat st {};
  mode_t mode = 0;
  if (::stat(target.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    // umask can only be read by setting it, hence the second call. With mask 022 a new file gets
    // 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(temp.Fd(), mode);

  const char *data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(temp.Fd(), data, left);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw EFCreateError(file, LastError());
    }
    // A write may take only part of the data; the loop goes on from there.
    data += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(temp.Fd()) != 0 || !temp.Close()) {
    throw EFCreateError(file, LastError());
  }
  if (::rename(temp.Name().c_str(), target.c_str()) != 0) {
    throw EFCreateError(file, LastError());
  }
  temp.Keep();
  SyncFolder(folder);
}

} // namespace orv
