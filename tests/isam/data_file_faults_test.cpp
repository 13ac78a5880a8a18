// Faults under the file layer (the platform's fault-injecting file double): a failing or short
// write and a failing read give the engine's numbers, the DirtyFlag stays set, and a rebuild
// recovers every record that was stored.
#include <gtest/gtest.h>

#include "isam/btree.hpp"
#include "isam/engine_error_state.hpp"
#include "isam/rebuild.hpp"
#include "isam/index_check.hpp"
#include "isam/test_engine.hpp"
#include "isam_data_fixture.hpp"
#include "support/faulty_file_system.hpp"
#include "support/memory_file_system.hpp"

namespace termello::isam::testing {
namespace {

class FaultTest : public ::testing::Test {
 protected:
  // Declared first, so that it ends after every fileblock of the test.
  TestEngine engine_;

  void SetUp() override {
    platform::SetFiles(&faulty_);
    platform::SetClock(&clock_);
    platform::SetRandom(&random_);
    ASSERT_EQ(StartFileLayer(engine_, 0, static_cast<std::int32_t>(platform::Heap().Free()) - 500000), 0);
    ASSERT_EQ(MakeFileBlock(engine_, "F", kRecLen, 4, kPlannerKeys), 0);
  }
  void TearDown() override {
    faulty_.Disarm();
    StopFileLayer(engine_);
    platform::SetFiles(nullptr);
    platform::SetClock(nullptr);
    platform::SetRandom(nullptr);
  }
  // Adds a record with all four keys; returns the first failing number.
  ErrorNumber AddWithKeys(FileLayerBlock* fb, int i) {
    std::uint8_t r[kRecLen];
    FillRecord(r, "N" + std::to_string(i), "T" + std::to_string(i), "K");
    PutLe32(r + 4, i);
    std::int32_t slot = 0;
    if (const ErrorNumber n = AddRec(engine_, fb, r, slot); n != 0) return n;
    for (int k = 1; k <= 4; ++k)
      if (const ErrorNumber n = AddKey(*fb, k, PlannerKey(k, r), slot); n != 0) return n;
    return 0;
  }
  std::uint8_t DirtyByte() {
    auto f = platform::Files().Open("F.DAT", platform::OpenMode::kRead);
    std::uint8_t b = 0xEE;
    (void)f.value->ReadAt(20, &b, 1);
    return b;
  }
  RebuildRequest Request() { return PlannerRebuild("F"); }
  // Files left with the DirtyFlag set: the open asks for the rebuild, which makes them whole;
  // `fb` is the fileblock opened again afterwards.
  void ExpectMarkedAndRebuild(FileLayerBlock*& fb) {
    fb = nullptr;
    EXPECT_EQ(DirtyByte(), 1);
    {
      const OpenedFileBlock got = OpenFileBlock(engine_, "F", {});
      EXPECT_EQ(got.fb, nullptr);
      EXPECT_EQ(got.error, err::kIndexUnusable);
      EXPECT_EQ(engine_.ErrorState().errorNumber, err::kIndexUnusable);
    }
    ASSERT_EQ(RebuildFileBlock(engine_, Request()), 0);
    fb = OpenFileBlock(engine_, "F", {}).fb;
  }

  platform::MemoryFileSystem memory_;
  platform::FaultyFileSystem faulty_{memory_};
  StillClock clock_;
  TopRandom random_;
};

TEST_F(FaultTest, WriteFaultsGiveNumbersAndKeepTheSlotConsistent) {
  struct Case {
    const char* what;
    bool cut;
    ErrorNumber expected;
  } const cases[] = {{"failing write", false, err::kOtherDosError}, {"short write", true, err::kShortWrite}};
  for (const auto& c : cases) {
    ASSERT_EQ(MakeFileBlock(engine_, "F", kRecLen, 4, kPlannerKeys), 0);
    FileLayerBlock* fb = OpenFileBlock(engine_, "F", {}).fb;
    ASSERT_NE(fb, nullptr);
    for (int i = 1; i <= 3; ++i) ASSERT_EQ(AddWithKeys(fb, i), 0);
    // The DirtyFlag went out with the first change; the next write is the record's.
    if (c.cut) {
      faulty_.CutWrite(1, 10);
    } else {
      faulty_.FailWrite(1, platform::dos::kWriteFault);
    }
    std::uint8_t r[kRecLen] = {};
    std::int32_t slot = 0;
    EXPECT_EQ(AddRec(engine_, fb, r, slot), c.expected) << c.what;
    faulty_.Disarm();
    std::int32_t used = 0;
    ASSERT_EQ(UsedRecs(engine_, fb, used), 0);
    EXPECT_EQ(used, 3) << c.what;  // the slot was given back
    EXPECT_EQ(AddWithKeys(fb, 4), 0);
    EXPECT_EQ(DirtyByte(), 1);
    ASSERT_EQ(CloseFileBlock(engine_, fb), 0);
    EXPECT_EQ(DirtyByte(), 0);
  }
}

TEST_F(FaultTest, FailedCloseLeavesTheDirtyFlagAndRebuildRecoversEveryRecord) {
  FileLayerBlock* fb = OpenFileBlock(engine_, "F", {}).fb;
  ASSERT_NE(fb, nullptr);
  for (int i = 1; i <= 150; ++i) ASSERT_EQ(AddWithKeys(fb, i), 0);
  faulty_.FailWrite(1, platform::dos::kWriteFault, 1000);
  EXPECT_EQ(CloseFileBlock(engine_, fb), err::kCloseFailed);
  faulty_.Disarm();
  ExpectMarkedAndRebuild(fb);
  ASSERT_NE(fb, nullptr);
  std::int32_t used = 0, keys = 0;
  EXPECT_EQ(UsedRecs(engine_, fb, used), 0);
  EXPECT_EQ(used, 150);
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(UsedKeys(*fb, k, keys), 0);
    EXPECT_EQ(keys, 150) << k;
  }
  EXPECT_EQ(CloseFileBlock(engine_, fb), 0);
}

// The close commits the pages and records before the DirtyFlag goes to 0: whichever of its
// commits fails, the power loss that follows leaves either a flag of 1 (the rebuild is offered)
// or complete files, never a clean flag over a stale index.
TEST_F(FaultTest, APowerLossAfterAFailedCommitAtCloseNeverLeavesACleanFlagOverStaleFiles) {
  for (std::uint64_t failing = 1; failing <= 3; ++failing) {
    SCOPED_TRACE("commit " + std::to_string(failing) + " of the close fails");
    ASSERT_EQ(MakeFileBlock(engine_, "F", kRecLen, 4, kPlannerKeys), 0);
    FileLayerBlock* fb = OpenFileBlock(engine_, "F", {}).fb;
    ASSERT_NE(fb, nullptr);
    for (int i = 1; i <= 100; ++i) ASSERT_EQ(AddWithKeys(fb, i), 0);
    ASSERT_EQ(FlushFileBlock(engine_, fb), 0);
    for (int i = 101; i <= 150; ++i) ASSERT_EQ(AddWithKeys(fb, i), 0);
    faulty_.FailSync(failing, platform::dos::kWriteFault);
    EXPECT_EQ(CloseFileBlock(engine_, fb), err::kCloseFailed);
    faulty_.Disarm();
    // The power loss: whatever was not committed is gone.
    faulty_.CrashAtWrite(1);
    {
      auto other = faulty_.Create("OTHER");
      if (other.ok()) (void)other.value->WriteAt(0, "x", 1);
    }
    ASSERT_TRUE(faulty_.Crashed());
    faulty_.Restart();
    fb = OpenFileBlock(engine_, "F", {}).fb;
    if (fb == nullptr) {
      EXPECT_EQ(engine_.ErrorState().errorNumber, err::kIndexUnusable);
      continue;
    }
    std::int32_t used = 0;
    EXPECT_EQ(UsedRecs(engine_, fb, used), 0);
    EXPECT_EQ(used, 150);
    for (int k = 1; k <= 4; ++k) {
      const IndexCheckResult c = CheckIndex(*fb, k);
      EXPECT_TRUE(c.ok) << c.problem;
      EXPECT_EQ(c.entries, 150);
    }
    EXPECT_EQ(CloseFileBlock(engine_, fb), 0);
  }
}

// Before a rebuild the files are written, not committed, and stay marked: a rebuild that never
// replaces them leaves files that ask for the rebuild again, and the rebuild finds every record.
// Of a changed fileblock only the data file's header is left to write: the index pages in the
// page buffer belong to an index that is made anew whatever happens.
TEST_F(FaultTest, TheCloseBeforeARebuildWritesTheDataHeaderCommitsNothingAndKeepsTheMark) {
  FileLayerBlock* fb = OpenFileBlock(engine_, "F", {}).fb;
  ASSERT_NE(fb, nullptr);
  for (int i = 1; i <= 80; ++i) ASSERT_EQ(AddWithKeys(fb, i), 0);
  const std::uint64_t syncs = faulty_.Syncs();
  const std::uint64_t writes = faulty_.Writes();
  ASSERT_EQ(CloseFileBlockForRebuild(engine_, fb), 0);
  EXPECT_EQ(faulty_.Syncs(), syncs);
  EXPECT_EQ(faulty_.Writes() - writes, 1u);
  ExpectMarkedAndRebuild(fb);
  ASSERT_NE(fb, nullptr);
  std::int32_t used = 0;
  EXPECT_EQ(UsedRecs(engine_, fb, used), 0);
  EXPECT_EQ(used, 80);
  EXPECT_EQ(CloseFileBlock(engine_, fb), 0);
}

TEST_F(FaultTest, FailingReadIsReported) {
  FileLayerBlock* fb = OpenFileBlock(engine_, "F", {}).fb;
  ASSERT_NE(fb, nullptr);
  ASSERT_EQ(AddWithKeys(fb, 1), 0);
  faulty_.FailRead(1, platform::dos::kReadFault);
  std::uint8_t r[kRecLen];
  EXPECT_EQ(GetRec(engine_, fb, 1, r), err::kOtherDosError);
  EXPECT_EQ(engine_.ErrorState().dosError, platform::dos::kReadFault);
  faulty_.Disarm();
  EXPECT_EQ(GetRec(engine_, fb, 1, r), 0);
  EXPECT_EQ(CloseFileBlock(engine_, fb), 0);
}

}  // namespace
}  // namespace termello::isam::testing
