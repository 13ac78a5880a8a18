// The public key operations: checks and the lock step around each one, the searches, the key
// position walk (NextKey / PrevKey with re-find), the estimates for scroll bars and AutoNumber.
//
// Key position: path[0..depth-1] of (page, index). On the inner levels the index is the child
// taken (ChildAt(index)); on the top level it is the current entry (0 = before the first entry
// of that page). Depth 0 is "no position".
#include "isam/btree.hpp"

#include <algorithm>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "isam/btree_internal.hpp"
#include "isam/data_file.hpp"
#include "isam/journal_hook.hpp"
#include "isam/net_lock.hpp"

namespace termello::isam {

namespace detail {

ErrorNumber Tree::Touch(const PinnedPage& page) {
  const std::int32_t no = pb.PageNumberOf(*page.get());
  if (!WasTouched(no)) {
    if (const ErrorNumber e = journal::PageBeforeImage(fb, key, no); e != 0) {
      return es.Fail(e);
    }
    NoteTouched(no);
  }
  pb.MarkDirty(*page.get());
  return 0;
}

ErrorNumber Tree::Touch(const PinnedPage& a, const PinnedPage& b, const PinnedPage& c) {
  for (const PinnedPage* page : {&a, &b, &c}) {
    if (const ErrorNumber e = Touch(*page); e != 0) return e;
  }
  return 0;
}

void Tree::TouchedNew(const PinnedPage& page) {
  NoteTouched(pb.PageNumberOf(*page.get()));
  pb.MarkDirty(*page.get());
}

void Redistribute(const SlotSeq& seq, int leftCount, std::int32_t leftLeftmost,
                  PageView left, PageView right, std::int32_t rightPage, PageView parent, int sepIndex) {
  const int total = static_cast<int>(seq.size());
  left.SetLeftmost(leftLeftmost);
  seq.StoreInto(left, 1, 0, static_cast<std::size_t>(leftCount));
  left.SetCount(leftCount);
  Slot sep = seq[static_cast<std::size_t>(leftCount)];
  right.SetLeftmost(SlotChild(sep));
  seq.StoreInto(right, 1, static_cast<std::size_t>(leftCount) + 1, static_cast<std::size_t>(total - leftCount - 1));
  right.SetCount(total - leftCount - 1);
  SetSlotChild(sep, rightPage);
  StoreSlot(parent, sepIndex, sep);
}

}  // namespace detail

namespace {

using detail::KeyProbe;
using detail::Tree;


void Push(FileDescriptor& d, std::int32_t page, int index) {
  d.path[d.depth] = KeyPathLevel{page, static_cast<std::uint8_t>(index)};
  ++d.depth;
}

// Sets the position to (text, ref): on the equal entry when found; otherwise on the place the
// entry would take (top level: the number of smaller entries of the leaf), with trailing index-0
// levels dropped when `trim`, so that the position lies just before that place. When found and
// `last` is given, it receives the page of the equal entry, the page fetched last.
ErrorNumber Locate(Tree& t, const KeyProbe& probe, bool trim, bool& found, PinnedPage* last = nullptr) {
  FileDescriptor& d = t.d;
  d.depth = 0;
  d.positionValid = true;
  found = false;
  std::int32_t pn = d.rootPage;
  while (pn != 0) {
    if (d.depth >= kMaxKeyPathDepth) {
      d.depth = 0;
      return t.es.Fail(err::kIndexUnusable);
    }
    PinnedPage page = t.Get(pn);
    if (!page) {
      d.depth = 0;
      return page.Error();
    }
    const PageView pv = page.Page();
    int u = 0;
    const bool eq = t.SearchPage(pv, probe, u);
    Push(d, pn, u);
    if (eq) {
      found = true;
      if (last != nullptr) *last = std::move(page);
      return 0;
    }
    if (pv.IsLeaf()) break;
    pn = pv.ChildAt(u);
  }
  if (trim) {
    while (d.depth > 0 && d.path[d.depth - 1].index == 0) --d.depth;
  }
  return 0;
}

// The entry the position stands on, from the top level's page as the caller fetched it last.
ErrorNumber EntryOf(Tree& t, const PageView& pv, const KeyPathLevel& top, std::int32_t& ref, std::string& text) {
  if (top.index < 1 || top.index > pv.Count()) return t.es.Fail(err::kIndexUnusable);
  ref = pv.Ref(top.index);
  text.assign(pv.Text(top.index));
  return 0;
}

ErrorNumber EntryAtTop(Tree& t, std::int32_t& ref, std::string& text) {
  const KeyPathLevel& top = t.d.path[t.d.depth - 1];
  PinnedPage page = t.Get(top.page);
  if (!page) return page.Error();
  return EntryOf(t, page.Page(), top, ref, text);
}

// Pushes the path from page pn down to a leaf along the leftmost (or rightmost) children.
ErrorNumber DescendEdge(Tree& t, std::int32_t pn, bool rightmost) {
  FileDescriptor& d = t.d;
  for (;;) {
    if (d.depth >= kMaxKeyPathDepth) return t.es.Fail(err::kIndexUnusable);
    PinnedPage page = t.Get(pn);
    if (!page) return page.Error();
    const PageView pv = page.Page();
    const int index = rightmost ? pv.Count() : 0;
    Push(d, pn, index);
    if (pv.IsLeaf()) return 0;
    pn = pv.ChildAt(index);
  }
}

// Steps to the next entry from the position (steps 2 to 5 of the walk). A page fetched here
// again while it is still the one fetched last (so the most recent in the buffer) is used as it
// is held: fetching it once more would find it and change nothing.
ErrorNumber StepNext(Tree& t, std::int32_t& ref, std::string& text) {
  FileDescriptor& d = t.d;
  PinnedPage held;  // the top level's page, fetched last
  if (d.depth == 0) {
    if (d.rootPage == 0) return err::kNoNextKey;
    if (const ErrorNumber e = DescendEdge(t, d.rootPage, false); e != 0) {
      d.depth = 0;
      return e;
    }
  } else {
    const KeyPathLevel top = d.path[d.depth - 1];
    PinnedPage page = t.Get(top.page);
    if (!page) return page.Error();
    const PageView pv = page.Page();
    if (!pv.IsLeaf() && top.index <= pv.Count()) {
      const std::int32_t child = pv.ChildAt(top.index);
      page.Reset();
      if (const ErrorNumber e = DescendEdge(t, child, false); e != 0) {
        d.depth = 0;
        return e;
      }
    } else {
      held = std::move(page);
    }
  }
  for (;;) {
    KeyPathLevel& top = d.path[d.depth - 1];
    PinnedPage page = held ? std::move(held) : t.Get(top.page);
    if (!page) return page.Error();
    const int count = page.Page().Count();
    if (top.index < count) {
      ++top.index;
      return EntryOf(t, page.Page(), top, ref, text);
    }
    if (d.depth < 2) break;
    --d.depth;
  }
  d.depth = 0;
  return err::kNoNextKey;
}

// From a top level whose index is the entry to return (or 0): drops index-0 levels and returns
// the entry the position then stands on.
ErrorNumber AscendToEntry(Tree& t, std::int32_t& ref, std::string& text) {
  FileDescriptor& d = t.d;
  while (d.depth >= 2 && d.path[d.depth - 1].index == 0) --d.depth;
  if (d.depth == 0 || d.path[d.depth - 1].index == 0) {
    d.depth = 0;
    return err::kNoPrevKey;
  }
  return EntryAtTop(t, ref, text);
}

ErrorNumber StepPrev(Tree& t, std::int32_t& ref, std::string& text) {
  FileDescriptor& d = t.d;
  if (d.depth == 0) {
    if (d.rootPage == 0) return err::kNoPrevKey;
    if (const ErrorNumber e = DescendEdge(t, d.rootPage, true); e != 0) {
      d.depth = 0;
      return e;
    }
    return AscendToEntry(t, ref, text);
  }
  KeyPathLevel& top = d.path[d.depth - 1];
  PinnedPage page = t.Get(top.page);
  if (!page) return page.Error();
  const PageView pv = page.Page();
  if (top.index >= 1) {
    --top.index;
    if (!pv.IsLeaf() && top.index <= pv.Count()) {
      const std::int32_t child = pv.ChildAt(top.index);
      page.Reset();
      if (const ErrorNumber e = DescendEdge(t, child, true); e != 0) {
        d.depth = 0;
        return e;
      }
    }
  }
  return AscendToEntry(t, ref, text);
}

// The greatest entry smaller than the probe.
ErrorNumber LocatePrevious(Tree& t, const KeyProbe& probe, std::int32_t& outRef,
                           std::string& outText) {
  bool found = false;
  if (const ErrorNumber e = Locate(t, probe, false, found); e != 0) return e;
  if (found) return StepPrev(t, outRef, outText);
  return AscendToEntry(t, outRef, outText);
}

// Common frame of every public operation: clear the state, check the handle and key number.
ErrorNumber Begin(FileLayerBlock& fb, int key) {
  if (fb.engine == nullptr) return err::kInvalidFileblock;  // no engine to record it in
  EngineErrorState& es = fb.Errors();
  es.Clear();
  if (const ErrorNumber e = CheckKeyNumber(&fb, key); e != 0) return es.Fail(e);
  return 0;
}

// Runs a reading operation under the implicit read lock; records its result.
template <class Body>
ErrorNumber ReadOperation(FileLayerBlock& fb, int key, Body body) {
  if (const ErrorNumber e = Begin(fb, key); e != 0) return e;
  ImplicitReadLock lock(fb);
  if (lock.error() != 0) return fb.Errors().Fail(lock.error());
  Tree t(fb, key);
  const ErrorNumber e = body(t);
  if (e == 0) return 0;
  if (ShowsDamage(e)) NoteDamage(fb);
  return t.es.Fail(e);
}

template <class Body>
ErrorNumber ChangeOperation(FileLayerBlock& fb, int key, std::string_view text, ErrorNumber undone,
                            Body body) {
  if (const ErrorNumber e = Begin(fb, key); e != 0) return e;
  EngineErrorState& es = fb.Errors();
  if (const ErrorNumber e = fb.Lock().RequireWrite(fb); e != 0) return es.Fail(e);
  FileDescriptor& d = fb.Key(key);
  // Too long to be stored: refused for an add, simply not there for a delete.
  if (text.size() > d.keyLength) {
    return es.Fail(undone == err::kAddKeyUndone ? err::kKeyTooLong : err::kDeleteKeyNotFound);
  }
  d.positionValid = false;
  d.depth = 0;
  if (const ErrorNumber e = MarkFileBlockChanged(fb); e != 0) return e;
  if (const ErrorNumber e = journal::BeginChange(fb); e != 0) return es.Fail(e);
  ErrorNumber e = journal::HeaderBeforeImage(fb, key, -2);
  if (e == 0) {
    Tree t(fb, key);
    e = body(t);
  }
  if (e == 0 && fb.saveModus) e = fb.Pages().WriteBack(fb, false);
  if (e != 0) (void)es.Fail(e);  // the change's end and the dump read it there; e is the result
  // A refusal (entry exists, not found) changed nothing; anything else may have.
  const bool ok = e == 0 || ErrorClass(e) == 1;
  const ErrorNumber replaced = journal::EndChange(fb, ok, undone);
  // After the journal's undo, which may have written the data header as it was.
  if (e != 0 && ShowsDamage(e)) NoteDamage(fb);
  return replaced != 0 ? es.Replace(replaced) : e;
}

}  // namespace

ErrorNumber AddKey(FileLayerBlock& fb, int key, std::string_view text, std::int32_t ref) {
  return ChangeOperation(fb, key, text, err::kAddKeyUndone,
                         [&](Tree& t) { return detail::InsertEntry(t, text, ref); });
}

ErrorNumber DeleteKey(FileLayerBlock& fb, int key, std::string_view text, std::int32_t ref) {
  return ChangeOperation(fb, key, text, err::kDeleteKeyUndone,
                         [&](Tree& t) { return detail::DeleteEntry(t, text, ref); });
}

ErrorNumber FindKey(FileLayerBlock& fb, int key, std::string_view text, std::int32_t& ref) {
  return ReadOperation(fb, key, [&](Tree& t) -> ErrorNumber {
    bool found = false;
    PinnedPage page;
    if (const ErrorNumber e = Locate(t, KeyProbe(text, ref), true, found, &page); e != 0) return e;
    std::string dummy;
    if (found) return EntryOf(t, page.Page(), t.d.path[t.d.depth - 1], ref, dummy);
    if (!t.dup) return err::kKeyNotFound;
    // Duplicates: the next entry with the same text.
    const FileDescriptor saved = t.d;
    std::int32_t nextRef = 0;
    std::string nextText;
    const ErrorNumber e = StepNext(t, nextRef, nextText);
    if (e == 0 && nextText == text) {
      ref = nextRef;
      return 0;
    }
    if (e != 0 && e != err::kNoNextKey) return e;
    t.d.path = saved.path;
    t.d.depth = saved.depth;
    return err::kKeyNotFound;
  });
}

ErrorNumber SearchKey(FileLayerBlock& fb, int key, std::string_view text, std::int32_t& ref,
                      std::string& found) {
  return ReadOperation(fb, key, [&](Tree& t) -> ErrorNumber {
    bool eq = false;
    PinnedPage page;
    if (const ErrorNumber e = Locate(t, KeyProbe(text, 0), true, eq, &page); e != 0) return e;
    if (eq) return EntryOf(t, page.Page(), t.d.path[t.d.depth - 1], ref, found);
    const ErrorNumber e = StepNext(t, ref, found);
    return e == err::kNoNextKey ? err::kNoKeyAtOrAfter : e;
  });
}

ErrorNumber SearchKeyWithDirection(FileLayerBlock& fb, int key, std::string& text,
                                   std::int32_t& ref, int direction) {
  return ReadOperation(fb, key, [&](Tree& t) -> ErrorNumber {
    bool eq = false;
    // `text` and `ref` receive the entry only after the last search with them.
    const KeyProbe wanted(text, ref);
    PinnedPage page;
    if (const ErrorNumber e = Locate(t, wanted, true, eq, &page); e != 0) return e;
    if (eq) return EntryOf(t, page.Page(), t.d.path[t.d.depth - 1], ref, text);
    page.Reset();
    if (direction == 0) return err::kSearchNoDirection;
    if (direction > 0) return StepNext(t, ref, text);
    return LocatePrevious(t, wanted, ref, text);
  });
}

ErrorNumber SearchKeyOrLast(FileLayerBlock& fb, int key, std::string& text, std::int32_t& ref) {
  return ReadOperation(fb, key, [&](Tree& t) -> ErrorNumber {
    bool eq = false;
    PinnedPage page;
    if (const ErrorNumber e = Locate(t, KeyProbe(text, 0), true, eq, &page); e != 0) return e;
    if (eq) return EntryOf(t, page.Page(), t.d.path[t.d.depth - 1], ref, text);
    const ErrorNumber e = StepNext(t, ref, text);
    if (e != err::kNoNextKey) return e;
    if (t.d.rootPage == 0) return err::kNoKeyAtOrAfter;
    t.d.depth = 0;
    return StepPrev(t, ref, text);
  });
}

ErrorNumber NextKey(FileLayerBlock& fb, int key, std::int32_t& ref, std::string& text) {
  return ReadOperation(fb, key, [&](Tree& t) -> ErrorNumber {
    if (!t.d.positionValid) {
      bool found = false;
      if (const ErrorNumber e = Locate(t, KeyProbe(text, ref), true, found); e != 0) return e;
    }
    return StepNext(t, ref, text);
  });
}

ErrorNumber PrevKey(FileLayerBlock& fb, int key, std::int32_t& ref, std::string& text) {
  return ReadOperation(fb, key, [&](Tree& t) -> ErrorNumber {
    if (!t.d.positionValid) {
      bool found = false;
      if (const ErrorNumber e = Locate(t, KeyProbe(text, ref), false, found); e != 0) return e;
      if (!found) return AscendToEntry(t, ref, text);
    }
    return StepPrev(t, ref, text);
  });
}

ErrorNumber ClearKey(FileLayerBlock& fb, int key) {
  return ReadOperation(fb, key, [&](Tree& t) -> ErrorNumber {
    t.d.depth = 0;
    t.d.positionValid = true;
    return 0;
  });
}

ErrorNumber UsedKeys(FileLayerBlock& fb, int key, std::int32_t& count) {
  return ReadOperation(fb, key, [&](Tree& t) -> ErrorNumber {
    count = t.d.numberOfEntries;
    return 0;
  });
}

bool KeyExists(FileLayerBlock& fb, int key, std::string_view text, std::int32_t ref) {
  bool found = false;
  const ErrorNumber searched = ReadOperation(fb, key, [&](Tree& t) -> ErrorNumber {
    const auto path = t.d.path;
    const auto depth = t.d.depth;
    const bool valid = t.d.positionValid;
    const ErrorNumber e = Locate(t, KeyProbe(text, ref), false, found);
    t.d.path = path;
    t.d.depth = depth;
    t.d.positionValid = valid;
    return e;
  });
  // The implicit lock's end may still have failed after the search.
  return found && searched == 0 && fb.Errors().ok;
}

ErrorNumber KeyPositionOf(FileLayerBlock& fb, int key, std::string_view text, std::int32_t ref,
                          std::int32_t scale, std::int32_t& position) {
  return ReadOperation(fb, key, [&](Tree& t) -> ErrorNumber {
    if (scale <= 0) return err::kPositionOfKeyScaleZero;
    if (t.d.rootPage == 0) return err::kPositionOfKeyEmpty;
    PinnedPage root = t.Get(t.d.rootPage);
    if (!root) return root.Error();
    const PageView rv = root.Page();
    const std::int64_t c = rv.Count();
    const KeyProbe probe(text, ref);
    int h = 0;
    const bool inRoot = t.SearchPage(rv, probe, h);
    std::int64_t dCount = 47;
    std::int64_t e = 0;
    if (!inRoot && !rv.IsLeaf()) {
      PinnedPage child = t.Get(rv.ChildAt(h));
      if (!child) return child.Error();
      const PageView cv = child.Page();
      int u = 0;
      t.SearchPage(cv, probe, u);
      e = u;
      dCount = std::max(1, cv.Count());
    }
    const std::int64_t total = (c + 1) * 48;
    std::int64_t v = 0;
    if (e == 1 && h == 0) {
      v = 1;
    } else {
      const std::int64_t q = e * 48 * 2 / dCount;
      v = q + 48 * static_cast<std::int64_t>(h) - q / 2;
    }
    position = static_cast<std::int32_t>(std::min<std::int64_t>(v * (scale + 1LL) / total, scale));
    return 0;
  });
}

ErrorNumber KeyAtPosition(FileLayerBlock& fb, int key, std::int32_t position, std::int32_t scale,
                          std::string& text, std::int32_t& ref) {
  return ReadOperation(fb, key, [&](Tree& t) -> ErrorNumber {
    if (scale < 1 || position < 0 || position > scale) return err::kKeyAtPositionBadScale;
    if (t.d.rootPage == 0) return err::kKeyAtPositionEmpty;
    PinnedPage root = t.Get(t.d.rootPage);
    if (!root) return root.Error();
    const PageView rv = root.Page();
    const std::int64_t c = rv.Count();
    const std::int64_t a = rv.IsLeaf() ? 0 : 47;
    const std::int64_t f = (c + 1) * (a + 1);
    const std::int64_t s = scale;
    std::int64_t g = f / s + (f * position) / (s + 1) - (f / s) / 2;
    g = std::clamp<std::int64_t>(g, 0, f - 1);
    const int h = static_cast<int>(g / (a + 1));
    const std::int64_t r = g % (a + 1);
    if (a > 0 && r > 0) {
      PinnedPage child = t.Get(rv.ChildAt(h));
      if (!child) return child.Error();
      const PageView cv = child.Page();
      const std::int64_t x = r * cv.Count() * 2 / a;
      std::int64_t i = x - x / 2;
      i = std::max<std::int64_t>(i, (r == 2 && h == 0) ? 2 : 1);
      i = std::min<std::int64_t>(i, cv.Count());
      if (i < 1) return t.es.Fail(err::kIndexUnusable);
      ref = cv.Ref(static_cast<int>(i));
      text.assign(cv.Text(static_cast<int>(i)));
      return 0;
    }
    if (h == 0) {
      text.clear();
      ref = 0;
      return 0;
    }
    ref = rv.Ref(h);
    text.assign(rv.Text(h));
    return 0;
  });
}

ErrorNumber AutoNumber(FileLayerBlock& fb, int key, std::string_view builtKey, std::int32_t start,
                       std::int32_t step, std::int32_t& result) {
  return ReadOperation(fb, key, [&](Tree& t) -> ErrorNumber {
    const std::size_t prefixLength =
        builtKey.size() >= kLongKeyLength ? builtKey.size() - kLongKeyLength : 0;
    const std::string_view prefix = builtKey.substr(0, prefixLength);
    // The prefix filled up with FFh to the longest key text.
    char filled[kMaxKeyLength];
    std::string_view probe = prefix;
    if (prefix.size() < sizeof filled) {
      std::memset(filled, 0xFF, sizeof filled);
      std::memcpy(filled, prefix.data(), prefix.size());
      probe = std::string_view(filled, sizeof filled);
    }
    // The greatest entry <= the probe.
    std::int32_t ref = INT32_MAX;
    std::string text;
    bool eq = false;
    PinnedPage page;
    if (const ErrorNumber e = Locate(t, KeyProbe(probe, ref), false, eq, &page); e != 0) return e;
    const ErrorNumber e =
        eq ? EntryOf(t, page.Page(), t.d.path[t.d.depth - 1], ref, text) : AscendToEntry(t, ref, text);
    if (e != 0 && e != err::kNoPrevKey) return e;
    if (e == err::kNoPrevKey || text.compare(0, prefix.size(), prefix) != 0) {
      result = start;
      return 0;
    }
    const std::int64_t next =
        static_cast<std::int64_t>(KeyToLong(std::string_view(text).substr(prefix.size()))) + step;
    if (next > INT32_MAX) return oerr::kAutoNumberOverflow;
    result = next < start ? start : static_cast<std::int32_t>(next);
    return 0;
  });
}

}  // namespace termello::isam
