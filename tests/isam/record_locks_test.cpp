// Record locks between two stations, the lock list, the tolerant read and the release at close.
#include <gtest/gtest.h>

#include "isam/net_record.hpp"
#include "isam/record_locks.hpp"
#include "multi_station_fixture.hpp"

namespace termello::isam::testing {
namespace {

class RecordLocksTest : public StationTest {
 protected:
  void SetUp() override {
    StationTest::SetUp();
    a_ = Open(Net());
    b_ = Open(Net());
    ASSERT_NE(a_, nullptr);
    ASSERT_NE(b_, nullptr);
    Fill(a_, 3);
  }
  FileLayerBlock* a_ = nullptr;
  FileLayerBlock* b_ = nullptr;
};

TEST_F(RecordLocksTest, LockTwiceKeepsOneEntryAndExcludesTheOtherStation) {
  EXPECT_EQ(LockRec(engine_, a_, 2), 0);
  EXPECT_EQ(LockRec(engine_, a_, 2), 0);
  EXPECT_EQ(a_->netRecord->recordLocks, std::vector<std::int32_t>{2});
  EXPECT_TRUE(RecordLockedByStation(engine_, a_, 2));
  EXPECT_TRUE(AnyRecordLockHeld(engine_, a_));
  clock_.slept.clear();
  EXPECT_EQ(LockRec(engine_, b_, 2), err::kRecordLockNotObtained);
  EXPECT_EQ(clock_.slept.size(), 768u / 64u);
  EXPECT_TRUE(b_->netRecord->recordLocks.empty());
  EXPECT_EQ(LockRec(engine_, b_, 3), 0);  // other records are free
  EXPECT_EQ(UnlockRec(engine_, a_, 2), 0);
  EXPECT_FALSE(AnyRecordLockHeld(engine_, a_));
  EXPECT_EQ(LockRec(engine_, b_, 2), 0);
  EXPECT_EQ(UnlockRec(engine_, a_, 2), err::kReleaseRecordLock);  // not held
}

TEST_F(RecordLocksTest, ReadingARecordLockedElsewhereGives10205AndTheRestOfTheRecord) {
  std::vector<std::uint8_t> expected(kRecLen);
  ASSERT_EQ(GetRec(engine_, b_, 2, expected.data()), 0);
  ASSERT_EQ(LockRec(engine_, a_, 2), 0);
  std::vector<std::uint8_t> got(kRecLen, 0xEE);
  EXPECT_EQ(GetRecTolerant(engine_, b_, 2, got.data()), err::kRecordLockedReadFrom4);
  EXPECT_EQ(ErrorClass(err::kRecordLockedReadFrom4), 1);
  EXPECT_EQ(got, expected);  // status taken as 0 (in use)
  // The station holding the lock reads it normally.
  EXPECT_EQ(GetRecTolerant(engine_, a_, 2, got.data()), 0);
}

TEST_F(RecordLocksTest, TheListTakesANodeFromTheHeapPerFourLocksBeyondTheFirstFour) {
  const std::size_t free = platform::Heap().Free();
  for (std::int32_t r = 1; r <= 4; ++r) ASSERT_EQ(LockRec(engine_, a_, r), 0);
  EXPECT_EQ(platform::Heap().Free(), free);
  ASSERT_EQ(LockRec(engine_, a_, 5), 0);
  EXPECT_EQ(platform::Heap().Free(), free - 21);
  {
    // No room for the node of the ninth number: 10337, nothing locked or listed.
    for (std::int32_t r = 6; r <= 8; ++r) ASSERT_EQ(LockRec(engine_, a_, r), 0);
    platform::HeapReservation rest(platform::Heap().Free() - 20);
    ASSERT_TRUE(rest.ok());
    EXPECT_EQ(LockRec(engine_, a_, 9), err::kNoRecordLockMemory);
    EXPECT_FALSE(RecordLockedByStation(engine_, a_, 9));
    EXPECT_EQ(a_->netRecord->recordLocks.size(), 8u);
    EXPECT_EQ(LockRec(engine_, b_, 9), 0);
    EXPECT_EQ(LockRec(engine_, a_, 8), 0);  // already held: no node needed
  }
  for (std::int32_t r = 5; r <= 8; ++r) ASSERT_EQ(UnlockRec(engine_, a_, r), 0);
  EXPECT_EQ(platform::Heap().Free(), free);
  ASSERT_EQ(LockRec(engine_, a_, 10), 0);
  ASSERT_EQ(CloseFileBlock(engine_, a_), 0);  // close gives every node back
  EXPECT_EQ(platform::Heap().Free(), free);
}

TEST_F(RecordLocksTest, CloseReleasesEveryRecordLock) {
  ASSERT_EQ(LockRec(engine_, a_, 1), 0);
  ASSERT_EQ(LockRec(engine_, a_, 3), 0);
  ASSERT_EQ(CloseFileBlock(engine_, a_), 0);
  EXPECT_EQ(LockRec(engine_, b_, 1), 0);
  EXPECT_EQ(LockRec(engine_, b_, 3), 0);
}

TEST_F(RecordLocksTest, QueriesAndFileblocksWithoutLocking) {
  EXPECT_TRUE(FileblockShared(engine_, a_));
  ASSERT_EQ(engine_.Lock().WriteLock(*a_), 0);
  EXPECT_TRUE(WriteLockHeld(engine_, a_));
  EXPECT_FALSE(ReadLockHeld(engine_, a_));
  ASSERT_EQ(engine_.Lock().Unlock(*a_), 0);
  ASSERT_EQ(CloseFileBlock(engine_, b_), 0);
  // Without Net: no NetRecord, every record lock succeeds at once and nothing is locked.
  FileLayerBlock* single = Open(OpenFlags{});
  ASSERT_NE(single, nullptr);
  EXPECT_FALSE(FileblockShared(engine_, single));
  EXPECT_EQ(LockRec(engine_, single, 1), 0);
  EXPECT_FALSE(RecordLockedByStation(engine_, single, 1));
  EXPECT_EQ(LockRec(engine_, a_, 1), 0);
}

}  // namespace
}  // namespace termello::isam::testing
