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

ErrorNumber RemoveIfExists(Engine& engine, const std::string& name) {
  auto& fs = engine.Files();
  if (!fs.Exists(name)) return 0;
  const platform::DosError e = fs.Remove(name);
  if (e != platform::dos::kOk) return engine.ErrorState().FailDos(e, dosfn::kDelete);
  return 0;
}

ErrorNumber Sync(Engine& engine, DosFile& f) { return Commit(engine.ErrorState(), f.file.get()); }

// After a successful change in SaveModus the header goes out at once (no DirtyFlag there),
// after the journal (D2); a failed change is undone from the journal and reported as `undone`.
ErrorNumber FinishChange(FileLayerBlock& fb, bool ok, ErrorNumber undone) {
  Engine& engine = *fb.engine;
  if (ok && fb.saveModus) {
    if (journal::BeforePageWrite(fb) != 0 || WriteDataHeader(fb, 0) != 0) ok = false;
  }
  undone = journal::EndChange(fb, ok, undone);
  if (undone != 0) return engine.ErrorState().Replace(undone);
  return OperationResult(engine);
}

// Writes back everything of fb; the data header gets `dirty`.
ErrorNumber WriteEverything(FileLayerBlock& fb, bool release, std::uint8_t dirty) {
  Engine& engine = *fb.engine;
  if (const ErrorNumber e = journal::BeforePageWrite(fb); e != 0) return e;
  if (fb.numberOfKeys > 0 && engine.Pages().WriteBack(fb, release) != 0) return OperationResult(engine);
  if (fb.descriptors[0].headerChanged || fb.changed || dirty == 0) {
    if (const ErrorNumber e = WriteDataHeader(fb, dirty); e != 0) return e;
  }
  return 0;
}

}  // namespace

ErrorNumber EnterOperation(Engine& engine, const FileLayerBlock* fb) {
  engine.ErrorState().Clear();
  if (!engine.Layer().started) return engine.ErrorState().Fail(err::kEngineNotStarted);
  if (!IsOpenFileLayerBlock(engine, fb)) return engine.ErrorState().Fail(err::kInvalidFileblock);
  const ErrorNumber n = CheckFileLayerBlock(fb);
  if (n != 0) return engine.ErrorState().Fail(n);
  // A DOS error on a shared or read-only fileblock is a conflict the object layer retries.
  if (fb->netRecord || fb->readOnly) engine.ErrorState().netFileblock = true;
  return 0;
}

ErrorNumber OperationResult(Engine& engine) { return engine.ErrorState().ok ? ErrorNumber{0} : engine.ErrorState().errorNumber; }

bool IsOpenFileLayerBlock(const Engine& engine, const FileLayerBlock* fb) {
  if (fb == nullptr) return false;
  for (const auto& p : engine.Layer().open)
    if (p.get() == fb) return true;
  return false;
}

std::vector<FileLayerBlock*> OpenFileLayerBlocks(const Engine& engine) {
  std::vector<FileLayerBlock*> out;
  for (const auto& p : engine.Layer().open) out.push_back(p.get());
  return out;
}

ErrorNumber StartFileLayer(Engine& engine, std::uint8_t netMode, std::int32_t keepFree) {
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
  detail::FileLayerState& layer = engine.Layer();
  // Every close reports its own failure; the end goes on with the next fileblock all the same.
  while (!layer.open.empty()) (void)CloseFileBlock(engine, layer.open.front().get());
  engine.Pages().FreeAll();
  layer.started = false;
  layer.netMode = netmode::kNoNet;
  engine.SetNetLock(nullptr);
  engine.ErrorState().Clear();
}

bool FileLayerStarted(const Engine& engine) { return engine.Layer().started; }
std::uint8_t FileLayerNetMode(const Engine& engine) { return engine.Layer().netMode; }

ErrorNumber MakeFileBlock(Engine& engine, std::string_view name, std::int32_t recordLength, int numberOfKeys,
                          std::span<const KeyInfo> keys, bool leaveDialogFile) {
  engine.ErrorState().Clear();
  if (!engine.Layer().started) return engine.ErrorState().Fail(err::kEngineNotStarted);
  if (recordLength < kMinFileRecordLength) return engine.ErrorState().Fail(err::kRecordLengthTooSmall);
  if (numberOfKeys < 0 || numberOfKeys > kMaxKeys) return engine.ErrorState().Fail(err::kTooManyKeysAtMake);
  if (keys.size() < static_cast<std::size_t>(numberOfKeys))
    return engine.ErrorState().Fail(err::kKeyLengthAtMake);
  for (int k = 0; k < numberOfKeys; ++k)
    if (keys[k].length < 1 || keys[k].length > kMaxKeyLength)
      return engine.ErrorState().Fail(err::kKeyLengthAtMake);
  const FileNames names = NamesOf(name);
  if (RemoveIfExists(engine, names.index) != 0 || (!leaveDialogFile && RemoveIfExists(engine, names.dialog) != 0) ||
      RemoveIfExists(engine, names.data) != 0)
    return OperationResult(engine);
  if (const ErrorNumber e = CreateDataFile(engine, names.data, recordLength, numberOfKeys); e != 0) return e;
  if (numberOfKeys > 0) {
    auto created = engine.Files().Create(names.index);
    if (!created.ok()) return engine.ErrorState().FailDos(created.error, dosfn::kCreate, true);
    if (WriteEmptyIndex(engine.ErrorState(), *created.value, keys.first(static_cast<std::size_t>(numberOfKeys))) != 0 ||
        CloseFile(engine.ErrorState(), created.value) != 0)
      return OperationResult(engine);
  }
  return 0;
}

OpenedFileBlock OpenFileBlock(Engine& engine, std::string_view name, OpenFlags flags) {
  engine.ErrorState().Clear();
  if (!engine.Layer().started) return OpenedFileBlock{nullptr, engine.ErrorState().Fail(err::kEngineNotStarted)};
  if (flags.noLockRead) flags.readOnly = true;
  if (flags.readOnly) flags.saveModus = false;
  const FileNames names = NamesOf(name);
  auto fb = std::make_unique<FileLayerBlock>();
  fb->engine = &engine;
  fb->readOnly = flags.readOnly;
  fb->saveModus = flags.saveModus;
  // The dialog file first (station slots, journal; dialog_file.hpp steps 1 to 3).
  DialogOpening dialog;
  if (const ErrorNumber e = OpenDialogPart(*fb, names.dialog, flags, dialog); e != 0) return OpenedFileBlock{nullptr, e};
  const platform::OpenMode mode = flags.readOnly ? platform::OpenMode::kRead : platform::OpenMode::kReadWrite;
  auto data = engine.Files().Open(names.data, mode);
  if (!data.ok()) return OpenedFileBlock{nullptr, engine.ErrorState().FailDos(data.error, dosfn::kOpen, true)};
  fb->data.file = std::move(data.value);
  fb->data.name = names.data;
  if (const ErrorNumber e = LoadDataHeader(*fb, !flags.saveModus, !dialog.journalWaiting); e != 0) return OpenedFileBlock{nullptr, e};
  if (fb->numberOfKeys > 0) {
    auto index = engine.Files().Open(names.index, mode);
    if (!index.ok()) {
      // A missing or unopenable index is rebuilt from the data file.
      (void)engine.ErrorState().FailDos(index.error, dosfn::kOpen, true);  // its DOS code stays for the dump
      return OpenedFileBlock{nullptr, engine.ErrorState().Replace(err::kIndexUnusable)};
    }
    fb->index.file = std::move(index.value);
    fb->index.name = names.index;
    if (const ErrorNumber e = ReadIndexHeaders(*fb, !dialog.journalWaiting); e != 0) return OpenedFileBlock{nullptr, e};
  }
  // Steps 5 to 8: state, NetRecord and station number, recovery, the open mutex released.
  if (const ErrorNumber e = FinishDialogPart(*fb, dialog); e != 0) return OpenedFileBlock{nullptr, e};
  // Slot reads come from memory where they can (slot_cache.hpp); every write still goes out.
  if (MayCacheSlots(*fb)) fb->data.file = std::make_unique<SlotCache>(std::move(fb->data.file));
  fb->marker = kFileLayerBlockMarker;
  FileLayerBlock* handle = fb.get();
  engine.Layer().open.push_back(std::move(fb));
  return OpenedFileBlock{handle, 0};
}

namespace {

ErrorNumber Close(Engine& engine, FileLayerBlock* fb, bool commit) {
  engine.ErrorState().Clear();
  if (!engine.Layer().started) return engine.ErrorState().Fail(err::kEngineNotStarted);
  if (!IsOpenFileLayerBlock(engine, fb)) return engine.ErrorState().Fail(err::kCloseNotOpen);
  bool failed = false;
  // A change group still open ends here: its held writes must reach the files before they close.
  if (journal::EndAllGroups(*fb, err::kAddRecordUndone) != 0) failed = true;
  // D19: the last change's cut is on the disk before anything else may write these files.
  if (CommitPendingCut(*fb) != 0) failed = true;
  if (fb->netRecord) {
    if (ReleaseAllRecordLocks(*fb) != 0) failed = true;
    if (ReleaseFileblockLock(*fb) != 0) {
      (void)engine.ErrorState().Replace(err::kCloseReleaseFileLock);  // stands until the close gives 10160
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
      // Before a rebuild (D21) the index of a changed fileblock is made anew whatever happens:
      // its pages are dropped with the frames below, only the data header is written.
      if (dirty && !commit) {
        failed = WriteDataHeader(*fb, 1) != 0;
      } else {
        failed = WriteEverything(*fb, true, dirty ? 1 : 0) != 0;
      }
      if (!failed && dirty && commit) failed = CommitCleanPoint(*fb) != 0;
      if (!failed) fb->changed = false;
    }
  }
  // Frames of a closed fileblock must never be written later: they belong to no file any more.
  engine.Pages().Forget(*fb);
  if (CloseFile(engine.ErrorState(), fb->data.file) != 0) failed = true;
  if (CloseFile(engine.ErrorState(), fb->index.file) != 0) failed = true;
  if (CloseDialogPart(*fb) != 0) failed = true;
  fb->marker = 0;
  auto& open = engine.Layer().open;
  open.erase(std::remove_if(open.begin(), open.end(), [fb](const auto& p) { return p.get() == fb; }),
             open.end());
  if (failed) return engine.ErrorState().Replace(err::kCloseFailed);
  return 0;
}

}  // namespace

ErrorNumber CloseFileBlock(Engine& engine, FileLayerBlock* fb) { return Close(engine, fb, true); }
ErrorNumber CloseFileBlockForRebuild(Engine& engine, FileLayerBlock* fb) { return Close(engine, fb, false); }

ErrorNumber FlushFileBlock(Engine& engine, FileLayerBlock* fb) {
  if (const ErrorNumber e = EnterOperation(engine, fb); e != 0) return e;
  if (fb->readOnly) return 0;
  // A shared station writes only under its write lock (and its unlock writes everything).
  if (IsShared(*fb) && !engine.Lock().HoldsWriteLock(*fb)) return 0;
  if (WriteEverything(*fb, false, fb->changed ? 1 : 0) != 0) return OperationResult(engine);
  // The index file's bytes start out with the data file's: its commit then finds them written.
  if (fb->index.IsOpen()) fb->index.file->StartWriteBack();
  if (Sync(engine, fb->data) != 0 || Sync(engine, fb->index) != 0) return OperationResult(engine);
  return 0;
}

ErrorNumber AddRec(Engine& engine, FileLayerBlock* fb, const std::uint8_t* record, std::int32_t& slot) {
  if (const ErrorNumber e = EnterOperation(engine, fb); e != 0) return e;
  if (const ErrorNumber n = engine.Lock().RequireWrite(*fb); n != 0) return engine.ErrorState().Fail(n);
  if (fb->readOnly) return engine.ErrorState().Fail(err::kOtherDosError);
  if (const ErrorNumber e = journal::BeginChange(*fb); e != 0) return e;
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

ErrorNumber GetRec(Engine& engine, FileLayerBlock* fb, std::int32_t slot, std::uint8_t* buffer) {
  if (const ErrorNumber e = EnterOperation(engine, fb); e != 0) return e;
  ImplicitReadLock lock(*fb);
  if (lock.error() != 0) return engine.ErrorState().Fail(lock.error());
  // Another station's record lock covers the status bytes, and a locked region cannot be read:
  // the plain read fails as the DOS read would (lock violation, 10397 on a shared fileblock).
  // Only the object layer's tolerant read takes such a record as in use.
  if (slot >= 1 && slot <= fb->descriptors[0].numberAllocated && RecordLockedElsewhere(*fb, slot))
    return engine.ErrorState().FailDos(platform::dos::kLockViolation, dosfn::kRead);
  if (const ErrorNumber n = ReadSlot(*fb, slot, buffer, static_cast<std::size_t>(fb->descriptors[0].recordLength));
      n != 0)
    return n;
  return OperationResult(engine);
}

ErrorNumber GetRecTolerant(Engine& engine, FileLayerBlock* fb, std::int32_t slot, std::uint8_t* buffer) {
  if (const ErrorNumber e = EnterOperation(engine, fb); e != 0) return e;
  ImplicitReadLock lock(*fb);
  if (lock.error() != 0) return engine.ErrorState().Fail(lock.error());
  const auto length = static_cast<std::size_t>(fb->descriptors[0].recordLength);
  if (slot >= 1 && slot <= fb->descriptors[0].numberAllocated && RecordLockedElsewhere(*fb, slot)) {
    // The status bytes belong to the station that locked the record: read the rest.
    std::vector<std::uint8_t> tmp(length);
    if (const ErrorNumber e = ReadSlot(*fb, slot, tmp.data(), length); e != 0) return e;
    std::fill_n(buffer, 4, 0);
    if (length > 4) std::memcpy(buffer + 4, tmp.data() + 4, length - 4);
    return engine.ErrorState().Fail(err::kRecordLockedReadFrom4);
  }
  if (const ErrorNumber n = ReadSlot(*fb, slot, buffer, length); n != 0) return n;
  return OperationResult(engine);
}

ErrorNumber GetRecs(Engine& engine, FileLayerBlock* fb, std::int32_t first, std::int32_t count, std::uint8_t* buffer) {
  if (const ErrorNumber e = EnterOperation(engine, fb); e != 0) return e;
  ImplicitReadLock lock(*fb);
  if (lock.error() != 0) return engine.ErrorState().Fail(lock.error());
  const FileDescriptor& d = fb->descriptors[0];
  if (count < 1 || first < 1 || first > d.numberAllocated || count > d.numberAllocated - first + 1)
    return engine.ErrorState().Fail(err::kRecordNumberRange);
  const auto length = static_cast<std::size_t>(d.recordLength) * static_cast<std::size_t>(count);
  (void)ReadSlot(*fb, first, buffer, length);  // recorded in the error state
  return OperationResult(engine);
}

ErrorNumber DeleteRec(Engine& engine, FileLayerBlock* fb, std::int32_t slot) {
  if (const ErrorNumber e = EnterOperation(engine, fb); e != 0) return e;
  if (const ErrorNumber n = engine.Lock().RequireWrite(*fb); n != 0) return engine.ErrorState().Fail(n);
  if (fb->readOnly) return engine.ErrorState().Fail(err::kOtherDosError);
  const FileDescriptor& d = fb->descriptors[0];
  if (slot < 1 || slot > d.numberAllocated) return engine.ErrorState().Fail(err::kRecordNumberRange);
  if (const ErrorNumber e = journal::BeginChange(*fb); e != 0) return e;
  if (MarkFileBlockChanged(*fb) != 0) return FinishChange(*fb, false, err::kDeleteRecordUndone);
  // D6: a record being freed gets its status back if the change is undone.
  std::int32_t status = -1;
  if (JournalActive(*fb) && ReadSlotStatus(*fb, slot, status) == 0 && status == 0 &&
      journal::FreedSlotBeforeImage(*fb, slot) != 0) {
    return FinishChange(*fb, false, err::kDeleteRecordUndone);
  }
  if (!engine.ErrorState().ok || journal::BeforePageWrite(*fb) != 0)
    return FinishChange(*fb, false, err::kDeleteRecordUndone);
  // D17: an edit adds the new version before it frees the old one; without a journal the new
  // record must be on the disk before the old one's slot can be freed.
  if (fb->recordUnsynced) {
    if (Sync(engine, fb->data) != 0) return FinishChange(*fb, false, err::kDeleteRecordUndone);
    fb->recordUnsynced = false;
  }
  return FinishChange(*fb, FreeSlot(*fb, slot) == 0, err::kDeleteRecordUndone);
}

namespace {
template <class F>
ErrorNumber Count(Engine& engine, FileLayerBlock* fb, std::int32_t& out, F f) {
  if (const ErrorNumber e = EnterOperation(engine, fb); e != 0) return e;
  ImplicitReadLock lock(*fb);
  if (lock.error() != 0) return engine.ErrorState().Fail(lock.error());
  out = f(fb->descriptors[0]);
  return 0;
}
}  // namespace

ErrorNumber UsedRecs(Engine& engine, FileLayerBlock* fb, std::int32_t& count) {
  return Count(engine, fb, count, [](const FileDescriptor& d) { return d.numberAllocated - d.numberFree; });
}
ErrorNumber FreeRecs(Engine& engine, FileLayerBlock* fb, std::int32_t& count) {
  return Count(engine, fb, count, [](const FileDescriptor& d) { return d.numberFree; });
}
ErrorNumber FileLen(Engine& engine, FileLayerBlock* fb, std::int32_t& count) {
  return Count(engine, fb, count, [](const FileDescriptor& d) { return d.numberAllocated + 1; });
}

ErrorNumber ReadStatus(Engine& engine, FileLayerBlock* fb, std::int32_t slot, std::int32_t& status) {
  if (const ErrorNumber e = EnterOperation(engine, fb); e != 0) return e;
  ImplicitReadLock lock(*fb);
  if (lock.error() != 0) return engine.ErrorState().Fail(lock.error());
  if (const ErrorNumber n = ReadSlotStatus(*fb, slot, status); n != 0) return n;
  return OperationResult(engine);
}

}  // namespace termello::isam
