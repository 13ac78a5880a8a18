// The index file: one file for all keys of a fileblock, a sequence of `IndexRow`s of R bytes,
// R = the sum of the page sizes of all keys. Row r holds page r of key 1, then page r of key 2,
// and so on; key j's column starts at H(j) = the sum of the page sizes of keys 1..j-1. Row 0 holds
// the key headers (each at the start of its column; the rest of the column is zero). Page p >= 1
// of key j lies at byte p * R + H(j). The file grows by whole rows of zeros. For the planner's
// keys (lengths 5, 15, 30, 4) the page sizes are 874, 1494, 2424, 812 and R = 5604.
//
//   KeyHeader (26 bytes at offset H(j) of row 0), little-endian
//   | Offset | Size | Field                                                     |
//   |      0 |    4 | first free page (int32, -1 none)                          |
//   |      4 |    4 | number of free pages                                      |
//   |      8 |    4 | number of pages allocated (highest page number used)      |
//   |     12 |    4 | page size in bytes, 6 + 62 * (k + 9)                      |
//   |     16 |    4 | root page (0 = empty index)                               |
//   |     20 |    1 | duplicates allowed (0/1)                                  |
//   |     21 |    1 | not used (written as 0)                                   |
//   |     22 |    4 | number of entries in the index                            |
//
// The key length is not stored: it is derived from the page size at open (10120 when the size
// fits no integer k, 10121 when k is outside 1..30).
//
// Contract: every function returns 0 or an engine error number, recorded in the EngineErrorState.
// Nothing read from the file is trusted: a truncated file, a header that contradicts itself or
// the file size, or a free-chain head out of range give 10010 / 10120 / 10121 / 10170, never a
// read outside a buffer.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "isam/error_numbers.hpp"
#include "isam/file_layer_block.hpp"

namespace termello::isam {

inline constexpr std::size_t kKeyHeaderSize = 26;

// Key length and duplicates flag of one key, as MakeFileBlock receives them.
struct KeyInfo {
  std::uint8_t length = 0;
  std::uint8_t duplicates = 0;
};

struct KeyHeader {
  std::int32_t firstFree = -1;
  std::int32_t numberFree = 0;
  std::int32_t numberAllocated = 0;
  std::int32_t pageSize = 0;
  std::int32_t rootPage = 0;
  std::uint8_t duplicates = 0;
  std::int32_t numberOfEntries = 0;

  std::array<std::uint8_t, kKeyHeaderSize> Encode() const;
  static KeyHeader Decode(const std::uint8_t* b);
  static KeyHeader Of(const FileDescriptor& d);
  void Into(FileDescriptor& d) const;  // the header fields only
};

// Key length from a page size: 0 with k set, or 10120 / 10121.
[[nodiscard]] ErrorNumber KeyLengthFromPageSize(std::int32_t pageSize, int& keyLength);

// Row size and header offsets of a key table.
std::int32_t RowSizeOf(std::span<const KeyInfo> keys);
std::int32_t HeaderOffsetOf(std::span<const KeyInfo> keys, int key);  // key 1..K

// Writes a new index file's row 0 (empty headers, root 0, no pages) into `file`, which the
// caller created empty. Key lengths must be 1..30 (the caller checks, 10055).
[[nodiscard]] ErrorNumber WriteEmptyIndex(EngineErrorState& es, platform::File& file, std::span<const KeyInfo> keys);

// After the caller opened fb.index and sized fb.descriptors (numberOfKeys + 1): reads every key
// header into descriptors 1..K, derives the key lengths, header offsets and the row size,
// validates them against the file size and sets rowsAllocated to the largest page count. Key
// positions become "none, valid". Without `checkSize` the file size is left to a journal's
// replay, as LoadDataHeader does.
[[nodiscard]] ErrorNumber ReadIndexHeaders(FileLayerBlock& fb, bool checkSize = true);

// Re-reads one key header (change notification by another station, journal replay).
[[nodiscard]] ErrorNumber ReadKeyHeader(FileLayerBlock& fb, int key);
// Writes one key header (26 bytes at H(key)) and clears its changed mark.
[[nodiscard]] ErrorNumber WriteKeyHeader(FileLayerBlock& fb, int key);
// Writes every key header marked changed.
[[nodiscard]] ErrorNumber WriteChangedKeyHeaders(FileLayerBlock& fb);

}  // namespace termello::isam
