// Validity checks of a FileLayerBlock and the DirtyFlag step before its first change.
#include "isam/file_layer_block.hpp"

#include "isam/data_file_format.hpp"
#include "isam/engine.hpp"
#include "isam/engine_error_state.hpp"
#include "isam/page_buffer.hpp"

namespace termello::isam {

EngineErrorState& FileLayerBlock::Errors() const { return engine->ErrorState(); }
Pagebuffer& FileLayerBlock::Pages() const { return engine->Pages(); }
NetLock& FileLayerBlock::Lock() const { return engine->Lock(); }
platform::FileSystem& FileLayerBlock::Files() const { return engine->Files(); }

ErrorNumber CheckFileLayerBlock(const FileLayerBlock* fb) {
  // Must come first, since Pages() reaches the page buffer through the engine pointer. The results
  // here are only returned, not recorded in the error state.
  if (fb == nullptr || fb->engine == nullptr) return err::kInvalidFileblock;
  if (!fb->Pages().Allocated()) return err::kEngineNotStarted;
  if (fb->marker != kFileLayerBlockMarker) return err::kInvalidFileblock;
  return 0;
}

ErrorNumber CheckKeyNumber(const FileLayerBlock* fb, int key) {
  if (const ErrorNumber e = CheckFileLayerBlock(fb); e != 0) return e;
  // Keys count from 1 and the number itself is held against the size of descriptors, so key 3
  // needs at least 4 entries.
  if (key < 1 || key > fb->numberOfKeys ||
      static_cast<std::size_t>(key) >= fb->descriptors.size() || !fb->index.IsOpen()) {
    return err::kKeyNumberRange;
  }
  return 0;
}

ErrorNumber MarkFileBlockChanged(FileLayerBlock& fb) {
  // Once changed is set, later changes skip the write and the sync; a read-only or saveModus block
  // returns 0 with no mark written.
  if (fb.changed || fb.saveModus || fb.readOnly) return 0;
  if (!fb.data.IsOpen()) return fb.Errors().Fail(err::kInvalidHandle);
  const std::uint8_t one = 1;
  const auto r = fb.data.file->WriteAt(kDirtyFlagOffset, &one, 1);
  if (!r.ok()) return fb.Errors().FailDos(r.error, dosfn::kWrite);
  if (r.value != 1) return fb.Errors().Fail(err::kShortWrite);
  // D11: the mark is on the disk before any write of the change, in whatever order they land.
  if (const platform::DosError e = fb.data.file->Sync(); e != platform::dos::kOk)
    return fb.Errors().FailDos(e, dosfn::kCommit);
  // Set only after the sync succeeded. After a failure it stays false, so the next call writes and
  // syncs the mark again.
  fb.changed = true;
  return 0;
}

}  // namespace termello::isam
