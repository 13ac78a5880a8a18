// Shared machinery of the B-tree operations (btree.cpp, btree_insert.cpp, btree_delete.cpp):
// the per-operation view of one key's tree, the search inside a page, and moving entries
// between pages as 39-byte slots. Not part of the engine's interface.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <string_view>
#include <vector>

#include "isam/engine_error_state.hpp"
#include "isam/file_layer_block.hpp"
#include "isam/index_page.hpp"
#include "isam/key_text.hpp"
#include "isam/page_buffer.hpp"

namespace termello::isam::detail {

using Slot = std::array<std::uint8_t, kWideSlotSize>;

inline Slot MakeSlot(std::string_view text, std::int32_t ref, std::int32_t child) {
  Slot s{};
  PutLe32(&s[0], ref);
  PutLe32(&s[4], child);
  s[8] = static_cast<std::uint8_t>(text.size());
  std::memcpy(&s[9], text.data(), text.size());
  return s;
}
inline Slot SlotOf(const PageView& p, int i) {
  Slot s;
  std::memcpy(s.data(), p.Slot(i), kWideSlotSize);
  return s;
}
inline void StoreSlot(PageView& p, int i, const Slot& s) { std::memcpy(p.Slot(i), s.data(), kWideSlotSize); }
inline std::int32_t SlotChild(const Slot& s) { return GetLe32(&s[4]); }
inline void SetSlotChild(Slot& s, std::int32_t child) { PutLe32(&s[4], child); }

// The entries of a pair of sibling pages, their separator and one new entry, in key order: a
// fixed array on the stack, so that balancing and splitting allocate nothing.
class SlotSeq {
 public:
  static constexpr std::size_t kCapacity = 2 * kMaxEntriesPerPage + 2;
  std::size_t size() const { return n_; }
  const Slot& operator[](std::size_t i) const { return s_[i]; }
  void push_back(const Slot& x) { s_[n_++] = x; }
  // Entries first..last of p, copied as one block (the wide slots lie back to back).
  void Append(const PageView& p, int first, int last) {
    if (last < first) return;
    const auto count = static_cast<std::size_t>(last - first + 1);
    std::memcpy(At(n_), p.Slot(first), count * kWideSlotSize);
    n_ += count;
  }
  void Append(const SlotSeq& o) {
    std::memcpy(At(n_), o.s_.data(), o.n_ * kWideSlotSize);
    n_ += o.n_;
  }
  // Entries [from, from + count) into p starting at entry `to`.
  void StoreInto(PageView& p, int to, std::size_t from, std::size_t count) const {
    if (count > 0) std::memcpy(p.Slot(to), s_.data() + from, count * kWideSlotSize);
  }

 private:
  std::uint8_t* At(std::size_t i) { return reinterpret_cast<std::uint8_t*>(s_.data() + i); }
  std::array<Slot, kCapacity> s_;  // only the first n_ are set
  std::size_t n_ = 0;
};
static_assert(sizeof(Slot) == kWideSlotSize);

// The (text, reference) an operation searches for. It views the caller's text, which must stay
// unchanged while the probe is in use.
struct KeyProbe {
  KeyProbe(std::string_view text, std::int32_t ref) : text(text), ref(ref) {}
  std::string_view text;
  std::int32_t ref;
};

// One key's tree during one operation.
class Tree {
 public:
  Tree(FileLayerBlock& fb, int key)
      : fb(fb), key(key), d(fb.Key(key)), pb(fb.Pages()), es(fb.Errors()), dup(d.duplicatesAllowed),
        k(d.keyLength) {}

  FileLayerBlock& fb;
  int key;
  FileDescriptor& d;
  Pagebuffer& pb;
  EngineErrorState& es;  // of fb's engine
  bool dup;
  int k;

  // The page, pinned; empty with the number of the failure (recorded too) when it cannot be had.
  PinnedPage Get(std::int32_t page) { return PinnedPage(pb, pb.GetPage(fb, d, key, page)); }

  // Before an existing page changes: its before-image hook runs once per operation, then the
  // frame is marked dirty. 0 or the error number (recorded).
  [[nodiscard]] ErrorNumber Touch(const PinnedPage& page);
  // The three pages a split or merge changes, in order; the first failure ends it.
  [[nodiscard]] ErrorNumber Touch(const PinnedPage& a, const PinnedPage& b, const PinnedPage& c);
  // A page this operation allocated: changed without a before-image.
  void TouchedNew(const PinnedPage& page);

  // Binary search: true with u = the equal entry, or false with u = the number of entries
  // smaller than the probe (the search continues in ChildAt(u)).
  bool SearchPage(const PageView& p, const KeyProbe& probe, int& u) const {
    int lo = 1;
    int hi = p.Count();
    while (lo <= hi) {
      const int m = (lo + hi) / 2;
      const int c = CompareEntries(probe.text, probe.ref, p.Text(m), p.Ref(m), dup);
      if (c == 0) {
        u = m;
        return true;
      }
      if (c < 0) hi = m - 1; else lo = m + 1;
    }
    u = hi;
    return false;
  }

 private:
  // Pages whose before-image ran in this operation; a path of 8 levels with two siblings each
  // fits inline, more spill into the vector. Only the first touchedCount_ are set.
  std::array<std::int32_t, 3 * kMaxKeyPathDepth> touchedInline_;
  int touchedCount_ = 0;
  std::vector<std::int32_t> touchedMore_;
  bool WasTouched(std::int32_t no) const {
    const int inlined = touchedCount_ < static_cast<int>(touchedInline_.size()) ? touchedCount_
                                                                               : static_cast<int>(touchedInline_.size());
    for (int i = 0; i < inlined; ++i) {
      if (touchedInline_[static_cast<std::size_t>(i)] == no) return true;
    }
    return touchedCount_ > inlined &&
           std::find(touchedMore_.begin(), touchedMore_.end(), no) != touchedMore_.end();
  }
  void NoteTouched(std::int32_t no) {
    if (touchedCount_ < static_cast<int>(touchedInline_.size())) {
      touchedInline_[static_cast<std::size_t>(touchedCount_)] = no;
    } else {
      touchedMore_.push_back(no);
    }
    ++touchedCount_;
  }
};

// Lays out `seq` (every entry of a pair of sibling pages and their separator, in key order; each
// slot's child is its right child in that order) over the pair: the left page gets seq[0 ..
// leftCount-1] under its leftmost child `leftLeftmost`, seq[leftCount] becomes the parent's
// entry `sepIndex` (child = the right page), the right page gets the rest under seq[leftCount]'s
// former child.
void Redistribute(const SlotSeq& seq, int leftCount, std::int32_t leftLeftmost,
                  PageView left, PageView right, std::int32_t rightPage, PageView parent, int sepIndex);

// The recursive parts of the changing operations.
[[nodiscard]] ErrorNumber InsertEntry(Tree& t, std::string_view text, std::int32_t ref);
[[nodiscard]] ErrorNumber DeleteEntry(Tree& t, std::string_view text, std::int32_t ref);

}  // namespace termello::isam::detail
