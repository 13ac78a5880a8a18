// The slot cache of a shared fileblock against another station in a process of its own: what
// the other station changed, deleted or added in the data file is what this station reads at
// its next lock, and what a station reading without locks reads at once, whatever either had
// read before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "isam/data_file_format.hpp"
#include "isam/file_names.hpp"
#include "isam/slot_cache.hpp"
#include "crash_child.hpp"
#include "multi_station_fixture.hpp"

namespace termello::isam::testing {
namespace {

class SlotCacheStationsTest : public StationTest {
 protected:
  void SetUp() override {
    StationTest::SetUp();
    if (crash::StationProgram().empty()) GTEST_SKIP() << "station program not found";
  }
  // The slot as the data file on the disk holds it.
  std::vector<std::uint8_t> OnDisk(std::int32_t slot) {
    const std::vector<std::uint8_t> all = Bytes(NamesOf(kDb).data);
    const std::size_t at = SlotOffset(slot, kRecLen);
    if (all.size() < at + kRecLen) return {};
    return {all.begin() + static_cast<std::ptrdiff_t>(at), all.begin() + static_cast<std::ptrdiff_t>(at + kRecLen)};
  }
  // Runs `station edit` and gives the slot it wrote (0 when it failed).
  std::int32_t OtherStation(const std::string& op, std::int32_t slot) {
    crash::Station other({"edit", dir_.string(), op, std::to_string(slot)});
    const int status = other.Wait();
    EXPECT_TRUE(crash::Station::Succeeded(status)) << other.Output();
    const std::string& out = other.Output();
    return out.size() > 1 && out[0] == 'D' ? std::stoi(out.substr(1)) : 0;
  }
  static bool Cached(const FileLayerBlock* fb) { return dynamic_cast<SlotCache*>(fb->data.file.get()) != nullptr; }
};

TEST_F(SlotCacheStationsTest, TheOtherStationsChangeIsReadAtTheNextLockAndWithoutLocks) {
  struct Case {
    const char* op;
    std::int32_t slot;        // the slot the other station changes (add: none)
    bool readWithoutLocks;    // a no-lock reader keeps the counts of its open: it sees no new slot
  };
  const Case cases[] = {
      {"replace", 2, true},
      {"delete", 2, true},
      {"add", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    ASSERT_EQ(MakeFileBlock(engine_, kDb, kRecLen, 4, kPlannerKeys), 0);
    FileLayerBlock* station = Open(Net());
    ASSERT_NE(station, nullptr);
    Fill(station, 3);
    OpenFlags lockless = Net();
    lockless.noLockRead = true;
    FileLayerBlock* reader = Open(lockless);
    ASSERT_NE(reader, nullptr);
    ASSERT_TRUE(Cached(station)) << "a locking station reads through its cache, or this shows nothing";
    std::vector<std::uint8_t> r(kRecLen);
    for (std::int32_t slot = 1; slot <= 3; ++slot) {
      ASSERT_EQ(GetRec(engine_, station, slot, r.data()), 0);
      ASSERT_EQ(GetRec(engine_, reader, slot, r.data()), 0);
    }
    const std::vector<std::uint8_t> before = OnDisk(c.slot == 0 ? 1 : c.slot);

    const std::int32_t written = OtherStation(c.op, c.slot);
    ASSERT_GT(written, 0);
    const std::vector<std::uint8_t> now = OnDisk(written);
    ASSERT_EQ(now.size(), kRecLen);
    if (c.slot != 0) {
      ASSERT_NE(now, before) << "the other station changed nothing";
    }

    EXPECT_EQ(GetRec(engine_, station, written, r.data()), 0);
    EXPECT_EQ(r, now) << "the locking station";
    if (c.readWithoutLocks) {
      EXPECT_EQ(GetRec(engine_, reader, written, r.data()), 0);
      EXPECT_EQ(r, now) << "the station without locks";
    }
    // The slot beside it, read from the same block, is still right.
    EXPECT_EQ(GetRec(engine_, station, 1, r.data()), 0);
    EXPECT_EQ(r, OnDisk(1));
    ASSERT_EQ(CloseFileBlock(engine_, reader), 0);
    ASSERT_EQ(CloseFileBlock(engine_, station), 0);
  }
}

}  // namespace
}  // namespace termello::isam::testing
