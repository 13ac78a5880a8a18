// The process-wide heap budget.
#include "platform/heap_budget.hpp"

#include "platform/services.hpp"

namespace termello::platform {

bool HeapBudget::TryReserve(std::size_t n) {
  // Compared with Free() because used_ + n could wrap for a huge n.
  if (n > Free()) return false;
  used_ += n;
  return true;
}

// Stops at 0: releasing 5 with 3 used leaves 0, not a wrapped count.
void HeapBudget::Release(std::size_t n) { used_ = n > used_ ? 0 : used_ - n; }

HeapBudget& Heap() { return TheServices().heap; }

}  // namespace termello::platform
