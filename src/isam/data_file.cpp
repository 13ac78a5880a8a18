// The data file: header, slots and free chain (see data_file.hpp).
#include "isam/engine.hpp"
#include "isam/file_io.hpp"
#include "isam/data_file.hpp"

#include <algorithm>
#include <climits>
#include <vector>

#include "isam/engine_error_state.hpp"
#include "isam/fileblock_ops.hpp"
#include "isam/journal_hook.hpp"
#include "isam/net_lock.hpp"
#include "platform/file_system.hpp"
#include "platform/heap_budget.hpp"

namespace termello::isam {

namespace {

// Keeps the data file's header in descriptor 0 and reads, writes, hands out and frees its slots.
// LoadDataHeader fills the descriptor from disk; taking, appending and freeing slots change it in
// memory and set headerChanged, and WriteDataHeader carries it back. TakeSlot, AppendSlots and
// FreeSectionSlot call the journal's HeaderBeforeImage ahead of the counters, so a failure there
// leaves the header as it was. ReadSlot and WriteSlot also maintain slotKnownInUse, which can
// spare FreeSlot a read.
FileDescriptor& DataDescriptor(FileLayerBlock& fb) { return fb.descriptors[0]; }


// With a netRecord or in SaveModus no slot is remembered, so FreeSlot then reads the status from
// the file.
bool MayRememberSlots(const FileLayerBlock& fb) { return fb.netRecord == nullptr && !fb.saveModus; }

// After slot `slot` was read or written from its start: remembers whether it is a record in use.
void NoteSlotStatus(FileLayerBlock& fb, std::int32_t slot, const std::uint8_t* bytes, std::size_t n) {
  // The status is the first 4 bytes, so a shorter transfer proves nothing and takes the branch
  // that forgets the slot.
  if (n >= 4 && GetLe32(bytes) == 0 && MayRememberSlots(fb)) {
    fb.slotKnownInUse = slot;
  } else if (fb.slotKnownInUse == slot) {
    // 0 can mean "none" because slot 0 holds the header and the slot functions refuse numbers
    // below 1.
    fb.slotKnownInUse = 0;
  }
}

// Checks the head against the counters without reading a slot. With 5 slots allocated, NumberFree
// 2 and FirstFree 3 pass, FirstFree 6 fails, and NumberFree 0 demands FirstFree -1.
bool ChainHeadValid(const FileDescriptor& d) {
  if (d.numberFree < 0 || d.numberFree > d.numberAllocated) return false;
  if (d.numberFree == 0) return d.firstFree == kEndOfChain;
  return d.firstFree >= 1 && d.firstFree <= d.numberAllocated;
}

}  // namespace

// Slot 0 is written at its full length, so that slot 1 starts at offset L. recordLength must be at
// least 21, the room the encoded header takes in slot0. The header's defaults describe an empty
// file: no slots allocated and FirstFree -1.
ErrorNumber CreateDataFile(Engine& engine, std::string_view name, std::int32_t recordLength, int numberOfKeys) {
  auto created = engine.Files().Create(name);
  if (!created.ok()) return engine.ErrorState().FailDos(created.error, dosfn::kCreate, true);
  std::vector<std::uint8_t> slot0(static_cast<std::size_t>(recordLength), 0);
  DataFileHeader h;
  h.recordLength = recordLength;
  h.numberOfKeys = static_cast<std::uint8_t>(numberOfKeys);
  const auto bytes = h.Encode();
  std::copy(bytes.begin(), bytes.end(), slot0.begin());
  return WriteAll(engine.ErrorState(), *created.value, 0, slot0.data(), slot0.size());
}

// All checks run before fb is touched, so a refused header leaves the descriptors and numberOfKeys
// as they were.
ErrorNumber LoadDataHeader(FileLayerBlock& fb, bool checkDirty, bool checkSize) {
  std::uint8_t raw[kDataHeaderSize];
  if (const ErrorNumber e = ReadAll(fb.Errors(), *fb.data.file, 0, raw, sizeof raw); e != 0) return e;
  const DataFileHeader h = DataFileHeader::Decode(raw);
  if (h.recordLength < kMinFileRecordLength) return fb.Errors().Fail(err::kRecordLengthTooSmall);
  if (h.numberOfKeys > kMaxKeys) return fb.Errors().Fail(err::kTooManyKeysInFile);
  FileDescriptor d;
  d.firstFree = h.firstFree;
  d.numberFree = h.numberFree;
  d.numberAllocated = h.numberAllocated;
  d.recordLength = h.recordLength;
  if (d.numberAllocated < 0 || !ChainHeadValid(d)) return fb.Errors().Fail(err::kIndexUnusable);
  // Slot 0 counts too: with 3 slots allocated and L = 100 the file must hold at least (3 + 1) *
  // 100 = 400 bytes. A longer file is accepted.
  auto size = fb.data.file->Size();
  if (!size.ok()) return fb.Errors().FailDos(size.error, dosfn::kSeek);
  // Every allocated slot exists once its record was written; a shorter file lost records.
  if (checkSize && size.value < SlotOffset(d.numberAllocated + 1, d.recordLength))
    return fb.Errors().Fail(err::kIndexUnusable);
  if (checkDirty && h.dirtyFlag != 0) return fb.Errors().Fail(err::kIndexUnusable);
  fb.numberOfKeys = static_cast<std::int8_t>(h.numberOfKeys);
  // One descriptor for the data file and one per key. This replaces the old ones, so anything kept
  // in a key's descriptor has to be filled in after this call.
  fb.descriptors.assign(static_cast<std::size_t>(h.numberOfKeys) + 1, FileDescriptor{});
  fb.descriptors[0] = d;
  // A set flag gets this far only when checkDirty is off.
  fb.changed = h.dirtyFlag != 0;
  fb.damaged = h.dirtyFlag != 0;
  return 0;
}

ErrorNumber WriteDataHeader(FileLayerBlock& fb, std::uint8_t dirtyFlag) {
  const FileDescriptor& d = DataDescriptor(fb);
  DataFileHeader h;
  h.firstFree = d.firstFree;
  h.numberFree = d.numberFree;
  h.numberAllocated = d.numberAllocated;
  h.recordLength = d.recordLength;
  h.numberOfKeys = static_cast<std::uint8_t>(fb.numberOfKeys);
  // Damage outranks the caller's flag: even the 0 from CommitCleanPoint goes to disk as 1 while fb
  // is damaged.
  h.dirtyFlag = fb.damaged ? std::uint8_t{1} : dirtyFlag;
  const auto bytes = h.Encode();
  if (const ErrorNumber e = WriteAll(fb.Errors(), *fb.data.file, 0, bytes.data(), bytes.size()); e != 0) return e;
  // Reached only after a successful write; after a failed one headerChanged stays as it was and
  // the header still counts as unwritten.
  DataDescriptor(fb).headerChanged = false;
  DataDescriptor(fb).headerWrittenInLock = true;
  return 0;
}

// The order matters: a DirtyFlag of 0 that reached the disk ahead of the pages and records would
// call an incomplete file clean. The last commit makes the flag itself durable, and fb.changed is
// cleared only when all steps succeeded.
ErrorNumber CommitCleanPoint(FileLayerBlock& fb) {
  if (const ErrorNumber e = Commit(fb.Errors(), fb.index.file.get()); e != 0) return e;
  if (const ErrorNumber e = Commit(fb.Errors(), fb.data.file.get()); e != 0) return e;
  if (const ErrorNumber e = WriteDataHeader(fb, 0); e != 0) return e;
  if (const ErrorNumber e = Commit(fb.Errors(), fb.data.file.get()); e != 0) return e;
  fb.changed = false;
  return 0;
}

void NoteDamage(FileLayerBlock& fb) {
  if (fb.readOnly || !fb.data.IsOpen()) return;
  // Set before the write, so that later header writes carry the flag even if this one fails.
  fb.damaged = true;
  const SavedErrorState keep(fb.Errors());  // the caller reports the failure that showed the damage
  const std::uint8_t one = 1;
  // A mark that does not reach the disk is set again by the next damage found; the open finds
  // most damage by itself.
  (void)fb.data.file->WriteAt(kDirtyFlagOffset, &one, 1);
  (void)fb.data.file->Sync();
}

// Works in both directions: a flag read as 0 also clears a damage mark held in memory.
ErrorNumber RereadDamageMark(FileLayerBlock& fb) {
  std::uint8_t flag = 0;
  if (const ErrorNumber e = ReadAll(fb.Errors(), *fb.data.file, kDirtyFlagOffset, &flag, 1); e != 0) return e;
  fb.damaged = flag != 0;
  return 0;
}

namespace {

// Up to this many free slots the chain is checked with a read per slot; with more, one pass
// through the file in chunks of this size gives every status for less.
constexpr std::int32_t kFewFreeSlots = 64;
constexpr std::size_t kStatusChunk = 64 * 1024;

// The statuses of slots 0..NumberAllocated; empty when the memory for them cannot be had (the
// caller then reads slot by slot).
ErrorNumber ReadAllStatuses(FileLayerBlock& fb, std::vector<std::int32_t>& statuses) {
  const FileDescriptor& d = DataDescriptor(fb);
  const auto L = static_cast<std::size_t>(d.recordLength);
  // With L = 100 a chunk holds 65536 / 100 = 655 slots. For L above 64 KiB the division gives 0,
  // and the minimum of 1 keeps the loop moving.
  const std::size_t perChunk = std::max<std::size_t>(1, kStatusChunk / L);
  const auto slots = static_cast<std::size_t>(d.numberAllocated) + 1;
  const platform::HeapReservation memory(perChunk * L + slots * sizeof(std::int32_t));
  if (!memory.ok()) return 0;
  std::vector<std::uint8_t> chunk(perChunk * L);
  statuses.assign(slots, 0);
  for (std::size_t first = 0; first < slots; first += perChunk) {
    // The last chunk may be shorter: 1401 slots at 655 per chunk are read as 655, 655 and 91.
    const std::size_t n = std::min(perChunk, slots - first);
    if (const ErrorNumber e = ReadAll(fb.Errors(), *fb.data.file, first * L, chunk.data(), n * L); e != 0) return e;
    // Entry 0 receives header bytes, not a status; CheckFreeChain refuses slot 0 before it looks
    // anything up.
    for (std::size_t i = 0; i < n; ++i) statuses[first + i] = GetLe32(&chunk[i * L]);
  }
  return 0;
}

}  // namespace

ErrorNumber CheckFreeChain(FileLayerBlock* fb) {
  Engine& engine = *fb->engine;
  if (const ErrorNumber e = EnterOperation(engine, fb); e != 0) return e;
  ImplicitReadLock lock(*fb);
  if (lock.error() != 0) return engine.ErrorState().Fail(lock.error());
  const FileDescriptor& d = DataDescriptor(*fb);
  std::vector<std::int32_t> statuses;
  if (d.numberFree > kFewFreeSlots && ReadAllStatuses(*fb, statuses) != 0) return OperationResult(engine);
  std::int32_t slot = d.firstFree;
  // NumberFree bounds the walk, so a circle cannot run forever. With NumberFree 3 and links 4 -> 2
  // -> 4, step 3 stands on slot 4 again and finds link 2 where -1 is due.
  for (std::int32_t step = 1; step <= d.numberFree; ++step) {
    if (slot < 1 || slot > d.numberAllocated) return engine.ErrorState().Fail(err::kFreeChainCorrupted);
    std::int32_t link = 0;
    if (!statuses.empty()) {
      link = statuses[static_cast<std::size_t>(slot)];
    } else if (ReadSlotStatus(*fb, slot, link) != 0) {
      return OperationResult(engine);
    }
    // A link of 0, the status of a record in use, fails this range test.
    const bool linkInRange = link == kEndOfChain || (link >= 1 && link <= d.numberAllocated);
    if (!linkInRange || (link == kEndOfChain) != (step == d.numberFree))
      return engine.ErrorState().Fail(err::kFreeChainCorrupted);
    slot = link;
  }
  return 0;
}

ErrorNumber ReadSlot(FileLayerBlock& fb, std::int32_t slot, std::uint8_t* buf, std::size_t n) {
  const FileDescriptor& d = DataDescriptor(fb);
  if (slot < 1 || slot > d.numberAllocated) return fb.Errors().Fail(err::kRecordNumberRange);
  if (const ErrorNumber e = ReadAll(fb.Errors(), *fb.data.file, SlotOffset(slot, d.recordLength), buf, n); e != 0) return e;
  NoteSlotStatus(fb, slot, buf, n);
  return 0;
}

ErrorNumber WriteSlot(FileLayerBlock& fb, std::int32_t slot, const std::uint8_t* buf,
                      std::size_t n) {
  const FileDescriptor& d = DataDescriptor(fb);
  if (slot < 1 || slot > d.numberAllocated) return fb.Errors().Fail(err::kRecordNumberRange);
  // Forgotten before the write, because a failed write may have changed the status bytes;
  // NoteSlotStatus remembers the slot again only after success.
  if (fb.slotKnownInUse == slot) fb.slotKnownInUse = 0;
  if (const ErrorNumber e = WriteAll(fb.Errors(), *fb.data.file, SlotOffset(slot, d.recordLength), buf, n); e != 0) return e;
  NoteSlotStatus(fb, slot, buf, n);
  return 0;
}

// Going through ReadSlot brings the range check and, for a status of 0, may remember the slot as
// in use.
ErrorNumber ReadSlotStatus(FileLayerBlock& fb, std::int32_t slot, std::int32_t& status) {
  std::uint8_t b[4];
  if (const ErrorNumber e = ReadSlot(fb, slot, b, sizeof b); e != 0) return e;
  status = GetLe32(b);
  return 0;
}

ErrorNumber TakeSlot(FileLayerBlock& fb, std::int32_t& slot, bool& fromChain) {
  FileDescriptor& d = DataDescriptor(fb);
  if (!ChainHeadValid(d)) return fb.Errors().Fail(err::kFreeChainCorrupted);
  // A slot freed in the open change group stays free until the group ends (journal rule D8).
  if (d.firstFree == kEndOfChain || !journal::MayTakeFreeSlots(fb)) {
    // Checked before the increment below, which would overflow.
    if (d.numberAllocated == INT32_MAX) return fb.Errors().Fail(err::kRecordNumberRange);
    if (const ErrorNumber e = journal::HeaderBeforeImage(fb, 0); e != 0) return e;
    // Only the count grows here; until the record is written the file may end before this slot.
    slot = ++d.numberAllocated;
    fromChain = false;
  } else {
    std::int32_t link = 0;
    if (const ErrorNumber e = ReadSlotStatus(fb, d.firstFree, link); e != 0) return e;
    const bool linkInRange = link == kEndOfChain || (link >= 1 && link <= d.numberAllocated);
    // The chain must end exactly with its last counted slot: a longer or shorter chain means
    // the header and the slots disagree.
    const bool endAgrees = (link == kEndOfChain) == (d.numberFree == 1);
    if (!linkInRange || !endAgrees) return fb.Errors().Fail(err::kFreeChainCorrupted);
    if (const ErrorNumber e = journal::HeaderBeforeImage(fb, 0, link); e != 0) return e;
    // With the chain 7 -> 3 -> -1 and NumberFree 2, slot 7 is handed out, leaving FirstFree 3 and
    // NumberFree 1. The next take reads link -1, which agrees with a count of 1, and leaves the
    // chain empty.
    slot = d.firstFree;
    d.firstFree = link;
    --d.numberFree;
    fromChain = true;
  }
  d.lastAllocFromChain = fromChain;
  d.headerChanged = true;
  return 0;
}

ErrorNumber AppendSlots(FileLayerBlock& fb, const std::uint8_t* slots, std::int32_t count,
                        std::int32_t& first) {
  FileDescriptor& d = DataDescriptor(fb);
  // Nothing to append is a success, and `first` is left untouched.
  if (count <= 0) return 0;
  if (d.firstFree != kEndOfChain || d.numberFree != 0) return fb.Errors().Fail(err::kFreeChainCorrupted);
  // Written as a subtraction because the sum itself could overflow.
  if (d.numberAllocated > INT32_MAX - count) return fb.Errors().Fail(err::kRecordNumberRange);
  if (const ErrorNumber e = MarkFileBlockChanged(fb); e != 0) return e;
  if (const ErrorNumber e = journal::HeaderBeforeImage(fb, 0); e != 0) return e;
  const std::int32_t at = d.numberAllocated + 1;
  const std::size_t n = static_cast<std::size_t>(count) * static_cast<std::size_t>(d.recordLength);
  // The counters move only after this write, so a failure leaves the new bytes behind the last
  // counted slot. With 10 slots allocated and count 3, slots 11 to 13 are written, then
  // NumberAllocated becomes 13 and `first` 11.
  if (const ErrorNumber e = WriteAll(fb.Errors(), *fb.data.file, SlotOffset(at, d.recordLength), slots, n); e != 0) return e;
  d.numberAllocated += count;
  d.lastAllocFromChain = false;
  d.headerChanged = true;
  first = at;
  return 0;
}

// Must follow its TakeSlot before another slot is taken or freed: the old link is recovered from
// FirstFree, and an appended slot is withdrawn only while it is still the last one.
void GiveSlotBack(FileLayerBlock& fb, std::int32_t slot, bool fromChain) {
  FileDescriptor& d = DataDescriptor(fb);
  if (fb.slotKnownInUse == slot) fb.slotKnownInUse = 0;
  if (fromChain) {
    // A failed record write may have cut into the slot's link: write it again. Should that fail
    // too, the DirtyFlag already set makes the next open offer the rebuild.
    std::uint8_t link[4];
    // TakeSlot moved this slot's link into FirstFree, so FirstFree is the value the slot held.
    PutLe32(link, d.firstFree);
    (void)fb.data.file->WriteAt(SlotOffset(slot, d.recordLength), link, sizeof link);
    d.firstFree = slot;
    ++d.numberFree;
  } else if (slot == d.numberAllocated) {
    --d.numberAllocated;
  }
}

ErrorNumber FreeSlot(FileLayerBlock& fb, std::int32_t slot) {
  FileDescriptor& d = DataDescriptor(fb);
  if (slot < 1 || slot > d.numberAllocated) return fb.Errors().Fail(err::kRecordNumberRange);
  std::int32_t status = 0;
  // A slot remembered as in use needs no read; status then keeps its initial 0 and passes the
  // check below.
  const bool known = fb.slotKnownInUse == slot && MayRememberSlots(fb);
  if (!known) {
    if (const ErrorNumber e = ReadSlotStatus(fb, slot, status); e != 0) return e;
  }
  // Freeing a free slot again would link the chain into itself.
  if (status != 0) return fb.Errors().Fail(err::kRecordNumberRange);
  return FreeSectionSlot(fb, slot);
}

// Does not look at the status, since a continuation section starts with a nonzero mark that
// FreeSlot would refuse.
ErrorNumber FreeSectionSlot(FileLayerBlock& fb, std::int32_t slot) {
  FileDescriptor& d = DataDescriptor(fb);
  if (slot < 1 || slot > d.numberAllocated) return fb.Errors().Fail(err::kRecordNumberRange);
  if (const ErrorNumber e = journal::HeaderBeforeImage(fb, 0); e != 0) return e;
  std::uint8_t link[4];
  // The link is -1 or a slot number from 1, not 0, so the freed slot no longer reads as a record
  // in use.
  PutLe32(link, d.firstFree);
  if (const ErrorNumber e = WriteSlot(fb, slot, link, sizeof link); e != 0) return e;
  // The slot already carries its link when the header points to it. Freeing slot 4 with FirstFree
  // 7 gives 4 -> 7; if the write fails, FirstFree stays 7.
  d.firstFree = slot;
  ++d.numberFree;
  d.headerChanged = true;
  return 0;
}

}  // namespace termello::isam
