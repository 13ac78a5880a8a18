// The check of an undo journal before its replay (rules in journal_check.hpp). It walks the
// records as the replay does and only reads: the bounds come from the open fileblock's headers
// and the sizes of its files, whichever is larger, since a journal's images describe the files
// as they were before a change that may have grown them in memory only.
#include "isam/journal_check.hpp"
#include "isam/journal_commit.hpp"

#include <algorithm>

#include "isam/data_file_format.hpp"
#include "isam/engine_error_state.hpp"
#include "isam/index_file.hpp"
#include "isam/index_page.hpp"
#include "isam/journal.hpp"

namespace termello::isam {

namespace {

// What the files hold: slots of the data file, pages of each key.
struct Bounds {
  std::int32_t slots = 0;
  std::int32_t pages = 0;  // every key has a page in every row of the index file
};

std::int32_t Clamp(std::uint64_t n) { return static_cast<std::int32_t>(std::min<std::uint64_t>(n, INT32_MAX)); }

Bounds BoundsOf(const FileLayerBlock& fb) {
  Bounds b;
  const FileDescriptor& d = fb.descriptors[0];
  b.slots = d.numberAllocated;
  if (fb.data.IsOpen() && d.recordLength > 0) {
    if (const auto size = fb.data.file->Size(); size.ok()) {
      const std::uint64_t whole = size.value / static_cast<std::uint64_t>(d.recordLength);
      b.slots = std::max(b.slots, Clamp(whole > 0 ? whole - 1 : 0));  // slot 0 is the header
    }
  }
  b.pages = fb.rowsAllocated;
  for (int k = 1; k <= fb.numberOfKeys; ++k) b.pages = std::max(b.pages, fb.Key(k).numberAllocated);
  if (fb.index.IsOpen() && fb.rowSize > 0) {
    if (const auto size = fb.index.file->Size(); size.ok()) {
      // The last row may be cut after its last used page bytes.
      const auto row = static_cast<std::uint64_t>(fb.rowSize);
      const std::uint64_t rows = (size.value + row - 1) / row;
      b.pages = std::max(b.pages, Clamp(rows > 0 ? rows - 1 : 0));  // row 0 holds the headers
    }
  }
  return b;
}

bool Within(std::int32_t n, std::int32_t low, std::int32_t high) { return n >= low && n <= high; }

// A free-chain head: none (-1), or a slot or page counted.
bool ChainHead(std::int32_t head, std::int32_t counted) { return head == kEndOfChain || Within(head, 1, counted); }

// The first 4 bytes a replay gives back to a page: none, the end of a chain or a link within the
// file (0 as well, which no chain holds and no page could read as).
bool LinkToRestore(std::int32_t link, std::int32_t bound) {
  return link == kNoLink || link == 0 || link == kEndOfChain || Within(link, 1, bound);
}

bool DataImageFits(const FileLayerBlock& fb, const std::uint8_t* image, std::int32_t link, const Bounds& b) {
  const DataFileHeader h = DataFileHeader::Decode(image);
  const FileDescriptor& d = fb.descriptors[0];
  if (h.recordLength != d.recordLength || h.numberOfKeys != fb.numberOfKeys || h.dirtyFlag > 1) return false;
  if (!Within(h.numberAllocated, 0, b.slots) || !Within(h.numberFree, 0, h.numberAllocated)) return false;
  // The record of a slot to restore names it as the chain head (D6): a slot of the file. Its
  // bytes to restore are any: a freed continuation section of a VarRec record held data there.
  return link == kNoLink ? ChainHead(h.firstFree, h.numberAllocated) : Within(h.firstFree, 1, b.slots);
}

bool KeyImageFits(const FileLayerBlock& fb, int key, const std::uint8_t* image, std::int32_t link, const Bounds& b) {
  const KeyHeader h = KeyHeader::Decode(image);
  const FileDescriptor& d = fb.Key(key);
  if (h.pageSize != d.recordLength || (h.duplicates != 0) != d.duplicatesAllowed) return false;
  if (!Within(h.numberAllocated, 0, b.pages) || !Within(h.numberFree, 0, h.numberAllocated)) return false;
  if (!Within(h.rootPage, 0, h.numberAllocated) || h.numberOfEntries < 0) return false;
  if (static_cast<std::int64_t>(h.numberOfEntries) >
      static_cast<std::int64_t>(h.numberAllocated) * kMaxEntriesPerPage)
    return false;
  if (!LinkToRestore(link, b.pages)) return false;
  return link == kNoLink ? ChainHead(h.firstFree, h.numberAllocated) : Within(h.firstFree, 1, b.pages);
}

bool HeaderRecordFits(const FileLayerBlock& fb, const std::uint8_t* r, const Bounds& b) {
  const int part = GetLe16(r + 2);
  const std::int32_t link = GetLe32(r + 30);
  if (part == 0) return DataImageFits(fb, r + 4, link, b);
  return part <= fb.numberOfKeys && fb.index.IsOpen() && KeyImageFits(fb, part, r + 4, link, b);
}

bool PageRecordFits(const FileLayerBlock& fb, const std::uint8_t* r, int key, const Bounds& b) {
  const int count = GetLe16(r);
  const int k = fb.Key(key).keyLength;
  const auto size = static_cast<std::size_t>(k) + 9;
  const std::uint8_t* entries = r + 6;
  const std::uint8_t* tail = entries + static_cast<std::size_t>(count) * size;
  const std::int32_t page = GetLe32(tail);
  const std::int32_t leftmost = GetLe32(tail + 4);
  if (!Within(page, 1, b.pages) || !Within(leftmost, 0, b.pages)) return false;
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* e = entries + static_cast<std::size_t>(i) * size;
    if (!Within(GetLe32(e), 1, b.slots) || !Within(GetLe32(e + 4), 0, b.pages) || e[8] > k) return false;
  }
  return true;
}

}  // namespace

ErrorNumber CheckJournalBeforeReplay(const FileLayerBlock& fb, std::span<const std::uint8_t> journal) {
  const Bounds b = BoundsOf(fb);
  const std::size_t n = journal.size();
  std::size_t at = 1;
  while (at + 2 <= n) {
    const std::uint16_t tag = GetLe16(&journal[at]);
    // The commit record ends the before-images (journal_commit.hpp).
    if (tag == kEndTag || tag == 0 || tag == kCommitTag) return 0;
    if (tag == kHeaderTag) {
      if (at + kHeaderRecordSize > n) return 0;
      if (!HeaderRecordFits(fb, &journal[at], b)) return fb.Errors().Fail(err::kReplayFailed);
      at += kHeaderRecordSize;
      continue;
    }
    if (tag > kMaxEntriesPerPage) return fb.Errors().Fail(err::kReplayFailed);
    const int key = at + 4 <= n ? GetLe16(&journal[at + 2]) : 0;
    if (key < 1 || key > fb.numberOfKeys || !fb.index.IsOpen()) return fb.Errors().Fail(err::kReplayFailed);
    const std::size_t length = static_cast<std::size_t>(tag) * (fb.Key(key).keyLength + 9u) + 14u;
    if (at + length > n) return 0;
    if (!PageRecordFits(fb, &journal[at], key, b)) return fb.Errors().Fail(err::kReplayFailed);
    at += length;
  }
  return 0;
}

}  // namespace termello::isam
