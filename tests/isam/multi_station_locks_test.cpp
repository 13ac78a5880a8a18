// Two stations in one process (two fileblocks, two open file descriptions): fileblock locks and
// their waits, the implicit locks of file-layer operations, and change notification.
#include <gtest/gtest.h>

#include "isam/page_buffer.hpp"
#include "isam/station_lock.hpp"
#include "multi_station_fixture.hpp"

namespace termello::isam::testing {
namespace {

class MultiStationLocksTest : public StationTest {
 protected:
  void SetUp() override {
    StationTest::SetUp();
    a_ = Open(Net());
    b_ = Open(Net());
    ASSERT_NE(a_, nullptr);
    ASSERT_NE(b_, nullptr);
  }
  FileLayerBlock* a_ = nullptr;
  FileLayerBlock* b_ = nullptr;
};

TEST_F(MultiStationLocksTest, WriteLockWaitsForAReaderAndGivesUpAfter3072Ms) {
  ASSERT_EQ(engine_.Lock().ReadLock(*b_), 0);
  clock_.slept.clear();
  EXPECT_EQ(engine_.Lock().WriteLock(*a_), err::kWriteLockNotObtained);
  std::uint32_t waited = 0;
  for (auto ms : clock_.slept) waited += ms;
  EXPECT_EQ(waited, 3072u);
  EXPECT_FALSE(engine_.Lock().HoldsLock(*a_));
  // Readers never block each other, and the writer gets in once the reader is gone.
  EXPECT_EQ(engine_.Lock().ReadLock(*a_), 0);
  EXPECT_EQ(engine_.Lock().Unlock(*a_), 0);
  ASSERT_EQ(engine_.Lock().Unlock(*b_), 0);
  EXPECT_EQ(engine_.Lock().WriteLock(*a_), 0);
  // While it writes, a reader waits 768 ms for its own slot.
  clock_.slept.clear();
  EXPECT_EQ(engine_.Lock().ReadLock(*b_), err::kReadLockNotObtained);
  EXPECT_EQ(clock_.slept.size(), 768u / 64u);
}

TEST_F(MultiStationLocksTest, FileLayerOperationsTakeOrRequireTheirLocks) {
  std::int32_t slot = 0;
  const auto r = MakeRecord(1, "A", "B");
  EXPECT_EQ(AddRec(engine_, a_, r.data(), slot), err::kChangeWithoutWriteLock);
  EXPECT_EQ(AddKey(*a_, 1, "x", 1), err::kChangeWithoutWriteLock);
  Fill(a_, 2);
  // A reading operation holds the read lock only for its own duration.
  std::int32_t used = 0;
  EXPECT_EQ(UsedRecs(engine_, b_, used), 0);
  EXPECT_EQ(used, 2);
  EXPECT_FALSE(engine_.Lock().HoldsLock(*b_));
  // It cannot be had while another station writes: 10399, class 2.
  ASSERT_EQ(engine_.Lock().WriteLock(*a_), 0);
  EXPECT_EQ(UsedRecs(engine_, b_, used), err::kImplicitReadLock);
  std::int32_t ref = 0;
  std::string text;
  EXPECT_EQ(NextKey(*b_, 1, ref, text), err::kImplicitReadLock);
  EXPECT_EQ(ErrorClass(err::kImplicitReadLock), 2);
  // The writer itself reads without a further lock.
  EXPECT_EQ(UsedRecs(engine_, a_, used), 0);
  ASSERT_EQ(engine_.Lock().Unlock(*a_), 0);
}

TEST_F(MultiStationLocksTest, AChangedKeyIsReloadedAndOnlyItsPositionIsInvalidated) {
  Fill(a_, 70);  // key 3 grows beyond one page
  // Station B walks keys 2 and 3 and so has positions and cached pages of both.
  ASSERT_EQ(engine_.Lock().ReadLock(*b_), 0);
  for (int k : {2, 3}) {
    std::int32_t ref = 0;
    std::string text;
    ASSERT_EQ(ClearKey(*b_, k), 0);
    ASSERT_EQ(NextKey(*b_, k, ref, text), 0);
    ASSERT_EQ(NextKey(*b_, k, ref, text), 0);
    ASSERT_TRUE(b_->Key(k).positionValid);
  }
  ASSERT_EQ(engine_.Lock().Unlock(*b_), 0);
  ASSERT_NE(engine_.Pages().Cached(*b_, 3, b_->Key(3).rootPage), nullptr);
  const std::int32_t entriesBefore = b_->Key(3).numberOfEntries;

  // Station A changes key 3 only: a key entry of its own under the write lock.
  ASSERT_EQ(engine_.Lock().WriteLock(*a_), 0);
  ASSERT_EQ(AddKey(*a_, 3, "ZZZ", 1), 0);
  ASSERT_EQ(engine_.Lock().Unlock(*a_), 0);
  // A's slot stays clear, B's slot carries key 3 and "something changed".
  const auto dia = Bytes("KLASSE.DIA");
  EXPECT_EQ(dia[3 + engine_.Lock().StationNumber(*a_)], 0);
  EXPECT_EQ(dia[3 + engine_.Lock().StationNumber(*b_)], (1 << 3) | (1 << 5));

  ASSERT_EQ(engine_.Lock().ReadLock(*b_), 0);
  EXPECT_EQ(b_->Key(3).numberOfEntries, entriesBefore + 1);
  EXPECT_FALSE(b_->Key(3).positionValid);
  EXPECT_TRUE(b_->Key(2).positionValid);
  for (const auto& e : engine_.Pages().RingFromHead()) {
    if (e.owner == b_) {
      EXPECT_NE(e.key, 3) << "a key-3 page of station B stayed cached";
    }
  }
  EXPECT_EQ(Bytes("KLASSE.DIA")[3 + engine_.Lock().StationNumber(*b_)], 0);
  // The re-find lets B's walk go on from where it was.
  std::int32_t ref = 0;
  std::string text;
  EXPECT_EQ(NextKey(*b_, 2, ref, text), 0);
  ASSERT_EQ(engine_.Lock().Unlock(*b_), 0);
}

TEST_F(MultiStationLocksTest, WriterSeesTheOtherStationsRecordsAndSharedDataStaysSound) {
  Fill(a_, 40);
  Fill(b_, 40, 41);
  Fill(a_, 5, 81);
  const DatabaseState seenByA = Describe(a_);
  const DatabaseState seenByB = Describe(b_);
  EXPECT_EQ(seenByA.problem, "");
  EXPECT_EQ(seenByA.records.size(), 85u);
  EXPECT_TRUE(seenByA == seenByB);
  // A header left dirty by an unfinished write lock is never seen as clean: the unlock writes 0.
  EXPECT_EQ(Bytes("klasse.DAT")[20], 0);
}

TEST_F(MultiStationLocksTest, ConvertingAWriteLockIntoAReadLockBroadcastsFirst) {
  ASSERT_EQ(engine_.Lock().WriteLock(*a_), 0);
  std::int32_t slot = 0;
  ASSERT_EQ(AddWithKeys(a_, MakeRecord(1, "A", "B"), slot), 0);
  ASSERT_EQ(engine_.Lock().ReadLock(*a_), 0);
  EXPECT_FALSE(engine_.Lock().HoldsWriteLock(*a_));
  EXPECT_TRUE(engine_.Lock().HoldsLock(*a_));
  // B can read alongside and sees the record at once.
  std::int32_t used = 0;
  EXPECT_EQ(UsedRecs(engine_, b_, used), 0);
  EXPECT_EQ(used, 1);
  ASSERT_EQ(engine_.Lock().Unlock(*a_), 0);
}

TEST_F(MultiStationLocksTest, CloseReleasesTheFileblockLock) {
  ASSERT_EQ(engine_.Lock().WriteLock(*a_), 0);
  ASSERT_EQ(CloseFileBlock(engine_, a_), 0);
  EXPECT_EQ(engine_.Lock().WriteLock(*b_), 0);
}

}  // namespace
}  // namespace termello::isam::testing
