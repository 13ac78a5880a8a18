// The object layer's explicit locks (fileblock read and write locks, record locks), the change
// groups that hold the write lock, and the lock queries (see fileblock.hpp).
#include "isam/fileblock.hpp"

#include "isam/file_identity.hpp"
#include "isam/fileblock_operation.hpp"
#include "isam/fileblock_ops.hpp"
#include "isam/journal_hook.hpp"
#include "isam/net_lock.hpp"
#include "isam/record_locks.hpp"

namespace termello::isam {

int Fileblock::RefuseReplacedFiles(Op& op) {
  if (!FilesReplaced(*flb_)) return 0;
  // Never a write into a file that is set aside or copied over (D15): the station opens the files
  // that the names now stand for at its next operation, and this one reports why it failed.
  (void)engine_.Lock().Unlock(*flb_);  // the files are closed next, which ends every lock
  (void)CloseFiles();                // shared: everything was written when the last lock ended
  return op.Fail(oerr::kFilesReplaced);
}

int Fileblock::BeginChanges() {
  Op op(this, 0x4011, __builtin_return_address(0));
  if (op.Refused() || EnsureOpen(op) != 0) return op.Finish();
  // On a shared fileblock the group is one write lock: no other station sees half of it.
  const bool lock = setup_.net && changeGroups_ == 0 && !HoldsLock();
  if (lock) {
    const ErrorNumber n = RunWithRetry(Policy(true), [&] { return engine_.Lock().WriteLock(*flb_); });
    if (n != 0) {
      op.Fail(n);
      return op.Finish();
    }
    if (RefuseReplacedFiles(op) != 0) return op.Finish();
  }
  if (const ErrorNumber n = journal::BeginGroup(*flb_); n != 0) {
    op.Fail(n);
    if (lock) (void)engine_.Lock().Unlock(*flb_);  // the failure above is what counts
    return op.Finish();
  }
  if (lock) changeGroupLock_ = true;
  ++changeGroups_;
  return op.Finish();
}

int Fileblock::EndChanges() {
  Op op(this, 0x4012, __builtin_return_address(0));
  if (op.Refused() || changeGroups_ == 0) return op.Finish();
  --changeGroups_;
  if (flb_ != nullptr && IsOpenFileLayerBlock(engine_, flb_)) {
    if (const ErrorNumber n = journal::EndGroup(*flb_, err::kAddRecordUndone); n != 0) op.Fail(n);
    if (changeGroups_ == 0 && changeGroupLock_ && engine_.Lock().Unlock(*flb_) != 0) op.Fail(err::kReleaseFileLock);
  }
  if (changeGroups_ == 0) changeGroupLock_ = false;
  return op.Finish();
}

int Fileblock::LockFileBlock() {
  Op op(this, 0x2003, __builtin_return_address(0));
  if (!op.Refused() && EnsureOpen(op) == 0 && setup_.net) {
    const ErrorNumber n = RunWithRetry(Policy(true), [&] { return engine_.Lock().WriteLock(*flb_); });
    if (n != 0) op.Fail(n);
    else (void)RefuseReplacedFiles(op);  // recorded in `op`
  }
  return op.Finish();
}

int Fileblock::ReadLockFileBlock() {
  Op op(this, 0x2004, __builtin_return_address(0));
  if (!op.Refused() && EnsureOpen(op) == 0 && setup_.net) {
    const ErrorNumber n = RunWithRetry(Policy(true), [&] { return engine_.Lock().ReadLock(*flb_); });
    if (n != 0) op.Fail(n);
    else (void)RefuseReplacedFiles(op);  // recorded in `op`
  }
  return op.Finish();
}

int Fileblock::UnlockFileBlock() {
  Op op(this, 0x2005, __builtin_return_address(0));
  if (!op.Refused() && EnsureOpen(op) == 0 && setup_.net) {
    const ErrorNumber n = engine_.Lock().Unlock(*flb_);
    if (n != 0) op.Fail(n);
  }
  return op.Finish();
}

int Fileblock::LockRec(std::int32_t recordNumber) { return LockRecord(recordNumber, __builtin_return_address(0), true); }

int Fileblock::TryLockRec(std::int32_t recordNumber) {
  return LockRecord(recordNumber, __builtin_return_address(0), false);
}

int Fileblock::LockRecord(std::int32_t recordNumber, const void* caller, bool withRetries) {
  Op op(this, 0x2006, caller);
  if (op.Refused()) return op.Finish();
  if (recordNumber <= 0) {
    op.Fail(oerr::kRecordNumberNotPositive, 0, recordNumber);
    return op.Finish();
  }
  if (EnsureOpen(op) == 0 && setup_.net) {
    const ErrorNumber n =
        withRetries ? RunWithRetry(Policy(true), [&] { return isam::LockRec(engine_, flb_, recordNumber); })
                    : isam::LockRec(engine_, flb_, recordNumber, locktime::kOnce);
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
    const ErrorNumber n = isam::UnlockRec(engine_, flb_, recordNumber);
    if (n != 0) op.Fail(n, 0, recordNumber);
  }
  return op.Finish();
}

// ---- lock queries --------------------------------------------------------------------------
// They begin no operation, but the file layer's answers are those of this fileblock's engine.

bool Fileblock::HoldsLock() const {
  return flb_ != nullptr && IsOpenFileLayerBlock(engine_, flb_) && engine_.Lock().HoldsLock(*flb_);
}

bool Fileblock::WriteLockHeld() const {
  return FilesOpen() && isam::WriteLockHeld(engine_, flb_);
}
bool Fileblock::ReadLockHeld() const {
  return FilesOpen() && isam::ReadLockHeld(engine_, flb_);
}
bool Fileblock::RecordLocked(std::int32_t recordNumber) const {
  return FilesOpen() && RecordLockedByStation(engine_, flb_, recordNumber);
}
bool Fileblock::AnyRecordLocked() const {
  return FilesOpen() && AnyRecordLockHeld(engine_, flb_);
}
bool Fileblock::Shared() const {
  return FilesOpen() && FileblockShared(engine_, flb_);
}

}  // namespace termello::isam
