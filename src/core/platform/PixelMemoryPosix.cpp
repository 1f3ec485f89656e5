#include "core/platform/PixelMemory.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace orv {
namespace {

// Below this a picture fits the caches anyway; huge pages would only waste memory.
constexpr std::size_t kHugeThreshold = std::size_t(8) << 20;
constexpr std::size_t kHugePage = std::size_t(2) << 20;

bool UsesHugePages(std::size_t bytes) {
#if defined(__linux__)
  return bytes >= kHugeThreshold;
#else
  (void)bytes;
  return false;
#endif
}

std::size_t RoundToHugePage(std::size_t bytes) {
  return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

} // namespace

void *AllocatePixelMemory(std::size_t bytes) {
  if (!UsesHugePages(bytes))
    return ::operator new(bytes);
#if defined(__linux__)
  void *p = std::aligned_alloc(kHugePage, RoundToHugePage(bytes));
  if (!p)
    throw std::bad_alloc();
  // Only advice: where the system has no huge pages the memory works as usual.
  madvise(p, RoundToHugePage(bytes), MADV_HUGEPAGE);
  return p;
#endif
  return nullptr;
}

void FreePixelMemory(void *p, std::size_t bytes) noexcept {
  if (!p)
    return;
  if (!UsesHugePages(bytes)) {
    ::operator delete(p);
    return;
  }
  std::free(p);
}

} // namespace orv
