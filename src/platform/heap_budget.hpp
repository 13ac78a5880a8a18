// The heap budget: the fixed amount (16 MiB) from which the program's large objects (page-buffer
// frames, windows, row caches, line stores) are counted, as the protected-mode heap was. A request
// that does not fit is refused (the caller reports "Unzureichender Speicher"), never fatal.
#pragma once

#include <cstddef>

namespace termello::platform {

class HeapBudget {
 public:
  static constexpr std::size_t kDefaultSize = 16u * 1024u * 1024u;
  explicit HeapBudget(std::size_t size = kDefaultSize) : size_(size) {}
  // Counts n bytes as used; false (nothing counted) when they do not fit.
  bool TryReserve(std::size_t n);
  void Release(std::size_t n);
  std::size_t Free() const { return size_ - used_; }
  // The largest block one request could get (the whole free amount: the budget does not fragment).
  std::size_t LargestFree() const { return Free(); }
  std::size_t Size() const { return size_; }

 private:
  std::size_t size_;
  std::size_t used_ = 0;
};

HeapBudget& Heap();

// Holds a reservation for its lifetime.
class HeapReservation {
 public:
  HeapReservation() = default;
  explicit HeapReservation(std::size_t n) : n_(Heap().TryReserve(n) ? n : 0), ok_(n_ == n) {}
  ~HeapReservation() { Heap().Release(n_); }
  HeapReservation(HeapReservation&& o) noexcept : n_(o.n_), ok_(o.ok_) { o.n_ = 0; }
  HeapReservation& operator=(HeapReservation&& o) noexcept {
    if (this != &o) {
      Heap().Release(n_);
      n_ = o.n_;
      ok_ = o.ok_;
      o.n_ = 0;
    }
    return *this;
  }
  HeapReservation(const HeapReservation&) = delete;
  HeapReservation& operator=(const HeapReservation&) = delete;
  bool ok() const { return ok_; }

 private:
  std::size_t n_ = 0;
  bool ok_ = true;
};

}  // namespace termello::platform
