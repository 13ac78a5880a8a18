// The file layer's fileblock and record operations (see fileblock_ops.hpp).
#include "isam/fileblock_ops.hpp"

#include <algorithm>

#include "isam/data_file.hpp"
#include "isam/engine_error_state.hpp"
#include "isam/file_names.hpp"
#include "isam/journal_hook.hpp"
#include "isam/net_lock.hpp"
#include "isam/page_buffer.hpp"
#include "platform/file_system.hpp"

namespace termello::isam {

namespace {

struct FileLayer {
  bool started = false;
  std::uint8_t netMode = netmode::kNoNet;
  std::vector<std::unique_ptr<FileLayerBlock>> open;
};

FileLayer& Layer() {
  static FileLayer layer;
  return layer;
}

// The checks every handle operation begins with; clears the error state.
ErrorNumber Enter(const FileLayerBlock* fb) {
  ErrorState().Clear();
  if (!Layer().started) return ErrorState().Fail(err::kEngineNotStarted);
  if (!IsOpenFileLayerBlock(fb)) return ErrorState().Fail(err::kInvalidFileblock);
  const ErrorNumber n = CheckFileLayerBlock(fb);
  if (n != 0) return ErrorState().Fail(n);
  return 0;
}

ErrorNumber Result() { return ErrorState().ok ? ErrorNumber{0} : ErrorState().errorNumber; }

ErrorNumber RemoveIfExists(const std::string& name) {
  auto& fs = platform::Files();
  if (!fs.Exists(name)) return 0;
  const platform::DosError e = fs.Remove(name);
  if (e != platform::dos::kOk) return ErrorState().FailDos(e, dosfn::kDelete);
  return 0;
}

ErrorNumber Sync(DosFile& f) {
  if (!f.IsOpen()) return 0;
  const platform::DosError e = f.file->Sync();
  if (e != platform::dos::kOk) return ErrorState().FailDos(e, dosfn::kCommit);
  return 0;
}

// After a successful change in SaveModus the header goes out at once (no DirtyFlag there).
ErrorNumber FinishChange(FileLayerBlock& fb, bool ok) {
  if (ok && fb.saveModus) {
    if (WriteDataHeader(fb, 0) != 0) ok = false;
  }
  const ErrorNumber undone = journal::EndChange(fb, ok, 0);
  if (undone != 0) ErrorState().Replace(undone);
  return Result();
}

// Writes back everything of fb; the data header gets `dirty`.
ErrorNumber WriteEverything(FileLayerBlock& fb, bool release, std::uint8_t dirty) {
  if (journal::BeforePageWrite(fb) != 0) return Result();
  if (fb.numberOfKeys > 0 && !ThePagebuffer().WriteBack(fb, release)) return Result();
  if (fb.descriptors[0].headerChanged || fb.changed || dirty == 0) {
    if (WriteDataHeader(fb, dirty) != 0) return Result();
  }
  return 0;
}

}  // namespace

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

ErrorNumber StartFileLayer(std::uint8_t netMode, std::int32_t keepFree) {
  ErrorState().Clear();
  if (Layer().started) return ErrorState().Fail(err::kEngineStartedTwice);
  // Only NoNet exists so far; the region-lock mode is the dialog file's business.
  if (netMode != netmode::kNoNet) return ErrorState().Fail(err::kNetModeNotAvailable);
  int frames = 0;
  const ErrorNumber n = ThePagebuffer().Allocate(keepFree, frames);
  if (n != 0) return ErrorState().Fail(n);
  Layer().started = true;
  Layer().netMode = netMode;
  return 0;
}

void StopFileLayer() {
  while (!Layer().open.empty()) (void)CloseFileBlock(Layer().open.front().get());
  ThePagebuffer().FreeAll();
  Layer().started = false;
  ErrorState().Clear();
}

bool FileLayerStarted() { return Layer().started; }
std::uint8_t FileLayerNetMode() { return Layer().netMode; }

ErrorNumber MakeFileBlock(std::string_view name, std::int32_t recordLength, int numberOfKeys,
                          std::span<const KeyInfo> keys) {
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
  if (RemoveIfExists(names.index) != 0 || RemoveIfExists(names.dialog) != 0 ||
      RemoveIfExists(names.data) != 0)
    return Result();
  if (CreateDataFile(names.data, recordLength, numberOfKeys) != 0) return Result();
  if (numberOfKeys > 0) {
    auto created = platform::Files().Create(names.index);
    if (!created.ok()) return ErrorState().FailDos(created.error, dosfn::kCreate, true);
    if (WriteEmptyIndex(*created.value, keys.first(static_cast<std::size_t>(numberOfKeys))) != 0)
      return Result();
  }
  return 0;
}

FileLayerBlock* OpenFileBlock(std::string_view name, OpenFlags flags) {
  ErrorState().Clear();
  if (!Layer().started) {
    ErrorState().Fail(err::kEngineNotStarted);
    return nullptr;
  }
  if (flags.noLockRead) flags.readOnly = true;
  if (flags.readOnly) flags.saveModus = false;
  const FileNames names = NamesOf(name);
  auto fb = std::make_unique<FileLayerBlock>();
  fb->readOnly = flags.readOnly;
  fb->saveModus = flags.saveModus;
  // The dialog file (station slots, journal) is opened here once the network modes and the
  // undo journal exist; in NoNet without journal it has no role.
  const platform::OpenMode mode = flags.readOnly ? platform::OpenMode::kRead : platform::OpenMode::kReadWrite;
  auto data = platform::Files().Open(names.data, mode);
  if (!data.ok()) {
    ErrorState().FailDos(data.error, dosfn::kOpen, true);
    return nullptr;
  }
  fb->data.file = std::move(data.value);
  fb->data.name = names.data;
  if (LoadDataHeader(*fb, !flags.saveModus) != 0) return nullptr;
  if (fb->numberOfKeys > 0) {
    auto index = platform::Files().Open(names.index, mode);
    if (!index.ok()) {
      // A missing or unopenable index is rebuilt from the data file.
      ErrorState().FailDos(index.error, dosfn::kOpen, true);
      ErrorState().Replace(err::kIndexUnusable);
      return nullptr;
    }
    fb->index.file = std::move(index.value);
    fb->index.name = names.index;
    if (ReadIndexHeaders(*fb) != 0) return nullptr;
  }
  fb->marker = kFileLayerBlockMarker;
  FileLayerBlock* handle = fb.get();
  Layer().open.push_back(std::move(fb));
  return handle;
}

ErrorNumber CloseFileBlock(FileLayerBlock* fb) {
  ErrorState().Clear();
  if (!Layer().started) return ErrorState().Fail(err::kEngineNotStarted);
  if (!IsOpenFileLayerBlock(fb)) return ErrorState().Fail(err::kCloseNotOpen);
  bool failed = false;
  if (!fb->readOnly) {
    if (TheNetLock().HoldsLock(*fb) && TheNetLock().Unlock(*fb) != 0) {
      ErrorState().Fail(err::kCloseReleaseFileLock);
      failed = true;
    }
    const bool anythingToWrite = fb->changed || fb->descriptors[0].headerChanged || fb->numberOfKeys > 0;
    if (!failed && anythingToWrite) {
      failed = WriteEverything(*fb, true, 0) != 0;
      if (!failed && fb->changed) failed = Sync(fb->data) != 0 || Sync(fb->index) != 0;
      if (!failed) fb->changed = false;
    }
  }
  // Frames of a closed fileblock must never be written later: they belong to no file any more.
  ThePagebuffer().Forget(*fb);
  fb->marker = 0;
  auto& open = Layer().open;
  open.erase(std::remove_if(open.begin(), open.end(), [fb](const auto& p) { return p.get() == fb; }),
             open.end());
  if (failed) return ErrorState().Replace(err::kCloseFailed);
  return 0;
}

ErrorNumber FlushFileBlock(FileLayerBlock* fb) {
  if (Enter(fb) != 0) return Result();
  if (fb->readOnly) return 0;
  if (WriteEverything(*fb, false, fb->changed ? 1 : 0) != 0) return Result();
  if (Sync(fb->data) != 0 || Sync(fb->index) != 0) return Result();
  return 0;
}

ErrorNumber AddRec(FileLayerBlock* fb, const std::uint8_t* record, std::int32_t& slot) {
  if (Enter(fb) != 0) return Result();
  if (const ErrorNumber n = TheNetLock().RequireWrite(*fb); n != 0) return ErrorState().Fail(n);
  if (fb->readOnly) return ErrorState().Fail(err::kOtherDosError);
  if (journal::BeginChange(*fb) != 0) return Result();
  if (MarkFileBlockChanged(*fb) != 0) return FinishChange(*fb, false);
  bool fromChain = false;
  std::int32_t taken = 0;
  if (TakeSlot(*fb, taken, fromChain) != 0) return FinishChange(*fb, false);
  if (WriteSlot(*fb, taken, record, static_cast<std::size_t>(fb->descriptors[0].recordLength)) != 0) {
    GiveSlotBack(*fb, taken, fromChain);
    return FinishChange(*fb, false);
  }
  slot = taken;
  return FinishChange(*fb, true);
}

ErrorNumber GetRec(FileLayerBlock* fb, std::int32_t slot, std::uint8_t* buffer) {
  if (Enter(fb) != 0) return Result();
  ImplicitReadLock lock(*fb);
  if (lock.error() != 0) return ErrorState().Fail(lock.error());
  (void)ReadSlot(*fb, slot, buffer, static_cast<std::size_t>(fb->descriptors[0].recordLength));
  return Result();
}

ErrorNumber GetRecTolerant(FileLayerBlock* fb, std::int32_t slot, std::uint8_t* buffer) {
  // No station holds record locks in NoNet; the region test joins here with the lock protocol.
  return GetRec(fb, slot, buffer);
}

ErrorNumber DeleteRec(FileLayerBlock* fb, std::int32_t slot) {
  if (Enter(fb) != 0) return Result();
  if (const ErrorNumber n = TheNetLock().RequireWrite(*fb); n != 0) return ErrorState().Fail(n);
  if (fb->readOnly) return ErrorState().Fail(err::kOtherDosError);
  const FileDescriptor& d = fb->descriptors[0];
  if (slot < 1 || slot > d.numberAllocated) return ErrorState().Fail(err::kRecordNumberRange);
  if (journal::BeginChange(*fb) != 0) return Result();
  if (MarkFileBlockChanged(*fb) != 0) return FinishChange(*fb, false);
  return FinishChange(*fb, FreeSlot(*fb, slot) == 0);
}

namespace {
template <class F>
ErrorNumber Count(FileLayerBlock* fb, std::int32_t& out, F f) {
  if (Enter(fb) != 0) return Result();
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
  if (Enter(fb) != 0) return Result();
  ImplicitReadLock lock(*fb);
  if (lock.error() != 0) return ErrorState().Fail(lock.error());
  (void)ReadSlotStatus(*fb, slot, status);
  return Result();
}

}  // namespace termello::isam
