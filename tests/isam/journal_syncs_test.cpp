// What the engine writes and commits, counted by the fault-injecting file system, for the
// planner's database in every mode: reading changes nothing and commits nothing (browsing in
// SaveModus used to cut and commit the dialog file at every record read); a lock that changes
// nothing writes nothing; a change is committed on a shared folder too (it used to commit
// nothing there), in SaveModus in at most four commits (journal.hpp D7).
#include <gtest/gtest.h>

#include <functional>

#include "crash_check.hpp"
#include "isam_data_fixture.hpp"
#include "support/faulty_file_system.hpp"
#include "support/memory_file_system.hpp"

namespace termello::isam::crash {
namespace {

constexpr int kRows = 40;

struct Cost {
  std::uint64_t writes = 0;
  std::uint64_t syncs = 0;
  std::uint64_t waits = 0;  // syncs that did not run at the same time as another
};

class JournalSyncsTest : public ::testing::TestWithParam<Mode> {
 protected:
  // Declared first, so that it ends after every fileblock of the test.
  TestEngine engine_;

  void SetUp() override {
    platform::SetFiles(&faulty_);
    platform::SetClock(&clock_);
    platform::SetRandom(&random_);
    engine_.SetStopHandler([] {});
    engine_.SetDumpSink([](std::string_view) {});
    ASSERT_EQ(StartEngine(engine_, GetParam()), 0);
    fb_ = OpenDatabase(engine_, GetParam(), kName, [](std::string_view, std::uint8_t) { return true; });
    ASSERT_NE(fb_, nullptr);
    ASSERT_EQ(Populate(*fb_, kRows), 0);
  }
  void TearDown() override {
    fb_.reset();
    if (EngineStarted(engine_)) (void)EngineExit(engine_);
    platform::SetFiles(nullptr);
    platform::SetClock(nullptr);
    platform::SetRandom(nullptr);
    engine_.SetStopHandler({});
    engine_.SetDumpSink({});
  }
  // After the power came back: the database opens without a question, consistent, with `now`.
  void ExpectOpensWithoutAQuestion(const RecordSet& now) {
    ASSERT_EQ(StartEngine(engine_, GetParam()), 0);
    bool asked = false;
    fb_ = OpenDatabase(engine_, GetParam(), kName, [&](std::string_view, std::uint8_t) { return asked = true, false; });
    ASSERT_NE(fb_, nullptr);
    ASSERT_GE(fb_->UsedRecs(), 0);
    EXPECT_FALSE(asked);
    const DatabaseCheck after = CheckDatabase(*fb_->FileLayer());
    EXPECT_EQ(after.problem, "");
    EXPECT_TRUE(after.records == now);
  }
  Cost CostOf(const std::function<void()>& step) {
    const std::uint64_t w = faulty_.Writes(), s = faulty_.Syncs(), o = faulty_.OverlappedSyncs();
    step();
    const std::uint64_t syncs = faulty_.Syncs() - s;
    return {faulty_.Writes() - w, syncs, syncs - (faulty_.OverlappedSyncs() - o)};
  }

  platform::MemoryFileSystem memory_;
  platform::FaultyFileSystem faulty_{memory_};
  isam::testing::StillClock clock_;
  isam::testing::TopRandom random_;
  std::unique_ptr<Fileblock> fb_;
};

TEST_P(JournalSyncsTest, ReadingAndLocksThatChangeNothingWriteAndCommitNothing) {
  const Cost browse = CostOf([&] {
    for (int slot = 2; slot <= kRows + 1; ++slot) ASSERT_EQ(fb_->ReadRecord(slot), 0) << slot;
  });
  std::cout << "[syncs] " << GetParam().Name() << ": " << kRows << " reads: " << browse.syncs << " commits, "
            << browse.writes << " writes" << std::endl;
  EXPECT_EQ(browse.writes, 0u);
  EXPECT_EQ(browse.syncs, 0u);
  const Cost locks = CostOf([&] {
    ASSERT_EQ(fb_->ReadLockFileBlock(), 0);
    ASSERT_EQ(fb_->UnlockFileBlock(), 0);
    ASSERT_EQ(fb_->LockFileBlock(), 0);
    ASSERT_EQ(fb_->ReadRecord(2), 0);
    ASSERT_EQ(fb_->UnlockFileBlock(), 0);
  });
  EXPECT_EQ(locks.writes, 0u);
  EXPECT_EQ(locks.syncs, 0u);
}

TEST_P(JournalSyncsTest, AChangeIsCommittedInEveryMode) {
  for (Change c : {Change::kAdd, Change::kDelete, Change::kEdit}) {
    SCOPED_TRACE(NameOf(c));
    const Cost change = CostOf([&] { ASSERT_EQ(MakeChange(*fb_, c), 0); });
    std::cout << "[syncs] " << GetParam().Name() << ": " << NameOf(c) << ": " << change.syncs << " commits ("
              << change.waits << " waits), " << change.writes << " writes" << std::endl;
    EXPECT_GE(change.syncs, 1u);
    if (GetParam().saveModus) {
      EXPECT_LE(change.syncs, 4u);
    }
    // The power fails right after: the change is there, and nothing asks for a rebuild.
    const RecordSet now = CheckDatabase(*fb_->FileLayer()).records;
    fb_.reset();
    ASSERT_EQ(EngineExit(engine_), 0);
    faulty_.CrashNow();
    faulty_.Restart();
    ExpectOpensWithoutAQuestion(now);
  }
}

// On one station a SaveModus change ends its journal with a record of what it writes, so that
// the journal's cut needs no commit of its own: three commits. A power cut right after the
// change, before anything else commits the cut, finds the journal whole and the change on the
// disk: the change stays, and the journal is not replayed over it.
TEST_P(JournalSyncsTest, APowerCutRightAfterAChangeKeepsItEvenWhenItsCutIsLost) {
  for (Change c : {Change::kAdd, Change::kDelete, Change::kEdit}) {
    SCOPED_TRACE(NameOf(c));
    const Cost change = CostOf([&] { ASSERT_EQ(MakeChange(*fb_, c), 0); });
    if (GetParam().saveModus && !GetParam().novell) {
      EXPECT_EQ(change.syncs, 3u);
    }
    // The data and index file are committed at the same time: the journal, then both files,
    // and with /N the journal's cut.
    if (GetParam().saveModus) {
      EXPECT_EQ(change.waits, GetParam().novell ? 3u : 2u);
    }
    const RecordSet now = CheckDatabase(*fb_->FileLayer()).records;
    faulty_.CrashNow();
    fb_.reset();
    (void)EngineExit(engine_);  // every file operation fails after the crash
    faulty_.Restart();
    ExpectOpensWithoutAQuestion(now);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, JournalSyncsTest,
                         ::testing::Values(Mode{true, false}, Mode{true, true}, Mode{false, false}, Mode{false, true}),
                         [](const ::testing::TestParamInfo<Mode>& i) {
                           const std::string save = i.param.saveModus ? "SaveModus" : "Plain";
                           return save + (i.param.novell ? "_N" : "_O");
                         });

}  // namespace
}  // namespace termello::isam::crash
