// Conversion between a page's disk form (entries of k + 9 bytes) and the wide form of the page
// buffer (entries of 39 bytes). The disk bytes are checked, never trusted.
//
// Every page read from or written to the index file passes through here, so the entry loops are
// instantiated per entry size: each entry is then one fixed-size copy instead of a call.
#include "isam/index_page.hpp"

#include <utility>

namespace termello::isam {

namespace {

// Disk -> wide for entries of E = k + 9 bytes; false on a length byte above k. The whole disk
// entry is copied: the bytes behind a text are undefined on both sides.
template <std::size_t E>
bool WidenEntries(const std::uint8_t* disk, int count, std::uint8_t* wide) {
  constexpr auto k = static_cast<std::uint8_t>(E - 9);
  if constexpr (E == kWideSlotSize) {
    // Key length 30: the entries are already wide; check them, then copy them as one block.
    for (int i = 0; i < count; ++i) {
      if (disk[kPageHeadSize + static_cast<std::size_t>(i) * E + 8] > k) return false;
    }
    std::memcpy(wide + kPageHeadSize, disk + kPageHeadSize, static_cast<std::size_t>(count) * E);
    return true;
  }
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* src = disk + kPageHeadSize + static_cast<std::size_t>(i) * E;
    if (src[8] > k) return false;
    std::memcpy(wide + kPageHeadSize + static_cast<std::size_t>(i) * kWideSlotSize, src, E);
  }
  return true;
}

// Wide -> disk for entries of E = k + 9 bytes. The length byte is at most k here (checked when
// the entry was stored); below k = 30 the tail behind the text is zeroed so that written pages
// do not carry stale bytes (at k = 30 the wide slots are the disk entries and go out as they are).
template <std::size_t E>
void NarrowEntries(const std::uint8_t* wide, int count, std::uint8_t* disk) {
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* src = wide + kPageHeadSize + static_cast<std::size_t>(i) * kWideSlotSize;
    std::uint8_t* dst = disk + kPageHeadSize + static_cast<std::size_t>(i) * E;
    std::memcpy(dst, src, E);
    if constexpr (E != kWideSlotSize) {
      for (std::size_t j = 9 + static_cast<std::size_t>(src[8]); j < E; ++j) dst[j] = 0;
    }
  }
}

using WidenFn = bool (*)(const std::uint8_t*, int, std::uint8_t*);
using NarrowFn = void (*)(const std::uint8_t*, int, std::uint8_t*);

template <std::size_t... K>
constexpr auto WidenTable(std::index_sequence<K...>) {
  return std::array<WidenFn, sizeof...(K)>{&WidenEntries<K + 10>...};
}
template <std::size_t... K>
constexpr auto NarrowTable(std::index_sequence<K...>) {
  return std::array<NarrowFn, sizeof...(K)>{&NarrowEntries<K + 10>...};
}
// Index k - 1 for key lengths 1..30.
constexpr auto kWiden = WidenTable(std::make_index_sequence<30>{});
constexpr auto kNarrow = NarrowTable(std::make_index_sequence<30>{});

}  // namespace

bool WidenPage(const std::uint8_t* disk, std::size_t diskBytes, int keyLength, std::uint8_t* wide) {
  if (diskBytes < kPageHeadSize || keyLength < 1 || keyLength > 30) return false;
  const int count = GetLe16(disk);
  if (count > kMaxEntriesPerPage) return false;
  const std::size_t used = UsedPageBytes(keyLength, count);
  if (diskBytes < used) return false;
  std::memcpy(wide, disk, kPageHeadSize);
  return kWiden[static_cast<std::size_t>(keyLength - 1)](disk, count, wide);
}

void NarrowPage(const std::uint8_t* wide, int keyLength, std::uint8_t* disk) {
  const int count = GetLe16(wide);
  std::memcpy(disk, wide, kPageHeadSize);
  if (keyLength < 1 || keyLength > 30) return;  // no key has such a length
  kNarrow[static_cast<std::size_t>(keyLength - 1)](wide, count, disk);
}

}  // namespace termello::isam
