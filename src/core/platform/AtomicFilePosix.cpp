#include "core/platform/AtomicFile.h"

#include "core/platform/Errors.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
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

// A temporary is "." + the target's name + "~" + the writing process's id + "." + a number
// of that process: a later save can tell whose it is. The name is cut (at a character) so that
// the whole stays within the folder's name limit, whatever the id.
constexpr size_t kTempRoom = 1 + 1 + 10 + 1 + 10;

std::string TempPrefix(const std::filesystem::path &folder, const std::string &name) {
  const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  const size_t max = limit > 0 ? static_cast<size_t>(limit) : 255;
  size_t keep = name.size();
  if (keep + kTempRoom > max) {
    keep = max > kTempRoom ? max - kTempRoom : 0;
    // Not inside a UTF-8 sequence: the cut name is still a name a file manager can show.
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) {
      --keep;
    }
  }
  return "." + name.substr(0, keep) + "~";
}

// The process id of a temporary of this prefix, or 0 when the name is not one.
pid_t TempOwner(const std::string &entry, const std::string &prefix) {
  if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) {
    return 0;
  }
  const std::string rest = entry.substr(prefix.size());
  const size_t dot = rest.find('.');
  if (dot == 0 || dot == std::string::npos || dot > 10 || dot + 1 == rest.size() ||
      rest.find_first_not_of("0123456789.") != std::string::npos ||
      rest.find('.', dot + 1) != std::string::npos) {
    return 0;
  }
  const long long pid = std::stoll(rest.substr(0, dot));
  return pid > 0 && pid <= 0x7fffffff ? static_cast<pid_t>(pid) : 0;
}

// A save killed half-way leaves its temporary behind; the next save of the same file removes
// those whose process no longer runs (a live one, or one of another user, is left alone).
void RemoveStaleTemps(const std::filesystem::path &folder, const std::string &prefix) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const pid_t owner = TempOwner(it->path().filename().string(), prefix);
    if (owner == 0 || owner == ::getpid() || !it->is_regular_file(ec)) {
      continue;
    }
    if (::kill(owner, 0) != 0 && errno == ESRCH) {
      ::unlink(it->path().c_str());
    }
  }
}

// The end of the chain of links that starts at path: the first name that is not a link, or
// that does not exist (a dangling link ends there).
std::filesystem::path LinkEnd(const std::filesystem::path &path) {
  namespace fs = std::filesystem;
  fs::path at = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      return at;
    }
    std::error_code ec;
    const fs::path to = fs::read_symlink(at, ec);
    if (ec) {
      throw EFCreateError(path, ec);
    }
    at = to.is_absolute() ? to : at.parent_path() / to;
  }
  throw EFCreateError(path, std::make_error_code(std::errc::too_many_symbolic_link_levels));
}

// The file a save of path replaces: the path, or the file its links lead to (a dangling link
// gets its target created). Anything else standing there (a FIFO, a device, a socket, a link
// to a descriptor) is refused: renaming over it would lose the output and the thing itself.
std::filesystem::path SaveTarget(const std::filesystem::path &file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    if (errno != ENOENT) {
      throw EFCreateError(file, LastError());
    }
    return LinkEnd(file);
  }
  if (S_ISDIR(st.st_mode)) {
    throw EFCreateError(file, std::make_error_code(std::errc::is_a_directory));
  }
  if (!S_ISREG(st.st_mode)) {
    throw EFCreateError(file, MakeFileError(TFileError::NotARegularFile));
  }
  // A descriptor's link (/proc/self/fd/N) names no path that leads back to the same file.
  const std::filesystem::path end = LinkEnd(file);
  struct stat endSt {};
  if (::lstat(end.c_str(), &endSt) != 0 || !S_ISREG(endSt.st_mode) || endSt.st_dev != st.st_dev ||
      endSt.st_ino != st.st_ino) {
    throw EFCreateError(file, MakeFileError(TFileError::NotARegularFile));
  }
  return end;
}

} // namespace

// Closes and removes the temporary file unless the save got through.
class TAtomicFile::TTemp {
public:
  // Made with the usual mode (0666 less the umask), like any new file.
  TTemp(const std::filesystem::path &folder, const std::string &prefix) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
      FName = (folder / (prefix + std::to_string(::getpid()) + "." + std::to_string(counter++)))
                  .string();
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

TAtomicFile::TAtomicFile(const std::filesystem::path &file)
    : FFile(file), FTarget(SaveTarget(file)) {
  // The folder's permission would let the file be replaced; the file's own says whether the
  // user may change it.
  if (::access(FTarget.c_str(), F_OK) == 0 && ::access(FTarget.c_str(), W_OK) != 0) {
    throw EFCreateError(file, LastError());
  }
  const std::string prefix = TempPrefix(Folder(FTarget), FTarget.filename().string());
  RemoveStaleTemps(Folder(FTarget), prefix);
  FTemp = std::make_unique<TTemp>(Folder(FTarget), prefix);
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
