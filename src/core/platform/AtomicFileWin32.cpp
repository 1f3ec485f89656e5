#include "core/platform/AtomicFile.h"

#include "core/platform/Errors.h"

#include <windows.h>

#include <atomic>
#include <string>

namespace orv {
namespace {

// The reasons a user can act on, as the portable error numbers the messages know; the others
// keep the system's own code and text.
std::error_code ReasonOf(DWORD error) {
  switch (error) {
  case ERROR_FILE_NOT_FOUND:
    return std::make_error_code(std::errc::no_such_file_or_directory);
  case ERROR_PATH_NOT_FOUND:
  case ERROR_INVALID_NAME:
  case ERROR_BAD_PATHNAME:
    return std::make_error_code(std::errc::not_a_directory);
  case ERROR_ACCESS_DENIED:
  case ERROR_SHARING_VIOLATION:
  case ERROR_LOCK_VIOLATION:
    return std::make_error_code(std::errc::permission_denied);
  case ERROR_DISK_FULL:
  case ERROR_HANDLE_DISK_FULL:
    return std::make_error_code(std::errc::no_space_on_device);
  case ERROR_WRITE_PROTECT:
    return std::make_error_code(std::errc::read_only_file_system);
  default:
    return {static_cast<int>(error), std::system_category()};
  }
}

std::error_code LastError() { return ReasonOf(::GetLastError()); }

TAtomicFileStep InjectedStep = TAtomicFileStep::None;
int InjectedError = 0;

// The error a test made this step fail with, or none.
std::error_code Injected(TAtomicFileStep step) {
  if (InjectedStep != step)
    return {};
  // Injected numbers are errno values, hence the generic category; LastError carries Windows codes
  // in the system category.
  return {InjectedError, std::generic_category()};
}

std::filesystem::path Folder(const std::filesystem::path &target) {
  std::filesystem::path folder = target.parent_path();
  return folder.empty() ? std::filesystem::path(L".") : folder;
}

// A temporary is "." + the target's name + "~" + the writing process's id + "." + a number
// of that process, as on the other systems: a later save can tell whose it is. The name is cut
// (not inside a surrogate pair) so that the whole stays within a name's 255 UTF-16 units.
constexpr size_t kNameMax = 255;
constexpr size_t kTempRoom = 1 + 1 + 10 + 1 + 10;

std::wstring TempPrefix(const std::wstring &name) {
  size_t keep = name.size();
  if (keep + kTempRoom > kNameMax) {
    keep = kNameMax - kTempRoom;
    if (keep > 0 && name[keep] >= 0xDC00 && name[keep] <= 0xDFFF)
      --keep;
  }
  return L"." + name.substr(0, keep) + L"~";
}

// The process id of a temporary of this prefix, or 0 when the name is not one. File names
// compare without case, as the file system does.
DWORD TempOwner(const std::wstring &entry, const std::wstring &prefix) {
  if (entry.size() <= prefix.size() ||
      ::CompareStringOrdinal(entry.data(), static_cast<int>(prefix.size()), prefix.data(),
                             static_cast<int>(prefix.size()), TRUE) != CSTR_EQUAL)
    return 0;
  const std::wstring rest = entry.substr(prefix.size());
  const size_t dot = rest.find(L'.');
  if (dot == 0 || dot == std::wstring::npos || dot > 10 || dot + 1 == rest.size() ||
      rest.find_first_not_of(L"0123456789.") != std::wstring::npos ||
      rest.find(L'.', dot + 1) != std::wstring::npos)
    return 0;
  const unsigned long long pid = std::stoull(rest.substr(0, dot));
  return pid > 0 && pid <= 0xffffffffull ? static_cast<DWORD>(pid) : 0;
}

bool ProcessRuns(DWORD pid) {
  const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (process == nullptr)
    // Another user's process cannot be opened: it may well still be saving.
    return ::GetLastError() != ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  const bool runs = ::GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  ::CloseHandle(process);
  return runs;
}

// A save killed half-way leaves its temporary behind; the next save of the same file removes
// those whose process no longer runs (a live one is left alone).
void RemoveStaleTemps(const std::filesystem::path &folder, const std::wstring &prefix) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const DWORD owner = TempOwner(it->path().filename().wstring(), prefix);
    if (owner == 0 || owner == ::GetCurrentProcessId() || !it->is_regular_file(ec))
      continue;
    if (!ProcessRuns(owner))
      ::DeleteFileW(it->path().c_str());
  }
}

// The end of the chain of links that starts at path: the first name that is not a link, or
// that does not exist (a dangling link ends there).
std::filesystem::path LinkEnd(const std::filesystem::path &path) {
  namespace fs = std::filesystem;
  fs::path at = path;
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code ec;
    if (!fs::is_symlink(at, ec))
      return at;
    const fs::path to = fs::read_symlink(at, ec);
    if (ec)
      throw EFCreateError(path, ec);
    at = to.is_absolute() ? to : at.parent_path() / to;
  }
  throw EFCreateError(path, std::make_error_code(std::errc::too_many_symbolic_link_levels));
}

// The file a save of path replaces: the path, or the file its links lead to (a dangling link
// gets its target created). Anything else standing there (a device) is refused: renaming over
// it would lose the output and the thing itself.
std::filesystem::path SaveTarget(const std::filesystem::path &file) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(file, ec);
  if (st.type() == fs::file_type::not_found)
    return LinkEnd(file);
  if (ec)
    throw EFCreateError(file, ec);
  if (st.type() == fs::file_type::directory)
    throw EFCreateError(file, std::make_error_code(std::errc::is_a_directory));
  if (st.type() != fs::file_type::regular)
    throw EFCreateError(file, MakeFileError(TFileError::NotARegularFile));
  return LinkEnd(file);
}

} // namespace

// Closes and removes the temporary file unless the save got through.
class TAtomicFile::TTemp {
public:
  TTemp(const std::filesystem::path &folder, const std::wstring &prefix) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
      FName = (folder / (prefix + std::to_wstring(::GetCurrentProcessId()) + L"." +
                         std::to_wstring(counter++)))
                  .wstring();
      // Not shared while it is written; the usual attributes, so the saved file gets no others.
      FHandle = ::CreateFileW(FName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
      if (FHandle != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS)
        break;
    }
    FError = FHandle == INVALID_HANDLE_VALUE ? ::GetLastError() : 0;
    FCreated = FHandle != INVALID_HANDLE_VALUE;
  }
  ~TTemp() {
    Close();
    if (FCreated)
      ::DeleteFileW(FName.c_str());
  }
  TTemp(const TTemp &) = delete;
  TTemp &operator=(const TTemp &) = delete;

  HANDLE Handle() const { return FHandle; }
  DWORD Error() const { return FError; }
  const std::wstring &Name() const { return FName; }
  bool Close() {
    if (FHandle == INVALID_HANDLE_VALUE)
      return true;
    const HANDLE handle = FHandle;
    FHandle = INVALID_HANDLE_VALUE;
    return ::CloseHandle(handle) != 0;
  }
  void Keep() { FCreated = false; }

private:
  std::wstring FName;
  HANDLE FHandle = INVALID_HANDLE_VALUE;
  DWORD FError = 0;
  bool FCreated = false;
};

void InjectAtomicFileError(TAtomicFileStep step, int error) {
  InjectedStep = step;
  InjectedError = error;
}

TAtomicFile::TAtomicFile(const std::filesystem::path &file)
    : FFile(file), FTarget(SaveTarget(file)) {
  // The folder would let the file be replaced; the read-only attribute says the user keeps it.
  const DWORD attributes = ::GetFileAttributesW(FTarget.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    throw EFCreateError(file, ReasonOf(ERROR_ACCESS_DENIED));
  const std::wstring prefix = TempPrefix(FTarget.filename().wstring());
  RemoveStaleTemps(Folder(FTarget), prefix);
  FTemp = std::make_unique<TTemp>(Folder(FTarget), prefix);
  if (FTemp->Handle() == INVALID_HANDLE_VALUE)
    throw EFCreateError(file, ReasonOf(FTemp->Error()));
  if (const std::error_code injected = Injected(TAtomicFileStep::Create))
    throw EFCreateError(file, injected);
}

TAtomicFile::~TAtomicFile() = default;

void TAtomicFile::Write(std::string_view bytes) {
  const char *data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    if (const std::error_code injected = Injected(TAtomicFileStep::Write))
      throw EFCreateError(FFile, injected);
    const DWORD chunk = left > (DWORD(1) << 30) ? (DWORD(1) << 30) : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!::WriteFile(FTemp->Handle(), data, chunk, &written, nullptr))
      throw EFCreateError(FFile, LastError());
    data += written;
    left -= written;
  }
}

void TAtomicFile::Commit() {
  if (!::FlushFileBuffers(FTemp->Handle()) || !FTemp->Close())
    throw EFCreateError(FFile, LastError());
  if (const std::error_code injected = Injected(TAtomicFileStep::Rename))
    throw EFCreateError(FFile, injected);
  // Write-through: the call returns once the new name is on the disk.
  if (!::MoveFileExW(FTemp->Name().c_str(), FTarget.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    throw EFCreateError(FFile, LastError());
  FTemp->Keep();
}

void WriteFileAtomically(const std::filesystem::path &file, std::string_view bytes) {
  TAtomicFile out(file);
  out.Write(bytes);
  out.Commit();
}

} // namespace orv
