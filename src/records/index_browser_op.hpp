// The frame of one index-browser data operation (private to the browser's files): the lock step
// around it, the lock questions answered "no" while it reads, and the failure flag of the
// outermost one. Nested operations (a bar click that positions) share the outer lock.
#pragma once

#include "records/index_browser.hpp"

namespace termello::records {

// One data operation: the lock step around it, the lock questions answered "no" while it reads,
// and the failure flag of the outermost one.
class IndexBrowser::DataOp {
 public:
  explicit DataOp(IndexBrowser& b) : b_(b), outer_(b.lockDepth_ == 0) {
    if (outer_) {
      b_.failed_ = false;
      b_.readingRows_ = true;
    }
    ok_ = b_.LockStep();
    if (!ok_) b_.failed_ = true;
  }
  ~DataOp() {
    if (ok_) b_.UnlockStep();
    if (outer_) b_.readingRows_ = false;
  }
  DataOp(const DataOp&) = delete;
  DataOp& operator=(const DataOp&) = delete;
  bool ok() const { return ok_; }
  // Marks the operation failed and returns false, for `return op.Fail();`.
  [[nodiscard]] bool Fail() {
    b_.failed_ = true;
    return false;
  }

 private:
  IndexBrowser& b_;
  bool outer_;
  bool ok_ = false;
};

}  // namespace termello::records
