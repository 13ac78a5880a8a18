// The rebuild's key sorter: entries come back in key order (texts byte-wise with shorter prefixes
// first, then record numbers) whether they fit into its memory or go through sorted runs in its
// spill file; the spill file is created only when needed, never over someone else's file, and
// removed at the end; failures of the spill file are reported, not hidden.
#include "isam/key_sorter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "isam/key_text.hpp"
#include "isam/test_engine.hpp"
#include "support/faulty_file_system.hpp"
#include "support/memory_file_system.hpp"

namespace termello::isam {
namespace {

using Entry = std::pair<std::string, std::int32_t>;

class KeySorterTest : public ::testing::Test {
 protected:
  // The rebuild's engine, whose files the sorter spills to.
  TestEngine engine_;

  void SetUp() override {
    platform::SetFiles(&faulty_);
  }
  void TearDown() override { platform::SetFiles(nullptr); }

  // Entries with many equal texts, prefixes of each other and empty ones.
  static std::vector<Entry> Entries(int n, std::size_t keyLength, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<Entry> out;
    for (int i = 1; i <= n; ++i) {
      std::string t(rng() % (keyLength + 1), 'a');
      for (char& c : t) c = static_cast<char>("ab\x00\xff"[rng() % 4]);
      out.emplace_back(t, static_cast<std::int32_t>(rng() % 100000) - 50);
    }
    return out;
  }
  static std::vector<Entry> Sorted(std::vector<Entry> v) {
    std::sort(v.begin(), v.end(), [](const Entry& a, const Entry& b) {
      return CompareEntries(a.first, a.second, b.first, b.second, true) < 0;
    });
    return v;
  }
  static std::vector<Entry> Drain(KeySorter& s) {
    std::vector<Entry> out;
    std::string_view t;
    std::int32_t r = 0;
    while (s.Next(t, r)) out.emplace_back(std::string(t), r);
    return out;
  }

  platform::MemoryFileSystem memory_;
  platform::FaultyFileSystem faulty_{memory_};
};

TEST_F(KeySorterTest, EntriesComeBackInKeyOrder) {
  struct Case {
    const char* what;
    int entries;
    std::size_t keyLength;
    std::size_t memory;
    bool spills;
  };
  const Case cases[] = {
      {"nothing", 0, 5, 4096, false},
      {"one entry", 1, 30, 4096, false},
      {"all in memory", 500, 30, 64 * 1024, false},
      // 800 bytes for keys of 1: 96 for staging, 70 entries of 6 bytes and their order.
      {"a full buffer", 70, 1, 800, false},
      {"one more than a full buffer", 71, 1, 800, true},
      {"two runs", 300, 15, 8192, true},
      {"many small runs", 5000, 30, 4096, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto input = Entries(c.entries, c.keyLength, static_cast<unsigned>(c.entries));
    KeySorter s(engine_.Files(), c.keyLength, c.memory, "SORT.SRT");
    ASSERT_TRUE(s.ok());
    for (const Entry& e : input) ASSERT_TRUE(s.Add(e.first, e.second));
    ASSERT_TRUE(s.Finish());
    EXPECT_EQ(s.runsWritten() > 0, c.spills);
    EXPECT_EQ(faulty_.Exists("SORT.SRT"), c.spills);
    EXPECT_EQ(Drain(s), Sorted(input));
    EXPECT_TRUE(s.ok());
  }
  EXPECT_FALSE(faulty_.Exists("SORT.SRT"));  // each sorter removed its spill file
}

TEST_F(KeySorterTest, RefusesWhatItCannotHold) {
  KeySorter tooLong(engine_.Files(), 5, 4096, "SORT.SRT");
  EXPECT_FALSE(tooLong.Add("abcdef", 1));
  EXPECT_FALSE(tooLong.ok());
  KeySorter noMemory(engine_.Files(), 5, 0, "SORT.SRT");
  EXPECT_FALSE(noMemory.ok());
  platform::HeapReservation most(platform::Heap().Free() - 1000);
  ASSERT_TRUE(most.ok());
  KeySorter noHeap(engine_.Files(), 5, 4096, "SORT.SRT");
  EXPECT_FALSE(noHeap.ok());
}

// A file of the spill file's name is written over only when it is a spill file left behind.
TEST_F(KeySorterTest, AnExistingFileOfTheSpillNameIsUsedOnlyWhenItIsALeftoverSpillFile) {
  struct Case {
    const char* what;
    std::string contents;
    bool spills;
  };
  const Case cases[] = {
      {"someone else's file", "mine", false},
      {"a spill file left by a rebuild that was cut off", std::string(KeySorter::kSpillSignature) + "old runs", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      auto f = faulty_.Create("SORT.SRT");
      ASSERT_TRUE(f.ok());
      ASSERT_TRUE(f.value->WriteAt(0, c.contents.data(), c.contents.size()).ok());
    }
    {
      KeySorter fits(engine_.Files(), 5, 64 * 1024, "SORT.SRT");  // needs no spill file: leaves it alone
      for (int i = 0; i < 10; ++i) ASSERT_TRUE(fits.Add("x", i));
      EXPECT_TRUE(fits.Finish());
    }
    ASSERT_TRUE(faulty_.Exists("SORT.SRT"));
    const auto input = Entries(1000, 5, 3);
    {
      KeySorter s(engine_.Files(), 5, 4096, "SORT.SRT");
      bool added = true;
      for (const Entry& e : input) added = added && s.Add(e.first, e.second);
      EXPECT_EQ(added && s.Finish(), c.spills);
      if (c.spills) {
        EXPECT_EQ(Drain(s), Sorted(input));
      }
    }
    EXPECT_EQ(faulty_.Exists("SORT.SRT"), !c.spills);
    if (!c.spills) {
      auto f = faulty_.Open("SORT.SRT", platform::OpenMode::kRead);
      ASSERT_TRUE(f.ok());
      char b[8] = {};
      ASSERT_EQ(f.value->ReadAt(0, b, sizeof b).value, 4u);
      EXPECT_EQ(std::string(b, 4), "mine");
      (void)faulty_.Remove("SORT.SRT");
    }
  }
}

TEST_F(KeySorterTest, SpillFailuresAreReported) {
  struct Case {
    const char* what;
    bool onWrite;
    platform::DosError error;
  };
  const Case cases[] = {
      {"a run cannot be written", true, platform::dos::kWriteFault},
      {"a run cannot be read back", false, platform::dos::kReadFault},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto input = Entries(2000, 15, 7);
    KeySorter s(engine_.Files(), 15, 4096, "SORT.SRT");
    if (c.onWrite) faulty_.FailWrite(2, c.error);
    bool added = true;
    for (const Entry& e : input) added = added && s.Add(e.first, e.second);
    if (!c.onWrite) {
      ASSERT_TRUE(added);
      ASSERT_TRUE(s.Finish());
      faulty_.FailRead(1, c.error);  // a run's next part
      const auto got = Drain(s);
      EXPECT_LT(got.size(), input.size());
    } else {
      EXPECT_FALSE(added && s.Finish());
    }
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.dosError(), c.error);
    faulty_.Disarm();
  }
  EXPECT_FALSE(faulty_.Exists("SORT.SRT"));
}

}  // namespace
}  // namespace termello::isam
