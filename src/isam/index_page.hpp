// The index page: its disk form per key length k, and the one wide in-memory form that every key
// shares in the page buffer. Integers are little-endian.
//
//   Disk form (page size 6 + 62 * (k + 9); only the first 6 + count * (k + 9) bytes are written)
//   | Offset              | Size  | Field                                                      |
//   |                   0 |     2 | count of entries, uint16, 0..62                            |
//   |                   2 |     4 | leftmost child page, int32 (0 in a leaf)                   |
//   |  6 + (i-1) * (k+9)  |     4 | entry i: reference (data-file slot number, int32)          |
//   | 10 + (i-1) * (k+9)  |     4 | entry i: child page right of this entry (0 in a leaf)      |
//   | 14 + (i-1) * (k+9)  | 1 + k | entry i: key text (length byte, then k positions; bytes    |
//   |                     |       | behind the text are undefined)                             |
//
//   Wide form (in memory): the same with k = 30, entries in slots of 39 bytes, 2424 bytes.
//
// A free page holds the link of its key's free chain in its first 4 bytes (-1 = end).
//
// Contract: PageView never reads outside its 2424 bytes for indices 1..62; Widen checks the
// disk bytes (count <= 62, every length byte <= k) and reports a bad page instead of trusting it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "isam/data_file_format.hpp"

namespace termello::isam {

inline constexpr int kMaxEntriesPerPage = 62;
inline constexpr int kMinEntriesPerPage = 31;  // every page but the root
inline constexpr std::size_t kPageHeadSize = 6;
inline constexpr std::size_t kWideSlotSize = 39;
inline constexpr std::size_t kWidePageSize = kPageHeadSize + kMaxEntriesPerPage * kWideSlotSize;

constexpr std::int32_t PageSizeOf(int keyLength) {
  return static_cast<std::int32_t>(kPageHeadSize) + kMaxEntriesPerPage * (keyLength + 9);
}
// Bytes of a page with `count` entries in disk form.
constexpr std::size_t UsedPageBytes(int keyLength, int count) {
  return kPageHeadSize + static_cast<std::size_t>(count) * static_cast<std::size_t>(keyLength + 9);
}

// Accessors of a wide page (entries 1..62).
class PageView {
 public:
  explicit PageView(std::uint8_t* bytes) : p_(bytes) {}
  std::uint8_t* Bytes() const { return p_; }

  int Count() const { return GetLe16(p_); }
  void SetCount(int n) { PutLe16(p_, static_cast<std::uint16_t>(n)); }
  std::int32_t Leftmost() const { return GetLe32(p_ + 2); }
  void SetLeftmost(std::int32_t page) { PutLe32(p_ + 2, page); }

  std::uint8_t* Slot(int i) const { return p_ + kPageHeadSize + (i - 1) * kWideSlotSize; }
  std::int32_t Ref(int i) const { return GetLe32(Slot(i)); }
  void SetRef(int i, std::int32_t ref) { PutLe32(Slot(i), ref); }
  std::int32_t Child(int i) const { return GetLe32(Slot(i) + 4); }
  void SetChild(int i, std::int32_t page) { PutLe32(Slot(i) + 4, page); }
  // Child left of entry i+1: the leftmost child for i = 0, else the right child of entry i.
  std::int32_t ChildAt(int i) const { return i == 0 ? Leftmost() : Child(i); }
  void SetChildAt(int i, std::int32_t page) {
    if (i == 0) SetLeftmost(page); else SetChild(i, page);
  }
  std::string_view Text(int i) const {
    const std::uint8_t* s = Slot(i) + 8;
    return {reinterpret_cast<const char*>(s + 1), s[0]};
  }
  void SetText(int i, std::string_view text) {
    std::uint8_t* s = Slot(i) + 8;
    s[0] = static_cast<std::uint8_t>(text.size());
    std::memcpy(s + 1, text.data(), text.size());
  }
  void CopySlot(int to, const PageView& from, int i) { std::memcpy(Slot(to), from.Slot(i), kWideSlotSize); }
  // Moves entries [first, first + n) to start at `to` inside this page (overlap allowed).
  void MoveSlots(int to, int first, int n) {
    if (n > 0) std::memmove(Slot(to), Slot(first), static_cast<std::size_t>(n) * kWideSlotSize);
  }
  bool IsLeaf() const { return Leftmost() == 0; }

 private:
  std::uint8_t* p_;
};

// Disk form (`disk`, UsedPageBytes(k, count) bytes are read) -> wide form. False when the page
// is not a valid page of key length k (count above 62 or a length byte above k). Bytes of the wide
// form behind the used entries are left as they are.
bool WidenPage(const std::uint8_t* disk, std::size_t diskBytes, int keyLength, std::uint8_t* wide);
// Wide form -> disk form of the used part; writes UsedPageBytes(k, count) bytes to `disk`.
void NarrowPage(const std::uint8_t* wide, int keyLength, std::uint8_t* disk);

}  // namespace termello::isam
