// The slot cache of a shared fileblock against another station in a process of its own: what
// the other station changed, deleted or added in the data file is what this station reads at
// its next lock, and what a station reading without locks reads at once, whatever either had
// read before; a change the other station left in its journal when it was killed is what this
// station reads once its lock has replayed the journal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "isam/data_file_format.hpp"
#include "isam/dialog_file.hpp"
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
  // A fresh database of records 1..3 whose slot 2 is free again; `station` stays open on it.
  void ThreeWithSlotTwoFree(FileLayerBlock*& station) {
    ASSERT_EQ(MakeFileBlock(engine_, kDb, kRecLen, 4, kPlannerKeys), 0);
    station = Open(Net());
    ASSERT_NE(station, nullptr);
    Fill(station, 3);
    ASSERT_EQ(engine_.Lock().WriteLock(*station), 0);
    ASSERT_EQ(DeleteWithKeys(station, 2), 0);
    ASSERT_EQ(engine_.Lock().Unlock(*station), 0);
  }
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

TEST_F(SlotCacheStationsTest, AfterTheReplayOfAnotherStationsJournalTheSlotIsReadFromTheFile) {
  // The other station adds into the free slot 2 in SaveModus and is killed before the add's last
  // change, or one change earlier: its journal then waits in the dialog file for this station's
  // next lock, which replays it (undoing the add, or keeping it where all of it is on the disk).
  FileLayerBlock* station = nullptr;
  ThreeWithSlotTwoFree(station);
  if (HasFatalFailure()) return;
  ASSERT_EQ(CloseFileBlock(engine_, station), 0);
  crash::Station counting({"undone", dir_.string(), "0"});
  ASSERT_TRUE(crash::Station::Succeeded(counting.Wait())) << counting.Output();
  ASSERT_EQ(counting.Output().substr(0, 1), "C");
  const long changes = std::stol(counting.Output().substr(1));
  ASSERT_GE(changes, 3);

  for (const long before : {0L, 1L}) {
    SCOPED_TRACE("killed " + std::to_string(before) + " changes before the add's last one");
    ThreeWithSlotTwoFree(station);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Cached(station));
    std::vector<std::uint8_t> r(kRecLen);
    for (std::int32_t slot = 1; slot <= 3; ++slot) ASSERT_EQ(GetRec(engine_, station, slot, r.data()), 0);

    crash::Station killed({"undone", dir_.string(), std::to_string(changes - before)});
    ASSERT_TRUE(crash::Station::Killed(killed.Wait())) << killed.Output();
    const std::vector<std::uint8_t> dialog = Bytes(NamesOf(kDb).dialog);
    ASSERT_TRUE(dialog.size() < 3 || GetLe16(&dialog[1]) != kChangeMark) << "the killed station left no journal";

    EXPECT_EQ(GetRec(engine_, station, 2, r.data()), 0);
    EXPECT_EQ(r, OnDisk(2));
    EXPECT_EQ(GetRec(engine_, station, 1, r.data()), 0);
    EXPECT_EQ(r, OnDisk(1));
    ASSERT_EQ(CloseFileBlock(engine_, station), 0);
  }
}

}  // namespace
}  // namespace termello::isam::testing
