#include "core/platform/PixelMemory.h"

#include <windows.h>

namespace orv {
namespace {

// Below this a picture fits the caches anyway; large pages would only waste
// memory.
constexpr std::size_t kLargeThreshold = std::size_t(8) << 20;

bool IsLarge(std::size_t bytes) { return bytes >= kLargeThreshold; }

// Large pages need the "Lock pages in memory" right, which the user must have
// been given; the process turns it on once. 0 when they cannot be had.
SIZE_T LargePageSize() {
  static const SIZE_T Size = []() -> SIZE_T {
    const SIZE_T minimum = ::GetLargePageMinimum();
    if (minimum == 0)
      return 0;
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
      return 0;
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    bool enabled = ::LookupPrivilegeValueW(nullptr, L"SeLockMemoryPrivilege",
                                           &privileges.Privileges[0].Luid) &&
                   ::AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
                   ::GetLastError() == ERROR_SUCCESS;
    ::CloseHandle(token);
    return enabled ? minimum : 0;
  }();
  return Size;
}

} // namespace

void *AllocatePixelMemory(std::size_t bytes) {
  if (!IsLarge(bytes))
    return ::operator new(bytes);
  // Big blocks always come from VirtualAlloc, so that freeing needs no record
  // of how.
  if (const SIZE_T page = LargePageSize()) {
    const SIZE_T rounded = (bytes + page - 1) / page * page;
    if (void *p = ::VirtualAlloc(nullptr, rounded, MEM_RESERVE | MEM_COMMIT | MEM_LARGE_PAGES,
                                 PAGE_READWRITE))
      return p;
  }
  // Without large pages (or when physical memory is too fragmented for them)
  // the usual pages.
  if (void *p = ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE))
    return p;
  throw std::bad_alloc();
}

void FreePixelMemory(void *p, std::size_t bytes) noexcept {
  if (!p)
    return;
  if (!IsLarge(bytes)) {
    ::operator delete(p);
    return;
  }
  ::VirtualFree(p, 0, MEM_RELEASE);
}

} // namespace orv
