// The search inside a page decides most steps on the first 8 bytes of the texts: long texts
// that share those bytes, texts shorter than 8 bytes, bytes above 7Fh and slots that still hold
// bytes of an earlier, longer text behind the current one must all order as CompareEntries does.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "index_test_fixture.hpp"

namespace termello::isam::testing {
namespace {

class BTreeProbeTest : public IndexTest {
 protected:
  std::mt19937 rng_{23};
  int Rand(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  // Texts of 0..max bytes from few byte values, often starting with the same 6 to 10 bytes.
  std::string Text(int max) {
    static const char* const kPrefixes[] = {"", "PREFIX", "PREFIXAB", "PREFIXABCD"};
    std::string s = kPrefixes[Rand(4)];
    const int tail = Rand(max + 1 - static_cast<int>(s.size()) + 1);
    for (int i = 0; i < tail && static_cast<int>(s.size()) < max; ++i) s.push_back("AB\x80\xFF"[Rand(4)]);
    if (static_cast<int>(s.size()) > max) s.resize(static_cast<std::size_t>(max));
    return s;
  }
};

TEST_F(BTreeProbeTest, SearchesAgreeWithTheEntryOrderForLongCommonPrefixes) {
  StartBuffer(40);
  Create({KeyInfo{30, 0}, KeyInfo{12, 1}});
  struct Less {
    bool dup;
    bool operator()(const Entry& a, const Entry& b) const {
      return CompareEntries(a.first, a.second, b.first, b.second, dup) < 0;
    }
  };
  std::set<Entry, Less> unique(Less{false});
  std::set<Entry, Less> dups(Less{true});
  for (int i = 1; i <= 3000; ++i) {
    const Entry u{Text(30), i};
    if (unique.insert(u).second) Add(1, u.first, u.second);
    const Entry d{Text(12), Rand(50)};
    if (dups.insert(d).second) Add(2, d.first, d.second);
  }
  // Deleting every third entry leaves slots whose bytes behind a shorter text are stale.
  int n = 0;
  for (auto it = unique.begin(); it != unique.end();) {
    if (++n % 3 == 0) {
      Del(1, it->first, it->second);
      it = unique.erase(it);
    } else {
      ++it;
    }
  }
  for (int i = 0; i < 500; ++i) {
    const Entry u{Text(30), 3001 + i};
    if (unique.insert(u).second) Add(1, u.first, u.second);
  }
  ASSERT_EQ(Walk(1), std::vector<Entry>(unique.begin(), unique.end()));
  ASSERT_EQ(Walk(2), std::vector<Entry>(dups.begin(), dups.end()));
  for (int i = 0; i < 3000; ++i) {
    const std::string probe = Text(30);
    SCOPED_TRACE(probe);
    std::int32_t ref = 0;
    std::string found;
    const ErrorNumber e = SearchKey(*fb_, 1, probe, ref, found);
    const auto at = unique.lower_bound(Entry{probe, 0});
    if (at == unique.end()) {
      ASSERT_NE(e, 0);
    } else {
      ASSERT_EQ(e, 0);
      ASSERT_EQ(Entry(found, ref), *at);
    }
    const Entry d{probe.substr(0, 12), Rand(50)};
    ASSERT_EQ(KeyExists(*fb_, 2, d.first, d.second), dups.count(d) == 1);
  }
}

}  // namespace
}  // namespace termello::isam::testing
