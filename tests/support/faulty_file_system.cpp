// FaultyFileSystem: counts, armed faults and the images of unsynced files (see the header).
#include "support/faulty_file_system.hpp"

#include <map>
#include <optional>
#include <random>
#include <vector>

#include "support/unsynced_names.hpp"

namespace termello::platform {

namespace {

// One armed fault: fires for the operations numbered first .. first + times - 1.
struct Armed {
  // Cleared by the last firing, so a used-up fault stays silent until it is armed again.
  bool on = false;
  std::uint64_t first = 0;
  std::uint32_t times = 0;
  DosError error = dos::kOk;
  // Used by CutWrite alone: how many bytes of the cut write still reach the file.
  std::size_t keep = 0;

  // `done` is the count so far, which makes `nth` relative to the moment of arming. With 5 done,
  // nth 2 and n 3, first is 7 and operations 7, 8 and 9 fail. An nth of 0 means the next
  // operation, as 1 does; an n of 0 disarms.
  void Arm(std::uint64_t done, std::uint64_t nth, std::uint32_t n) {
    on = n > 0;
    first = done + (nth == 0 ? 1 : nth);
    times = n;
  }
  bool Fires(std::uint64_t count) {
    if (!on || count < first) return false;
    // A count can pass the range without being asked about, because an earlier fault in the same
    // operation returned first. The fault then expires instead of hitting a later operation.
    if (count >= first + times) {
      on = false;
      return false;
    }
    if (count == first + times - 1) on = false;
    return true;
  }
};

// The whole contents of an open file.
std::optional<std::string> ReadAll(File& f) {
  auto size = f.Size();
  if (!size.ok()) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size.value), '\0');
  auto r = f.ReadAt(0, bytes.data(), bytes.size());
  if (!r.ok()) return std::nullopt;
  // The read may return fewer bytes than Size promised; the zero filling behind them must not pass
  // for file contents.
  bytes.resize(r.value);
  return bytes;
}

}  // namespace

struct FaultyFileSystem::State {
  explicit State(FileSystem& fs) : inner(fs) {}
  // Held by reference and not owned: the inner file system must outlive this state and the files
  // that share it.
  FileSystem& inner;
  // The counts run on through Disarm and Restart, which is why Arm adds the current count to the
  // number it is given.
  std::uint64_t reads = 0, writes = 0, syncs = 0, overlapped = 0, closes = 0, directorySyncs = 0, steps = 0;
  // There is one slot for each kind of fault, so arming a kind again replaces what was armed
  // before.
  Armed failRead, failWrite, failSync, failClose, failDirectorySync, cut, crash, crashAtSync, crashStep;
  std::uint32_t landed = 0;          // CrashAtSync: which syncs under way reach the disk
  std::vector<std::string> underWay;  // files whose sync began and was not waited for, in order
  bool crashed = false;
  std::uint64_t epoch = 0;  // raised by Restart: files of an earlier epoch died in the crash
  // Contents at the last Sync of every file written since (by resolved name).
  std::map<std::string, std::string> synced;
  // With landAtRandom: the writes and truncations since then, in order, for the crash to draw
  // from. A truncation is an entry without bytes.
  struct Pending {
    // For a truncation this is the new size of the file.
    std::uint64_t offset = 0;
    std::string bytes;
    bool truncation = false;
  };
  std::map<std::string, std::vector<Pending>> pending;
  bool landAtRandom = false;
  std::mt19937_64 draw;
  bool trackNames = false;
  UnsyncedNames names;  // with trackNames: what a crash takes back

  // The flag covers the time until Restart, the epoch the time after it: a file opened in epoch 0
  // stays dead once Restart has moved to epoch 1, while newly opened ones work.
  bool Dead(std::uint64_t fileEpoch) const { return crashed || fileEpoch != epoch; }

  // Counts a step that changes or commits the disk; true when the power fails instead of it.
  bool CrashesAtStep() {
    // The step is counted even when nothing is armed, so a run without faults shows through
    // Steps() how many crash points it has.
    if (!crashStep.Fires(++steps)) return false;
    Crash();
    return true;
  }

  // Keeps the synced image of a file before its first change since its last Sync.
  void BeforeChange(File& f) {
    // Later changes must not replace the image, or it would contain data that was never synced.
    if (synced.contains(f.Name())) return;
    auto bytes = ReadAll(f);
    if (!bytes) {  // a file opened for writing only: read it through a descriptor of its own
      if (auto reader = inner.Open(f.Name(), OpenMode::kRead); reader.ok()) bytes = ReadAll(*reader.value);
    }
    // If the contents could not be read at all, no image is kept and a crash leaves the file as it
    // stands.
    if (bytes) synced.emplace(f.Name(), std::move(*bytes));
  }

  void Record(const std::string& name, Pending p) {
    // Without landAtRandom nothing is recorded, so Landed returns the image as it is and a crash
    // loses every change since the last Sync.
    if (landAtRandom) pending[name].push_back(std::move(p));
  }

  // The synced image with the pending changes that the draw lets land.
  std::string Landed(const std::string& name, std::string image) {
    const auto it = pending.find(name);
    if (it == pending.end()) return image;
    for (const Pending& p : it->second) {
      // Each change has a draw of its own, so a later write can land while an earlier one to the
      // same file is lost.
      if ((draw() & 1) == 0) continue;
      if (p.truncation) {
        image.resize(static_cast<std::size_t>(p.offset), '\0');
        continue;
      }
      const auto end = static_cast<std::size_t>(p.offset) + p.bytes.size();
      // A write can land beyond the end when the one before it was lost. With a 4-byte image and 2
      // bytes landing at offset 6, the image grows to 8 and bytes 4 and 5 are zero.
      if (image.size() < end) image.resize(end, '\0');
      image.replace(static_cast<std::size_t>(p.offset), p.bytes.size(), p.bytes);
    }
    return image;
  }

  // The file's contents as they are now become what a crash leaves (its sync completed).
  void Committed(const std::string& name) {
    // Crash rolls back only the files that have an image here, so dropping the image is what makes
    // the present contents permanent.
    synced.erase(name);
    pending.erase(name);
  }

  // A sync of `name` begins: counted, and the power may fail while it runs.
  bool SyncBegins(const std::string& name) {
    const std::uint64_t count = ++syncs;
    // Counts a sync that begins while at least one other has begun and is not yet waited for.
    if (!underWay.empty()) ++overlapped;
    if (!crashAtSync.Fires(count)) return true;
    // The sync that meets the crash joins the list and so has a bit too. With A and B under way
    // and C beginning, landed 5 (binary 101) commits A and C, and B goes back to its image.
    underWay.push_back(name);
    // `landed` has 32 bits and a shift by 32 or more would be undefined, so files from the 33rd on
    // count as not landed.
    for (std::size_t i = 0; i < underWay.size() && i < 32; ++i)
      if ((landed >> i) & 1u) Committed(underWay[i]);
    // Must follow the commits above, since Crash rolls back whatever still has an image.
    Crash();
    return false;
  }

  // Works on the inner file system directly, so the crashed flag does not stop it. Contents go
  // back before names: the images are kept under the present names, and undoing renames first
  // would leave them pointing at files that are no longer there.
  void Crash() {
    crashed = true;
    underWay.clear();
    for (const auto& [name, bytes] : synced) {
      auto f = inner.Open(name, OpenMode::kReadWrite);
      if (!f.ok()) continue;  // a file made read-only since keeps what it has
      // The file is set to the length of the image and then overwritten from the start, so nothing
      // of the unsynced contents remains on either side of the old end.
      const std::string image = Landed(name, bytes);
      (void)f.value->Truncate(image.size());
      (void)f.value->WriteAt(0, image.data(), image.size());
    }
    synced.clear();
    pending.clear();
    names.Undo(inner);
  }

  // The contents a crash would leave in an existing file.
  std::string Durable(const std::string& resolved) {
    // A file with an image has unsynced changes and would fall back to it; one without an image
    // already is what a crash would leave.
    if (auto it = synced.find(resolved); it != synced.end()) return it->second;
    auto f = inner.Open(resolved, OpenMode::kRead);
    if (!f.ok()) return {};
    return ReadAll(*f.value).value_or(std::string());
  }
};

namespace {

using State = FaultyFileSystem::State;

class FaultyFile final : public File {
 public:
  // The epoch is noted at opening, which ties the file to the run it was opened in.
  FaultyFile(std::shared_ptr<State> state, std::unique_ptr<File> inner)
      : state_(std::move(state)), inner_(std::move(inner)), epoch_(state_->epoch) {}

  DosResult<std::size_t> ReadAt(std::uint64_t offset, void* buf, std::size_t n) override {
    if (Dead()) return DosResult<std::size_t>::Fail(FaultyFileSystem::kCrashError);
    const std::uint64_t count = ++state_->reads;
    // The count was raised before this check, so a failed read uses up a number like a successful
    // one.
    if (state_->failRead.Fires(count)) return DosResult<std::size_t>::Fail(state_->failRead.error);
    return inner_->ReadAt(offset, buf, n);
  }

  // A view is a read of its own: counted with the reads and failed as one.
  DosResult<std::unique_ptr<FileView>> MapForReading(std::uint64_t offset, std::size_t n) override {
    if (Dead()) return DosResult<std::unique_ptr<FileView>>::Fail(FaultyFileSystem::kCrashError);
    const std::uint64_t count = ++state_->reads;
    if (state_->failRead.Fires(count)) return DosResult<std::unique_ptr<FileView>>::Fail(state_->failRead.error);
    return inner_->MapForReading(offset, n);
  }

  DosResult<std::size_t> WriteAt(std::uint64_t offset, const void* buf, std::size_t n) override {
    if (Dead()) return DosResult<std::size_t>::Fail(FaultyFileSystem::kCrashError);
    State& s = *state_;
    // A crash by step comes before the write is counted, so Steps() rises for it but Writes() does
    // not.
    if (s.CrashesAtStep()) return DosResult<std::size_t>::Fail(FaultyFileSystem::kCrashError);
    const std::uint64_t count = ++s.writes;
    if (s.crash.Fires(count)) {
      s.Crash();
      return DosResult<std::size_t>::Fail(FaultyFileSystem::kCrashError);
    }
    // An injected failure leaves before anything is touched, so neither an image nor a pending
    // change is needed for it.
    if (s.failWrite.Fires(count)) return DosResult<std::size_t>::Fail(s.failWrite.error);
    s.BeforeChange(*inner_);
    std::size_t take = n;
    // The cut shows as a short count with success, not as an error: keep 3 on a write of 10 stores
    // 3 bytes and returns 3. A keep of n or more changes nothing.
    if (s.cut.Fires(count) && s.cut.keep < n) take = s.cut.keep;
    auto w = inner_->WriteAt(offset, buf, take);
    // Records the count the inner file reports, which can be smaller than what was asked for.
    if (w.ok() && w.value > 0)
      s.Record(inner_->Name(), {offset, std::string(static_cast<const char*>(buf), w.value), false});
    if (w.ok() && take == 0) return DosResult<std::size_t>::Of(0);
    return w;
  }

  DosResult<std::uint64_t> Size() override {
    if (Dead()) return DosResult<std::uint64_t>::Fail(FaultyFileSystem::kCrashError);
    return inner_->Size();
  }

  DosError Truncate(std::uint64_t size) override {
    // A truncation has no count of its own; it can be hit by CrashAtStep but not by the write
    // faults.
    if (Dead() || state_->CrashesAtStep()) return FaultyFileSystem::kCrashError;
    state_->BeforeChange(*inner_);
    const DosError e = inner_->Truncate(size);
    if (e == dos::kOk) state_->Record(inner_->Name(), {size, {}, true});
    return e;
  }

  DosError BeginSync() override {
    if (Dead()) return FaultyFileSystem::kCrashError;
    // A second call before Sync must not count again or enter the file twice in underWay.
    if (begun_) return dos::kOk;
    State& s = *state_;
    if (!s.SyncBegins(Name())) return FaultyFileSystem::kCrashError;
    begun_ = true;
    // SyncBegins has just raised the count, so s.syncs is the number of this sync. Its error is
    // held back until Sync or Close picks it up; BeginSync itself still reports success.
    begunError_ = s.failSync.Fires(s.syncs) ? s.failSync.error : dos::kOk;
    // The double overlaps the commits itself; a file under it that cannot begin early commits
    // in the Sync that follows.
    if (begunError_ == dos::kOk) (void)inner_->BeginSync();
    // Entered only after SyncBegins, which would otherwise see the file itself as another sync
    // under way and count an overlap.
    s.underWay.push_back(Name());
    return dos::kOk;
  }

  DosError Sync() override {
    if (Dead() || state_->CrashesAtStep()) return FaultyFileSystem::kCrashError;
    State& s = *state_;
    DosError e = dos::kOk;
    // A sync begun earlier was counted and checked for faults then, so only its result is
    // collected here. A plain Sync goes through both now.
    if (begun_) {
      begun_ = false;
      std::erase(s.underWay, Name());
      e = begunError_;
    } else {
      if (!s.SyncBegins(Name())) return FaultyFileSystem::kCrashError;
      // The image stays after a failed sync, so a crash still takes the changes back.
      if (s.failSync.Fires(s.syncs)) return s.failSync.error;
    }
    if (e == dos::kOk) e = inner_->Sync();
    // Commits only after the inner sync has succeeded; any error keeps the old image in force.
    if (e == dos::kOk) s.Committed(inner_->Name());
    return e;
  }

  DosError Close() override {
    if (Dead()) {
      (void)inner_->Close();  // the process that held it is gone
      return FaultyFileSystem::kCrashError;
    }
    State& s = *state_;
    if (begun_) {  // a sync begun and never waited for completes before the file is let go
      begun_ = false;
      std::erase(s.underWay, Name());
      // No error of this late sync reaches the caller; if it fails, the contents merely stay
      // uncommitted.
      if (begunError_ == dos::kOk && inner_->Sync() == dos::kOk) s.Committed(Name());
    }
    const std::uint64_t count = ++s.closes;
    // The inner file is closed even when a fault is due, so an injected close error does not leave
    // a handle or its locks behind.
    const DosError e = inner_->Close();
    if (s.failClose.Fires(count)) return s.failClose.error;
    return e;
  }

  DosError Lock(std::uint64_t offset, std::uint64_t length) override {
    if (Dead()) return FaultyFileSystem::kCrashError;
    return inner_->Lock(offset, length);
  }
  DosError Unlock(std::uint64_t offset, std::uint64_t length) override {
    if (Dead()) return FaultyFileSystem::kCrashError;
    return inner_->Unlock(offset, length);
  }
  bool IsLockedElsewhere(std::uint64_t offset, std::uint64_t length) override {
    // A dead file answers false, as there is no error to return here.
    return !Dead() && inner_->IsLockedElsewhere(offset, length);
  }
  const std::string& Name() const override { return inner_->Name(); }
  DosResult<FileIdentity> Identity() override { return inner_->Identity(); }

 private:
  bool Dead() const { return state_->Dead(epoch_); }

  // Shared ownership keeps the counts and images alive for files that outlast the
  // FaultyFileSystem.
  std::shared_ptr<State> state_;
  std::unique_ptr<File> inner_;
  std::uint64_t epoch_;
  bool begun_ = false;             // BeginSync started a sync that Sync has not waited for
  DosError begunError_ = dos::kOk;  // what that sync reports
};

}  // namespace

FaultyFileSystem::FaultyFileSystem(FileSystem& inner) : state_(std::make_shared<State>(inner)) {}
FaultyFileSystem::~FaultyFileSystem() = default;

// An nth of 1 hits the next read, whether it comes through ReadAt or MapForReading.
void FaultyFileSystem::FailRead(std::uint64_t nth, DosError error, std::uint32_t times) {
  state_->failRead.Arm(state_->reads, nth, times);
  state_->failRead.error = error;
}
void FaultyFileSystem::FailWrite(std::uint64_t nth, DosError error, std::uint32_t times) {
  state_->failWrite.Arm(state_->writes, nth, times);
  state_->failWrite.error = error;
}
// Syncs are numbered by when they begin, so for overlapped ones the number follows the BeginSync
// calls and not the order in which they are waited for.
void FaultyFileSystem::FailSync(std::uint64_t nth, DosError error, std::uint32_t times) {
  state_->failSync.Arm(state_->syncs, nth, times);
  state_->failSync.error = error;
}
void FaultyFileSystem::FailClose(std::uint64_t nth, DosError error, std::uint32_t times) {
  state_->failClose.Arm(state_->closes, nth, times);
  state_->failClose.error = error;
}
void FaultyFileSystem::FailDirectorySync(std::uint64_t nth, DosError error, std::uint32_t times) {
  state_->failDirectorySync.Arm(state_->directorySyncs, nth, times);
  state_->failDirectorySync.error = error;
}
void FaultyFileSystem::CutWrite(std::uint64_t nth, std::size_t keep) {
  state_->cut.Arm(state_->writes, nth, 1);
  state_->cut.keep = keep;
}
// The write that meets the crash stores nothing, not even a part of its bytes.
void FaultyFileSystem::CrashAtWrite(std::uint64_t nth) { state_->crash.Arm(state_->writes, nth, 1); }
void FaultyFileSystem::CrashAtSync(std::uint64_t nth, std::uint32_t landed) {
  state_->crashAtSync.Arm(state_->syncs, nth, 1);
  state_->landed = landed;
}
// Besides writes, truncations and syncs, the steps include Create, Remove, Rename, Replace and
// SyncDirectory; BeginSync and Close are not among them.
void FaultyFileSystem::CrashAtStep(std::uint64_t nth) { state_->crashStep.Arm(state_->steps, nth, 1); }
void FaultyFileSystem::CrashNow() {
  // A second power failure before Restart does nothing.
  if (!state_->crashed) state_->Crash();
}
void FaultyFileSystem::UndoUnsyncedNames(bool on) { state_->trackNames = on; }
// The same seed and the same sequence of operations give the same draws, so a failing run can be
// repeated. Disarm does not switch this off.
void FaultyFileSystem::LandAtRandom(std::uint64_t seed) {
  state_->landAtRandom = true;
  state_->draw.seed(seed);
}

void FaultyFileSystem::Disarm() {
  State& s = *state_;
  // Only the armed faults go: the counts, the kept images and the settings for names and random
  // landing stay.
  s.failRead.on = s.failWrite.on = s.failSync.on = s.failClose.on = s.failDirectorySync.on = false;
  s.cut.on = s.crash.on = s.crashAtSync.on = s.crashStep.on = false;
}

bool FaultyFileSystem::Crashed() const { return state_->crashed; }

void FaultyFileSystem::Restart() {
  Disarm();
  state_->crashed = false;
  // Files opened before stay dead for good and have to be opened anew.
  ++state_->epoch;
}

std::uint64_t FaultyFileSystem::Reads() const { return state_->reads; }
std::uint64_t FaultyFileSystem::Writes() const { return state_->writes; }
std::uint64_t FaultyFileSystem::Syncs() const { return state_->syncs; }
std::uint64_t FaultyFileSystem::OverlappedSyncs() const { return state_->overlapped; }
std::uint64_t FaultyFileSystem::Closes() const { return state_->closes; }
std::uint64_t FaultyFileSystem::DirectorySyncs() const { return state_->directorySyncs; }
std::uint64_t FaultyFileSystem::Steps() const { return state_->steps; }

std::string FaultyFileSystem::Resolve(std::string_view dosName) const {
  return state_->inner.Resolve(dosName);
}

DosResult<std::unique_ptr<File>> FaultyFileSystem::Open(std::string_view name, OpenMode mode) {
  using R = DosResult<std::unique_ptr<File>>;
  if (state_->crashed) return R::Fail(kCrashError);
  // Opening is neither counted nor remembered; the image is taken when the file is first changed.
  auto f = state_->inner.Open(name, mode);
  if (!f.ok()) return f;
  return R::Of(std::make_unique<FaultyFile>(state_, std::move(f.value)));
}

DosResult<std::unique_ptr<File>> FaultyFileSystem::Create(std::string_view name) {
  using R = DosResult<std::unique_ptr<File>>;
  State& s = *state_;
  if (s.crashed || s.CrashesAtStep()) return R::Fail(kCrashError);
  const std::string resolved = s.inner.Resolve(name);
  // Has to be asked before the creation, after which the name exists in any case.
  const bool existed = s.inner.Exists(name);
  std::optional<std::string> before;
  // The old contents must be read before Create empties the file. If an image exists already, it
  // is the older, synced state and stays valid.
  if (!s.synced.contains(resolved)) {
    if (auto old = s.inner.Open(name, OpenMode::kRead); old.ok()) before = ReadAll(*old.value);
  }
  auto f = s.inner.Create(name);
  if (!f.ok()) return f;
  // A new file gets an empty image: without a Sync, a crash leaves it with no contents even if its
  // name survives.
  if (!s.synced.contains(f.value->Name())) s.synced.emplace(f.value->Name(), before.value_or(""));
  s.Record(f.value->Name(), {0, {}, true});  // the creation's truncation
  // Only a name that was not there before is taken back by a crash; recreating an existing file
  // changes its contents alone.
  if (s.trackNames && !existed) s.names.Created(f.value->Name());
  return R::Of(std::make_unique<FaultyFile>(state_, std::move(f.value)));
}

bool FaultyFileSystem::Exists(std::string_view name) const {
  return !state_->crashed && state_->inner.Exists(name);
}

bool FaultyFileSystem::ExistsAsWritten(std::string_view name) const {
  return !state_->crashed && state_->inner.ExistsAsWritten(name);
}

bool FaultyFileSystem::DirectoryExists(std::string_view name) const {
  return !state_->crashed && state_->inner.DirectoryExists(name);
}

DosError FaultyFileSystem::Remove(std::string_view name) {
  State& s = *state_;
  if (s.crashed || s.CrashesAtStep()) return kCrashError;
  const std::string resolved = s.inner.Resolve(name);
  std::string durable;
  // Read while the file still exists, because bringing the name back after a crash needs the
  // contents it would have had.
  if (s.trackNames && s.inner.Exists(name)) durable = s.Durable(resolved);
  const DosError e = s.inner.Remove(name);
  if (e != dos::kOk) return e;
  // A stale image would be written into a later file of the same name at the next crash.
  s.synced.erase(resolved);
  s.pending.erase(resolved);
  if (s.trackNames) s.names.Removed(resolved, std::move(durable));
  return e;
}

DosError FaultyFileSystem::Rename(std::string_view from, std::string_view to) {
  State& s = *state_;
  if (s.crashed || s.CrashesAtStep()) return kCrashError;
  const std::string source = s.inner.Resolve(from);
  const DosError e = s.inner.Rename(from, to);
  if (e != dos::kOk) return e;
  const std::string target = s.inner.Resolve(to);
  // The image moves along with the file, since Crash opens it by name and would not find it under
  // the old one.
  if (auto it = s.synced.find(source); it != s.synced.end()) {
    std::string bytes = std::move(it->second);
    s.synced.erase(it);
    s.synced.insert_or_assign(target, std::move(bytes));
  }
  if (auto it = s.pending.find(source); it != s.pending.end()) {
    auto writes = std::move(it->second);
    s.pending.erase(it);
    s.pending.insert_or_assign(target, std::move(writes));
  }
  // A rename onto the same resolved name leaves nothing to take back.
  if (s.trackNames && target != source) s.names.Renamed(source, target);
  return e;
}

DosError FaultyFileSystem::Replace(std::string_view from, std::string_view to) {
  State& s = *state_;
  if (s.crashed || s.CrashesAtStep()) return kCrashError;
  const std::string source = s.inner.Resolve(from);
  const std::string target = s.inner.Resolve(to);
  const bool replaced = s.inner.Exists(to);
  std::string durable;
  // Must be read before the inner Replace, which destroys the old target.
  if (s.trackNames && replaced) durable = s.Durable(target);
  const DosError e = s.inner.Replace(from, to);
  // Replacing a file by itself moves nothing, so the records must stay; the erase below would drop
  // its image.
  if (e != dos::kOk || source == target) return e;
  // The old file is gone with whatever it had not synced; the new one keeps its own record.
  s.synced.erase(target);
  // A replacement does not sync the new file. If it was written and never synced, its image is
  // still empty, and a crash that keeps the new name leaves an empty target.
  if (auto it = s.synced.find(source); it != s.synced.end()) {
    std::string bytes = std::move(it->second);
    s.synced.erase(it);
    s.synced.emplace(target, std::move(bytes));
  }
  // Taken back last first: the new file goes back to its old name, then the old one returns.
  if (s.trackNames) {
    if (replaced) s.names.Removed(target, std::move(durable));
    s.names.Renamed(source, target);
  }
  return e;
}

DosError FaultyFileSystem::SyncDirectory(std::string_view name) {
  State& s = *state_;
  if (s.crashed || s.CrashesAtStep()) return kCrashError;
  const std::uint64_t count = ++s.directorySyncs;
  // After a failure the names stay uncommitted, and a crash can still take them back.
  if (s.failDirectorySync.Fires(count)) return s.failDirectorySync.error;
  const DosError e = s.inner.SyncDirectory(name);
  // From here on a crash no longer undoes the name changes in this folder; file contents still
  // need their own Sync.
  if (e == dos::kOk) s.names.FolderCommitted(s.inner.Resolve(name));
  return e;
}

DosResult<std::uint8_t> FaultyFileSystem::GetAttributes(std::string_view name) const {
  if (state_->crashed) return DosResult<std::uint8_t>::Fail(kCrashError);
  return state_->inner.GetAttributes(name);
}

DosError FaultyFileSystem::SetAttributes(std::string_view name, std::uint8_t attributes) {
  if (state_->crashed) return kCrashError;
  // Attributes are neither a step nor recorded, so a change to them outlives a crash; the same
  // holds for file times.
  return state_->inner.SetAttributes(name, attributes);
}

DosResult<DosFileTime> FaultyFileSystem::GetFileTime(std::string_view name) const {
  if (state_->crashed) return DosResult<DosFileTime>::Fail(kCrashError);
  return state_->inner.GetFileTime(name);
}

DosError FaultyFileSystem::SetFileTime(std::string_view name, DosFileTime t) {
  if (state_->crashed) return kCrashError;
  return state_->inner.SetFileTime(name, t);
}

DosResult<std::vector<DirEntry>> FaultyFileSystem::List(std::string_view dir) const {
  if (state_->crashed) return DosResult<std::vector<DirEntry>>::Fail(kCrashError);
  return state_->inner.List(dir);
}

// Returns a plain string with no room for an error, so it answers after a crash as well, as
// Resolve does.
std::string FaultyFileSystem::CurrentDirectory() const { return state_->inner.CurrentDirectory(); }

DosError FaultyFileSystem::ChangeDirectory(std::string_view dir) {
  if (state_->crashed) return kCrashError;
  // The change is not recorded: neither a crash nor Restart returns to the earlier directory.
  return state_->inner.ChangeDirectory(dir);
}

DosResult<DiskSpace> FaultyFileSystem::FreeSpace() const {
  if (state_->crashed) return DosResult<DiskSpace>::Fail(kCrashError);
  return state_->inner.FreeSpace();
}

DosResult<FileIdentity> FaultyFileSystem::IdentityOf(std::string_view name) const {
  if (state_->crashed) return DosResult<FileIdentity>::Fail(kCrashError);
  return state_->inner.IdentityOf(name);
}

}  // namespace termello::platform
