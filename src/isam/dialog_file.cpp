// The dialog file: layout, states, and the dialog part of opening and closing (see
// dialog_file.hpp).
#include "isam/engine.hpp"
#include "isam/file_io.hpp"
#include "isam/dialog_file.hpp"

#include <algorithm>

#include "isam/data_file_format.hpp"
#include "isam/engine_error_state.hpp"
#include "isam/journal_commit.hpp"
#include "isam/file_names.hpp"
#include "isam/journal.hpp"
#include "isam/net_record.hpp"
#include "isam/novell_lock.hpp"
#include "platform/file_system.hpp"
#include "platform/random.hpp"

namespace termello::isam {

namespace {

ErrorNumber LockFailure(EngineErrorState& es, platform::DosError e, ErrorNumber refused) {
  if (e == platform::dos::kLockViolation) return es.Fail(refused);
  return es.FailDos(e, dosfn::kLock);
}

// The presence locks, from a random start downwards round the ring of station numbers.
ErrorNumber PickStation(FileLayerBlock& fb, NetRecord& nr) {
  const std::uint16_t n = nr.stations;
  if (n == 0) return fb.Errors().Fail(err::kNoFreeStation);
  const int start = 1 + static_cast<int>(fb.engine->Random().Below(n));
  for (int i = 0; i < n; ++i) {
    int s = start - i;
    if (s < 1) s += n;
    const platform::DosError e = LockRegion(*fb.engine, *fb.dialog.file, kPresenceBase - static_cast<std::uint64_t>(s), 1,
                                            locktime::kOnce);
    if (e == platform::dos::kOk) {
      nr.station = static_cast<std::uint16_t>(s);
      nr.presenceHeld = true;
      return 0;
    }
    if (e != platform::dos::kLockViolation) return fb.Errors().FailDos(e, dosfn::kLock);
  }
  return fb.Errors().Fail(err::kNoFreeStation);
}

}  // namespace

// The highest bit is K + 1, so the slot needs (K + 1) / 8 + 1 bytes: 6 keys use bits 0..7 and fit
// in 1 byte, 7 keys reach bit 8 and need 2.
std::uint16_t SlotSizeFor(int keys) { return static_cast<std::uint16_t>((keys + 1) / 8 + 1); }

std::uint16_t StationsOfMode(std::uint8_t mode) { return mode == netmode::kNovell ? kNovellStations : 0; }

DialogLayout LayoutOf(const FileLayerBlock& fb) {
  DialogLayout l;
  l.keys = fb.numberOfKeys;
  l.stations = StationsOfMode(FileLayerNetMode(*fb.engine));
  l.slotSize = SlotSizeFor(fb.numberOfKeys);
  return l;
}

ErrorNumber DialogRead(FileLayerBlock& fb, std::uint64_t offset, std::uint8_t* buf, std::size_t n,
                       std::size_t& got) {
  got = 0;
  const auto r = fb.dialog.file->ReadAt(offset, buf, n);
  if (!r.ok()) return fb.Errors().FailDos(r.error, dosfn::kRead);
  got = r.value;
  return 0;
}

ErrorNumber DialogWrite(FileLayerBlock& fb, std::uint64_t offset, const std::uint8_t* buf,
                        std::size_t n) {
  if (const ErrorNumber e = WriteAll(fb.Errors(), *fb.dialog.file, offset, buf, n); e != 0) return e;
  return 0;
}

ErrorNumber DialogSync(FileLayerBlock& fb) {
  const platform::DosError e = fb.dialog.file->Sync();
  if (e != platform::dos::kOk) return fb.Errors().FailDos(e, dosfn::kCommit);
  DisarmCutGuards(fb);  // a cut made before is on the disk now (D19)
  return 0;
}

ErrorNumber DialogTruncate(FileLayerBlock& fb, std::uint64_t size) {
  const platform::DosError e = fb.dialog.file->Truncate(size);
  if (e != platform::dos::kOk) return fb.Errors().FailDos(e, dosfn::kWrite);
  return 0;
}

ErrorNumber ReadDialogState(FileLayerBlock& fb, DialogState& state) {
  const DialogLayout l = LayoutOf(fb);
  const auto size = fb.dialog.file->Size();
  if (!size.ok()) return fb.Errors().FailDos(size.error, dosfn::kSeek);
  if (size.value == 1) {
    state = DialogState::kFresh;
    return 0;
  }
  state = DialogState::kJournal;
  if (size.value != l.CleanSize()) return 0;
  std::uint8_t mark[2];
  std::size_t got = 0;
  if (const ErrorNumber e = DialogRead(fb, kMarkOffset, mark, 2, got); e != 0) return e;
  if (got == 2 && GetLe16(mark) == kChangeMark) state = DialogState::kClean;
  return 0;
}

ErrorNumber WriteCleanArea(FileLayerBlock& fb, bool othersChanged) {
  const DialogLayout l = LayoutOf(fb);
  std::vector<std::uint8_t> area(2 + l.AreaLength(), othersChanged ? 0xFF : 0x00);
  PutLe16(area.data(), kChangeMark);
  const int own = fb.netRecord ? fb.netRecord->station : 0;
  std::fill_n(area.begin() + 2 + static_cast<std::ptrdiff_t>(own) * l.slotSize, l.slotSize, 0);
  if (const ErrorNumber e = DialogWrite(fb, kMarkOffset, area.data(), area.size()); e != 0) return e;
  const auto size = fb.dialog.file->Size();
  if (!size.ok()) return fb.Errors().FailDos(size.error, dosfn::kSeek);
  if (size.value > l.CleanSize()) return DialogTruncate(fb, l.CleanSize());
  return 0;
}

ErrorNumber OpenDialogPart(FileLayerBlock& fb, std::string_view dialogName, const OpenFlags& flags,
                           DialogOpening& o) {
  if (flags.leaveDialogFile) return 0;  // as a fileblock that needs none
  // Step 1 (the caller has made no-lock read imply read only, and read only no SaveModus).
  const bool shared = FileLayerNetMode(*fb.engine) != netmode::kNoNet && flags.net;
  o.net = flags.net;
  o.dialogLocks = shared && !flags.noLockRead;
  o.keepOpen = flags.net ? !flags.noLockRead : (flags.saveModus && !flags.readOnly);
  const bool create = (flags.net && !flags.noLockRead) || (!flags.net && flags.saveModus);
  o.name = std::string(dialogName);
  // Step 2.
  auto& fs = fb.Files();
  // The name is the data file's companion as found on disk (file_names.hpp): a missing one is
  // told without reading the folder.
  o.existed = fs.ExistsAsWritten(o.name);
  const platform::OpenMode mode = flags.readOnly ? platform::OpenMode::kRead : platform::OpenMode::kReadWrite;
  if (!o.existed) {
    if (!create) return 0;  // no dialog file and none needed
    if (flags.readOnly) return fb.Errors().Fail(err::kDialogOnReadOnly);
    // Another station may make it in the same moment and begin to use it: then its file is
    // opened as it is, never emptied.
    auto made = fs.CreateNew(o.name);
    if (made.ok()) {
      const std::uint8_t filler = 0;
      if (const ErrorNumber e = WriteAll(fb.Errors(), *made.value, 0, &filler, 1); e != 0) return e;
      if (const ErrorNumber e = CloseFile(fb.Errors(), made.value); e != 0) return e;
    } else if (made.error != platform::dos::kFileExists) {
      return fb.Errors().FailDos(made.error, dosfn::kCreate, true);
    }
  }
  auto opened = fs.Open(o.name, mode);
  if (!opened.ok()) return fb.Errors().FailDos(opened.error, dosfn::kOpen, true);
  fb.dialog.file = std::move(opened.value);
  fb.dialog.name = o.name;
  // Step 3.
  if (o.dialogLocks) {
    const platform::DosError e = LockRegion(*fb.engine, *fb.dialog.file, kOpenMutexOffset, 1, locktime::kOpenMutexMs);
    if (e != platform::dos::kOk) return LockFailure(fb.Errors(), e, err::kDialogFileInUse);
    o.mutexHeld = true;
  }
  // Only under the mutex, which no write lock leaves free, does the file say what it holds; a
  // file this station made may have been laid out, used and left with a journal since.
  std::uint8_t head[3] = {0, 0, 0};
  std::size_t got = 0;
  if (const ErrorNumber e = DialogRead(fb, 0, head, sizeof head, got); e != 0) return e;
  o.journalWaiting = got > 1 && (got < 3 || GetLe16(head + kMarkOffset) != kChangeMark);
  return 0;
}

ErrorNumber FinishDialogPart(FileLayerBlock& fb, DialogOpening& o) {
  EngineErrorState& es = fb.Errors();
  // Step 6 without a dialog file: a NetRecord all the same (station 0, no locks).
  if (!fb.dialog.IsOpen()) {
    if (o.net) {
      auto nr = std::make_shared<NetRecord>();
      nr->noLockRead = true;
      nr->slotSize = SlotSizeFor(fb.numberOfKeys);
      fb.netRecord = std::move(nr);
    }
    return 0;
  }
  const DialogLayout l = LayoutOf(fb);
  // Step 5.
  DialogState state = DialogState::kFresh;
  if (const ErrorNumber e = ReadDialogState(fb, state); e != 0) return e;
  // A fresh file without Net holds no journal: a single user's SaveModus leaves it so after every
  // change. A read-only fileblock has nothing to set up there (it writes no journal and takes no
  // station), so it reads beside it; only a journal or a station area to lay out needs a writer.
  const bool nothingToDo = state == DialogState::kFresh && !o.net;
  if (state != DialogState::kClean && fb.readOnly && !nothingToDo) return es.Fail(err::kDialogOnReadOnly);
  // Step 6.
  if (o.net) {
    auto nr = std::make_shared<NetRecord>();
    nr->noLockRead = !o.keepOpen;
    nr->dialogLocks = o.dialogLocks;
    nr->stations = l.stations;
    nr->slotSize = l.slotSize;
    nr->slotAreaLength = static_cast<std::int32_t>(l.AreaLength());
    fb.netRecord = nr;
    if (o.dialogLocks) {
      if (const ErrorNumber e = PickStation(fb, *nr); e != 0) return e;
    }
  }
  // Step 7.
  if (state != DialogState::kClean) {
    const std::uint64_t others = l.SlotOffset(1);
    const std::uint64_t othersLength = static_cast<std::uint64_t>(l.slotSize) * l.stations;
    if (o.dialogLocks) {
      const platform::DosError e = LockRegion(*fb.engine, *fb.dialog.file, others, othersLength, locktime::kOnce);
      if (e != platform::dos::kOk) return LockFailure(fb.Errors(), e, err::kDialogFileInUse);
    }
    ErrorNumber n = 0;
    if (state == DialogState::kJournal) n = ReplayJournal(fb);
    if (n == 0 && o.net) n = WriteCleanArea(fb, true);
    if (n == 0 && fb.saveModus) n = DialogSync(fb);
    if (o.dialogLocks) {
      const platform::DosError e = UnlockRegion(*fb.engine, *fb.dialog.file, others, othersLength);
      if (n == 0 && e != platform::dos::kOk) n = es.Fail(err::kReleaseOpenMutex);
    }
    if (n != 0) return n;
  }
  // Step 8.
  if (o.mutexHeld) {
    if (UnlockRegion(*fb.engine, *fb.dialog.file, kOpenMutexOffset, 1) != platform::dos::kOk)
      return es.Fail(err::kReleaseOpenMutex);
    o.mutexHeld = false;
  }
  if (!o.keepOpen) {
    fb.dialog.file.reset();
    if (!o.net && !fb.saveModus && !fb.readOnly && o.existed) {
      // A dialog file left by an earlier shared or SaveModus session has no role any more.
      (void)fb.Files().Remove(o.name);
    }
  }
  return 0;
}

ErrorNumber CloseDialogPart(FileLayerBlock& fb) {
  ErrorNumber n = 0;
  if (fb.netRecord && fb.netRecord->presenceHeld && fb.dialog.IsOpen()) {
    const std::uint64_t at = kPresenceBase - fb.netRecord->station;
    if (UnlockRegion(*fb.engine, *fb.dialog.file, at, 1) != platform::dos::kOk) n = fb.Errors().Fail(err::kReleaseImplicitLock);
    fb.netRecord->presenceHeld = false;
  }
  if (const ErrorNumber e = CloseFile(fb.Errors(), fb.dialog.file); e != 0 && n == 0) n = e;
  return n;
}

ErrorNumber SetDialogFileAside(Engine& engine, std::string_view name) {
  EngineErrorState& es = engine.ErrorState();
  es.Clear();
  auto& fs = engine.Files();
  const std::string dialog = NamesOf(name).dialog;
  if (!fs.Exists(dialog)) return 0;
  const std::string copy = dialog + std::string(kSetAsideSuffix);
  // A rename never replaces a file: the copy of an earlier damage goes first.
  if (fs.Exists(copy)) {
    if (const platform::DosError e = fs.Remove(copy); e != platform::dos::kOk)
      return es.FailDos(e, dosfn::kDelete);
  }
  if (const platform::DosError e = fs.Rename(dialog, copy); e != platform::dos::kOk)
    return es.FailDos(e, dosfn::kRename);
  return 0;
}

DialogOnDisk ProbeDialogFile(platform::FileSystem& fs, std::string_view dialogName, int numberOfKeys) {
  if (!fs.Exists(dialogName)) return DialogOnDisk::kNone;
  auto opened = fs.Open(dialogName, platform::OpenMode::kRead);
  if (!opened.ok()) return DialogOnDisk::kJournal;  // the engine says why when it opens it
  const auto size = opened.value->Size();
  std::uint8_t mark[2] = {0, 0};
  const auto got = opened.value->ReadAt(kMarkOffset, mark, sizeof mark);
  (void)opened.value->Close();  // read only: nothing to lose in closing
  if (!size.ok() || !got.ok()) return DialogOnDisk::kJournal;
  if (size.value <= 1) return DialogOnDisk::kFillerOnly;
  if (got.value != sizeof mark || GetLe16(mark) != kChangeMark) return DialogOnDisk::kJournal;
  const std::uint64_t slot = SlotSizeFor(numberOfKeys);
  if (size.value == kSlotAreaOffset + slot * (kNovellStations + 1u)) return DialogOnDisk::kStations;
  if (size.value == kSlotAreaOffset + slot) return DialogOnDisk::kSingleUser;
  return DialogOnDisk::kJournal;
}

}  // namespace termello::isam
