// The searches (with direction, or last, exact with duplicates) on deep trees against an ordered
// model, before and after half of the entries are deleted again.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>

#include "index_test_fixture.hpp"

namespace termello::isam::testing {
namespace {

// CheckSearches puts random probes to one key with duplicates and takes each expected answer from
// a std::set kept in the same order. The test fills set and index side by side, checks, deletes
// about half from both and checks again. The set must not be empty, because the checks read its
// first and last entry.
struct DupLess {
  bool operator()(const Entry& a, const Entry& b) const {
    return CompareEntries(a.first, a.second, b.first, b.second, true) < 0;
  }
};

class BTreeSearchModelTest : public IndexTest {
 protected:
  std::mt19937 rng_{7};
  int Rand(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  // There are 9 + 81 + 729 = 819 possible texts, so 5000 entries share them at about six
  // references each on average.
  std::string Text() {
    std::string s(static_cast<std::size_t>(1 + Rand(3)), 'a');
    for (char& c : s) c = static_cast<char>("abcdefgh\xE1"[Rand(9)]);
    return s;
  }

  void CheckSearches(const std::set<Entry, DupLess>& m) {
    for (int i = 0; i < 600; ++i) {
      const Entry probe{Text(), Rand(4) == 0 ? m.begin()->second : Rand(20000)};
      SCOPED_TRACE(probe.first + "/" + std::to_string(probe.second));
      const auto exact = m.find(probe);
      const auto after = m.lower_bound(probe);  // the probe or the next greater
      for (int dir : {-1, 0, 1}) {
        std::string text = probe.first;
        std::int32_t ref = probe.second;
        const ErrorNumber e = SearchKeyWithDirection(*fb_, 1, text, ref, dir);
        if (exact != m.end()) {
          ASSERT_EQ(e, 0);
          ASSERT_EQ(Entry(text, ref), *exact);
        } else if (dir == 0) {
          ASSERT_EQ(e, err::kSearchNoDirection);
        } else if (dir > 0) {
          if (after == m.end()) {
            ASSERT_NE(e, 0);
          } else {
            ASSERT_EQ(e, 0);
            ASSERT_EQ(Entry(text, ref), *after);
          }
        } else {
          if (after == m.begin()) {
            ASSERT_NE(e, 0);
          } else {
            ASSERT_EQ(e, 0);
            // after may be the end, when the probe is above every entry; the step back then gives
            // the last one.
            ASSERT_EQ(Entry(text, ref), *std::prev(after));
          }
        }
      }
      {
        std::string text = probe.first;
        std::int32_t ref = -7;
        // Stored references start at 1, so 0 lands on the first entry of the text.
        const auto first = m.lower_bound(Entry{probe.first, 0});
        ASSERT_EQ(SearchKeyOrLast(*fb_, 1, text, ref), 0);
        ASSERT_EQ(Entry(text, ref), first == m.end() ? *m.rbegin() : *first);
      }
      {
        std::int32_t ref = probe.second;
        const ErrorNumber e = FindKey(*fb_, 1, probe.first, ref);
        // FindKey takes the reference asked for or the next higher one of the same text: with 10,
        // 20, 30 stored, 15 gives 20 and 31 fails.
        if (after != m.end() && after->first == probe.first) {
          ASSERT_EQ(e, 0);
          ASSERT_EQ(ref, after->second);
          // The position stands on the entry found.
          std::string text = probe.first;
          ASSERT_EQ(NextKey(*fb_, 1, ref, text), after == std::prev(m.end()) ? err::kNoNextKey : ErrorNumber{0});
        } else {
          ASSERT_EQ(e, err::kKeyNotFound);
        }
      }
    }
  }
};

TEST_F(BTreeSearchModelTest, SearchesMatchTheModelOnADeepTree) {
  StartBuffer(8);
  Create({{3, 1}});
  std::set<Entry, DupLess> m;
  while (m.size() < 5000) {
    const Entry e{Text(), 1 + Rand(20000)};
    // insert refuses a pair already there, and the index is given only the pairs that went in, so
    // both hold the same entries.
    if (m.insert(e).second) Add(1, e.first, e.second);
  }
  ASSERT_GE(Check(1).height, 3);
  CheckSearches(m);
  if (HasFatalFailure()) return;
  for (auto it = m.begin(); it != m.end();) {
    if (Rand(2) == 0) {
      // The index delete comes first, as it reads the entry that erase destroys.
      Del(1, it->first, it->second);
      it = m.erase(it);
    } else {
      ++it;
    }
  }
  ASSERT_TRUE(Check(1).ok) << Check(1).problem;
  CheckSearches(m);
}

}  // namespace
}  // namespace termello::isam::testing
