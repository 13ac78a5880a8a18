// Damaged copies of a planner-like database, made byte by byte by the tests: a database of 200
// records (names and topics in no order, so that every index has several leaves) made by the
// engine, then bytes of its files changed as a disk fault, a cut file or a stray write would
// change them. Helpers find the pages to damage and check the state the engine leaves.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "isam/btree.hpp"
#include "isam/index_check.hpp"
#include "isam_data_fixture.hpp"

namespace termello::isam::testing {

class DamageTest : public EngineTest {
 public:
  using EngineTest::Bytes;
  using EngineTest::Poke;

  static constexpr int kRecords = 200;
  // The planner's index file: rows of 5604 bytes, key j's column at H(j).
  static constexpr std::uint64_t kRow = 5604;
  static constexpr std::array<std::uint64_t, 4> kColumn = {0, 874, 2368, 4792};
  static constexpr std::array<int, 4> kEntrySize = {14, 24, 39, 13};

  std::unique_ptr<Fileblock> Planner(bool saveModus = false, bool net = false) {
    FileblockSetup s;
    s.displayName = "PLAN";
    s.dataName = "plan";
    s.createIfMissing = true;
    s.saveModus = saveModus;
    s.net = net;
    s.recordLength = kRecLen;
    s.numberOfKeys = 4;
    s.buildKey = PlannerKey;
    auto fb = std::make_unique<Fileblock>(engine_, s);
    for (int k = 1; k <= 4; ++k)
      EXPECT_EQ(fb->DefineKey(k, kPlannerKeys[k - 1].length, kPlannerKeys[k - 1].duplicates != 0), 0);
    EXPECT_EQ(fb->SetAutoNumber(1, 4), 0);
    EXPECT_EQ(fb->SetRetryQuestion(
                  [this](std::string_view, std::uint8_t type) {
                    asked_.push_back(type);
                    return answer_;
                  },
                  32),
              0);
    return fb;
  }

  // The database, its files closed; `deleted` slots are free (`spacing`, 2 x `spacing`, ..), the
  // last one first on the chain.
  void MakeDatabase(int deleted = 0, bool saveModus = false, bool net = false, int spacing = 10) {
    answer_ = true;
    auto fb = Planner(saveModus, net);
    for (int i = 0; i < kRecords; ++i) {
      char name[12];
      char topic[16];
      std::snprintf(name, sizeof name, "N%03d", i * 37 % kRecords);
      std::snprintf(topic, sizeof topic, "Thema %03d", i * 53 % kRecords);
      ASSERT_EQ(fb->ClearRecord(), 0);
      FillRecord(fb->Record(), name, topic, i % 2 == 0 ? "KL" : "T");
      ASSERT_EQ(fb->AddRecord(), 0) << i;
    }
    for (int d = 1; d <= deleted; ++d) {
      ASSERT_EQ(fb->ReadRecord(d * spacing), 0);
      ASSERT_EQ(fb->DeleteRecord(0), 0);
    }
    fb.reset();
    asked_.clear();
  }

  // Opens the database as the program does (its first operation opens the files): the length
  // of the data file, -1 when the open failed.
  std::int32_t OpenLength(std::unique_ptr<Fileblock>& fb, bool saveModus = false, bool net = false) {
    fb = Planner(saveModus, net);
    return fb->FileLen();
  }

  // The state a rebuild or a clean open must leave: `records` records, no free slot, every
  // index whole with one entry per record, and every record readable through key 1.
  void ExpectWhole(Fileblock& fb, int records) {
    EXPECT_EQ(fb.UsedRecs(), records);
    EXPECT_EQ(fb.FreeRecs(), 0);
    for (int k = 1; k <= 4; ++k) {
      EXPECT_EQ(fb.UsedKeys(k), records) << "key " << k;
      ASSERT_NE(fb.FileLayer(), nullptr);
      const IndexCheckResult r = CheckIndex(*fb.FileLayer(), k);
      EXPECT_TRUE(r.ok) << "key " << k << ": " << r.problem;
    }
    int read = 0;
    for (int v = fb.NextRecord(1); v == 0; v = fb.NextRecord(1)) {
      EXPECT_GE(GetLe32(fb.Record() + 4), 1) << "a record without its number";
      ++read;
    }
    EXPECT_EQ(read, records);
  }

  std::uint8_t DirtyFlag() { return Bytes("plan.DAT").at(kDirtyFlagOffset); }

  // ---- the index file's bytes ----
  std::uint64_t PageAt(int key, std::int32_t page) const {
    return static_cast<std::uint64_t>(page) * kRow + kColumn[static_cast<std::size_t>(key - 1)];
  }
  std::int32_t Root(int key) {
    const auto ix = Bytes("plan.IX");
    return GetLe32(ix.data() + kColumn[static_cast<std::size_t>(key - 1)] + 16);
  }
  // The children of the root of `key`, leftmost first (empty for a root that is a leaf).
  std::vector<std::int32_t> RootChildren(int key) {
    const auto ix = Bytes("plan.IX");
    const std::uint8_t* p = ix.data() + PageAt(key, Root(key));
    std::vector<std::int32_t> children;
    if (GetLe32(p + 2) == 0) return children;
    children.push_back(GetLe32(p + 2));
    const int n = GetLe16(p);
    for (int i = 1; i <= n; ++i)
      children.push_back(GetLe32(p + 6 + static_cast<std::size_t>(i - 1) * kEntrySize[static_cast<std::size_t>(key - 1)] + 4));
    return children;
  }
  // A leaf that lies on neither outer path of the tree: only a search that passes it finds it.
  std::int32_t MiddleLeaf(int key) {
    const auto children = RootChildren(key);
    EXPECT_GE(children.size(), 3u) << "key " << key << " has too few leaves for a middle one";
    return children.size() >= 3 ? children[children.size() / 2] : 0;
  }
  void PokeLe32(const std::string& file, std::uint64_t at, std::int32_t v) {
    std::uint8_t b[4];
    PutLe32(b, v);
    Poke(file, at, b);
  }
  // The bytes of one page of `key` on disk (its column of the row).
  static std::size_t PageBytes(int key) {
    const auto k = static_cast<std::size_t>(key - 1);
    return static_cast<std::size_t>(6 + 62 * kEntrySize[k]);
  }
  std::uint64_t EntryAt(int key, std::int32_t page, int entry) const {
    return PageAt(key, page) + 6 + static_cast<std::uint64_t>(entry - 1) * kEntrySize[static_cast<std::size_t>(key - 1)];
  }
  // Pages a and b of `key` exchanged whole, as a misdirected write would leave them.
  void SwapPages(int key, std::int32_t a, std::int32_t b) {
    const auto ix = Bytes("plan.IX");
    const std::size_t n = PageBytes(key);
    const auto pa = ix.begin() + static_cast<std::ptrdiff_t>(PageAt(key, a));
    const auto pb = ix.begin() + static_cast<std::ptrdiff_t>(PageAt(key, b));
    Poke("plan.IX", PageAt(key, a), std::vector<std::uint8_t>(pb, pb + static_cast<std::ptrdiff_t>(n)));
    Poke("plan.IX", PageAt(key, b), std::vector<std::uint8_t>(pa, pa + static_cast<std::ptrdiff_t>(n)));
  }
  // The file's first `size` bytes alone.
  void Cut(const std::string& file, std::uint64_t size) {
    auto whole = Bytes(file);
    whole.resize(static_cast<std::size_t>(size));
    auto f = platform::Files().Create(file);
    ASSERT_TRUE(f.ok());
    ASSERT_TRUE(f.value->WriteAt(0, whole.data(), whole.size()).ok());
  }
  // A page count above 62: no page of any key.
  void SpoilPage(int key, std::int32_t page) {
    const std::uint8_t count[2] = {0xFF, 0x7F};
    Poke("plan.IX", PageAt(key, page), count);
  }

  std::vector<std::uint8_t> asked_;
  bool answer_ = true;
};

}  // namespace termello::isam::testing
