// The process-wide heap budget.
#include "platform/heap_budget.hpp"

namespace termello::platform {

bool HeapBudget::TryReserve(std::size_t n) {
  if (n > Free()) return false;
  used_ += n;
  return true;
}

void HeapBudget::Release(std::size_t n) { used_ = n > used_ ? 0 : used_ - n; }

HeapBudget& Heap() {
  static HeapBudget& budget = *new HeapBudget;  // never destroyed: exit handlers use it
  return budget;
}

}  // namespace termello::platform
