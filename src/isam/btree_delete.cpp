// DeleteKey's tree work: remove from a leaf, or replace an inner entry by its predecessor;
// repair every under-full page on the way back up by borrowing from a sibling (32 or more
// entries) or merging with it (31), and shrink the tree at the root.
#include "isam/btree_internal.hpp"

namespace termello::isam::detail {

namespace {


// Repairs ChildAt(c) of page pn when it holds fewer than 31 entries.
ErrorNumber RepairChild(Tree& t, std::int32_t pn, int c) {
  PinnedPage parent = t.Get(pn);
  if (!parent) return parent.Error();
  PageView par = parent.Page();
  const int pc = par.Count();
  if (c < 0 || c > pc) return t.es.Fail(err::kIndexUnusable);
  const std::int32_t childNo = par.ChildAt(c);
  PinnedPage child = t.Get(childNo);
  if (!child) return child.Error();
  const int u = child.Page().Count();
  if (u >= kMinEntriesPerPage) return 0;
  if (pc == 0) return t.es.Fail(err::kIndexUnusable);

  // With the right sibling when there is one, else with the left one.
  const bool right = c < pc;
  const std::int32_t sibNo = right ? par.ChildAt(c + 1) : par.ChildAt(c - 1);
  const int sepIndex = right ? c + 1 : c;
  PinnedPage sibling = t.Get(sibNo);
  if (!sibling) return sibling.Error();
  const int sn = sibling.Page().Count();
  PinnedPage& leftPage = right ? child : sibling;
  PinnedPage& rightPage = right ? sibling : child;
  const std::int32_t rightNo = right ? sibNo : childNo;
  PageView lv = leftPage.Page();
  PageView rv = rightPage.Page();

  SlotSeq seq;
  seq.Append(lv, 1, lv.Count());
  Slot sep = SlotOf(par, sepIndex);
  SetSlotChild(sep, rv.Leftmost());
  seq.push_back(sep);
  seq.Append(rv, 1, rv.Count());

  if (sn > kMinEntriesPerPage) {
    // Borrow: m = (sibling count - 30) div 2 entries move through the parent.
    const int m = (sn - 30) / 2;
    const int leftCount = right ? u + m : sn - m;
    if (const ErrorNumber e = t.Touch(leftPage, rightPage, parent); e != 0) return e;
    Redistribute(seq, leftCount, lv.Leftmost(), lv, rv, rightNo, par, sepIndex);
    return 0;
  }
  // Merge into the left page of the pair; the right page is freed, the separator leaves the
  // parent.
  if (seq.size() > static_cast<std::size_t>(kMaxEntriesPerPage)) {
    return t.es.Fail(err::kIndexUnusable);
  }
  if (const ErrorNumber e = t.Touch(leftPage, rightPage, parent); e != 0) return e;
  seq.StoreInto(lv, 1, 0, seq.size());
  lv.SetCount(static_cast<int>(seq.size()));
  par.MoveSlots(sepIndex, sepIndex + 1, pc - sepIndex);
  par.SetCount(pc - 1);
  PageFrame* freed = rightPage.get();
  rightPage.Reset();
  if (const ErrorNumber e = t.pb.FreePage(t.fb, *freed); e != 0) return e;
  return 0;
}

// Removes the greatest entry of the subtree under pn into `out`.
ErrorNumber RemoveLast(Tree& t, std::int32_t pn, int level, Slot& out) {
  if (level >= kMaxKeyPathDepth) return t.es.Fail(err::kIndexUnusable);
  std::int32_t child = 0;
  int n = 0;
  {
    PinnedPage page = t.Get(pn);
    if (!page) return page.Error();
    PageView pv = page.Page();
    n = pv.Count();
    if (pv.IsLeaf()) {
      if (n == 0) return t.es.Fail(err::kIndexUnusable);
      if (const ErrorNumber e = t.Touch(page); e != 0) return e;
      out = SlotOf(pv, n);
      pv.SetCount(n - 1);
      return 0;
    }
    child = pv.ChildAt(n);
  }
  if (const ErrorNumber e = RemoveLast(t, child, level + 1, out); e != 0) return e;
  return RepairChild(t, pn, n);
}

ErrorNumber Remove(Tree& t, std::int32_t pn, const KeyProbe& probe, int level) {
  if (level >= kMaxKeyPathDepth) return t.es.Fail(err::kIndexUnusable);
  int u = 0;
  std::int32_t child = 0;
  bool found = false;
  {
    PinnedPage page = t.Get(pn);
    if (!page) return page.Error();
    PageView pv = page.Page();
    found = t.SearchPage(pv, probe, u);
    if (pv.IsLeaf()) {
      if (!found) return err::kDeleteKeyNotFound;
      if (const ErrorNumber e = t.Touch(page); e != 0) return e;
      pv.MoveSlots(u, u + 1, pv.Count() - u);
      pv.SetCount(pv.Count() - 1);
      return 0;
    }
    child = found ? pv.ChildAt(u - 1) : pv.ChildAt(u);
  }
  if (!found) {
    if (const ErrorNumber e = Remove(t, child, probe, level + 1); e != 0) return e;
    return RepairChild(t, pn, u);
  }
  // An inner entry: its predecessor (the last entry of its left subtree) takes its place and
  // keeps its right child.
  Slot pred{};
  if (const ErrorNumber e = RemoveLast(t, child, level + 1, pred); e != 0) return e;
  {
    PinnedPage page = t.Get(pn);
    if (!page) return page.Error();
    if (const ErrorNumber e = t.Touch(page); e != 0) return e;
    PageView pv = page.Page();
    SetSlotChild(pred, pv.Child(u));
    StoreSlot(pv, u, pred);
  }
  return RepairChild(t, pn, u - 1);
}

}  // namespace

ErrorNumber DeleteEntry(Tree& t, std::string_view text, std::int32_t ref) {
  if (t.d.rootPage == 0) return err::kDeleteKeyNotFound;
  if (const ErrorNumber e = Remove(t, t.d.rootPage, KeyProbe(text, ref), 0); e != 0) return e;
  {
    PinnedPage root = t.Get(t.d.rootPage);
    if (!root) return root.Error();
    if (root.Page().Count() == 0) {
      // The tree shrinks only here: the leftmost child (0 for a leaf) becomes the root.
      if (const ErrorNumber e = t.Touch(root); e != 0) return e;
      const std::int32_t next = root.Page().Leftmost();
      PageFrame* old = root.get();
      root.Reset();
      if (const ErrorNumber e = t.pb.FreePage(t.fb, *old); e != 0) return e;
      t.d.rootPage = next;
    }
  }
  --t.d.numberOfEntries;
  t.d.headerChanged = true;
  return 0;
}

}  // namespace termello::isam::detail
