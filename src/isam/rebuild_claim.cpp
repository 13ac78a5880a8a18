// The claim of a rebuild on a shared database (see rebuild_claim.hpp).
#include "isam/rebuild_claim.hpp"

#include "isam/dialog_file.hpp"
#include "isam/engine.hpp"
#include "isam/engine_error_state.hpp"
#include "isam/file_io.hpp"
#include "isam/file_names.hpp"
#include "isam/fileblock_ops.hpp"
#include "isam/novell_lock.hpp"

namespace termello::isam {

namespace {

// The presence bytes of stations 1..N lie below kPresenceBase, one region for all of them.
struct PresenceRegion {
  std::uint64_t offset;
  std::uint64_t length;
};
PresenceRegion AllPresences(const Engine& engine) {
  const std::uint16_t n = StationsOfMode(FileLayerNetMode(engine));
  return {kPresenceBase - n, n};
}

bool Networked(const Engine& engine) { return FileLayerNetMode(engine) != netmode::kNoNet; }

ErrorNumber LockFailure(EngineErrorState& es, platform::DosError e, ErrorNumber refused) {
  if (e == platform::dos::kLockViolation) return es.Fail(refused);
  return es.FailDos(e, dosfn::kLock);
}

// Step 1: the dialog file for reading and writing, made with its filler byte when missing.
ErrorNumber OpenOrMake(Engine& engine, const std::string& name, std::unique_ptr<platform::File>& out) {
  auto& fs = engine.Files();
  if (!fs.Exists(name)) {
    auto made = fs.Create(name);
    if (!made.ok()) return engine.ErrorState().FailDos(made.error, dosfn::kCreate, true);
    const std::uint8_t filler = 0;
    if (const ErrorNumber e = WriteAll(engine.ErrorState(), *made.value, 0, &filler, 1); e != 0) return e;
    out = std::move(made.value);
    return 0;
  }
  auto opened = fs.Open(name, platform::OpenMode::kReadWrite);
  if (!opened.ok()) return engine.ErrorState().FailDos(opened.error, dosfn::kOpen, true);
  out = std::move(opened.value);
  return 0;
}

}  // namespace

ErrorNumber RebuildClaim::Take(std::string_view name) {
  Release();
  if (!Networked(engine_)) return 0;
  std::unique_ptr<platform::File> dialog;
  if (const ErrorNumber e = OpenOrMake(engine_, NamesOf(name).dialog, dialog); e != 0) return e;
  dialog_ = std::move(dialog);
  // A station that has it open is the common reason, and told at once: the mutex shares its
  // byte with the slot area, so it would first wait out that station's write lock.
  const PresenceRegion p = AllPresences(engine_);
  if (RegionLockedElsewhere(engine_, *dialog_, p.offset, p.length)) {
    Release();
    return engine_.ErrorState().Fail(err::kRebuildStationsOpen);
  }
  // Step 2, as an open takes it.
  if (const platform::DosError e = LockRegion(engine_, *dialog_, kOpenMutexOffset, 1, locktime::kOpenMutexMs);
      e != platform::dos::kOk) {
    Release();
    return LockFailure(engine_.ErrorState(), e, err::kDialogFileInUse);
  }
  mutexHeld_ = true;
  // Step 3: every station at once, without waiting; a station that holds its byte has it open
  // (one may have finished its open since the look above).
  if (const platform::DosError e = LockRegion(engine_, *dialog_, p.offset, p.length, locktime::kOnce);
      e != platform::dos::kOk) {
    Release();
    return LockFailure(engine_.ErrorState(), e, err::kRebuildStationsOpen);
  }
  presenceHeld_ = true;
  // Step 4.
  if (const platform::DosError e = dialog_->Truncate(1); e != platform::dos::kOk) {
    Release();
    return engine_.ErrorState().FailDos(e, dosfn::kWrite);
  }
  return 0;
}

void RebuildClaim::Release() {
  if (dialog_ == nullptr) return;
  // Closing the file drops whatever it still holds: the unlocks only make that explicit.
  if (presenceHeld_) {
    const PresenceRegion p = AllPresences(engine_);
    (void)UnlockRegion(engine_, *dialog_, p.offset, p.length);
  }
  if (mutexHeld_) (void)UnlockRegion(engine_, *dialog_, kOpenMutexOffset, 1);  // closing the file releases it anyway
  presenceHeld_ = mutexHeld_ = false;
  (void)dialog_->Close();  // nothing was written but the cut, which needs no check at the close
  dialog_.reset();
}

bool OtherStationHasOpen(Engine& engine, std::string_view name) {
  if (!Networked(engine)) return false;
  auto f = engine.Files().Open(NamesOf(name).dialog, platform::OpenMode::kRead);
  if (!f.ok()) return false;
  const PresenceRegion p = AllPresences(engine);
  return RegionLockedElsewhere(engine, *f.value, p.offset, p.length);
}

}  // namespace termello::isam
