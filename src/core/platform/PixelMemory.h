#pragma once

#include <cstddef>
#include <new>

namespace orv {

// Memory for picture pixels. A 200 by 200 map keeps several pictures of 160 MB each; an edit
// touches 32 rows of each, every row on its own page, so with small pages most of an edit's
// cost is address translation. Large blocks therefore ask the system for huge pages.
void *AllocatePixelMemory(std::size_t bytes);
void FreePixelMemory(void *p, std::size_t bytes) noexcept;

template <class T> struct TPixelAllocator {
  using value_type = T;
  TPixelAllocator() = default;
  template <class U> TPixelAllocator(const TPixelAllocator<U> &) noexcept {}
  T *allocate(std::size_t n) {
    if (n > std::size_t(-1) / sizeof(T))
      throw std::bad_array_new_length();
    return static_cast<T *>(AllocatePixelMemory(n * sizeof(T)));
  }
  void deallocate(T *p, std::size_t n) noexcept { FreePixelMemory(p, n * sizeof(T)); }
  template <class U> bool operator==(const TPixelAllocator<U> &) const noexcept { return true; }
};

} // namespace orv
