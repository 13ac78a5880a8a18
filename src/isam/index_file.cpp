// The index file's row 0: key headers, their offsets, and the checks at open (format in
// index_file.hpp).
#include "isam/file_io.hpp"
#include "isam/index_file.hpp"

#include <algorithm>
#include <vector>

#include "isam/data_file_format.hpp"
#include "isam/engine_error_state.hpp"
#include "isam/index_page.hpp"

namespace termello::isam {

// Lays the fields out at fixed offsets. The two single bytes at 20 and 21 push the entry count to
// offset 22; byte 21 is written as 0, and Decode does not look at it.
std::array<std::uint8_t, kKeyHeaderSize> KeyHeader::Encode() const {
  std::array<std::uint8_t, kKeyHeaderSize> b{};
  PutLe32(&b[0], firstFree);
  PutLe32(&b[4], numberFree);
  PutLe32(&b[8], numberAllocated);
  PutLe32(&b[12], pageSize);
  PutLe32(&b[16], rootPage);
  b[20] = duplicates;
  b[21] = 0;
  PutLe32(&b[22], numberOfEntries);
  return b;
}

// Takes the bytes as they are, without judging them. Callers must run KeyLengthFromPageSize and
// CheckHeader, or compare the page size, before the values go into a descriptor.
KeyHeader KeyHeader::Decode(const std::uint8_t* b) {
  KeyHeader h;
  h.firstFree = GetLe32(&b[0]);
  h.numberFree = GetLe32(&b[4]);
  h.numberAllocated = GetLe32(&b[8]);
  h.pageSize = GetLe32(&b[12]);
  h.rootPage = GetLe32(&b[16]);
  h.duplicates = b[20];
  h.numberOfEntries = GetLe32(&b[22]);
  return h;
}

KeyHeader KeyHeader::Of(const FileDescriptor& d) {
  KeyHeader h;
  h.firstFree = d.firstFree;
  h.numberFree = d.numberFree;
  h.numberAllocated = d.numberAllocated;
  h.pageSize = d.recordLength;
  h.rootPage = d.rootPage;
  h.duplicates = d.duplicatesAllowed ? 1 : 0;
  h.numberOfEntries = d.numberOfEntries;
  return h;
}

// Sets only what the header holds, with the page size going into recordLength. The key length,
// header offset and flags stay as they are, so the caller looks after those. A duplicates byte of
// any nonzero value becomes true, and Of writes it back as 1.
void KeyHeader::Into(FileDescriptor& d) const {
  d.firstFree = firstFree;
  d.numberFree = numberFree;
  d.numberAllocated = numberAllocated;
  d.recordLength = pageSize;
  d.rootPage = rootPage;
  d.duplicatesAllowed = duplicates != 0;
  d.numberOfEntries = numberOfEntries;
}

// Works the page size backwards: behind the page head lie kMaxEntriesPerPage entries of k + 9
// bytes each. At 62 entries, a body of 1178 bytes gives 19 per entry and so k = 10; a body of 558
// gives k = 0 and is refused. keyLength is set only on success.
ErrorNumber KeyLengthFromPageSize(std::int32_t pageSize, int& keyLength) {
  // In 64 bits: the page size comes from disk and may be anything.
  const std::int64_t body = static_cast<std::int64_t>(pageSize) - static_cast<std::int64_t>(kPageHeadSize);
  if (body <= 0 || body % kMaxEntriesPerPage != 0) return err::kPageSizeFormula;
  const std::int64_t k = body / kMaxEntriesPerPage - 9;
  if (k < 1 || k > kMaxKeyLength) return err::kKeyLengthFromPageSize;
  keyLength = static_cast<int>(k);
  return 0;
}

std::int32_t RowSizeOf(std::span<const KeyInfo> keys) {
  std::int32_t r = 0;
  for (const KeyInfo& k : keys) r += PageSizeOf(k.length);
  return r;
}

// Adds up the pages of the keys in front of this one, so key 1 gets 0. With page sizes 700 and
// 1200, key 2 starts at 700 in a row of 1900. Keys count from 1; a key of 0 would wrap the length
// given to first().
std::int32_t HeaderOffsetOf(std::span<const KeyInfo> keys, int key) {
  return RowSizeOf(keys.first(static_cast<std::size_t>(key - 1)));
}

namespace {


// A header whose fields contradict each other or the file; 0 when it is usable.
ErrorNumber CheckHeader(const KeyHeader& h) {
  if (h.numberAllocated < 0 || h.numberOfEntries < 0) return err::kIndexUnusable;
  if (h.rootPage < 0 || h.rootPage > h.numberAllocated) return err::kIndexUnusable;
  // An empty tree has neither root nor entries; one without the other is a contradiction.
  if ((h.rootPage == 0) != (h.numberOfEntries == 0)) return err::kIndexUnusable;
  if (h.numberFree < 0 || h.numberFree > h.numberAllocated) return err::kFreeChainCorrupted;
  // The end mark -1 goes with a count of 0, and a real first page with a count above 0. So
  // firstFree 3 with numberFree 0 is refused, as is -1 with numberFree 2.
  if (h.firstFree == -1 ? h.numberFree != 0
                        : (h.firstFree < 1 || h.firstFree > h.numberAllocated || h.numberFree == 0)) {
    return err::kFreeChainCorrupted;
  }
  return 0;
}

}  // namespace

// Writes row 0 in full, zeros between the headers included. The file is then exactly one row long,
// which is what the size check in ReadIndexHeaders asks for when no page is allocated.
ErrorNumber WriteEmptyIndex(EngineErrorState& es, platform::File& file, std::span<const KeyInfo> keys) {
  std::vector<std::uint8_t> row(static_cast<std::size_t>(RowSizeOf(keys)), 0);
  std::size_t offset = 0;
  for (const KeyInfo& k : keys) {
    KeyHeader h;
    h.pageSize = PageSizeOf(k.length);
    h.duplicates = k.duplicates != 0 ? 1 : 0;
    const auto b = h.Encode();
    std::copy(b.begin(), b.end(), row.begin() + static_cast<std::ptrdiff_t>(offset));
    offset += static_cast<std::size_t>(h.pageSize);
  }
  return WriteAll(es, file, 0, row.data(), row.size());
}

// Finds each header by adding up the page sizes before it, so a header must pass its checks before
// the next one can be located. The caller sizes descriptors to numberOfKeys + 1, as key numbers
// start at 1. After a failure the descriptors of earlier keys are already replaced, while rowSize
// and rowsAllocated keep their old values.
ErrorNumber ReadIndexHeaders(FileLayerBlock& fb, bool checkSize) {
  EngineErrorState& es = fb.Errors();
  if (!fb.index.IsOpen() || fb.numberOfKeys < 0 ||
      fb.descriptors.size() != static_cast<std::size_t>(fb.numberOfKeys) + 1) {
    return es.Fail(err::kIndexUnusable);
  }
  const auto size = fb.index.file->Size();
  if (!size.ok()) return es.FailDos(size.error, dosfn::kSeek);
  std::int64_t offset = 0;
  std::int32_t rows = 0;
  for (int j = 1; j <= fb.numberOfKeys; ++j) {
    std::uint8_t b[kKeyHeaderSize];
    const auto r = fb.index.file->ReadAt(static_cast<std::uint64_t>(offset), b, sizeof b);
    if (!r.ok()) return es.FailDos(r.error, dosfn::kRead);
    if (r.value != sizeof b) return es.Fail(err::kIndexUnusable);
    const KeyHeader h = KeyHeader::Decode(b);
    int k = 0;
    if (const ErrorNumber e = KeyLengthFromPageSize(h.pageSize, k); e != 0) return es.Fail(e);
    if (const ErrorNumber e = CheckHeader(h); e != 0) return es.Fail(e);
    FileDescriptor& d = fb.Key(j);
    // Starts from a fresh descriptor, so no position or flag from before survives the new header.
    d = FileDescriptor{};
    h.Into(d);
    d.keyLength = static_cast<std::uint8_t>(k);
    d.headerOffset = static_cast<std::int32_t>(offset);
    offset += h.pageSize;
    // The keys share the rows, so the key with the most pages decides how many there are.
    rows = std::max(rows, h.numberAllocated);
  }
  // The whole of row 0 and every allocated row must be in the file.
  if (checkSize && offset > 0 && static_cast<std::uint64_t>(offset) * (static_cast<std::uint64_t>(rows) + 1) >
                        size.value) {
    return es.Fail(err::kIndexUnusable);
  }
  fb.rowSize = static_cast<std::int32_t>(offset);
  fb.rowsAllocated = rows;
  return 0;
}

// Refreshes one key from the file, after ReadIndexHeaders has set its offset and page size. On
// failure the descriptor stays as it was; on success, header changes not yet written are
// overwritten.
ErrorNumber ReadKeyHeader(FileLayerBlock& fb, int key) {
  EngineErrorState& es = fb.Errors();
  FileDescriptor& d = fb.Key(key);
  std::uint8_t b[kKeyHeaderSize];
  if (const ErrorNumber e = ReadAll(fb.Errors(), *fb.index.file, static_cast<std::uint64_t>(d.headerOffset), b, sizeof b); e != 0)
    return e;
  const KeyHeader h = KeyHeader::Decode(b);
  // The key length and the offsets of the keys behind this one were worked out from the page size,
  // so it must not differ now.
  if (h.pageSize != d.recordLength) return es.Fail(err::kIndexUnusable);
  if (const ErrorNumber e = CheckHeader(h); e != 0) return es.Fail(e);
  h.Into(d);
  d.headerChanged = false;
  fb.rowsAllocated = std::max(fb.rowsAllocated, h.numberAllocated);
  return 0;
}

ErrorNumber WriteKeyHeader(FileLayerBlock& fb, int key) {
  FileDescriptor& d = fb.Key(key);
  const auto b = KeyHeader::Of(d).Encode();
  if (const ErrorNumber e = WriteAll(fb.Errors(), *fb.index.file, static_cast<std::uint64_t>(d.headerOffset),
                                     b.data(), b.size());
      e != 0) {
    return e;
  }
  // Cleared only after the write succeeded, so a header that failed stays marked and
  // WriteChangedKeyHeaders takes it up again.
  d.headerChanged = false;
  d.headerWrittenInLock = true;
  return 0;
}

// Stops at the first failure. Headers written before it are no longer marked, so another call goes
// on with the one that failed.
ErrorNumber WriteChangedKeyHeaders(FileLayerBlock& fb) {
  for (int j = 1; j <= fb.numberOfKeys; ++j) {
    if (!fb.Key(j).headerChanged) continue;
    if (const ErrorNumber e = WriteKeyHeader(fb, j); e != 0) return e;
  }
  return 0;
}

}  // namespace termello::isam
