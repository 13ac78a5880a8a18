// The object layer's counts and key walks: file length, used and free records, the keys of one
// index, and stepping or searching in an index without reading records (see fileblock.hpp).
#include "isam/fileblock.hpp"

#include <string>

#include "isam/btree.hpp"
#include "isam/fileblock_operation.hpp"
#include "isam/fileblock_ops.hpp"

namespace termello::isam {

// Each count is stamped out as a full method rather than passed through a shared helper, because
// __builtin_return_address(0) must be taken in the public method itself to give that method's
// caller. CALL writes the count into c. The result is -1 whenever the operation is refused, the
// open, lock or call fails, or Finish reports an error, even if a count was already obtained.
#define TERMELLO_COUNT_OP(NAME, NUMBER, CALL)                                              \
  std::int32_t Fileblock::NAME() {                                                         \
    Op op(this, NUMBER, __builtin_return_address(0));                                      \
    std::int32_t c = -1;                                                                   \
    if (!op.Refused() && EnsureOpen(op) == 0 && op.TakeLock() == 0) {                      \
      const ErrorNumber n = RunWithRetry(Policy(false), [&] { return CALL(engine_, flb_, c); }); \
      if (n != 0) {                                                                        \
        op.Fail(n);                                                                        \
        c = -1;                                                                            \
      }                                                                                    \
    }                                                                                      \
    return op.Finish() == 0 ? c : -1;                                                      \
  }

TERMELLO_COUNT_OP(FileLen, 0x3054, isam::FileLen)
TERMELLO_COUNT_OP(UsedRecs, 0x3036, isam::UsedRecs)
TERMELLO_COUNT_OP(FreeRecs, 0x3037, isam::FreeRecs)
#undef TERMELLO_COUNT_OP

std::int32_t Fileblock::UsedKeys(int key) {
  Op op(this, 0x307b, __builtin_return_address(0));
  std::int32_t c = -1;
  if (!op.Refused()) {
    // Keys count from 1: with three keys defined 1 to 3 pass, while 0 and 4 both end in
    // kKeyNumberTooHigh. Tested before EnsureOpen, so a bad number opens no files and raises no
    // question.
    if (key < 1 || key > static_cast<int>(keys_.size())) {
      op.Fail(oerr::kKeyNumberTooHigh, key);
    } else if (EnsureOpen(op) == 0 && op.TakeLock() == 0) {
      // EnsureOpen must have succeeded first, since flb_ can be null until then.
      const ErrorNumber n = RunWithRetry(Policy(false), [&] { return isam::UsedKeys(*flb_, key, c); });
      if (n != 0) {
        op.Fail(n, key);
        // The call may have written to c before it failed.
        c = -1;
      }
    }
  }
  return op.Finish() == 0 ? c : -1;
}

// ref and text go by reference straight to the file layer, and a repeated try gets them as the
// last one left them. A refusal, a bad key or a failed open leaves both untouched.
int Fileblock::NextKey(int key, std::int32_t& ref, std::string& text) {
  Op op(this, 0x301e, __builtin_return_address(0));
  if (!op.Refused()) {
    if (key < 1 || key > static_cast<int>(keys_.size())) {
      op.Fail(oerr::kKeyNumberTooHigh, key);
    } else if (EnsureOpen(op) == 0 && op.TakeLock() == 0) {
      const ErrorNumber n = RunWithRetry(Policy(false), [&] { return isam::NextKey(*flb_, key, ref, text); });
      if (n != 0) op.Fail(n, key);
    }
  }
  return op.Finish();
}

// Same course as NextKey, with the same rules for ref and text. Neither sets current_, though a
// rebuild during EnsureOpen resets it to -1.
int Fileblock::PrevKey(int key, std::int32_t& ref, std::string& text) {
  Op op(this, 0x301f, __builtin_return_address(0));
  if (!op.Refused()) {
    if (key < 1 || key > static_cast<int>(keys_.size())) {
      op.Fail(oerr::kKeyNumberTooHigh, key);
    } else if (EnsureOpen(op) == 0 && op.TakeLock() == 0) {
      const ErrorNumber n = RunWithRetry(Policy(false), [&] { return isam::PrevKey(*flb_, key, ref, text); });
      if (n != 0) op.Fail(n, key);
    }
  }
  return op.Finish();
}

// direction is not checked here but handed on as given.
int Fileblock::SearchKey(int key, std::string& text, std::int32_t& ref, int direction) {
  Op op(this, 0x3022, __builtin_return_address(0));
  if (!op.Refused()) {
    if (key < 1 || key > static_cast<int>(keys_.size())) {
      op.Fail(oerr::kKeyNumberTooHigh, key);
    } else if (EnsureOpen(op) == 0 && op.TakeLock() == 0) {
      const ErrorNumber n = RunWithRetry(Policy(false), [&] {
        return SearchKeyWithDirection(*flb_, key, text, ref, direction);
      });
      if (n != 0) op.Fail(n, key);
    }
  }
  return op.Finish();
}

}  // namespace termello::isam
