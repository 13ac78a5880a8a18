// The undo journal: appending before-images, the write-ahead commit, the cut, and the replay
// (format, states and durability rules in journal.hpp).
#include "isam/file_io.hpp"
#include "isam/journal.hpp"

#include <algorithm>
#include <cassert>
#include <set>

#include "isam/change_set.hpp"
#include "isam/data_file.hpp"
#include "isam/data_file_format.hpp"
#include "isam/dialog_file.hpp"
#include "isam/engine_error_state.hpp"
#include "isam/fileblock_ops.hpp"
#include "isam/index_file.hpp"
#include "isam/index_page.hpp"
#include "isam/journal_check.hpp"
#include "isam/journal_commit.hpp"
#include "isam/journal_hook.hpp"
#include "isam/net_record.hpp"
#include "isam/page_buffer.hpp"

namespace termello::isam {

UndoJournal& JournalOf(FileLayerBlock& fb) {
  if (!fb.journal) fb.journal = std::make_shared<UndoJournal>();
  return *fb.journal;
}

namespace {

bool Recording(const FileLayerBlock& fb) {
  return fb.journal && fb.journal->state != UndoJournal::State::kIdle;
}

std::uint64_t PageOffset(const FileLayerBlock& fb, int key, std::int32_t page) {
  return static_cast<std::uint64_t>(page) * static_cast<std::uint64_t>(fb.rowSize) +
         static_cast<std::uint64_t>(fb.Key(key).headerOffset);
}

// Appends one record and the end tag behind it (rule D1 is the callers' order).
ErrorNumber Append(FileLayerBlock& fb, std::vector<std::uint8_t>& record) {
  UndoJournal& j = JournalOf(fb);
  const std::size_t n = record.size();
  record.push_back(0);
  record.push_back(0);
  PutLe16(record.data() + n, kEndTag);
  // The journal starts over the mark and the slots: the write unlock lays them out again, also
  // after an append that failed.
  if (fb.netRecord) fb.netRecord->broadcastAll = true;
  if (const ErrorNumber failed = DialogWrite(fb, j.end, record.data(), record.size()); failed != 0) {
    // A full disk may have taken part of the append: it is cut off again (which needs no room),
    // so that the undo never applies half of it (half a pair of D6 would leave the free chain
    // wrong). The end of the file ends the journal.
    SavedErrorState keep(fb.Errors());
    (void)DialogTruncate(fb, j.end);
    return failed;
  }
  j.end += n;
  ++j.records;
  ++j.uncommitted;
  return 0;
}

std::array<std::uint8_t, kHeaderImageSize> HeaderImage(const FileLayerBlock& fb, int part) {
  std::array<std::uint8_t, kHeaderImageSize> image{};
  if (part == 0) {
    const FileDescriptor& d = fb.descriptors[0];
    DataFileHeader h;
    h.firstFree = d.firstFree;
    h.numberFree = d.numberFree;
    h.numberAllocated = d.numberAllocated;
    h.recordLength = d.recordLength;
    h.numberOfKeys = static_cast<std::uint8_t>(fb.numberOfKeys);
    h.dirtyFlag = 0;
    const auto b = h.Encode();
    std::copy(b.begin(), b.end(), image.begin());
  } else {
    const auto b = KeyHeader::Of(fb.Key(part)).Encode();
    std::copy(b.begin(), b.end(), image.begin());
  }
  return image;
}

void HeaderRecord(std::vector<std::uint8_t>& out, int part,
                  const std::array<std::uint8_t, kHeaderImageSize>& image, std::int32_t link) {
  const std::size_t at = out.size();
  out.resize(at + kHeaderRecordSize, 0);
  PutLe16(&out[at], kHeaderTag);
  PutLe16(&out[at + 2], static_cast<std::uint16_t>(part));
  std::copy(image.begin(), image.end(), out.begin() + static_cast<std::ptrdiff_t>(at) + 4);
  PutLe32(&out[at + 30], link);
}

// D6: gives `slot` (a data slot or a page of `part`) its status `link` back on replay and then
// restores the header as it was before the operation: a record of the original image with
// `slot` as the chain head, then the original image again, in one append.
ErrorNumber AppendChainRestore(FileLayerBlock& fb, int part, std::int32_t slot, std::int32_t link) {
  UndoJournal& j = *fb.journal;
  auto image = j.originals[static_cast<std::size_t>(part)];
  PutLe32(image.data(), slot);
  std::vector<std::uint8_t> r;
  HeaderRecord(r, part, image, link);
  HeaderRecord(r, part, j.originals[static_cast<std::size_t>(part)], kNoLink);
  return Append(fb, r);
}

ErrorNumber WriteTo(FileLayerBlock& fb, platform::File& file, std::uint64_t offset, const std::uint8_t* b, std::size_t n) {
  return WriteAll(fb.Errors(), file, offset, b, n);
}

// The slots and pages a replay has restored, by part (0 = data file, k = key k) and number:
// the first image of each is the one from before the change (D9).
using Restored = std::set<std::pair<int, std::int32_t>>;

// Restores one header image (with its chain link first) on disk and in memory.
bool RestoreHeader(FileLayerBlock& fb, int part, const std::uint8_t* image, std::int32_t link, Restored& done) {
  if (part < 0 || part > fb.numberOfKeys) return false;
  if (part == 0) {
    const DataFileHeader h = DataFileHeader::Decode(image);
    FileDescriptor& d = fb.descriptors[0];
    if (h.recordLength != d.recordLength) return false;
    if (link != kNoLink) {
      if (h.firstFree < 1) return false;
      std::uint8_t b[4];
      PutLe32(b, link);
      if (done.insert({0, h.firstFree}).second &&
          WriteTo(fb, *fb.data.file, SlotOffset(h.firstFree, d.recordLength), b, 4) != 0)
        return false;
    }
    if (WriteTo(fb, *fb.data.file, 0, image, kDataHeaderSize) != 0) return false;
    d.firstFree = h.firstFree;
    d.numberFree = h.numberFree;
    d.numberAllocated = h.numberAllocated;
    d.headerChanged = false;
    d.headerWrittenInLock = true;
    return true;
  }
  if (!fb.index.IsOpen()) return false;
  const KeyHeader h = KeyHeader::Decode(image);
  FileDescriptor& d = fb.Key(part);
  if (h.pageSize != d.recordLength) return false;
  if (link != kNoLink) {
    if (h.firstFree < 1) return false;
    std::uint8_t b[4];
    PutLe32(b, link);
    if (done.insert({part, h.firstFree}).second &&
        WriteTo(fb, *fb.index.file, PageOffset(fb, part, h.firstFree), b, 4) != 0)
      return false;
  }
  if (WriteTo(fb, *fb.index.file, static_cast<std::uint64_t>(d.headerOffset), image, kKeyHeaderSize) != 0)
    return false;
  h.Into(d);
  d.headerChanged = false;
  d.headerWrittenInLock = true;
  d.positionValid = false;
  return true;
}

bool RestorePage(FileLayerBlock& fb, const std::uint8_t* r, std::size_t avail, std::size_t& used, Restored& done) {
  const int count = GetLe16(r);
  const int key = GetLe16(r + 2);
  if (key < 1 || key > fb.numberOfKeys || !fb.index.IsOpen()) return false;
  const int k = fb.Key(key).keyLength;
  const std::size_t entries = static_cast<std::size_t>(count) * static_cast<std::size_t>(k + 9);
  used = entries + 14;
  if (avail < used) return false;
  const std::int32_t page = GetLe32(r + 6 + entries);
  const std::int32_t leftmost = GetLe32(r + 10 + entries);
  if (page < 1) return false;
  if (!done.insert({key, page}).second) return true;
  std::vector<std::uint8_t> disk(kPageHeadSize + entries);
  PutLe16(disk.data(), static_cast<std::uint16_t>(count));
  PutLe32(disk.data() + 2, leftmost);
  std::copy(r + 6, r + 6 + entries, disk.begin() + kPageHeadSize);
  return WriteTo(fb, *fb.index.file, PageOffset(fb, key, page), disk.data(), disk.size()) == 0;
}

ErrorNumber CutBackTo(FileLayerBlock& fb, DosFile& f, std::uint64_t end) {
  const auto size = f.file->Size();
  if (!size.ok()) return fb.Errors().FailDos(size.error, dosfn::kSeek);
  // Shorter than the restored headers count: what they count was lost, which the rebuild
  // question must bring up (the open skipped its size checks for the replay).
  if (size.value < end) NoteDamage(fb);
  if (size.value <= end) return 0;
  if (const platform::DosError e = f.file->Truncate(end); e != platform::dos::kOk)
    return fb.Errors().FailDos(e, dosfn::kWrite);
  return 0;
}

// D10: the slots and pages an undone change appended lie past what the restored headers count;
// a rebuild reads the data file to its end and would bring them back. The headers are read
// from the disk, which the replay made the truth: on a shared fileblock another station may
// have changed a part that this journal did not hold.
ErrorNumber CutToHeaders(FileLayerBlock& fb) {
  if (const ErrorNumber e = ReloadAll(fb); e != 0) return e;
  const FileDescriptor& d = fb.descriptors[0];
  const std::uint64_t slotsEnd = SlotOffset(d.numberAllocated + 1, d.recordLength);
  if (const ErrorNumber e = CutBackTo(fb, fb.data, slotsEnd); e != 0) return e;
  if (!fb.index.IsOpen()) return 0;
  std::int32_t rows = 0;
  for (int k = 1; k <= fb.numberOfKeys; ++k) rows = std::max(rows, fb.Key(k).numberAllocated);
  fb.rowsAllocated = rows;
  return CutBackTo(fb, fb.index, (static_cast<std::uint64_t>(rows) + 1) * static_cast<std::uint64_t>(fb.rowSize));
}

}  // namespace

ErrorNumber AppendRecord(FileLayerBlock& fb, std::vector<std::uint8_t>& record) { return Append(fb, record); }

bool JournalActive(const FileLayerBlock& fb) { return fb.saveModus && !fb.readOnly && fb.dialog.IsOpen(); }

bool SingleUser(const FileLayerBlock& fb) { return !fb.netRecord || FileLayerNetMode(*fb.engine) == netmode::kNoNet; }

bool CheckJournal(const FileLayerBlock& fb) {
  if (!fb.journal) return true;
  const UndoJournal& j = *fb.journal;
  if (j.state == UndoJournal::State::kIdle) return j.records == 0 && j.end == 1;
  if (!JournalActive(fb)) return false;
  if (j.uncommitted > j.records) return false;
  return j.records > 0 || j.end == 1;
}

ErrorNumber ReplayJournal(FileLayerBlock& fb) {
  EngineErrorState& es = fb.Errors();
  if (fb.readOnly) return es.Fail(err::kReplayOnReadOnly);
  if (!fb.dialog.IsOpen()) return 0;
  fb.Pages().Forget(fb);
  const auto size = fb.dialog.file->Size();
  if (!size.ok()) return es.Fail(err::kReplayFailed);
  std::vector<std::uint8_t> all(static_cast<std::size_t>(size.value));
  std::size_t got = 0;
  if (!all.empty()) {
    const auto r = fb.dialog.file->ReadAt(0, all.data(), all.size());
    if (!r.ok()) return es.Fail(err::kReplayFailed);
    got = r.value;
  }
  all.resize(got);
  if (const ErrorNumber e = CheckJournalBeforeReplay(fb, all); e != 0) return e;  // D13
  // D19: a change whose every write is on the disk stands; its journal only goes.
  if (JournalFinishedOnDisk(fb, all)) {
    if (ReloadAll(fb) != 0 || DialogTruncate(fb, 1) != 0 || DialogSync(fb) != 0) return es.Replace(err::kReplayFailed);
    if (fb.journal) *fb.journal = UndoJournal{};
    return 0;
  }
  const std::uint8_t filler = 0;
  if (DialogWrite(fb, 0, &filler, 1) != 0) return es.Replace(err::kReplayFailed);
  std::size_t at = 1;
  bool failed = false;
  Restored done;
  while (!failed && at + 2 <= all.size()) {
    const std::uint16_t tag = GetLe16(&all[at]);
    // Tag 0 is never a record: zeros where a record was to go are an append that the crash cut
    // off, and nothing it describes was written (D2). They end the journal.
    if (tag == kEndTag || tag == 0 || tag == kCommitTag) break;
    if (tag == kHeaderTag) {
      // A record cut off by the end of the file was never committed whole, and nothing it
      // describes was written (D2): it ends the journal like the end of the file.
      if (at + kHeaderRecordSize > all.size()) break;
      const int part = GetLe16(&all[at + 2]);
      failed = !RestoreHeader(fb, part, &all[at + 4], GetLe32(&all[at + 30]), done);
      at += kHeaderRecordSize;
    } else if (tag >= 1 && tag <= kMaxEntriesPerPage) {
      // Cut off before its key number (a full disk ended the append): as below, never committed.
      if (at + 4 > all.size()) break;
      const int key = GetLe16(&all[at + 2]);
      if (key < 1 || key > fb.numberOfKeys) {
        failed = true;
        break;
      }
      const std::size_t length = static_cast<std::size_t>(tag) * (fb.Key(key).keyLength + 9u) + 14u;
      if (at + length > all.size()) break;
      std::size_t used = 0;
      failed = !RestorePage(fb, &all[at], all.size() - at, used, done);
      at += used;
    } else {
      failed = true;
    }
  }
  if (failed) return es.Replace(err::kReplayFailed);
  if (SingleUser(fb) && WriteDataHeader(fb, 0) != 0) return es.Replace(err::kReplayFailed);
  if (CutToHeaders(fb) != 0) return es.Replace(err::kReplayFailed);
  // D3, D10, D20: what the replay restored and cut is on the disk before the journal goes.
  if (CommitTogether(fb.Errors(), fb.data.file.get(), fb.index.file.get()) != 0) return es.Replace(err::kReplayFailed);
  if (DialogTruncate(fb, 1) != 0 || DialogSync(fb) != 0) return es.Replace(err::kReplayFailed);
  if (fb.journal) *fb.journal = UndoJournal{};
  return 0;
}

namespace journal {

std::uint16_t BeginChange(FileLayerBlock& fb) {
  if (!JournalActive(fb)) return 0;
  UndoJournal& j = JournalOf(fb);
  // Inside a group the change appends to the group's journal (D7).
  if (j.groupDepth > 0) return j.groupUndone != 0 ? fb.Errors().Fail(j.groupUndone) : ErrorNumber{0};
  assert(j.state == UndoJournal::State::kIdle && "a change operation began inside another");
  j = UndoJournal{};
  j.headerTaken.assign(static_cast<std::size_t>(fb.numberOfKeys) + 1, false);
  j.originals.assign(static_cast<std::size_t>(fb.numberOfKeys) + 1, {});
  j.state = UndoJournal::State::kRecording;
  assert(CheckJournal(fb));
  return 0;
}

std::uint16_t HeaderBeforeImage(FileLayerBlock& fb, int part, std::int32_t chainLink) {
  if (!Recording(fb)) return 0;
  UndoJournal& j = *fb.journal;
  if (part < 0 || static_cast<std::size_t>(part) >= j.headerTaken.size()) return 0;
  const auto index = static_cast<std::size_t>(part);
  const std::int32_t head = part == 0 ? fb.descriptors[0].firstFree : fb.Key(part).firstFree;
  if (j.headerTaken[index]) {
    // A further slot or page leaves the chain after the header was journalled (D6).
    if (chainLink == kNoLink) return 0;
    if (const ErrorNumber e = AppendChainRestore(fb, part, head, chainLink); e != 0) return e;
    return 0;
  }
  j.originals[index] = HeaderImage(fb, part);
  std::vector<std::uint8_t> r;
  HeaderRecord(r, part, j.originals[index], chainLink);
  if (const ErrorNumber e = Append(fb, r); e != 0) return e;
  j.headerTaken[index] = true;
  (part == 0 ? j.dataTouched : j.indexTouched) = true;
  return 0;
}

std::uint16_t FreedSlotBeforeImage(FileLayerBlock& fb, std::int32_t slot, std::int32_t status) {
  if (!Recording(fb)) return 0;
  UndoJournal& j = *fb.journal;
  if (!j.headerTaken[0]) {
    j.originals[0] = HeaderImage(fb, 0);
    j.headerTaken[0] = true;
    j.dataTouched = true;
  }
  // D6: replay writes the status back into the slot, then restores the header.
  if (const ErrorNumber e = AppendChainRestore(fb, 0, slot, status); e != 0) return e;
  j.slotFreed = true;  // D8
  return 0;
}

std::uint16_t PageBeforeImage(FileLayerBlock& fb, int key, std::int32_t page) {
  if (!Recording(fb)) return 0;
  UndoJournal& j = *fb.journal;
  const std::pair<int, std::int32_t> id{key, page};
  if (std::find(j.pagesTaken.begin(), j.pagesTaken.end(), id) != j.pagesTaken.end()) return 0;
  PageFrame* frame = fb.Pages().Cached(fb, key, page);
  assert(frame != nullptr && "a page is journalled while it is in the page buffer");
  if (frame == nullptr) return fb.Errors().Fail(err::kOtherDosError);
  const int k = fb.Key(key).keyLength;
  const int count = GetLe16(frame->bytes);
  if (count < 1 || count > kMaxEntriesPerPage) return fb.Errors().Fail(err::kIndexUnusable);
  std::vector<std::uint8_t> disk(UsedPageBytes(k, count));
  NarrowPage(frame->bytes, k, disk.data());
  const std::int32_t leftmost = GetLe32(disk.data() + 2);
  // The page in disk form with the low half of its leftmost child replaced by the key number,
  // then the page number and the whole leftmost child.
  std::vector<std::uint8_t> r(disk.size() + 8);
  std::copy(disk.begin(), disk.end(), r.begin());
  PutLe16(&r[2], static_cast<std::uint16_t>(key));
  PutLe32(&r[disk.size()], page);
  PutLe32(&r[disk.size() + 4], leftmost);
  if (const ErrorNumber e = Append(fb, r); e != 0) return e;
  j.pagesTaken.push_back(id);
  j.indexTouched = true;
  fb.Pages().DescriptorOf(*frame).journalled = true;
  return 0;
}

std::uint16_t BeforePageWrite(FileLayerBlock& fb) {
  if (!Recording(fb)) return 0;
  UndoJournal& j = *fb.journal;
  j.state = UndoJournal::State::kWriting;
  // Held writes reach no file before the group's end commits the journal (D7).
  if (j.held) return 0;
  if (j.uncommitted > 0) {
    if (const ErrorNumber e = DialogSync(fb); e != 0) return e;  // D2
  }
  j.uncommitted = 0;
  return 0;
}

std::uint16_t EndChange(FileLayerBlock& fb, bool ok, std::uint16_t undoneNumber) {
  if (!Recording(fb)) return 0;
  UndoJournal& j = *fb.journal;
  assert(CheckJournal(fb));
  if (j.groupDepth > 0) return ok ? ErrorNumber{0} : UndoGroup(fb, undoneNumber);
  if (ok && j.records > 0) {
    if (j.state == UndoJournal::State::kWriting) {
      // D3, D20.
      if (CommitTogether(fb.Errors(), j.dataTouched ? fb.data.file.get() : nullptr,
                         j.indexTouched ? fb.index.file.get() : nullptr) != 0)
        ok = false;
    }
    // D4. Once the journal is cut the change stands: a commit of the cut that fails is made
    // good by the dialog file's next commit, before the next change writes anything (D2).
    if (ok && DialogTruncate(fb, 1) != 0) ok = false;
    if (ok && j.state == UndoJournal::State::kWriting) {
      SavedErrorState keep(fb.Errors());
      (void)DialogSync(fb);  // a commit that fails is made good by the next one (D2)
    }
  }
  if (ok) {
    j = UndoJournal{};
    return 0;
  }
  const bool wasWriting = j.records > 0;
  ErrorNumber n = 0;
  if (wasWriting) {
    SavedErrorState keep(fb.Errors());
    n = ReplayJournal(fb);
  }
  j = UndoJournal{};
  if (n != 0) return err::kReplayFailed;
  return undoneNumber;
}

}  // namespace journal
}  // namespace termello::isam
