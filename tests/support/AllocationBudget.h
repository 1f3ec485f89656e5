#pragma once

// Running out of memory on purpose: while a budget is armed, the allocation it runs out at and
// every one after it throw std::bad_alloc (memory stays short), until the budget ends. The test
// binary that includes this replaces the global operator new once (AllocationBudget.cpp).

#include <cstdint>
#include <functional>
#include <new>

namespace orv::test {

class TAllocationBudget {
public:
  // Allowed allocations succeed; the next one fails.
  explicit TAllocationBudget(int64_t Allowed);
  ~TAllocationBudget();
  TAllocationBudget(const TAllocationBudget &) = delete;
  TAllocationBudget &operator=(const TAllocationBudget &) = delete;
  // Whether an allocation failed under this budget.
  bool RanOut() const;
};

// Runs Command under budgets of 0, 1, 2, ... allocations until it completes (a command may
// also complete by handling a shortage itself); Check runs after each run that failed with
// std::bad_alloc (the budget ended), and answers false to stop early. Answers the budget the
// command completed with.
inline int64_t RunOutAtEveryStep(const std::function<void()> &Command,
                                 const std::function<bool(int64_t Step)> &Check) {
  for (int64_t k = 0;; ++k) {
    bool failed = false;
    {
      TAllocationBudget budget(k);
      try {
        Command();
      } catch (const std::bad_alloc &) {
        failed = true;
      }
    }
    if (!failed)
      return k;
    if (!Check(k))
      return k;
  }
}

} // namespace orv::test
