// The lock seam of the file layer. Every public file-layer operation goes through exactly one
// lock step: a reading operation takes an implicit read lock for its own duration (when the
// station holds no fileblock lock), a changing operation requires the write lock. The network
// modes fill this in with region locks on the dialog file; here only `NoNet` exists, where every
// lock and unlock succeeds at once and the station number is 0.
//
// Contract: the functions return 0 or a file-layer error number (10398 change without write
// lock, 10399 implicit read lock not obtained, 10330/10332 lock not obtained, 10340 release
// failed). They never ask the user and never touch the `EngineErrorState`; the caller records
// the number.
#pragma once

#include <cstdint>

#include "isam/file_layer_block.hpp"

namespace termello::isam {

class NetLock {
 public:
  virtual ~NetLock() = default;

  // Station number of the fileblock (0 when not shared or no-lock read).
  virtual std::uint16_t StationNumber(const FileLayerBlock& fb) const = 0;
  // True when the station holds a fileblock lock (read or write) on fb.
  virtual bool HoldsLock(const FileLayerBlock& fb) const = 0;
  virtual bool HoldsWriteLock(const FileLayerBlock& fb) const = 0;

  // Explicit fileblock locks (`ReadLockFileBlock`, `LockFileBlock`, `UnlockFileBlock`).
  virtual std::uint16_t ReadLock(FileLayerBlock& fb) = 0;
  virtual std::uint16_t WriteLock(FileLayerBlock& fb) = 0;
  virtual std::uint16_t Unlock(FileLayerBlock& fb) = 0;

  // The implicit lock steps of the file-layer operations. BeginRead sets `taken` when it took a
  // lock that EndRead must release.
  virtual std::uint16_t BeginRead(FileLayerBlock& fb, bool& taken) = 0;
  virtual std::uint16_t EndRead(FileLayerBlock& fb, bool taken) = 0;
  // 0 when the change may go ahead (write lock held, or the fileblock has no `NetRecord`).
  virtual std::uint16_t RequireWrite(FileLayerBlock& fb) = 0;
};

// `NoNet`: every lock succeeds at once, station 0.
class NoNetLock final : public NetLock {
 public:
  std::uint16_t StationNumber(const FileLayerBlock&) const override { return 0; }
  bool HoldsLock(const FileLayerBlock&) const override { return false; }
  bool HoldsWriteLock(const FileLayerBlock&) const override { return false; }
  std::uint16_t ReadLock(FileLayerBlock&) override { return 0; }
  std::uint16_t WriteLock(FileLayerBlock&) override { return 0; }
  std::uint16_t Unlock(FileLayerBlock&) override { return 0; }
  std::uint16_t BeginRead(FileLayerBlock&, bool& taken) override {
    taken = false;
    return 0;
  }
  std::uint16_t EndRead(FileLayerBlock&, bool) override { return 0; }
  std::uint16_t RequireWrite(FileLayerBlock&) override { return 0; }
};

// Holds the implicit read lock of one reading file-layer operation.
class ImplicitReadLock {
 public:
  // Through the lock implementation of fb's engine.
  explicit ImplicitReadLock(FileLayerBlock& fb) : lock_(fb.Lock()), fb_(fb) { error_ = lock_.BeginRead(fb_, taken_); }
  ~ImplicitReadLock() {
    if (error_ == 0) lock_.EndRead(fb_, taken_);
  }
  ImplicitReadLock(const ImplicitReadLock&) = delete;
  ImplicitReadLock& operator=(const ImplicitReadLock&) = delete;
  // 0, or the number why the lock could not be had (10399).
  std::uint16_t error() const { return error_; }

 private:
  NetLock& lock_;
  FileLayerBlock& fb_;
  bool taken_ = false;
  std::uint16_t error_ = 0;
};

}  // namespace termello::isam
