// The invariant checker of one key's B-tree and free chain (rules in index_check.hpp). Every page
// is copied out of the page buffer before its children are visited, so the walk needs no pins
// and works with the smallest buffer.
#include "isam/index_check.hpp"

#include <array>
#include <sstream>
#include <vector>

#include "isam/engine_error_state.hpp"
#include "isam/index_page.hpp"
#include "isam/key_text.hpp"
#include "isam/page_buffer.hpp"

namespace termello::isam {

namespace {

// Walks the tree in key order from the root, then follows the free chain, and stops at the first
// broken rule. Run starts both passes; Walk recurses through the pages that Load copies and
// remembers the last entry, so order is compared across page borders too. Both passes mark pages
// in seen_, so the tree must come first: the chain is then checked against the pages the tree
// already took. An object is good for one Run, since the counts and the last entry are not reset.
class Checker {
 public:
  Checker(FileLayerBlock& fb, int key, const EntryRule* rule, std::span<const std::uint8_t> indexFile)
      : fb_(fb), key_(key), d_(fb.Key(key)), rule_(rule), indexFile_(indexFile) {}

  IndexCheckResult Run() {
    const SavedErrorState keep(fb_.Errors());
    // Cast to an unsigned size for seen_, a negative count would become a huge one, so it is
    // refused first.
    if (d_.numberAllocated < 0) return Fail("pages allocated below 0");
    // One place more than there are pages, so that a page number is its own index; place 0 stays
    // unused.
    seen_.assign(static_cast<std::size_t>(d_.numberAllocated) + 1, false);
    if (d_.rootPage != 0) {
      Walk(d_.rootPage, 1);
      if (!result_.ok) return result_;
    }
    if (result_.entries != d_.numberOfEntries) {
      std::ostringstream s;
      s << "header counts " << d_.numberOfEntries << " entries, the tree holds " << result_.entries;
      return Fail(s.str());
    }
    CheckFreeChain();
    if (!result_.ok) return result_;
    // The two sets cannot overlap, because seen_ refuses a page met twice. A smaller sum therefore
    // means pages that belong to neither: 7 tree pages and 2 free ones out of 10 allocated leave
    // one lost.
    if (result_.treePages + result_.freePages != d_.numberAllocated) {
      std::ostringstream s;
      s << result_.treePages << " tree pages + " << result_.freePages << " free pages != "
        << d_.numberAllocated << " allocated";
      return Fail(s.str());
    }
    return result_;
  }

 private:
  // Keeps the first problem: a later call returns the result as it stands, so nothing reported
  // while the recursion unwinds can hide the cause.
  IndexCheckResult Fail(const std::string& what) {
    if (result_.ok) {
      result_.ok = false;
      result_.problem = what;
    }
    return result_;
  }
  std::string At(std::int32_t page) const {
    std::ostringstream s;
    s << "key " << key_ << " page " << page << ": ";
    return s.str();
  }

  void Walk(std::int32_t pn, int level) {
    if (!result_.ok) return;
    if (level > kMaxKeyPathDepth) {
      Fail(At(pn) + "deeper than 8 levels");
      return;
    }
    if (pn < 1 || pn > d_.numberAllocated) {
      Fail(At(pn) + "child pointer outside the allocated pages");
      return;
    }
    // Must follow the range check, which keeps pn inside seen_. A child pointer that leads back to
    // an ancestor or into another branch ends here.
    if (seen_[static_cast<std::size_t>(pn)]) {
      Fail(At(pn) + "reached twice");
      return;
    }
    seen_[static_cast<std::size_t>(pn)] = true;
    ++result_.treePages;
    std::array<std::uint8_t, kWidePageSize> copy;
    if (!Load(pn, copy)) return;
    const PageView p(copy.data());
    const int n = p.Count();
    if (pn == d_.rootPage ? n < 1 : n < kMinEntriesPerPage) {
      std::ostringstream s;
      s << "holds " << n << " entries";
      Fail(At(pn) + s.str());
      return;
    }
    const bool leaf = p.IsLeaf();
    if (leaf) {
      // The first leaf reached sets the depth for the others; 0 can stand for "none yet" because
      // levels start at 1.
      if (leafLevel_ == 0) leafLevel_ = level;
      if (leafLevel_ != level) {
        Fail(At(pn) + "leaf at another depth");
        return;
      }
      result_.height = level;
    }
    // A page with n entries has n + 1 children, and child i comes before entry i + 1. With n = 2
    // the order is child 0, entry 1, child 1, entry 2, child 2; the last round has a child but no
    // entry, hence the `i == n` test.
    for (int i = 0; i <= n && result_.ok; ++i) {
      if (!leaf) {
        if (p.ChildAt(i) == 0) {
          Fail(At(pn) + "inner page with a child 0");
          return;
        }
        Walk(p.ChildAt(i), level + 1);
      } else if (i > 0 && p.Child(i) != 0) {
        Fail(At(pn) + "leaf entry with a child");
        return;
      }
      if (i == n || !result_.ok) continue;
      const std::string_view text = p.Text(i + 1);
      if (text.size() > d_.keyLength) {
        Fail(At(pn) + "text longer than the key");
        return;
      }
      // An equal entry is refused like a smaller one, so the order is strict.
      if (hasLast_ &&
          CompareEntries(lastText_, lastRef_, text, p.Ref(i + 1), d_.duplicatesAllowed) >= 0) {
        Fail(At(pn) + "entries out of order");
        return;
      }
      if (rule_ != nullptr) {
        if (const std::string broken = (*rule_)(text, p.Ref(i + 1)); !broken.empty()) {
          Fail(At(pn) + broken);
          return;
        }
      }
      hasLast_ = true;
      // Copied, because text points into this call's page copy, which is gone once the call
      // returns.
      lastText_.assign(text);
      lastRef_ = p.Ref(i + 1);
      ++result_.entries;
    }
  }

  // The page as the page buffer holds it (a changed page may not be in the file yet), else from
  // the index file's bytes when the check was given them, else read into the buffer.
  bool Load(std::int32_t pn, std::array<std::uint8_t, kWidePageSize>& copy) {
    const PageFrame* frame = nullptr;
    if (!indexFile_.empty() && (frame = fb_.Pages().Cached(fb_, key_, pn)) == nullptr) {
      // A row holds one page of each key, and headerOffset is this key's place within it. With
      // rows of 1900 bytes and an offset of 700, page 2 starts at 2 * 1900 + 700 = 4500.
      const std::uint64_t offset = static_cast<std::uint64_t>(pn) * static_cast<std::uint64_t>(fb_.rowSize) +
                                   static_cast<std::uint64_t>(d_.headerOffset);
      const auto size = static_cast<std::size_t>(d_.recordLength);
      // The first test keeps the subtraction in the second from wrapping below zero when the page
      // starts behind the end of the bytes.
      if (offset > indexFile_.size() || indexFile_.size() - offset < size ||
          !WidenPage(indexFile_.data() + offset, size, d_.keyLength, copy.data())) {
        Fail(At(pn) + "unreadable (no page of its key in the file)");
        return false;
      }
      return true;
    }
    if (frame == nullptr) {
      const FrameResult got = fb_.Pages().GetPage(fb_, key_, pn);
      if (got.frame == nullptr) {
        std::ostringstream s;
        s << "unreadable (error " << got.error << ")";
        Fail(At(pn) + s.str());
        return false;
      }
      frame = got.frame;
    }
    std::memcpy(copy.data(), frame->bytes, kWidePageSize);
    return true;
  }

  // Follows the links from firstFree to the end mark -1. The link is the first four bytes of a
  // free page and is read straight from the index file, even when the tree's pages came from the
  // buffer or from indexFile_.
  void CheckFreeChain() {
    std::int32_t page = d_.firstFree;
    std::int32_t n = 0;
    while (page != -1) {
      if (page < 1 || page > d_.numberAllocated) {
        Fail("key " + std::to_string(key_) + ": free-chain link out of range");
        return;
      }
      if (seen_[static_cast<std::size_t>(page)]) {
        Fail(At(page) + "on the free chain twice or also in the tree");
        return;
      }
      seen_[static_cast<std::size_t>(page)] = true;
      // A chain longer than the header says is not followed further: with numberFree 2, the third
      // page makes n 3, and the comparison after the loop reports it.
      if (++n > d_.numberFree) break;
      std::uint8_t b[4];
      const std::uint64_t offset = static_cast<std::uint64_t>(page) *
                                       static_cast<std::uint64_t>(fb_.rowSize) +
                                   static_cast<std::uint64_t>(d_.headerOffset);
      const auto r = fb_.index.file->ReadAt(offset, b, sizeof b);
      if (!r.ok() || r.value != sizeof b) {
        Fail(At(page) + "free page unreadable");
        return;
      }
      page = GetLe32(b);
    }
    if (n != d_.numberFree) {
      std::ostringstream s;
      s << "key " << key_ << ": free chain holds " << n << " pages, header says " << d_.numberFree;
      Fail(s.str());
      return;
    }
    result_.freePages = n;
  }

  FileLayerBlock& fb_;
  int key_;
  const FileDescriptor& d_;
  // Null when the check has no rule; otherwise it points to the caller's rule, which must outlive
  // Run.
  const EntryRule* rule_;
  std::span<const std::uint8_t> indexFile_;  // empty: every page through the page buffer
  IndexCheckResult result_;
  std::vector<bool> seen_;
  int leafLevel_ = 0;
  bool hasLast_ = false;
  std::string lastText_;
  std::int32_t lastRef_ = 0;
};

}  // namespace

namespace {

// Tests the key number before a Checker exists, because its constructor already takes a reference
// to that key's descriptor.
IndexCheckResult CheckWith(FileLayerBlock& fb, int key, const EntryRule* rule,
                           std::span<const std::uint8_t> indexFile = {}) {
  if (CheckKeyNumber(&fb, key) != 0) {
    IndexCheckResult r;
    r.ok = false;
    r.problem = "not an open fileblock or key number out of range";
    return r;
  }
  return Checker(fb, key, rule, indexFile).Run();
}

}  // namespace

IndexCheckResult CheckIndex(FileLayerBlock& fb, int key) { return CheckWith(fb, key, nullptr); }

IndexCheckResult CheckIndex(FileLayerBlock& fb, int key, EntryRule rule) { return CheckWith(fb, key, &rule); }

IndexCheckResult CheckIndex(FileLayerBlock& fb, int key, EntryRule rule, std::span<const std::uint8_t> indexFile) {
  return CheckWith(fb, key, &rule, indexFile);
}

}  // namespace termello::isam
