// Conversion between a page's disk form (entries of k + 9 bytes) and the wide form of the page
// buffer (entries of 39 bytes). The disk bytes are checked, never trusted.
#include "isam/index_page.hpp"

namespace termello::isam {

bool WidenPage(const std::uint8_t* disk, std::size_t diskBytes, int keyLength, std::uint8_t* wide) {
  if (diskBytes < kPageHeadSize || keyLength < 1 || keyLength > 30) return false;
  const int count = GetLe16(disk);
  if (count > kMaxEntriesPerPage) return false;
  const std::size_t used = UsedPageBytes(keyLength, count);
  if (diskBytes < used) return false;
  const std::size_t entry = static_cast<std::size_t>(keyLength) + 9;
  std::memcpy(wide, disk, kPageHeadSize);
  if (entry == kWideSlotSize) {
    for (int i = 0; i < count; ++i) {
      if (disk[kPageHeadSize + i * entry + 8] > keyLength) return false;
    }
    std::memcpy(wide + kPageHeadSize, disk + kPageHeadSize, used - kPageHeadSize);
    return true;
  }
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* src = disk + kPageHeadSize + static_cast<std::size_t>(i) * entry;
    if (src[8] > keyLength) return false;
    std::uint8_t* dst = wide + kPageHeadSize + static_cast<std::size_t>(i) * kWideSlotSize;
    std::memcpy(dst, src, 9 + static_cast<std::size_t>(src[8]));
  }
  return true;
}

void NarrowPage(const std::uint8_t* wide, int keyLength, std::uint8_t* disk) {
  const int count = GetLe16(wide);
  const std::size_t entry = static_cast<std::size_t>(keyLength) + 9;
  std::memcpy(disk, wide, kPageHeadSize);
  if (entry == kWideSlotSize) {
    std::memcpy(disk + kPageHeadSize, wide + kPageHeadSize, static_cast<std::size_t>(count) * entry);
    return;
  }
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* src = wide + kPageHeadSize + static_cast<std::size_t>(i) * kWideSlotSize;
    std::uint8_t* dst = disk + kPageHeadSize + static_cast<std::size_t>(i) * entry;
    // The text's length byte is at most k here (checked when the entry was stored); the tail
    // behind the text is zeroed so that written pages do not carry stale bytes.
    const std::size_t len = src[8];
    std::memcpy(dst, src, 9 + len);
    std::memset(dst + 9 + len, 0, entry - 9 - len);
  }
}

}  // namespace termello::isam
