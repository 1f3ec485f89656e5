// The global operator new of the core's tests, with the budget of AllocationBudget.h. Unarmed,
// it is malloc.

#include "support/AllocationBudget.h"

#include <cstdlib>

namespace {

// The count belongs to the thread, so a budget armed on one thread leaves allocations on the
// others unlimited. Zero means the next request fails, a positive value how many may still
// succeed.
thread_local int64_t gLeft = -1; // -1: no budget
thread_local bool gRanOut = false;

void *Allocate(std::size_t Size) {
  // Zero is kept, not passed: with a budget of 2, two requests succeed and the third and later
  // ones fail until the budget is destroyed.
  if (gLeft == 0) {
    gRanOut = true;
    return nullptr;
  }
  if (gLeft > 0)
    --gLeft;
  // malloc(0) may return null, which AllocateOrThrow would take for a failed request.
  return std::malloc(Size == 0 ? 1 : Size);
}

void *AllocateOrThrow(std::size_t Size) {
  void *p = Allocate(Size);
  if (!p)
    throw std::bad_alloc();
  return p;
}

} // namespace

namespace orv::test {

TAllocationBudget::TAllocationBudget(int64_t Allowed) {
  gRanOut = false;
  gLeft = Allowed;
}

// Disarms the thread whatever was set before, so an inner budget would also end an outer one.
TAllocationBudget::~TAllocationBudget() { gLeft = -1; }

bool TAllocationBudget::RanOut() const { return gRanOut; }

} // namespace orv::test

void *operator new(std::size_t Size) { return AllocateOrThrow(Size); }
void *operator new[](std::size_t Size) { return AllocateOrThrow(Size); }
void *operator new(std::size_t Size, const std::nothrow_t &) noexcept { return Allocate(Size); }
void *operator new[](std::size_t Size, const std::nothrow_t &) noexcept { return Allocate(Size); }
void operator delete(void *P) noexcept { std::free(P); }
void operator delete[](void *P) noexcept { std::free(P); }
void operator delete(void *P, std::size_t) noexcept { std::free(P); }
void operator delete[](void *P, std::size_t) noexcept { std::free(P); }
void operator delete(void *P, const std::nothrow_t &) noexcept { std::free(P); }
void operator delete[](void *P, const std::nothrow_t &) noexcept { std::free(P); }
