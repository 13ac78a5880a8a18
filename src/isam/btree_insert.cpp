// AddKey's tree work: descend to the leaf, insert, balance a full page with one sibling, split
// when the sibling is full too, and grow a new root when the old one splits.
#include "isam/btree_internal.hpp"

#include <utility>

namespace termello::isam::detail {

namespace {

struct PassedUp {
  bool has = false;
  Slot slot;  // set when has
};


// Inserts `e` after entry u of page pn, which is ChildAt(c) of page parentNo (0: pn is the root).
// `page` is pn pinned (the leaf the descent has just read, already the most recent frame) or
// empty, and then pn is fetched here.
ErrorNumber InsertInto(Tree& t, std::int32_t pn, int u, const Slot& e, std::int32_t parentNo,
                       int c, PassedUp& up, PinnedPage page = {}) {
  if (!page) page = t.Get(pn);
  if (!page) return page.Error();
  PageView pv = page.Page();
  const int n = pv.Count();
  if (u < 0 || u > n) return t.es.Fail(err::kIndexUnusable);
  if (n < kMaxEntriesPerPage) {
    if (const ErrorNumber failed = t.Touch(page); failed != 0) return failed;
    pv.MoveSlots(u + 2, u + 1, n - u);
    StoreSlot(pv, u + 1, e);
    pv.SetCount(n + 1);
    return 0;
  }
  // The 63 entries of the full page with the new one, in key order.
  SlotSeq seq;
  seq.Append(pv, 1, u);
  seq.push_back(e);
  seq.Append(pv, u + 1, n);

  if (parentNo != 0) {
    PinnedPage parent = t.Get(parentNo);
    if (!parent) return parent.Error();
    PageView par = parent.Page();
    const int pc = par.Count();
    if (c < 0 || c > pc || par.ChildAt(c) != pn) return t.es.Fail(err::kIndexUnusable);
    // The right sibling unless the page is its parent's last child.
    const bool right = c < pc;
    const std::int32_t sibNo = right ? par.ChildAt(c + 1) : par.ChildAt(c - 1);
    PinnedPage sibling = t.Get(sibNo);
    if (!sibling) return sibling.Error();
    PageView sv = sibling.Page();
    const int sn = sv.Count();
    if (sn < kMaxEntriesPerPage) {
      SlotSeq all;
      // The formerly full page keeps ceil((n + 63) / 2) entries, the sibling gets the floor.
      const int fullKeeps = (sn + 63 + 1) / 2;
      const int siblingGets = (sn + 63) / 2;
      if (const ErrorNumber failed = t.Touch(page, sibling, parent); failed != 0) return failed;
      if (right) {
        all.Append(seq);
        Slot sep = SlotOf(par, c + 1);
        SetSlotChild(sep, sv.Leftmost());
        all.push_back(sep);
        all.Append(sv, 1, sn);
        Redistribute(all, fullKeeps, pv.Leftmost(), pv, sv, sibNo, par, c + 1);
      } else {
        all.Append(sv, 1, sn);
        Slot sep = SlotOf(par, c);
        SetSlotChild(sep, pv.Leftmost());
        all.push_back(sep);
        all.Append(seq);
        Redistribute(all, siblingGets, sv.Leftmost(), sv, pv, pn, par, c);
      }
      return 0;
    }
  }

  // Split: 31 stay, entry 32 goes up with the new (right) page as its child, 31 move over.
  std::int32_t newNo = 0;
  PinnedPage fresh(t.pb, t.pb.NewPage(t.fb, t.key, newNo));
  if (!fresh) return fresh.Error();
  t.TouchedNew(fresh);
  if (const ErrorNumber failed = t.Touch(page); failed != 0) return failed;
  PageView nv = fresh.Page();
  seq.StoreInto(pv, 1, 0, kMinEntriesPerPage);
  pv.SetCount(kMinEntriesPerPage);
  nv.SetLeftmost(SlotChild(seq[kMinEntriesPerPage]));
  seq.StoreInto(nv, 1, kMinEntriesPerPage + 1, kMinEntriesPerPage);
  nv.SetCount(kMinEntriesPerPage);
  up.has = true;
  up.slot = seq[kMinEntriesPerPage];
  SetSlotChild(up.slot, newNo);
  return 0;
}

// `entry` is the new entry as a leaf slot, `probe` its search form.
ErrorNumber Descend(Tree& t, std::int32_t pn, const KeyProbe& probe, const Slot& entry,
                    std::int32_t parentNo, int c, int level, PassedUp& up) {
  if (level >= kMaxKeyPathDepth) return t.es.Fail(err::kIndexUnusable);
  std::int32_t child = 0;
  int u = 0;
  {
    PinnedPage page = t.Get(pn);
    if (!page) return page.Error();
    const PageView pv = page.Page();
    if (t.SearchPage(pv, probe, u)) return err::kKeyExists;
    if (pv.IsLeaf()) return InsertInto(t, pn, u, entry, parentNo, c, up, std::move(page));
    child = pv.ChildAt(u);
  }
  PassedUp below;
  if (const ErrorNumber e = Descend(t, child, probe, entry, pn, u, level + 1, below); e != 0) return e;
  if (!below.has) return 0;
  return InsertInto(t, pn, u, below.slot, parentNo, c, up);
}

}  // namespace

ErrorNumber InsertEntry(Tree& t, std::string_view text, std::int32_t ref) {
  if (t.d.rootPage == 0) {
    std::int32_t rootNo = 0;
    PinnedPage root(t.pb, t.pb.NewPage(t.fb, t.key, rootNo));
    if (!root) return root.Error();
    t.TouchedNew(root);
    PageView rv = root.Page();
    StoreSlot(rv, 1, MakeSlot(text, ref, 0));
    rv.SetCount(1);
    t.d.rootPage = rootNo;
  } else {
    PassedUp up;
    const Slot entry = MakeSlot(text, ref, 0);
    if (const ErrorNumber e = Descend(t, t.d.rootPage, KeyProbe(text, ref), entry, 0, 0, 0, up); e != 0) {
      return e;
    }
    if (up.has) {
      // The tree grows only here: a new root over the old one and the passed-up entry.
      std::int32_t rootNo = 0;
      PinnedPage root(t.pb, t.pb.NewPage(t.fb, t.key, rootNo));
      if (!root) return root.Error();
      t.TouchedNew(root);
      PageView rv = root.Page();
      rv.SetLeftmost(t.d.rootPage);
      StoreSlot(rv, 1, up.slot);
      rv.SetCount(1);
      t.d.rootPage = rootNo;
    }
  }
  ++t.d.numberOfEntries;
  t.d.headerChanged = true;
  return 0;
}

}  // namespace termello::isam::detail
