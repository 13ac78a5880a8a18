// The rebuild's index phase sorts each key's entries and adds them in key order. Whatever the
// order, the outcome must be the one of adding them record by record: the same entries in every
// key, the same records rejected for a duplicate of a unique key (the first record of a text
// stays; a record whose text is too long for its key), the same message file, the same data
// file, the same progress calls and the same error when the phase stops. Each case rebuilds the same database twice, once sorting (in memory or
// through the spill file) and once without memory to sort in, which adds record by record.
#include <gtest/gtest.h>

#include <tuple>

#include "isam/btree.hpp"
#include "isam/engine_error_state.hpp"
#include "isam/index_check.hpp"
#include "isam/rebuild.hpp"
#include "isam_data_fixture.hpp"

namespace termello::isam::testing {
namespace {

struct Outcome {
  ErrorNumber result = 0;
  std::vector<std::uint8_t> data, message;
  std::vector<std::tuple<int, std::int32_t, std::int32_t>> progress;
  std::vector<std::vector<std::pair<std::string, std::int32_t>>> keys;  // rebuild succeeded only
};

struct Case {
  const char* what;
  int records;
  int freeEvery;  // every n-th slot freed before the rebuild (0: none)
  std::size_t sortMemory;
  BuildKeyFn build;
  ErrorNumber expected;
  int stopAtKey = 0;  // the progress callback stops at this key and record
  std::int32_t stopAtRecord = 0;
};

// Names repeat every 41 records and topics every 29, so keys 2 and 3 built from them alone
// collide; every 5th record has an empty topic.
std::string NameOf(int i) { return "N" + std::to_string(i % 41); }
std::string TopicOf(int i) { return i % 5 == 0 ? std::string() : "T" + std::to_string(i % 29); }

std::string CollidingKey(int key, std::span<const std::uint8_t> r) {
  if (key == 2) return Field(r, 8, 10);
  if (key == 3) return Field(r, 20, 25);
  return PlannerKey(key, r);
}

class RebuildKeyOrderTest : public EngineTest {
 protected:
  void MakeDatabase(const Case& c) {
    ASSERT_EQ(MakeFileBlock(engine_, "R", kRecLen, 4, kPlannerKeys), 0);
    FileLayerBlock* fb = OpenFileBlock(engine_, "R", {}).fb;
    ASSERT_NE(fb, nullptr);
    for (int i = 1; i <= c.records; ++i) {
      std::uint8_t r[kRecLen];
      FillRecord(r, NameOf(i), TopicOf(i), i % 3 == 0 ? "Test" : "Kurz");
      PutLe32(r + 4, i);
      std::int32_t slot = 0;
      ASSERT_EQ(AddRec(engine_, fb, r, slot), 0);
    }
    for (int s = c.freeEvery; c.freeEvery > 0 && s <= c.records; s += c.freeEvery) ASSERT_EQ(DeleteRec(engine_, fb, s), 0);
    ASSERT_EQ(CloseFileBlock(engine_, fb), 0);
  }

  Outcome Rebuild(const Case& c, std::size_t sortMemory) {
    for (const char* f : {"R.DAT", "R.IX", "R.MSG", "R.SAV"}) (void)platform::Files().Remove(f);
    MakeDatabase(c);
    Outcome o;
    RebuildRequest r = PlannerRebuild("R", c.build);
    r.sortMemory = sortMemory;
    r.progress = [&](std::uint16_t key, std::int32_t oldRef, std::int32_t newRef, std::span<const std::uint8_t> rec) {
      // The record handed over is the one named.
      if (key > 0 && rec.size() >= 8 && GetLe32(rec.data() + 4) <= 0) ADD_FAILURE() << "no record";
      o.progress.emplace_back(key, oldRef, newRef);
      return !(key == c.stopAtKey && oldRef == c.stopAtRecord);
    };
    o.result = RebuildFileBlock(engine_, r);
    o.data = Bytes("R.DAT");
    o.message = Bytes("R.MSG");
    EXPECT_FALSE(platform::Files().Exists("R.SRT"));
    if (o.result != 0) {
      EXPECT_FALSE(platform::Files().Exists("R.IX"));
      return o;
    }
    FileLayerBlock* fb = OpenFileBlock(engine_, "R", {}).fb;
    EXPECT_NE(fb, nullptr);
    if (fb == nullptr) return o;
    for (int k = 1; k <= 4; ++k) {
      const IndexCheckResult check = CheckIndex(*fb, k);
      EXPECT_TRUE(check.ok) << "key " << k << ": " << check.problem;
      auto& entries = o.keys.emplace_back();
      EXPECT_EQ(ClearKey(*fb, k), 0);
      std::int32_t ref = 0;
      std::string text;
      while (NextKey(*fb, k, ref, text) == 0) entries.emplace_back(text, ref);
    }
    EXPECT_EQ(CloseFileBlock(engine_, fb), 0);
    return o;
  }
};

TEST_F(RebuildKeyOrderTest, SortedKeysGiveTheOutcomeOfTheRecordOrder) {
  const Case cases[] = {
      {"records and free slots", 400, 7, 256 * 1024, PlannerKey, 0},
      {"duplicates and empty texts of unique keys", 400, 9, 256 * 1024, CollidingKey, 0},
      {"entries through the spill file", 3000, 11, 4096, CollidingKey, 0},
      {"a text too long for its key", 300, 0, 256 * 1024,
       [](int key, std::span<const std::uint8_t> r) {
         return key == 2 && GetLe32(r.data() + 4) == 150 ? std::string(16, 'x') : CollidingKey(key, r);
       },
       0},
      {"the progress callback stops", 300, 0, 256 * 1024, CollidingKey, err::kRebuildStopped, 2, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome sorted = Rebuild(c, c.sortMemory);
    const Outcome oneByOne = Rebuild(c, 0);
    EXPECT_EQ(sorted.result, c.expected);
    EXPECT_EQ(oneByOne.result, c.expected);
    EXPECT_EQ(sorted.data, oneByOne.data);
    EXPECT_EQ(sorted.message, oneByOne.message);
    EXPECT_EQ(sorted.progress, oneByOne.progress);
    EXPECT_EQ(sorted.keys, oneByOne.keys);
    if (c.expected == 0) {
      ASSERT_EQ(sorted.keys.size(), 4u);
      EXPECT_FALSE(sorted.keys[1].empty());
    }
  }
}

TEST_F(RebuildKeyOrderTest, AFileNamedLikeTheSpillFileIsLeftAlone) {
  const Case c{"spill needed", 3000, 0, 4096, CollidingKey, 0};
  const Outcome expected = Rebuild(c, 0);
  {
    auto f = platform::Files().Create("R.SRT");
    ASSERT_TRUE(f.ok());
    ASSERT_TRUE(f.value->WriteAt(0, "mine", 4).ok());
  }
  // Without its spill file the sorter gives way to adding record by record.
  for (const char* f : {"R.DAT", "R.IX", "R.MSG", "R.SAV"}) (void)platform::Files().Remove(f);
  MakeDatabase(c);
  RebuildRequest r = PlannerRebuild("R", c.build);
  r.sortMemory = c.sortMemory;
  ASSERT_EQ(RebuildFileBlock(engine_, r), 0);
  EXPECT_EQ(Bytes("R.DAT"), expected.data);
  EXPECT_EQ(Bytes("R.MSG"), expected.message);
  const auto mine = Bytes("R.SRT");
  EXPECT_EQ(std::string(mine.begin(), mine.end()), "mine");
}

}  // namespace
}  // namespace termello::isam::testing
