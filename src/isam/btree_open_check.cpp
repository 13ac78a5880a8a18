// The cheap check of a key at open: its two outer paths and its free page chain (see btree.hpp).
#include "isam/btree.hpp"

#include "isam/btree_internal.hpp"
#include "isam/file_io.hpp"
#include "isam/net_lock.hpp"

namespace termello::isam {

namespace {

using detail::Tree;

ErrorNumber Damaged(Tree& t) { return t.es.Fail(err::kIndexUnusable); }

// The rules one page on an outer path must keep; `level` 0 is the root.
bool PageKeepsTheRules(const Tree& t, const PageView& pv, int level) {
  const int n = pv.Count();
  if (n < 1 || (level > 0 && n < kMinEntriesPerPage)) return false;
  const std::int32_t slots = t.fb.descriptors[0].numberAllocated;
  for (int i = 1; i <= n; ++i) {
    if (pv.Ref(i) < 1 || pv.Ref(i) > slots) return false;
    if (!pv.IsLeaf() && pv.Child(i) == 0) return false;
    if (i > 1 && CompareEntries(pv.Text(i - 1), pv.Ref(i - 1), pv.Text(i), pv.Ref(i), t.dup) >= 0) return false;
  }
  return true;
}

// Follows the leftmost (or rightmost) children from the root down to a leaf; `depth` receives
// the number of levels.
ErrorNumber CheckPath(Tree& t, bool rightmost, int& depth) {
  std::int32_t pn = t.d.rootPage;
  for (depth = 0;; ++depth) {
    if (depth >= kMaxKeyPathDepth) return Damaged(t);
    PinnedPage page = t.Get(pn);
    if (!page) return page.Error();
    const PageView pv = page.Page();
    if (!PageKeepsTheRules(t, pv, depth)) return Damaged(t);
    if (pv.IsLeaf()) {
      ++depth;
      return 0;
    }
    pn = rightmost ? pv.ChildAt(pv.Count()) : pv.Leftmost();
  }
}

// The key's free pages, as the data file's free slots are checked.
ErrorNumber CheckFreePages(const FileLayerBlock& fb, int key) {
  const FileDescriptor& d = fb.Key(key);
  std::int32_t page = d.firstFree;
  for (std::int32_t step = 1; step <= d.numberFree; ++step) {
    if (page < 1 || page > d.numberAllocated) return fb.Errors().Fail(err::kFreeChainCorrupted);
    std::uint8_t b[4];
    const std::uint64_t at = static_cast<std::uint64_t>(page) * static_cast<std::uint64_t>(fb.rowSize) +
                             static_cast<std::uint64_t>(d.headerOffset);
    if (const ErrorNumber e = ReadAll(fb.Errors(), *fb.index.file, at, b, sizeof b); e != 0) return e;
    const std::int32_t link = GetLe32(b);
    const bool linkInRange = link == -1 || (link >= 1 && link <= d.numberAllocated);
    if (!linkInRange || (link == -1) != (step == d.numberFree))
      return fb.Errors().Fail(err::kFreeChainCorrupted);
    page = link;
  }
  return 0;
}

}  // namespace

ErrorNumber CheckKeyAtOpen(FileLayerBlock& fb, int key) {
  EngineErrorState& es = fb.Errors();
  es.Clear();
  if (const ErrorNumber e = CheckKeyNumber(&fb, key); e != 0) return es.Fail(e);
  ImplicitReadLock lock(fb);
  if (lock.error() != 0) return es.Fail(lock.error());
  Tree t(fb, key);
  if (t.d.rootPage != 0) {
    int left = 0;
    int right = 0;
    if (const ErrorNumber e = CheckPath(t, false, left); e != 0) return e;
    if (const ErrorNumber e = CheckPath(t, true, right); e != 0) return e;
    if (left != right) return Damaged(t);
  }
  return CheckFreePages(fb, key);
}

}  // namespace termello::isam
