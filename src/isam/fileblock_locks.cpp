// The object layer's explicit locks (fileblock read and write locks, record locks) and the lock
// queries (see fileblock.hpp).
#include "isam/fileblock.hpp"

#include "isam/fileblock_operation.hpp"
#include "isam/fileblock_ops.hpp"
#include "isam/net_lock.hpp"
#include "isam/record_locks.hpp"

namespace termello::isam {

int Fileblock::BeginChanges() { return 0; }
int Fileblock::EndChanges() { return 0; }

int Fileblock::LockFileBlock() {
  Op op(this, 0x2003, __builtin_return_address(0));
  if (!op.Refused() && EnsureOpen(op) == 0 && setup_.net) {
    const ErrorNumber n = RunWithRetry(Policy(true), [&] { return TheNetLock().WriteLock(*flb_); });
    if (n != 0) op.Fail(n);
  }
  return op.Finish();
}

int Fileblock::ReadLockFileBlock() {
  Op op(this, 0x2004, __builtin_return_address(0));
  if (!op.Refused() && EnsureOpen(op) == 0 && setup_.net) {
    const ErrorNumber n = RunWithRetry(Policy(true), [&] { return TheNetLock().ReadLock(*flb_); });
    if (n != 0) op.Fail(n);
  }
  return op.Finish();
}

int Fileblock::UnlockFileBlock() {
  Op op(this, 0x2005, __builtin_return_address(0));
  if (!op.Refused() && EnsureOpen(op) == 0 && setup_.net) {
    const ErrorNumber n = TheNetLock().Unlock(*flb_);
    if (n != 0) op.Fail(n);
  }
  return op.Finish();
}

int Fileblock::LockRec(std::int32_t recordNumber) {
  Op op(this, 0x2006, __builtin_return_address(0));
  if (op.Refused()) return op.Finish();
  if (recordNumber <= 0) {
    op.Fail(oerr::kRecordNumberNotPositive, 0, recordNumber);
    return op.Finish();
  }
  if (EnsureOpen(op) == 0 && setup_.net) {
    const ErrorNumber n = RunWithRetry(Policy(true), [&] { return isam::LockRec(flb_, recordNumber); });
    if (n == err::kNoRecordLockMemory) op.Fail(oerr::kNoRecordLockMemory, 0, recordNumber);
    else if (n != 0) op.Fail(n, 0, recordNumber);
  }
  return op.Finish();
}

int Fileblock::UnlockRec(std::int32_t recordNumber) {
  Op op(this, 0x2007, __builtin_return_address(0));
  if (op.Refused()) return op.Finish();
  if (recordNumber <= 0) {
    op.Fail(oerr::kRecordNumberNotPositive, 0, recordNumber);
    return op.Finish();
  }
  if (EnsureOpen(op) == 0 && setup_.net) {
    const ErrorNumber n = isam::UnlockRec(flb_, recordNumber);
    if (n != 0) op.Fail(n, 0, recordNumber);
  }
  return op.Finish();
}

// ---- lock queries --------------------------------------------------------------------------

bool Fileblock::HoldsLock() const {
  return flb_ != nullptr && IsOpenFileLayerBlock(flb_) && TheNetLock().HoldsLock(*flb_);
}

bool Fileblock::WriteLockHeld() const { return FilesOpen() && isam::WriteLockHeld(flb_); }
bool Fileblock::ReadLockHeld() const { return FilesOpen() && isam::ReadLockHeld(flb_); }
bool Fileblock::RecordLocked(std::int32_t recordNumber) const {
  return FilesOpen() && RecordLockedByStation(flb_, recordNumber);
}
bool Fileblock::AnyRecordLocked() const { return FilesOpen() && AnyRecordLockHeld(flb_); }
bool Fileblock::Shared() const { return FilesOpen() && FileblockShared(flb_); }

}  // namespace termello::isam
