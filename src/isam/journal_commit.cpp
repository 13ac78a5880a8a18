// The commit record of a change group and the guard of its uncommitted cut (see
// journal_commit.hpp, rule D19 in journal.hpp).
#include "isam/journal_commit.hpp"

#include <algorithm>

#include "isam/data_file_format.hpp"
#include "isam/deferred_file.hpp"
#include "isam/dialog_file.hpp"
#include "isam/engine_error_state.hpp"
#include "isam/file_io.hpp"
#include "isam/index_page.hpp"
#include "isam/journal.hpp"

namespace termello::isam {

namespace {

// One extent is the file number at byte 0, the offset at 1, the length at 9 and the checksum at
// 13: 1 + 8 + 4 + 8 = 21 bytes. CommitRecordOfHeldWrites writes these positions and ExtentHolds
// reads them, so they must change together.
constexpr std::size_t kExtentSize = 21;

// 64-bit FNV-1a, which depends on byte order as well as content. It detects torn or stale bytes; a
// changed constant would make existing commit records fail their check.
std::uint64_t Sum(const std::uint8_t* b, std::size_t n, std::uint64_t h = 14695981039346656037ull) {
  for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  return h;
}

void PutLe64(std::uint8_t* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint64_t GetLe64(const std::uint8_t* p) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// A DeferredFile may sit on top of the guard, so a cast of the outermost file alone would miss the
// guard beneath it.
platform::File* Peeled(platform::File* f) {
  if (auto* held = dynamic_cast<DeferredFile*>(f)) f = held->Wrapped();
  return f;
}

CutGuard* GuardOf(DosFile& f) { return f.IsOpen() ? dynamic_cast<CutGuard*>(Peeled(f.file.get())) : nullptr; }

// Where the commit record starts in `journal`, or 0: the before-images are walked as the
// replay walks them.
std::size_t CommitRecordAt(const FileLayerBlock& fb, std::span<const std::uint8_t> journal) {
  // Records start at offset 1, which leaves 0 free to mean that no commit record was found.
  std::size_t at = 1;
  while (at + 2 <= journal.size()) {
    const std::uint16_t tag = GetLe16(&journal[at]);
    if (tag == kCommitTag) return at;
    if (tag == kHeaderTag) {
      at += kHeaderRecordSize;
    } else if (tag >= 1 && tag <= kMaxEntriesPerPage && at + 4 <= journal.size()) {
      const int key = GetLe16(&journal[at + 2]);
      if (key < 1 || key > fb.numberOfKeys) return 0;
      // With 3 entries and a key length of 10 the step is 3 * 19 + 14 = 71 bytes. A record cut off
      // by the end of the journal carries the position past it, and the loop ends with 0.
      at += static_cast<std::size_t>(tag) * (fb.Key(key).keyLength + 9u) + 14u;
    } else {
      return 0;
    }
  }
  return 0;
}

// A short read counts as a mismatch, as when the file was never extended to hold the write.
bool ExtentHolds(FileLayerBlock& fb, const std::uint8_t* e) {
  DosFile& f = e[0] == 0 ? fb.data : fb.index;
  if (e[0] > 1 || !f.IsOpen()) return false;
  const std::uint64_t offset = GetLe64(e + 1);
  const std::uint32_t length = GetLe32(e + 9);
  std::vector<std::uint8_t> bytes(length);
  const auto r = f.file->ReadAt(offset, bytes.data(), bytes.size());
  return r.ok() && r.value == length && Sum(bytes.data(), bytes.size()) == GetLe64(e + 13);
}

}  // namespace

std::vector<std::uint8_t> CommitRecordOfHeldWrites(FileLayerBlock& fb) {
  // Room for the tag and the extent count, filled in once the count is known.
  std::vector<std::uint8_t> r(4, 0);
  std::size_t count = 0;
  const DosFile* files[2] = {&fb.data, &fb.index};
  for (std::uint8_t i = 0; i < 2; ++i) {
    if (!files[i]->IsOpen()) continue;
    auto* held = dynamic_cast<DeferredFile*>(files[i]->file.get());
    // An extent can only describe bytes written, so a held truncation leaves the group without a
    // commit record.
    if (held == nullptr || held->Truncates()) return {};
    for (const auto& [offset, bytes] : held->HeldExtents()) {
      const std::size_t at = r.size();
      r.resize(at + kExtentSize);
      r[at] = i;
      PutLe64(&r[at + 1], offset);
      PutLe32(&r[at + 9], static_cast<std::int32_t>(bytes.size()));
      PutLe64(&r[at + 13], Sum(bytes.data(), bytes.size()));
      ++count;
    }
  }
  if (count == 0 || count > 0xFFFF) return {};
  PutLe16(&r[0], kCommitTag);
  PutLe16(&r[2], static_cast<std::uint16_t>(count));
  const std::size_t at = r.size();
  r.resize(at + 8);
  // The sum covers tag, count and extents but not itself. With two extents it covers 4 + 42 = 46
  // bytes and the record is 54 long.
  PutLe64(&r[at], Sum(r.data(), at));
  return r;
}

bool JournalFinishedOnDisk(FileLayerBlock& fb, std::span<const std::uint8_t> journal) {
  const std::size_t at = CommitRecordAt(fb, journal);
  if (at == 0 || at + 4 > journal.size()) return false;
  const std::size_t count = GetLe16(&journal[at + 2]);
  const std::size_t end = at + 4 + count * kExtentSize;
  // A record cut off or torn by the crash was never committed whole: the change may not be.
  if (count == 0 || end + 8 > journal.size() || Sum(&journal[at], end - at) != GetLe64(&journal[end])) return false;
  // One differing extent is enough to have the journal replayed, since the held writes may have
  // reached the disk only in part.
  for (std::size_t i = 0; i < count; ++i)
    if (!ExtentHolds(fb, &journal[at + 4 + i * kExtentSize])) return false;
  return true;
}

platform::DosError CutGuard::CommitCutFirst() {
  if (!pending) return platform::dos::kOk;
  // On failure pending stays set, so the next write or cut tries the commit again. The fallback
  // code keeps a failure without a DOS error from being returned as success.
  if (DialogSync(fb_) != 0) return fb_.Errors().dosError != 0 ? fb_.Errors().dosError : platform::dos::kWriteFault;
  DisarmCutGuards(fb_);
  return platform::dos::kOk;
}

platform::DosResult<std::size_t> CutGuard::WriteAt(std::uint64_t offset, const void* buf, std::size_t n) {
  // When the commit fails, the write is not passed on to the file.
  if (const platform::DosError e = CommitCutFirst(); e != platform::dos::kOk) return platform::DosResult<std::size_t>::Fail(e);
  return Inner().WriteAt(offset, buf, n);
}

platform::DosError CutGuard::Truncate(std::uint64_t size) {
  if (const platform::DosError e = CommitCutFirst(); e != platform::dos::kOk) return e;
  return Inner().Truncate(size);
}

void ArmCutGuards(FileLayerBlock& fb) {
  for (DosFile* f : {&fb.data, &fb.index}) {
    if (!f->IsOpen()) continue;
    CutGuard* g = GuardOf(*f);
    // A guard already in place is armed again, so repeated groups don't stack wrappers.
    if (g == nullptr) {
      f->file = std::make_unique<CutGuard>(std::move(f->file), fb);
      g = static_cast<CutGuard*>(f->file.get());
    }
    g->pending = true;
  }
}

void DisarmCutGuards(FileLayerBlock& fb) {
  for (DosFile* f : {&fb.data, &fb.index})
    if (CutGuard* g = GuardOf(*f)) g->pending = false;
}

ErrorNumber CommitPendingCut(FileLayerBlock& fb) {
  // Both guards are armed and disarmed together, so the first one found answers for both files.
  CutGuard* g = GuardOf(fb.data);
  if (g == nullptr) g = GuardOf(fb.index);
  if (g == nullptr || !g->pending) return 0;
  if (const ErrorNumber e = DialogSync(fb); e != 0) return e;
  DisarmCutGuards(fb);
  return 0;
}

}  // namespace termello::isam
