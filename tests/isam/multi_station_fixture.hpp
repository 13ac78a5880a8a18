// Shared set-up of the multi-station, dialog-file, record-lock and journal tests: a temporary
// directory on the real file system (OFD locks work between descriptors of one process, so two
// fileblocks opened here are two stations), the file layer started in a chosen network mode, a
// still clock that counts the lock waits, and helpers that add, delete and describe records of a
// planner-like database (record length 238, keys of lengths 5, 15, 30 and 4, key 4 with
// duplicates) at the file layer.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "isam/test_engine.hpp"
#include "platform/test_directory.hpp"
#include "isam/btree.hpp"
#include "isam/data_file.hpp"
#include "isam/engine_error_state.hpp"
#include "isam/fileblock_ops.hpp"
#include "isam/index_check.hpp"
#include "isam_data_fixture.hpp"
#include "isam/key_text.hpp"
#include "isam/net_lock.hpp"
#include "platform/heap_budget.hpp"

namespace termello::isam::testing {

inline constexpr const char* kDb = "klasse";

// A record of the test layout with number n (key 1), a name (key 2), a topic (key 3), a kind.
inline std::vector<std::uint8_t> MakeRecord(std::int32_t n, std::string_view name,
                                            std::string_view topic, std::string_view kind = "KL") {
  std::vector<std::uint8_t> r(kRecLen);
  FillRecord(r.data(), name, topic, kind);
  PutLe32(r.data() + 4, n);
  return r;
}

// Stores a record and its four keys; 0 or the first failing number.
inline ErrorNumber AddWithKeys(FileLayerBlock* fb, const std::vector<std::uint8_t>& r, std::int32_t& slot) {
  if (const ErrorNumber e = AddRec(*fb->engine, fb, r.data(), slot); e != 0) return e;
  for (int k = 1; k <= 4; ++k)
    if (const ErrorNumber e = AddKey(*fb, k, PlannerKey(k, r), slot); e != 0) return e;
  return 0;
}

inline ErrorNumber DeleteWithKeys(FileLayerBlock* fb, std::int32_t slot) {
  std::vector<std::uint8_t> r(kRecLen);
  if (const ErrorNumber e = GetRec(*fb->engine, fb, slot, r.data()); e != 0) return e;
  for (int k = 1; k <= 4; ++k)
    if (const ErrorNumber e = DeleteKey(*fb, k, PlannerKey(k, r), slot); e != 0) return e;
  return DeleteRec(*fb->engine, fb, slot);
}

// Everything a station can see of a database: header counts, the records in use, the free
// chain, and every key's entries in order. Two states compare equal when the files hold the
// same database, whatever the unused bytes of their pages.
struct DatabaseState {
  std::int32_t allocated = 0, numberFree = 0, firstFree = 0;
  std::map<std::int32_t, std::vector<std::uint8_t>> records;
  std::vector<std::int32_t> chain;
  std::vector<std::vector<std::pair<std::string, std::int32_t>>> keys;
  std::string problem;  // a broken invariant, empty when the files are sound
  bool operator==(const DatabaseState& o) const {
    return allocated == o.allocated && numberFree == o.numberFree && firstFree == o.firstFree &&
           records == o.records && chain == o.chain && keys == o.keys && problem == o.problem;
  }
};

inline DatabaseState Describe(FileLayerBlock* fb) {
  DatabaseState s;
  // A station sees the others' changes from its next lock on.
  const bool lock = fb->netRecord && !fb->Lock().HoldsLock(*fb);
  if (lock && fb->Lock().ReadLock(*fb) != 0) s.problem = "no read lock";
  const FileDescriptor& d = fb->descriptors[0];
  s.allocated = d.numberAllocated;
  s.numberFree = d.numberFree;
  s.firstFree = d.firstFree;
  std::set<std::int32_t> onChain;
  for (std::int32_t at = d.firstFree; at != -1 && s.chain.size() <= static_cast<std::size_t>(d.numberAllocated);) {
    s.chain.push_back(at);
    onChain.insert(at);
    std::int32_t link = 0;
    if (ReadStatus(*fb->engine, fb, at, link) != 0) {
      s.problem = "free chain unreadable";
      break;
    }
    at = link;
  }
  if (static_cast<std::int32_t>(s.chain.size()) != d.numberFree) s.problem = "free chain length";
  for (std::int32_t slot = 1; slot <= d.numberAllocated; ++slot) {
    std::vector<std::uint8_t> r(kRecLen);
    if (GetRec(*fb->engine, fb, slot, r.data()) != 0) {
      s.problem = "record unreadable";
      continue;
    }
    if (GetLe32(r.data()) == 0) s.records[slot] = r;
    else if (onChain.count(slot) == 0) s.problem = "free slot off the chain";
  }
  for (int k = 1; k <= fb->numberOfKeys; ++k) {
    const IndexCheckResult c = CheckIndex(*fb, k);
    if (!c.ok) s.problem = "key " + std::to_string(k) + ": " + c.problem;
    std::vector<std::pair<std::string, std::int32_t>> entries;
    (void)ClearKey(*fb, k);
    std::int32_t ref = 0;
    std::string text;
    while (NextKey(*fb, k, ref, text) == 0) entries.emplace_back(text, ref);
    for (const auto& [slot, r] : s.records)
      if (std::find(entries.begin(), entries.end(), std::make_pair(PlannerKey(k, r), slot)) == entries.end())
        s.problem = "record " + std::to_string(slot) + " misses key " + std::to_string(k);
    if (entries.size() != s.records.size()) s.problem = "key " + std::to_string(k) + " count";
    s.keys.push_back(std::move(entries));
  }
  if (lock) (void)fb->Lock().Unlock(*fb);
  return s;
}

class StationTest : public ::testing::Test {
 protected:
  // Declared first, so that it ends after every fileblock of the test.
  TestEngine engine_;

  virtual std::uint8_t Mode() const { return netmode::kNovell; }
  void SetUp() override {
    work_.emplace("isamnet");
    dir_ = work_->path();
    platform::SetClock(&clock_);
    platform::SetRandom(&random_);
    ASSERT_EQ(StartFileLayer(engine_, Mode(), static_cast<std::int32_t>(platform::Heap().Free()) - 500000), 0);
    ASSERT_EQ(MakeFileBlock(engine_, kDb, kRecLen, 4, kPlannerKeys), 0);
  }
  void TearDown() override {
    StopFileLayer(engine_);
    platform::SetClock(nullptr);
    platform::SetRandom(nullptr);
    work_.reset();
  }
  static OpenFlags Net(bool saveModus = false) {
    OpenFlags f;
    f.net = true;
    f.saveModus = saveModus;
    return f;
  }
  FileLayerBlock* Open(OpenFlags flags) {
    FileLayerBlock* fb = OpenFileBlock(engine_, kDb, flags).fb;
    EXPECT_NE(fb, nullptr) << "open failed with " << engine_.ErrorState().errorNumber;
    return fb;
  }
  // Adds records 1..n under one write lock.
  void Fill(FileLayerBlock* fb, int n, int from = 1) {
    ASSERT_EQ(engine_.Lock().WriteLock(*fb), 0);
    for (int i = from; i < from + n; ++i) {
      std::int32_t slot = 0;
      ASSERT_EQ(AddWithKeys(fb, MakeRecord(i, "N" + std::to_string(i % 7), "T" + std::to_string(i)), slot), 0);
    }
    ASSERT_EQ(engine_.Lock().Unlock(*fb), 0);
  }
  std::vector<std::uint8_t> Bytes(const std::string& name) {
    auto f = platform::Files().Open(name, platform::OpenMode::kRead);
    if (!f.ok()) return {};
    std::vector<std::uint8_t> b(f.value->Size().value);
    (void)f.value->ReadAt(0, b.data(), b.size());
    return b;
  }

  std::optional<termello::testing::TestDirectory> work_;
  std::filesystem::path dir_;
  StillClock clock_;
  TopRandom random_;
};

}  // namespace termello::isam::testing
