// Change sets, their broadcast and the processing of the own slot (see change_set.hpp).
#include "isam/file_io.hpp"
#include "isam/change_set.hpp"

#include <algorithm>

#include "isam/data_file_format.hpp"
#include "isam/dialog_file.hpp"
#include "isam/engine_error_state.hpp"
#include "isam/index_file.hpp"
#include "isam/net_record.hpp"
#include "isam/page_buffer.hpp"
#include "isam/slot_cache.hpp"

namespace termello::isam {

namespace {
// Limits the slot bytes per chunk, not counting the two mark bytes in front of the first one. With
// 4-byte slots, 513 / 4 gives 128 slots per chunk.
constexpr std::size_t kChunkBytes = 513;

// Station 0 stands for a fileblock without a net record; Broadcast then treats slot 0 as its own.
int OwnStation(const FileLayerBlock& fb) { return fb.netRecord ? fb.netRecord->station : 0; }
}  // namespace

ChangeSet BuildChangeSet(const FileLayerBlock& fb) {
  const DialogLayout l = LayoutOf(fb);
  // In SaveModus a change's journal took the slot area: every station reloads everything.
  if (fb.saveModus) {
    const bool journalled = fb.netRecord && fb.netRecord->broadcastAll;
    // The header flags are not consulted in this mode: the result is either everything or an empty
    // set.
    return journalled ? ChangeSet::All(l.slotSize) : ChangeSet(l.slotSize);
  }
  ChangeSet set(l.slotSize);
  bool any = fb.changed;
  for (int i = 0; i <= fb.numberOfKeys; ++i) {
    const FileDescriptor& d = fb.descriptors[static_cast<std::size_t>(i)];
    // Bit i is the descriptor index: 0 for the data file, 1 and up for the keys.
    if (d.headerChanged || d.headerWrittenInLock) {
      set.Set(i);
      any = true;
    }
  }
  if (!any) return ChangeSet(l.slotSize);
  // Goes along with any part bit, so ProcessOwnSlot can dismiss an untouched slot by testing this
  // one bit.
  set.Set(l.ChangedBit());
  return set;
}

ErrorNumber Broadcast(FileLayerBlock& fb, const ChangeSet& set) {
  const DialogLayout l = LayoutOf(fb);
  const int own = OwnStation(fb);
  const int slots = l.stations + 1;
  // At least one slot per chunk, otherwise a slot larger than the limit would leave the loop
  // without progress.
  const int perChunk = std::max<int>(1, static_cast<int>(kChunkBytes / l.slotSize));
  const bool blind = set.IsAll();
  std::vector<std::uint8_t> chunk;
  for (int first = 0; first < slots; first += perChunk) {
    const int count = std::min(perChunk, slots - first);
    const std::size_t bytes = static_cast<std::size_t>(count) * l.slotSize;
    const std::size_t head = first == 0 ? 2 : 0;  // the first chunk carries the ChangeMark
    // The zero fill matters twice: a short read leaves zeros behind it, and a blind write starts
    // from empty slots.
    chunk.assign(head + bytes, 0);
    if (!blind) {
      std::size_t got = 0;
      if (const ErrorNumber e = DialogRead(fb, l.SlotOffset(first), chunk.data() + head, bytes, got); e != 0) return e;
      // Bytes beyond the end of the file (a fresh file) read as zero.
    }
    for (int i = 0; i < count; ++i) {
      const int s = first + i;
      std::uint8_t* slot = chunk.data() + head + static_cast<std::size_t>(i) * l.slotSize;
      if (s == own) {
        std::fill_n(slot, l.slotSize, 0);
      } else if (s >= 1) {
        // Merging keeps the bits of earlier changes that the station has not processed yet.
        set.OrInto(slot);
      }
    }
    if (head != 0) PutLe16(chunk.data(), kChangeMark);
    // The first write starts at the mark and runs straight on into slot 0, so the two must be
    // adjacent in the file.
    if (const ErrorNumber e = DialogWrite(fb, head != 0 ? kMarkOffset : l.SlotOffset(first), chunk.data(), chunk.size()); e != 0)
      return e;
  }
  return 0;
}

ErrorNumber ReloadPart(FileLayerBlock& fb, int part) {
  EngineErrorState& es = fb.Errors();
  if (part == 0) {
    ForgetCachedSlots(fb);  // the slots may have changed with the header
    std::uint8_t raw[kDataHeaderSize];
    if (const ErrorNumber e = ReadAll(fb.Errors(), *fb.data.file, 0, raw, sizeof raw); e != 0) return e;
    const DataFileHeader h = DataFileHeader::Decode(raw);
    FileDescriptor& d = fb.descriptors[0];
    // Checked before any assignment, so a rejected header leaves the descriptor as it was.
    if (h.recordLength != d.recordLength || h.numberAllocated < 0 || h.numberFree < 0 ||
        h.numberFree > h.numberAllocated) {
      return es.Fail(err::kIndexUnusable);
    }
    d.firstFree = h.firstFree;
    d.numberFree = h.numberFree;
    d.numberAllocated = h.numberAllocated;
    d.headerChanged = false;
    return 0;
  }
  if (part > fb.numberOfKeys || !fb.index.IsOpen()) return 0;
  fb.Pages().Forget(fb, part);
  FileDescriptor& d = fb.Key(part);
  // The next NextKey or PrevKey re-finds its place from the entry the caller passes.
  d.positionValid = false;
  if (const ErrorNumber e = ReadKeyHeader(fb, part); e != 0) return e;
  // Shared by all keys, so it only grows here: 40 stays 40 when this key reports 25.
  fb.rowsAllocated = std::max(fb.rowsAllocated, d.numberAllocated);
  return 0;
}

ErrorNumber ReloadAll(FileLayerBlock& fb) {
  for (int i = 0; i <= fb.numberOfKeys; ++i)
    if (const ErrorNumber e = ReloadPart(fb, i); e != 0) return e;
  return 0;
}

ErrorNumber ProcessOwnSlot(FileLayerBlock& fb, const std::uint8_t* slot) {
  const DialogLayout l = LayoutOf(fb);
  if (!ChangeSet::Test(slot, l.slotSize, l.ChangedBit())) return 0;
  // Only the slot in the file is zeroed; the loop below still tests the caller's bytes. A
  // read-only fileblock leaves its slot set.
  if (!fb.readOnly) {
    const std::vector<std::uint8_t> zero(l.slotSize, 0);
    if (const ErrorNumber e = DialogWrite(fb, l.SlotOffset(OwnStation(fb)), zero.data(), zero.size()); e != 0) return e;
  }
  for (int i = 0; i <= fb.numberOfKeys; ++i) {
    if (!ChangeSet::Test(slot, l.slotSize, i)) continue;
    if (const ErrorNumber e = ReloadPart(fb, i); e != 0) return e;
  }
  return 0;
}

}  // namespace termello::isam
