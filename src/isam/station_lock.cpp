// The station's fileblock locks (see station_lock.hpp).
#include "isam/station_lock.hpp"

#include <cassert>
#include <vector>

#include "isam/change_set.hpp"
#include "isam/data_file.hpp"
#include "isam/dialog_file.hpp"
#include "isam/engine.hpp"
#include "isam/engine_error_state.hpp"
#include "isam/fileblock_ops.hpp"
#include "isam/journal.hpp"
#include "isam/net_record.hpp"
#include "isam/novell_lock.hpp"
#include "isam/page_buffer.hpp"

namespace termello::isam {

namespace {

// Coordinates the stations through region locks in the dialog file. A read lock covers the
// station's own slot and a write lock the whole slot area, so readers do not hinder each other
// while a writer shuts out all of them. Taking a lock checks the mark: if it is there, the own
// slot tells what to reload; if not, the journal is replayed. Releasing a write lock writes back
// and broadcasts before it unlocks. The public methods keep the held flags in NetRecord, and the
// helpers do the file work. Where this helper answers null, locking is a successful no-op.
NetRecord* Active(const FileLayerBlock& fb) {
  NetRecord* nr = fb.netRecord.get();
  if (nr == nullptr || nr->noLockRead || !fb.dialog.IsOpen()) return nullptr;
  return nr;
}

ErrorNumber LockFailure(EngineErrorState& es, platform::DosError e, ErrorNumber refused) {
  if (e == platform::dos::kLockViolation) return es.Fail(refused);
  return es.FailDos(e, dosfn::kLock);
}

ErrorNumber Unlock(FileLayerBlock& fb, std::uint64_t offset, std::uint64_t length) {
  if (UnlockRegion(*fb.engine, *fb.dialog.file, offset, length) != platform::dos::kOk)
    return fb.Errors().Fail(err::kReleaseFileLock);
  return 0;
}

// The slots of every station but the own, as one or two regions.
struct OtherSlots {
  std::uint64_t a0, aLen, b0, bLen;
};
// The caller already holds its own slot through the read lock. Together with these two regions it
// has the whole slot area, which is what a write lock covers.
OtherSlots OthersOf(const FileLayerBlock& fb) {
  const DialogLayout l = LayoutOf(fb);
  const int own = fb.netRecord->station;
  OtherSlots o;
  o.a0 = kSlotAreaOffset;
  o.aLen = l.SlotOffset(own) - kSlotAreaOffset;
  o.b0 = l.SlotOffset(own + 1);
  o.bLen = l.CleanSize() - o.b0;
  return o;
}

// A journal was found under a fileblock lock: undo it and make every station reload (D5).
ErrorNumber Recover(FileLayerBlock& fb, bool underWriteLock) {
  NetRecord& nr = *fb.netRecord;
  OtherSlots o{};
  if (!underWriteLock) {
    o = OthersOf(fb);
    const platform::DosError e1 = LockRegion(*fb.engine, *fb.dialog.file, o.a0, o.aLen, locktime::kOnce);
    if (e1 != platform::dos::kOk) return LockFailure(fb.Errors(), e1, err::kWriteLockNotObtained);
    const platform::DosError e2 = LockRegion(*fb.engine, *fb.dialog.file, o.b0, o.bLen, locktime::kOnce);
    if (e2 != platform::dos::kOk) {
      (void)UnlockRegion(*fb.engine, *fb.dialog.file, o.a0, o.aLen);  // the refusal is what counts; closing the file ends the lock
      return LockFailure(fb.Errors(), e2, err::kWriteLockNotObtained);
    }
  }
  ErrorNumber n = ReplayJournal(fb);
  if (n == 0) n = ReloadAll(fb);
  if (n == 0) {
    if (underWriteLock && fb.saveModus) {
      nr.broadcastAll = true;
    } else {
      n = WriteCleanArea(fb, true);
    }
  }
  nr.reloadAll = n != 0;
  if (!underWriteLock) {
    (void)UnlockRegion(*fb.engine, *fb.dialog.file, o.a0, o.aLen);  // read under a lock of their own: a failed release
    (void)UnlockRegion(*fb.engine, *fb.dialog.file, o.b0, o.bLen);  // ends with the close of the dialog file
  }
  return n;
}

// Processes the own slot; a failure only postpones the reload to the next lock.
void Notice(FileLayerBlock& fb, const std::uint8_t* slot) {
  NetRecord& nr = *fb.netRecord;
  SavedErrorState keep(fb.Errors());
  if (nr.reloadAll) {
    nr.reloadAll = ReloadAll(fb) != 0;
    return;
  }
  if (ProcessOwnSlot(fb, slot) != 0) nr.reloadAll = true;
}

ErrorNumber TakeReadLock(FileLayerBlock& fb) {
  NetRecord& nr = *fb.netRecord;
  const DialogLayout l = LayoutOf(fb);
  const std::uint64_t own = l.SlotOffset(nr.station);
  const platform::DosError e = LockRegion(*fb.engine, *fb.dialog.file, own, l.slotSize, locktime::kOwnSlotMs);
  if (e != platform::dos::kOk) return LockFailure(fb.Errors(), e, err::kReadLockNotObtained);
  std::uint8_t mark[2] = {0, 0};
  std::vector<std::uint8_t> slot(l.slotSize, 0);
  std::size_t got = 0, gotSlot = 0;
  ErrorNumber n = DialogRead(fb, kMarkOffset, mark, 2, got);
  if (n == 0 && got == 2 && GetLe16(mark) == kChangeMark) {
    n = DialogRead(fb, own, slot.data(), slot.size(), gotSlot);
    if (n == 0) Notice(fb, slot.data());
  } else if (n == 0) {
    n = Recover(fb, false);
  }
  if (n != 0) {
    (void)UnlockRegion(*fb.engine, *fb.dialog.file, own, l.slotSize);  // the failure above is what counts
    return n;
  }
  return 0;
}

ErrorNumber ReleaseReadLock(FileLayerBlock& fb) {
  const DialogLayout l = LayoutOf(fb);
  return Unlock(fb, l.SlotOffset(fb.netRecord->station), l.slotSize);
}

ErrorNumber TakeWriteLock(FileLayerBlock& fb) {
  NetRecord& nr = *fb.netRecord;
  const DialogLayout l = LayoutOf(fb);
  const platform::DosError e = LockRegion(*fb.engine, *fb.dialog.file, kSlotAreaOffset, l.AreaLength(), locktime::kSlotAreaMs);
  if (e != platform::dos::kOk) return LockFailure(fb.Errors(), e, err::kWriteLockNotObtained);
  // The whole file in one read when it is small, else the mark and the own slot.
  std::vector<std::uint8_t> area(2 + l.AreaLength(), 0);
  std::size_t got = 0;
  const std::uint64_t own = l.SlotOffset(nr.station);
  ErrorNumber n = 0;
  const std::uint8_t* slot = nullptr;
  if (l.CleanSize() <= 512) {
    n = DialogRead(fb, kMarkOffset, area.data(), area.size(), got);
    slot = area.data() + 2 + (own - kSlotAreaOffset);
  } else {
    n = DialogRead(fb, kMarkOffset, area.data(), 2, got);
    std::size_t gotSlot = 0;
    if (n == 0) n = DialogRead(fb, own, area.data() + 2, l.slotSize, gotSlot);
    slot = area.data() + 2;
  }
  if (n == 0) {
    if (got >= 2 && GetLe16(area.data()) == kChangeMark) {
      Notice(fb, slot);
    } else {
      n = Recover(fb, true);
    }
  }
  // The journal of a change under this lock starts at offset 1 over the mark (journal.hpp): a
  // lock that changes nothing leaves the dialog file as it is, and costs no write (D12).
  if (n != 0) {
    (void)UnlockRegion(*fb.engine, *fb.dialog.file, kSlotAreaOffset, l.AreaLength());  // the failure above is what counts
    return n;
  }
  for (FileDescriptor& d : fb.descriptors) d.headerWrittenInLock = false;
  return 0;
}

// The end of a write lock that changed the files without SaveModus is a clean point (D11): the
// pages and records are committed before the header with DirtyFlag 0, which is committed too,
// so that a DirtyFlag of 0 never stands over writes that did not reach the disk, and other
// stations (which read a flag of 0 as complete files) find them on the server.
ErrorNumber WriteCleanPoint(FileLayerBlock& fb) {
  if (fb.numberOfKeys > 0) {
    if (const ErrorNumber e = fb.Pages().WriteBack(fb, false); e != 0) return e;
  }
  return CommitCleanPoint(fb);
}

// Ends the write lock: write back, broadcast, release.
ErrorNumber ReleaseWriteLock(FileLayerBlock& fb) {
  NetRecord& nr = *fb.netRecord;
  const DialogLayout l = LayoutOf(fb);
  if (!fb.readOnly) {
    ChangeSet set = BuildChangeSet(fb);
    if (nr.broadcastAll) set = ChangeSet::All(l.slotSize);
    const bool changed = !set.Empty();
    if (changed && !fb.saveModus) {
      if (const ErrorNumber e = WriteCleanPoint(fb); e != 0) return e;
    }
    if (changed) {
      if (const ErrorNumber e = Broadcast(fb, set); e != 0) return e;
    }
    nr.broadcastAll = false;
  }
  return Unlock(fb, kSlotAreaOffset, l.AreaLength());
}

void SetContext(const FileLayerBlock& fb) {
  if (fb.netRecord || fb.readOnly) fb.Errors().netFileblock = true;
}

}  // namespace

bool IsShared(const FileLayerBlock& fb) { return fb.netRecord && FileLayerNetMode(*fb.engine) != netmode::kNoNet; }

std::uint16_t StationLock::StationNumber(const FileLayerBlock& fb) const {
  return fb.netRecord ? fb.netRecord->station : 0;
}

bool StationLock::HoldsLock(const FileLayerBlock& fb) const {
  return fb.netRecord && fb.netRecord->HoldsFileblockLock();
}

bool StationLock::HoldsWriteLock(const FileLayerBlock& fb) const {
  return fb.netRecord && fb.netRecord->writeLockHeld;
}

std::uint16_t StationLock::ReadLock(FileLayerBlock& fb) {
  fb.Errors().Clear();
  SetContext(fb);
  NetRecord* nr = Active(fb);
  if (nr == nullptr || nr->readLockHeld) return 0;
  if (nr->writeLockHeld) {
    // Converting: the changes are written and broadcast first.
    if (const ErrorNumber n = ReleaseWriteLock(fb); n != 0) return n;
    nr->writeLockHeld = false;
  }
  if (const ErrorNumber n = TakeReadLock(fb); n != 0) return n;
  nr->readLockHeld = true;
  assert(CheckNetRecord(*nr));
  return 0;
}

std::uint16_t StationLock::WriteLock(FileLayerBlock& fb) {
  fb.Errors().Clear();
  SetContext(fb);
  NetRecord* nr = Active(fb);
  if (nr == nullptr || nr->writeLockHeld) return 0;
  if (nr->readLockHeld) {
    if (const ErrorNumber n = ReleaseReadLock(fb); n != 0) return n;
    nr->readLockHeld = false;
  }
  if (const ErrorNumber n = TakeWriteLock(fb); n != 0) return n;
  nr->writeLockHeld = true;
  assert(CheckNetRecord(*nr));
  return 0;
}

std::uint16_t StationLock::Unlock(FileLayerBlock& fb) {
  fb.Errors().Clear();
  SetContext(fb);
  return ReleaseFileblockLock(fb);
}

// Locks are not counted: one call ends the lock however often it was requested. A write lock whose
// release fails stays marked as held, since its changes may not be written yet, whereas a read
// lock is forgotten before its region is unlocked.
std::uint16_t ReleaseFileblockLock(FileLayerBlock& fb) {
  NetRecord* nr = Active(fb);
  if (nr == nullptr) return 0;
  if (nr->writeLockHeld) {
    if (const ErrorNumber n = ReleaseWriteLock(fb); n != 0) return n;
    nr->writeLockHeld = false;
  } else if (nr->readLockHeld) {
    nr->readLockHeld = false;
    if (const ErrorNumber n = ReleaseReadLock(fb); n != 0) return n;
  }
  return 0;
}

std::uint16_t StationLock::BeginRead(FileLayerBlock& fb, bool& taken) {
  taken = false;
  SetContext(fb);
  NetRecord* nr = Active(fb);
  if (nr == nullptr || nr->HoldsFileblockLock()) return 0;
  if (TakeReadLock(fb) != 0) return fb.Errors().Replace(err::kImplicitReadLock);
  nr->implicitReadLock = true;
  taken = true;
  return 0;
}

std::uint16_t StationLock::EndRead(FileLayerBlock& fb, bool taken) {
  NetRecord* nr = Active(fb);
  if (!taken || nr == nullptr) return 0;
  nr->implicitReadLock = false;
  const DialogLayout l = LayoutOf(fb);
  if (UnlockRegion(*fb.engine, *fb.dialog.file, l.SlotOffset(nr->station), l.slotSize) != platform::dos::kOk)
    return fb.Errors().Fail(err::kReleaseImplicitLock);
  return 0;
}

// Passes when locking does not apply. The refusal is only returned and not entered in ErrorState
// here.
std::uint16_t StationLock::RequireWrite(FileLayerBlock& fb) {
  SetContext(fb);
  NetRecord* nr = Active(fb);
  if (nr == nullptr || nr->writeLockHeld) return 0;
  return err::kChangeWithoutWriteLock;
}

}  // namespace termello::isam
