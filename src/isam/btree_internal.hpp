// Shared machinery of the B-tree operations (btree.cpp, btree_insert.cpp, btree_delete.cpp):
// the per-operation view of one key's tree, the search inside a page, and moving entries
// between pages as 39-byte slots. Not part of the engine's interface.
#pragma once

#include <array>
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

// One key's tree during one operation.
class Tree {
 public:
  Tree(FileLayerBlock& fb, int key)
      : fb(fb), key(key), d(fb.Key(key)), pb(ThePagebuffer()), dup(d.duplicatesAllowed), k(d.keyLength) {}

  FileLayerBlock& fb;
  int key;
  FileDescriptor& d;
  Pagebuffer& pb;
  bool dup;
  int k;

  // The page, pinned; empty with the error state set on failure.
  PinnedPage Get(std::int32_t page) { return PinnedPage(pb.GetPage(fb, key, page)); }

  // Before an existing page changes: its before-image hook runs once per operation, then the
  // frame is marked dirty. 0 or the error number (recorded).
  ErrorNumber Touch(const PinnedPage& page);
  // A page this operation allocated: changed without a before-image.
  void TouchedNew(const PinnedPage& page);

  int Compare(std::string_view text, std::int32_t ref, const PageView& p, int i) const {
    return CompareEntries(text, ref, p.Text(i), p.Ref(i), dup);
  }
  // Binary search: true with u = the equal entry, or false with u = the number of entries
  // smaller than (text, ref) (the search continues in ChildAt(u)).
  bool SearchPage(const PageView& p, std::string_view text, std::int32_t ref, int& u) const;

 private:
  std::vector<std::int32_t> touched_;
};

// Lays out `seq` (every entry of a pair of sibling pages and their separator, in key order; each
// slot's child is its right child in that order) over the pair: the left page gets seq[0 ..
// leftCount-1] under its leftmost child `leftLeftmost`, seq[leftCount] becomes the parent's
// entry `sepIndex` (child = the right page), the right page gets the rest under seq[leftCount]'s
// former child.
void Redistribute(const std::vector<Slot>& seq, int leftCount, std::int32_t leftLeftmost,
                  PageView left, PageView right, std::int32_t rightPage, PageView parent, int sepIndex);

// Appends entries first..last of p to seq.
void AppendSlots(std::vector<Slot>& seq, const PageView& p, int first, int last);

// The recursive parts of the changing operations.
ErrorNumber InsertEntry(Tree& t, std::string_view text, std::int32_t ref);
ErrorNumber DeleteEntry(Tree& t, std::string_view text, std::int32_t ref);

}  // namespace termello::isam::detail
