#include "core/platform/AtomicFile.h"

#include "core/platform/Errors.h"

#include <windows.h>

#include <cstdio>
#include <random>
#include <string>

namespace orv {
namespace {

std::error_code LastError() { return {static_cast<int>(::GetLastError()), std::system_category()}; }

TAtomicFileStep InjectedStep = TAtomicFileStep::None;
int InjectedError = 0;

// The error a test made this step fail with, or none.
std::error_code Injected(TAtomicFileStep step) {
  if (InjectedStep != step)
    return {};
  return {InjectedError, std::generic_category()};
}

// Closes and removes the temporary file unless the save got through.
class TempFile {
public:
  TempFile(const std::filesystem::path &folder, const std::wstring &stem) {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
      wchar_t suffix[16];
      std::swprintf(suffix, 16, L"%08x", static_cast<unsigned>(rd()));
      FName = (folder / (L"." + stem + L".tmp-" + suffix)).wstring();
      // Not shared while it is written; the usual attributes, so the saved file
      // gets no others.
      FHandle = ::CreateFileW(FName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
      if (FHandle != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS)
        break;
    }
    FCreated = FHandle != INVALID_HANDLE_VALUE;
  }
  ~TempFile() {
    Close();
    if (FCreated)
      ::DeleteFileW(FName.c_str());
  }
  TempFile(const TempFile &) = delete;
  TempFile &operator=(const TempFile &) = delete;

  HANDLE Handle() const { return FHandle; }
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
  bool FCreated = false;
};

} // namespace

void InjectAtomicFileError(TAtomicFileStep step, int error) {
  InjectedStep = step;
  InjectedError = error;
}

void WriteFileAtomically(const std::filesystem::path &file, std::string_view bytes) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path target = file;
  if (fs::is_symlink(file, ec)) {
    const fs::path resolved = fs::weakly_canonical(file, ec);
    if (!ec)
      target = resolved;
  }
  if (fs::is_directory(target, ec))
    throw EFCreateError(file, std::make_error_code(std::errc::is_a_directory));
  fs::path folder = target.parent_path();
  if (folder.empty())
    folder = L".";
  TempFile temp(folder, target.filename().wstring());
  if (temp.Handle() == INVALID_HANDLE_VALUE)
    throw EFCreateError(file, LastError());
  if (const std::error_code injected = Injected(TAtomicFileStep::Create))
    throw EFCreateError(file, injected);

  const char *data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    if (const std::error_code injected = Injected(TAtomicFileStep::Write))
      throw EFCreateError(file, injected);
    const DWORD chunk = left > (DWORD(1) << 30) ? (DWORD(1) << 30) : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!::WriteFile(temp.Handle(), data, chunk, &written, nullptr))
      throw EFCreateError(file, LastError());
    data += written;
    left -= written;
  }
  if (!::FlushFileBuffers(temp.Handle()) || !temp.Close())
    throw EFCreateError(file, LastError());
  if (const std::error_code injected = Injected(TAtomicFileStep::Rename))
    throw EFCreateError(file, injected);
  // Write-through: the call returns once the new name is on the disk.
  if (!::MoveFileExW(temp.Name().c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    throw EFCreateError(file, LastError());
  temp.Keep();
}

} // namespace orv
