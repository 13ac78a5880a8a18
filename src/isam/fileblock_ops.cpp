// The file layer's fileblock and record operations (see fileblock_ops.hpp).
#include "isam/fileblock_ops.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "isam/data_file.hpp"
#include "isam/dialog_file.hpp"
#include "isam/engine.hpp"
#include "isam/engine_error_state.hpp"
#include "isam/file_io.hpp"
#include "isam/file_names.hpp"
#include "isam/journal.hpp"
#include "isam/journal_hook.hpp"
#include "isam/net_lock.hpp"
#include "isam/net_record.hpp"
#include "isam/page_buffer.hpp"
#include "isam/journal_commit.hpp"
#include "isam/slot_cache.hpp"
#include "isam/record_locks.hpp"
#include "isam/station_lock.hpp"
#include "platform/file_system.hpp"

namespace termello::isam {

namespace {

detail::FileLayerState& Layer() { return CurrentEngine().Layer(); }

ErrorNumber RemoveIfExists(const std::string& name) {
  auto& fs = CurrentEngine().Files();
  if (!fs.Exists(name)) return 0;
  const platform::DosError e = fs.Remove(name);
  if (e != platform::dos::kOk) return ErrorState().FailDos(e, dosfn::kDelete);
  return 0;
}

ErrorNumber Sync(DosFile& f) { return Commit(f.file.get()); }

// After a successful change in SaveModus the header goes out at once (no DirtyFlag there),
// after the journal (D2); a failed change is undone from the journal and reported as `undone`.
ErrorNumber FinishChange(FileLayerBlock& fb, bool ok, ErrorNumber undone) {
  if (ok && fb.saveModus) {
    if (journal::BeforePageWrite(fb) != 0 || WriteDataHeader(fb, 0) != 0) ok = false;
  }
  undone = journal::EndChange(fb, ok, undone);
  if (undone != 0) return ErrorState().Replace(undone);
  return OperationResult();
}

// Writes back everything of fb; the data header gets `dirty`.
ErrorNumber WriteEverything(FileLayerBlock& fb, bool release, std::uint8_t dirty) {
  if (journal::BeforePageWrite(fb) != 0) return OperationResult();
  if (fb.numberOfKeys > 0 && !ThePagebuffer().WriteBack(fb, release)) return OperationResult();
  if (fb.descriptors[0].headerChanged || fb.changed || dirty == 0) {
    if (WriteDataHeader(fb, dirty) != 0) return OperationResult();
  }
  return 0;
}

}  // namespace

ErrorNumber EnterOperation(const FileLayerBlock* fb) {
  ErrorState().Clear();
  if (!Layer().started) return ErrorState().Fail(err::kEngineNotStarted);
  if (!IsOpenFileLayerBlock(fb)) return ErrorState().Fail(err::kInvalidFileblock);
  const ErrorNumber n = CheckFileLayerBlock(fb);
  if (n != 0) return ErrorState().Fail(n);
  // A DOS error on a shared or read-only fileblock is a conflict the object layer retries.
  if (fb->netRecord || fb->readOnly) ErrorState().netFileblock = true;
  return 0;
}

ErrorNumber OperationResult() { return ErrorState().ok ? ErrorNumber{0} : ErrorState().errorNumber; }

bool IsOpenFileLayerBlock(const FileLayerBlock* fb) {
  if (fb == nullptr) return false;
  for (const auto& p : Layer().open)
    if (p.get() == fb) return true;
  return false;
}

std::vector<FileLayerBlock*> OpenFileLayerBlocks() {
  std::vector<FileLayerBlock*> out;
  for (const auto& p : Layer().open) out.push_back(p.get());
  return out;
}

ErrorNumber StartFileLayer(Engine& engine, std::uint8_t netMode, std::int32_t keepFree) {
  engine.MakeCurrent();
  EngineErrorState& es = engine.ErrorState();
  es.Clear();
  detail::FileLayerState& layer = engine.Layer();
  if (layer.started) return es.Fail(err::kEngineStartedTwice);
  // NoNet and Novell (region locks on the dialog file); MsNet is not available.
  if (netMode != netmode::kNoNet && netMode != netmode::kNovell) return es.Fail(err::kNetModeNotAvailable);
  int frames = 0;
  const ErrorNumber n = engine.Pages().Allocate(keepFree, frames);
  if (n != 0) return es.Fail(n);
  layer.started = true;
  layer.netMode = netMode;
  engine.SetNetLock(&engine.Station());
  return 0;
}

void StopFileLayer(Engine& engine) {
  engine.MakeCurrent();
  detail::FileLayerState& layer = engine.Layer();
  // Every close reports its own failure; the end goes on with the next fileblock all the same.
  while (!layer.open.empty()) (void)CloseFileBlock(layer.open.front().get());
  engine.Pages().FreeAll();
  layer.started = false;
  layer.netMode = netmode::kNoNet;
  engine.SetNetLock(nullptr);
  engine.ErrorState().Clear();
}

bool FileLayerStarted() { return Layer().started; }
std::uint8_t FileLayerNetMode() { return Layer().netMode; }

ErrorNumber MakeFileBlock(std::string_view name, std::int32_t recordLength, int numberOfKeys,
                          std::span<const KeyInfo> keys, bool leaveDialogFile) {
  ErrorState().Clear();
  if (!Layer().started) return ErrorState().Fail(err::kEngineNotStarted);
  if (recordLength < kMinFileRecordLength) return ErrorState().Fail(err::kRecordLengthTooSmall);
  if (numberOfKeys < 0 || numberOfKeys > kMaxKeys) return ErrorState().Fail(err::kTooManyKeysAtMake);
  if (keys.size() < static_cast<std::size_t>(numberOfKeys))
    return ErrorState().Fail(err::kKeyLengthAtMake);
  for (int k = 0; k < numberOfKeys; ++k)
    if (keys[k].length < 1 || keys[k].length > kMaxKeyLength)
      return ErrorState().Fail(err::kKeyLengthAtMake);
  const FileNames names = NamesOf(name);
  if (RemoveIfExists(names.index) != 0 || (!leaveDialogFile && RemoveIfExists(names.dialog) != 0) ||
      RemoveIfExists(names.data) != 0)
    return OperationResult();
  if (CreateDataFile(names.data, recordLength, numberOfKeys) != 0) return OperationResult();
  if (numberOfKeys > 0) {
    auto created = CurrentEngine().Files().Create(names.index);
    if (!created.ok()) return ErrorState().FailDos(created.error, dosfn::kCreate, true);
    if (WriteEmptyIndex(*created.value, keys.first(static_cast<std::size_t>(numberOfKeys))) != 0 ||
        CloseFile(created.value) != 0)
      return OperationResult();
  }
  return 0;
}

FileLayerBlock* OpenFileBlock(std::string_view name, OpenFlags flags) {
  ErrorState().Clear();
  if (!Layer().started) {
    ErrorState().Record(err::kEngineNotStarted);
    return nullptr;
  }
  if (flags.noLockRead) flags.readOnly = true;
  if (flags.readOnly) flags.saveModus = false;
  const FileNames names = NamesOf(name);
  auto fb = std::make_unique<FileLayerBlock>();
  fb->readOnly = flags.readOnly;
  fb->saveModus = flags.saveModus;
  // The dialog file first (station slots, journal; dialog_file.hpp steps 1 to 3).
  DialogOpening dialog;
  if (OpenDialogPart(*fb, names.dialog, flags, dialog) != 0) return nullptr;
  const platform::OpenMode mode = flags.readOnly ? platform::OpenMode::kRead : platform::OpenMode::kReadWrite;
  auto data = CurrentEngine().Files().Open(names.data, mode);
  if (!data.ok()) {
    ErrorState().RecordDos(data.error, dosfn::kOpen, true);
    return nullptr;
  }
  fb->data.file = std::move(data.value);
  fb->data.name = names.data;
  if (LoadDataHeader(*fb, !flags.saveModus, !dialog.journalWaiting) != 0) return nullptr;
  if (fb->numberOfKeys > 0) {
    auto index = CurrentEngine().Files().Open(names.index, mode);
    if (!index.ok()) {
      // A missing or unopenable index is rebuilt from the data file.
      ErrorState().RecordDos(index.error, dosfn::kOpen, true);
      ErrorState().RecordInstead(err::kIndexUnusable);
      return nullptr;
    }
    fb->index.file = std::move(index.value);
    fb->index.name = names.index;
    if (ReadIndexHeaders(*fb, !dialog.journalWaiting) != 0) return nullptr;
  }
  // Steps 5 to 8: state, NetRecord and station number, recovery, the open mutex released.
  if (FinishDialogPart(*fb, dialog) != 0) return nullptr;
  // Slot reads come from memory where they can (slot_cache.hpp); every write still goes out.
  if (MayCacheSlots(*fb)) fb->data.file = std::make_unique<SlotCache>(std::move(fb->data.file));
  fb->marker = kFileLayerBlockMarker;
  FileLayerBlock* handle = fb.get();
  Layer().open.push_back(std::move(fb));
  return handle;
}

namespace {

ErrorNumber Close(FileLayerBlock* fb, bool commit) {
  ErrorState().Clear();
  if (!Layer().started) return ErrorState().Fail(err::kEngineNotStarted);
  if (!IsOpenFileLayerBlock(fb)) return ErrorState().Fail(err::kCloseNotOpen);
  bool failed = false;
  // A change group still open ends here: its held writes must reach the files before they close.
  if (journal::EndAllGroups(*fb, err::kAddRecordUndone) != 0) failed = true;
  // D19: the last change's cut is on the disk before anything else may write these files.
  if (CommitPendingCut(*fb) != 0) failed = true;
  if (fb->netRecord) {
    if (ReleaseAllRecordLocks(*fb) != 0) failed = true;
    if (ReleaseFileblockLock(*fb) != 0) {
      ErrorState().RecordInstead(err::kCloseReleaseFileLock);
      failed = true;
    }
  }
  // A shared station wrote everything when its write lock ended; writing now, unlocked, could
  // overwrite another station's header.
  if (!fb->readOnly && !IsShared(*fb)) {
    const bool anythingToWrite = fb->changed || fb->descriptors[0].headerChanged || fb->numberOfKeys > 0;
    if (!failed && anythingToWrite) {
      // The header keeps DirtyFlag 1 until pages and records are on disk.
      const bool dirty = fb->changed;
      failed = WriteEverything(*fb, true, dirty ? 1 : 0) != 0;
      if (!failed && dirty && commit) failed = CommitCleanPoint(*fb) != 0;
      if (!failed) fb->changed = false;
    }
  }
  // Frames of a closed fileblock must never be written later: they belong to no file any more.
  ThePagebuffer().Forget(*fb);
  if (CloseFile(fb->data.file) != 0) failed = true;
  if (CloseFile(fb->index.file) != 0) failed = true;
  if (CloseDialogPart(*fb) != 0) failed = true;
  fb->marker = 0;
  auto& open = Layer().open;
  open.erase(std::remove_if(open.begin(), open.end(), [fb](const auto& p) { return p.get() == fb; }),
             open.end());
  if (failed) return ErrorState().Replace(err::kCloseFailed);
  return 0;
}

}  // namespace

ErrorNumber CloseFileBlock(FileLayerBlock* fb) { return Close(fb, true); }
ErrorNumber CloseFileBlockForRebuild(FileLayerBlock* fb) { return Close(fb, false); }

ErrorNumber FlushFileBlock(FileLayerBlock* fb) {
  if (EnterOperation(fb) != 0) return OperationResult();
  if (fb->readOnly) return 0;
  // A shared station writes only under its write lock (and its unlock writes everything).
  if (IsShared(*fb) && !TheNetLock().HoldsWriteLock(*fb)) return 0;
  if (WriteEverything(*fb, false, fb->changed ? 1 : 0) != 0) return OperationResult();
  if (Sync(fb->data) != 0 || Sync(fb->index) != 0) return OperationResult();
  return 0;
}

ErrorNumber AddRec(FileLayerBlock* fb, const std::uint8_t* record, std::int32_t& slot) {
  if (EnterOperation(fb) != 0) return OperationResult();
  if (const ErrorNumber n = TheNetLock().RequireWrite(*fb); n != 0) return ErrorState().Fail(n);
  if (fb->readOnly) return ErrorState().Fail(err::kOtherDosError);
  if (journal::BeginChange(*fb) != 0) return OperationResult();
  if (MarkFileBlockChanged(*fb) != 0) return FinishChange(*fb, false, err::kAddRecordUndone);
  bool fromChain = false;
  std::int32_t taken = 0;
  if (TakeSlot(*fb, taken, fromChain) != 0) return FinishChange(*fb, false, err::kAddRecordUndone);
  // A record in use carries status 0; written with other status bytes it would read as a free
  // slot that is on no chain, and the next rebuild would drop it.
  const std::size_t length = static_cast<std::size_t>(fb->descriptors[0].recordLength);
  std::vector<std::uint8_t> inUse;
  if ((record[0] | record[1] | record[2] | record[3]) != 0) {
    inUse.assign(record, record + length);
    std::fill_n(inUse.begin(), 4, std::uint8_t{0});
    record = inUse.data();
  }
  if (journal::BeforePageWrite(*fb) != 0 || WriteSlot(*fb, taken, record, length) != 0) {
    GiveSlotBack(*fb, taken, fromChain);
    return FinishChange(*fb, false, err::kAddRecordUndone);
  }
  slot = taken;
  if (!JournalActive(*fb)) fb->recordUnsynced = true;
  return FinishChange(*fb, true, err::kAddRecordUndone);
}

ErrorNumber GetRec(FileLayerBlock* fb, std::int32_t slot, std::uint8_t* buffer) {
  if (EnterOperation(fb) != 0) return OperationResult();
  ImplicitReadLock lock(*fb);
  if (lock.error() != 0) return ErrorState().Fail(lock.error());
  // Another station's record lock covers the status bytes, and a locked region cannot be read:
  // the plain read fails as the DOS read would (lock violation, 10397 on a shared fileblock).
  // Only the object layer's tolerant read takes such a record as in use.
  if (slot >= 1 && slot <= fb->descriptors[0].numberAllocated && RecordLockedElsewhere(*fb, slot))
    return ErrorState().FailDos(platform::dos::kLockViolation, dosfn::kRead);
  if (const ErrorNumber n = ReadSlot(*fb, slot, buffer, static_cast<std::size_t>(fb->descriptors[0].recordLength));
      n != 0)
    return n;
  return OperationResult();
}

ErrorNumber GetRecTolerant(FileLayerBlock* fb, std::int32_t slot, std::uint8_t* buffer) {
  if (EnterOperation(fb) != 0) return OperationResult();
  ImplicitReadLock lock(*fb);
  if (lock.error() != 0) return ErrorState().Fail(lock.error());
  const auto length = static_cast<std::size_t>(fb->descriptors[0].recordLength);
  if (slot >= 1 && slot <= fb->descriptors[0].numberAllocated && RecordLockedElsewhere(*fb, slot)) {
    // The status bytes belong to the station that locked the record: read the rest.
    std::vector<std::uint8_t> tmp(length);
    if (ReadSlot(*fb, slot, tmp.data(), length) != 0) return OperationResult();
    std::fill_n(buffer, 4, 0);
    if (length > 4) std::memcpy(buffer + 4, tmp.data() + 4, length - 4);
    return ErrorState().Fail(err::kRecordLockedReadFrom4);
  }
  if (const ErrorNumber n = ReadSlot(*fb, slot, buffer, length); n != 0) return n;
  return OperationResult();
}

ErrorNumber GetRecs(FileLayerBlock* fb, std::int32_t first, std::int32_t count, std::uint8_t* buffer) {
  if (EnterOperation(fb) != 0) return OperationResult();
  ImplicitReadLock lock(*fb);
  if (lock.error() != 0) return ErrorState().Fail(lock.error());
  const FileDescriptor& d = fb->descriptors[0];
  if (count < 1 || first < 1 || first > d.numberAllocated || count > d.numberAllocated - first + 1)
    return ErrorState().Fail(err::kRecordNumberRange);
  const auto length = static_cast<std::size_t>(d.recordLength) * static_cast<std::size_t>(count);
  (void)ReadSlot(*fb, first, buffer, length);  // recorded in the error state
  return OperationResult();
}

ErrorNumber DeleteRec(FileLayerBlock* fb, std::int32_t slot) {
  if (EnterOperation(fb) != 0) return OperationResult();
  if (const ErrorNumber n = TheNetLock().RequireWrite(*fb); n != 0) return ErrorState().Fail(n);
  if (fb->readOnly) return ErrorState().Fail(err::kOtherDosError);
  const FileDescriptor& d = fb->descriptors[0];
  if (slot < 1 || slot > d.numberAllocated) return ErrorState().Fail(err::kRecordNumberRange);
  if (journal::BeginChange(*fb) != 0) return OperationResult();
  if (MarkFileBlockChanged(*fb) != 0) return FinishChange(*fb, false, err::kDeleteRecordUndone);
  // D6: a record being freed gets its status back if the change is undone.
  std::int32_t status = -1;
  if (JournalActive(*fb) && ReadSlotStatus(*fb, slot, status) == 0 && status == 0 &&
      journal::FreedSlotBeforeImage(*fb, slot) != 0) {
    return FinishChange(*fb, false, err::kDeleteRecordUndone);
  }
  if (!ErrorState().ok || journal::BeforePageWrite(*fb) != 0)
    return FinishChange(*fb, false, err::kDeleteRecordUndone);
  // D17: an edit adds the new version before it frees the old one; without a journal the new
  // record must be on the disk before the old one's slot can be freed.
  if (fb->recordUnsynced) {
    if (Sync(fb->data) != 0) return FinishChange(*fb, false, err::kDeleteRecordUndone);
    fb->recordUnsynced = false;
  }
  return FinishChange(*fb, FreeSlot(*fb, slot) == 0, err::kDeleteRecordUndone);
}

namespace {
template <class F>
ErrorNumber Count(FileLayerBlock* fb, std::int32_t& out, F f) {
  if (EnterOperation(fb) != 0) return OperationResult();
  ImplicitReadLock lock(*fb);
  if (lock.error() != 0) return ErrorState().Fail(lock.error());
  out = f(fb->descriptors[0]);
  return 0;
}
}  // namespace

ErrorNumber UsedRecs(FileLayerBlock* fb, std::int32_t& count) {
  return Count(fb, count, [](const FileDescriptor& d) { return d.numberAllocated - d.numberFree; });
}
ErrorNumber FreeRecs(FileLayerBlock* fb, std::int32_t& count) {
  return Count(fb, count, [](const FileDescriptor& d) { return d.numberFree; });
}
ErrorNumber FileLen(FileLayerBlock* fb, std::int32_t& count) {
  return Count(fb, count, [](const FileDescriptor& d) { return d.numberAllocated + 1; });
}

ErrorNumber ReadStatus(FileLayerBlock* fb, std::int32_t slot, std::int32_t& status) {
  if (EnterOperation(fb) != 0) return OperationResult();
  ImplicitReadLock lock(*fb);
  if (lock.error() != 0) return ErrorState().Fail(lock.error());
  if (const ErrorNumber n = ReadSlotStatus(*fb, slot, status); n != 0) return n;
  return OperationResult();
}

}  // namespace termello::isam
