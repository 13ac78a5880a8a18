// The B-tree against an ordered in-memory model: long random sequences of adds, deletes,
// searches and walks (with changes in the middle of a walk), every tree invariant checked as it
// goes, the files closed and reopened every few hundred steps. The seed is printed on failure;
// TERMELLO_SEED=n reruns one seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <random>
#include <set>

#include "index_test_fixture.hpp"

namespace termello::isam::testing {
namespace {

// Run draws adds, deletes, walks and probes from one seeded generator and applies each change both
// to the index and to a std::set for the same key. The set sorts with CompareEntries, so results,
// counts and neighbours can be compared directly. ExpectSame checks the tree's structure and entry
// count, and WalkSome moves through tree and set together. Both stop with fatal assertions that
// leave only the helper itself, so Run must test HasFatalFailure before going on.
struct EntryLess {
  bool dup;
  bool operator()(const Entry& a, const Entry& b) const {
    return CompareEntries(a.first, a.second, b.first, b.second, dup) < 0;
  }
};
using Model = std::set<Entry, EntryLess>;

struct ModelCase {
  const char* name;
  // Eight frames cannot hold a deep tree: 6000 entries at 62 to a page need at least 97 pages, so
  // pages have to leave the buffer and be read again.
  int frames;
  int steps;
  int target;  // entries around which the index hovers
  int height;  // the height the trees must reach at least
};

class BTreeModelTest : public IndexTest, public ::testing::WithParamInterface<ModelCase> {
 protected:
  std::mt19937 rng_;
  int Rand(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

  // Key 1: unique, length 5, number texts spread over a range. Key 2: duplicates, length 4, texts
  // from a small alphabet so that equal texts are common (some shorter than the key).
  std::string TextFor(int key) {
    // With 150 as target there are 450 possible texts, so near the target about one add in three
    // meets a text already present.
    if (key == 1) return N(Rand(GetParam().target * 3));
    std::string s(static_cast<std::size_t>(1 + Rand(4)), 'a');
    // Where char is signed the last two bytes are negative, and a signed comparison would put them
    // before 'a'.
    for (char& c : s) c = static_cast<char>("abc\x81\xE1"[Rand(5)]);
    return s;
  }

  void ExpectSame(int key, const Model& m) {
    const IndexCheckResult r = Check(key);
    ASSERT_TRUE(r.ok) << "key " << key << ": " << r.problem;
    ASSERT_EQ(r.entries, static_cast<std::int32_t>(m.size()));
    maxHeight_ = std::max(maxHeight_, r.height);
  }
  // The highest tree seen over both keys and the seeds run so far; one tree that gets there is
  // enough for the check in Run.
  int maxHeight_ = 0;

  // Walk a few steps from a search start, changing the tree on the way.
  void WalkSome(int key, Model& m) {
    const std::string start = TextFor(key);
    std::int32_t ref = 0;
    std::string text;
    const ErrorNumber e = SearchKey(*fb_, key, start, ref, text);
    auto it = m.lower_bound(Entry{start, 0});
    if (it == m.end()) {
      ASSERT_EQ(e, err::kNoKeyAtOrAfter);
      return;
    }
    ASSERT_EQ(e, 0);
    ASSERT_EQ(Entry(text, ref), *it);
    // A copy, since the entry may be erased from the set while the walk still continues from it.
    Entry cur = *it;
    const bool forward = Rand(2) == 0;
    for (int step = Rand(6); step >= 0; --step) {
      const int change = Rand(4);
      if (change == 0) {  // delete the current entry, then continue from it
        ASSERT_EQ(DeleteKey(*fb_, key, cur.first, cur.second), 0);
        m.erase(cur);
      } else if (change == 1) {  // add something anywhere
        const Entry add{TextFor(key), 1 + Rand(1000000)};
        const bool fresh = m.find(add) == m.end();
        ASSERT_EQ(AddKey(*fb_, key, add.first, add.second), fresh ? ErrorNumber{0} : err::kKeyExists);
        if (fresh) m.insert(add);
      }
      ref = cur.second;
      text = cur.first;
      if (forward) {
        // Works from the value of cur, so it gives the next entry whether cur was deleted or not,
        // and it sees an entry just added in between.
        const auto next = m.upper_bound(cur);
        const ErrorNumber n = NextKey(*fb_, key, ref, text);
        if (next == m.end()) {
          ASSERT_EQ(n, err::kNoNextKey);
          return;
        }
        ASSERT_EQ(n, 0);
        ASSERT_EQ(Entry(text, ref), *next) << "after " << cur.second;
      } else {
        // This is cur itself, or its successor if cur was deleted; the entry before it is the
        // expected one in both cases. With 20 deleted from 10, 20, 30 it is 30, and the step back
        // gives 10.
        auto prev = m.lower_bound(cur);
        const ErrorNumber n = PrevKey(*fb_, key, ref, text);
        if (prev == m.begin()) {
          ASSERT_EQ(n, err::kNoPrevKey);
          return;
        }
        --prev;
        ASSERT_EQ(n, 0);
        ASSERT_EQ(Entry(text, ref), *prev) << "before " << cur.second;
      }
      cur = Entry(text, ref);
    }
  }

  void Run(std::uint32_t seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    rng_.seed(seed);
    const ModelCase& c = GetParam();
    Model models[3] = {Model(EntryLess{false}), Model(EntryLess{false}), Model(EntryLess{true})};
    for (int step = 1; step <= c.steps; ++step) {
      const int key = 1 + Rand(2);
      Model& m = models[key];
      const int op = Rand(10);
      const bool grow = static_cast<int>(m.size()) < c.target;
      // Below the target 6 of 10 draws add and 2 delete; from the target on it is 4 and 4, and
      // refused adds let the size sink back.
      if (op < (grow ? 6 : 4)) {
        const Entry add{TextFor(key), 1 + Rand(1000000)};
        const bool fresh = m.find(add) == m.end();
        ASSERT_EQ(AddKey(*fb_, key, add.first, add.second), fresh ? ErrorNumber{0} : err::kKeyExists) << step;
        if (fresh) m.insert(add);
      } else if (op < 8) {
        // The test for empty also keeps Rand from being called with 0 below.
        if (m.empty() || Rand(8) == 0) {
          const Entry del{TextFor(key), 1 + Rand(1000000)};
          const bool present = m.find(del) != m.end();
          ASSERT_EQ(DeleteKey(*fb_, key, del.first, del.second), present ? ErrorNumber{0} : err::kDeleteKeyNotFound);
          if (present) m.erase(del);
        } else {
          auto it = std::next(m.begin(), Rand(static_cast<int>(m.size())));
          const Entry del = *it;
          ASSERT_EQ(DeleteKey(*fb_, key, del.first, del.second), 0) << step;
          m.erase(it);
        }
      } else if (op < 9) {
        WalkSome(key, m);
        if (HasFatalFailure()) return;
      } else {
        const Entry probe{TextFor(key), 1 + Rand(1000000)};
        std::int32_t ref = probe.second;
        const auto it = m.find(probe);
        EXPECT_EQ(KeyExists(*fb_, key, probe.first, probe.second), it != m.end());
        // Key 1 is found by text alone, so ref must change from the random value to the stored
        // one. On key 2 FindKey may go on to a later reference of the same text, which m.find does
        // not show.
        if (key == 1) {
          ASSERT_EQ(FindKey(*fb_, key, probe.first, ref), it != m.end() ? ErrorNumber{0} : err::kKeyNotFound);
          if (it != m.end()) {
            ASSERT_EQ(ref, it->second);
          }
        }
      }
      std::int32_t used = 0;
      ASSERT_EQ(UsedKeys(*fb_, key, used), 0);
      ASSERT_EQ(used, static_cast<std::int32_t>(m.size()));
      const bool big = m.size() > 500;
      if (!big || step % 50 == 0) {
        ExpectSame(key, m);
        if (HasFatalFailure()) return;
      }
      if (step % 300 == 0) {
        Reopen();
        for (int k = 1; k <= 2; ++k) ExpectSame(k, models[k]);
        if (HasFatalFailure()) return;
      }
    }
    EXPECT_GE(maxHeight_, c.height);
    for (int k = 1; k <= 2; ++k) {
      ASSERT_EQ(Walk(k), std::vector<Entry>(models[k].begin(), models[k].end()));
      auto back = WalkBack(k);
      ASSERT_EQ(back, std::vector<Entry>(models[k].rbegin(), models[k].rend()));
    }
    // Emptying the index frees every page onto the chain.
    for (int k = 1; k <= 2; ++k) {
      for (const Entry& e : models[k]) ASSERT_EQ(DeleteKey(*fb_, k, e.first, e.second), 0);
      const IndexCheckResult r = Check(k);
      ASSERT_TRUE(r.ok) << r.problem;
      EXPECT_EQ(fb_->Key(k).rootPage, 0);
      EXPECT_EQ(r.freePages, fb_->Key(k).numberAllocated);
    }
  }
};

TEST_P(BTreeModelTest, RandomSequencesMatchTheModel) {
  std::vector<std::uint32_t> seeds = {1, 2, 3};
  if (const char* s = std::getenv("TERMELLO_SEED")) seeds = {static_cast<std::uint32_t>(std::atoi(s))};
  for (std::uint32_t seed : seeds) {
    fb_.reset();
    engine_.Pages().FreeAll();
    StartBuffer(GetParam().frames);
    Create({{5, 0}, {4, 1}});
    Run(seed);
    if (HasFatalFailure()) return;
  }
}

// The two deep cases draw the same sequence for a seed, so a failure in just one of them points to
// the buffer. Two levels hold at most 62 + 63 x 62 = 3968 entries, so 6000 need a third.
INSTANTIATE_TEST_SUITE_P(
    Buffers, BTreeModelTest,
    ::testing::Values(ModelCase{"small_tree_eight_frames", 8, 4000, 150, 2},
                      ModelCase{"deep_tree_eight_frames", 8, 30000, 6000, 3},
                      ModelCase{"deep_tree_large_buffer", 200, 30000, 6000, 3}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace termello::isam::testing
