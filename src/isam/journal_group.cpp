// Change groups of the undo journal: one journal for an object-layer change or for the changes
// between BeginChanges and EndChanges, with the data and index file holding their writes until
// the group ends (rules D7 and D8 in journal.hpp).
//
//          BeginGroup (depth 0 -> 1): files hold their writes
//   IDLE ─────────────────────────────► GROUP ── changes append, none cuts ──┐
//    ▲                                    │  ▲                               │
//    │ EndGroup (depth 1 -> 0):           │  └───────────────────────────────┘
//    │ commit journal, write, commit,     │ a change fails: UndoGroup
//    │ cut                                ▼
//    └──────────────────────────────── UNDONE (refuses changes until the end)
#include <cassert>

#include "isam/deferred_file.hpp"
#include "isam/dialog_file.hpp"
#include "isam/engine_error_state.hpp"
#include "isam/file_io.hpp"
#include "isam/journal.hpp"
#include "isam/journal_commit.hpp"
#include "isam/journal_hook.hpp"

namespace termello::isam {

namespace {

DeferredFile& Held(DosFile& f) { return static_cast<DeferredFile&>(*f.file); }

// The data and index file start holding their writes.
ErrorNumber Hold(FileLayerBlock& fb) {
  std::uint64_t sizes[2] = {0, 0};
  DosFile* files[2] = {&fb.data, &fb.index};
  for (int i = 0; i < 2; ++i) {
    if (!files[i]->IsOpen()) continue;
    const auto size = files[i]->file->Size();
    if (!size.ok()) return fb.Errors().FailDos(size.error, dosfn::kSeek);
    sizes[i] = size.value;
  }
  for (int i = 0; i < 2; ++i) {
    if (files[i]->IsOpen()) files[i]->file = std::make_unique<DeferredFile>(std::move(files[i]->file), sizes[i]);
  }
  JournalOf(fb).held = true;
  return 0;
}

// The files take back their own handles; with `write`, after the held writes went out. A file
// that fails keeps nothing held either: the journal's replay makes good what reached it.
ErrorNumber LetGo(FileLayerBlock& fb, bool write, bool& wrote) {
  UndoJournal& j = JournalOf(fb);
  if (!j.held) return 0;
  j.held = false;
  ErrorNumber result = 0;
  for (DosFile* f : {&fb.data, &fb.index}) {
    if (!f->IsOpen()) continue;
    DeferredFile& held = Held(*f);
    if (write && held.HoldsWrites() && result == 0) {
      wrote = true;
      if (const platform::DosError e = held.Flush(); e != platform::dos::kOk) result = fb.Errors().FailDos(e, dosfn::kWrite);
    }
    f->file = held.Release();
  }
  return result;
}

// D2, the held writes, D3, D4: the group's change stands on disk.
ErrorNumber CommitGroup(FileLayerBlock& fb) {
  UndoJournal& j = JournalOf(fb);
  const bool journalled = j.records > 0;
  // D19: on a single station the journal ends with what the group writes, so that its cut
  // needs no commit of its own.
  bool cutCommitted = true;
  if (journalled && SingleUser(fb)) {
    std::vector<std::uint8_t> commit = CommitRecordOfHeldWrites(fb);
    if (!commit.empty()) {
      if (const ErrorNumber e = AppendRecord(fb, commit); e != 0) return e;
      cutCommitted = false;
    }
  }
  if (journalled && j.uncommitted > 0) {
    if (const ErrorNumber e = DialogSync(fb); e != 0) return e;
  }
  j.uncommitted = 0;
  bool wrote = false;
  if (const ErrorNumber e = LetGo(fb, true, wrote); e != 0) return e;
  // D3, D20: both files at once; neither is cut from the journal before both are on the disk.
  if (wrote) {
    if (const ErrorNumber e = CommitTogether(fb.Errors(), fb.data.file.get(), fb.index.file.get()); e != 0) return e;
  }
  if (journalled) {
    if (const ErrorNumber e = DialogTruncate(fb, 1); e != 0) return e;
  }
  if (journalled && !cutCommitted) {
    ArmCutGuards(fb);
  } else if (journalled) {
    // Once the journal is cut the change stands: a commit of the cut that fails is made good by
    // the dialog file's next commit, before the next change writes anything (D2).
    SavedErrorState keep(fb.Errors());
    (void)DialogSync(fb);
  }
  return 0;
}

}  // namespace

ErrorNumber UndoGroup(FileLayerBlock& fb, ErrorNumber undoneNumber) {
  UndoJournal& j = JournalOf(fb);
  const int depth = j.groupDepth;
  bool wrote = false;
  (void)LetGo(fb, false, wrote);  // dropping held writes cannot fail
  ErrorNumber n = 0;
  if (j.records > 0) {
    SavedErrorState keep(fb.Errors());
    n = ReplayJournal(fb);
  }
  j = UndoJournal{};
  j.groupDepth = depth;
  j.groupUndone = n != 0 ? err::kReplayFailed : undoneNumber;
  return j.groupUndone;
}

namespace journal {

std::uint16_t BeginGroup(FileLayerBlock& fb) {
  if (!JournalActive(fb)) return 0;
  UndoJournal& j = JournalOf(fb);
  if (j.groupDepth > 0) {
    ++j.groupDepth;
    return 0;
  }
  assert(j.state == UndoJournal::State::kIdle && "a group began inside a change");
  j = UndoJournal{};
  j.headerTaken.assign(static_cast<std::size_t>(fb.numberOfKeys) + 1, false);
  j.originals.assign(static_cast<std::size_t>(fb.numberOfKeys) + 1, {});
  if (const ErrorNumber e = Hold(fb); e != 0) return e;
  j.state = UndoJournal::State::kRecording;
  j.groupDepth = 1;
  return 0;
}

std::uint16_t EndGroup(FileLayerBlock& fb, std::uint16_t undoneNumber) {
  if (!fb.journal || fb.journal->groupDepth == 0) return 0;
  UndoJournal& j = *fb.journal;
  if (--j.groupDepth > 0) return 0;
  if (j.groupUndone != 0) {
    j = UndoJournal{};
    return 0;
  }
  if (CommitGroup(fb) == 0) {
    j = UndoJournal{};
    return 0;
  }
  j.groupDepth = 1;
  const ErrorNumber n = UndoGroup(fb, undoneNumber);
  j = UndoJournal{};
  return fb.Errors().Replace(n);
}

std::uint16_t EndAllGroups(FileLayerBlock& fb, std::uint16_t undoneNumber) {
  if (!fb.journal || fb.journal->groupDepth == 0) return 0;
  fb.journal->groupDepth = 1;
  return EndGroup(fb, undoneNumber);
}

bool MayTakeFreeSlots(const FileLayerBlock& fb) { return !fb.journal || !fb.journal->slotFreed; }

}  // namespace journal
}  // namespace termello::isam
