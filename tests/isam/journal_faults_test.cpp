// The SaveModus journal under the fault-injecting file double: a change that fails at any of
// its writes or commits is undone from the journal at once, and a change cut off by a crash at
// any of its writes is undone by the next open; either way the files hold exactly the database
// as it was before the change and pass the invariant checks. Also the journal's record format
// and its refusals.
#include <gtest/gtest.h>

#include <functional>

#include "isam/dialog_file.hpp"
#include "isam/index_page.hpp"
#include "isam/journal.hpp"
#include "isam/test_engine.hpp"
#include "support/faulty_file_system.hpp"
#include "support/memory_file_system.hpp"
#include "multi_station_fixture.hpp"

namespace termello::isam::testing {
namespace {

constexpr const char* kName = "F";
const char* const kFiles[] = {"F.DAT", "F.IX", "F.DIA"};

class JournalFaultsTest : public ::testing::Test {
 protected:
  // Declared first, so that it ends after every fileblock of the test.
  TestEngine engine_;

  void SetUp() override {
    platform::SetFiles(&faulty_);
    platform::SetClock(&clock_);
    platform::SetRandom(&random_);
    ASSERT_EQ(StartFileLayer(engine_, netmode::kNoNet, static_cast<std::int32_t>(platform::Heap().Free()) - 500000), 0);
  }
  void TearDown() override {
    StopFileLayer(engine_);
    platform::SetFiles(nullptr);
    platform::SetClock(nullptr);
    platform::SetRandom(nullptr);
  }

  // `records` records with their keys; then the record in slot `deleted` (0: none) is deleted.
  void MakeBaseline(int records, std::int32_t deleted, const OpenFlags& flags) {
    ASSERT_EQ(MakeFileBlock(engine_, kName, kRecLen, 4, kPlannerKeys), 0);
    FileLayerBlock* fb = OpenFileBlock(engine_, kName, flags).fb;
    ASSERT_NE(fb, nullptr);
    ASSERT_EQ(engine_.Lock().WriteLock(*fb), 0);
    for (int i = 1; i <= records; ++i) {
      std::int32_t slot = 0;
      ASSERT_EQ(AddWithKeys(fb, MakeRecord(i, "N" + std::to_string(i % 5), "T" + std::to_string(i)), slot), 0);
    }
    if (deleted != 0) {
      ASSERT_EQ(DeleteWithKeys(fb, deleted), 0);
    }
    ASSERT_EQ(engine_.Lock().Unlock(*fb), 0);
    before_ = Describe(fb);
    ASSERT_EQ(before_.problem, "");
    ASSERT_EQ(CloseFileBlock(engine_, fb), 0);
    for (int i = 0; i < 3; ++i) baseline_[i] = Read(kFiles[i]);
  }
  std::string Read(const char* name) { return memory_.ReadFile(name).value_or(std::string()); }
  // Puts the baseline files back behind the double's back, so they count as durable.
  void Restore() {
    for (int i = 0; i < 3; ++i) ASSERT_EQ(memory_.WriteFile(kFiles[i], baseline_[i]), platform::dos::kOk);
  }

  platform::MemoryFileSystem memory_;
  platform::FaultyFileSystem faulty_{memory_};
  StillClock clock_;
  TopRandom random_;
  DatabaseState before_;
  std::string baseline_[3];
};

struct Change {
  const char* what;
  int records;
  std::int32_t deleted;
  ErrorNumber undone;
  std::function<ErrorNumber(FileLayerBlock*)> run;
};

const std::vector<Change>& Changes() {
  static const std::vector<Change> changes = {
      {"AddRec takes the freed slot from the chain", 63, 7, err::kAddRecordUndone,
       [](FileLayerBlock* fb) {
         std::int32_t slot = 0;
         return AddRec(*fb->engine, fb, MakeRecord(64, "X", "Y").data(), slot);
       }},
      {"AddRec appends a slot", 20, 0, err::kAddRecordUndone,
       [](FileLayerBlock* fb) {
         std::int32_t slot = 0;
         return AddRec(*fb->engine, fb, MakeRecord(21, "X", "Y").data(), slot);
       }},
      {"DeleteRec frees a record", 63, 7, err::kDeleteRecordUndone,
       [](FileLayerBlock* fb) { return DeleteRec(*fb->engine, fb, 5); }},
      {"AddKey splits the full root", 63, 7, err::kAddKeyUndone,
       [](FileLayerBlock* fb) { return AddKey(*fb, 1, LongToKey(99), 7); }},
      {"DeleteKey merges two leaves and shrinks the root", 63, 0, err::kDeleteKeyUndone,
       [](FileLayerBlock* fb) { return DeleteKey(*fb, 1, LongToKey(5), 5); }},
  };
  return changes;
}

struct Mode {
  const char* what;
  OpenFlags flags;
};
std::vector<Mode> Modes() {
  OpenFlags single;
  single.saveModus = true;
  OpenFlags net = single;
  net.net = true;  // in NoNet: station 0, the write lock still required
  return {{"single user", single}, {"Net in NoNet", net}};
}

TEST_F(JournalFaultsTest, AChangeThatFailsAtAnyWriteOrCommitIsUndoneAtOnce) {
  for (const Mode& m : Modes()) {
    for (const Change& c : Changes()) {
      SCOPED_TRACE(std::string(m.what) + ": " + c.what);
      MakeBaseline(c.records, c.deleted, m.flags);
      int undone = 0;
      for (int kind = 0; kind < 2; ++kind) {
        for (std::uint64_t n = 1;; ++n) {
          ASSERT_LT(n, 200u);
          Restore();
          FileLayerBlock* fb = OpenFileBlock(engine_, kName, m.flags).fb;
          ASSERT_NE(fb, nullptr);
          ASSERT_EQ(engine_.Lock().WriteLock(*fb), 0);
          if (kind == 0) faulty_.FailWrite(n, platform::dos::kWriteFault);
          else faulty_.FailSync(n, platform::dos::kWriteFault);
          const ErrorNumber e = c.run(fb);
          faulty_.Disarm();
          if (e == 0) {
            ASSERT_EQ(CloseFileBlock(engine_, fb), 0);
            break;
          }
          SCOPED_TRACE("fault at " + std::string(kind == 0 ? "write " : "commit ") + std::to_string(n));
          if (e == c.undone) ++undone;
          EXPECT_FALSE(HoldsJournal(Read("F.DIA")));
          EXPECT_TRUE(Describe(fb) == before_) << "error " << e << ", " << Describe(fb).problem;
          ASSERT_EQ(CloseFileBlock(engine_, fb), 0);
          fb = OpenFileBlock(engine_, kName, m.flags).fb;
          ASSERT_NE(fb, nullptr);
          EXPECT_TRUE(Describe(fb) == before_);
          ASSERT_EQ(CloseFileBlock(engine_, fb), 0);
        }
      }
      EXPECT_GT(undone, 0);
    }
  }
}

TEST_F(JournalFaultsTest, AChangeCutOffByACrashIsUndoneAtTheNextOpen) {
  for (const Mode& m : Modes()) {
    for (const Change& c : Changes()) {
      SCOPED_TRACE(std::string(m.what) + ": " + c.what);
      MakeBaseline(c.records, c.deleted, m.flags);
      int crashes = 0;
      for (std::uint64_t n = 1;; ++n) {
        ASSERT_LT(n, 200u);
        Restore();
        FileLayerBlock* fb = OpenFileBlock(engine_, kName, m.flags).fb;
        ASSERT_NE(fb, nullptr);
        ASSERT_EQ(engine_.Lock().WriteLock(*fb), 0);
        faulty_.CrashAtWrite(n);
        const ErrorNumber e = c.run(fb);
        const bool crashed = faulty_.Crashed();
        faulty_.Disarm();
        (void)CloseFileBlock(engine_, fb);  // the process that crashed is gone
        if (!crashed) {
          ASSERT_EQ(e, 0);
          break;
        }
        ++crashes;
        faulty_.Restart();
        SCOPED_TRACE("crash at write " + std::to_string(n));
        fb = OpenFileBlock(engine_, kName, m.flags).fb;
        ASSERT_NE(fb, nullptr) << engine_.ErrorState().errorNumber;
        EXPECT_TRUE(Describe(fb) == before_) << Describe(fb).problem;
        ASSERT_EQ(CloseFileBlock(engine_, fb), 0);
      }
      EXPECT_GT(crashes, 1);
    }
  }
}

TEST_F(JournalFaultsTest, RecordsHaveTheirFormatAndTheJournalIsCutAfterwards) {
  OpenFlags f;
  f.saveModus = true;
  MakeBaseline(62, 0, f);
  // Crash at the first page write of a splitting AddKey: the committed journal is what is left.
  std::string j;
  for (std::uint64_t n = 1; j.size() <= 1; ++n) {
    ASSERT_LT(n, 20u);
    Restore();
    FileLayerBlock* fb = OpenFileBlock(engine_, kName, f).fb;
    ASSERT_NE(fb, nullptr);
    faulty_.CrashAtWrite(n);
    (void)AddKey(*fb, 1, LongToKey(99), 7);
    ASSERT_TRUE(faulty_.Crashed());
    faulty_.Restart();
    j = Read("F.DIA");
    (void)CloseFileBlock(engine_, fb);
  }
  // Header record of key 1: tag 1000, key 1, the 26-byte header, link -2.
  ASSERT_GE(j.size(), 1u + 34u + 2u);
  const auto* b = reinterpret_cast<const std::uint8_t*>(j.data());
  EXPECT_EQ(GetLe16(b + 1), 1000);
  EXPECT_EQ(GetLe16(b + 3), 1);
  EXPECT_EQ(GetLe32(b + 5 + 12), PageSizeOf(5));  // page size field of the key header
  EXPECT_EQ(GetLe32(b + 31), -2);
  // Then the root page: tag = its 62 entries, key 1, entries of 14 bytes, page number 1, leaf.
  const std::uint8_t* p = b + 35;
  ASSERT_GE(j.size(), 35u + 62u * 14u + 14u);
  EXPECT_EQ(GetLe16(p), 62);
  EXPECT_EQ(GetLe16(p + 2), 1);
  EXPECT_EQ(GetLe32(p + 6 + 62 * 14), 1);
  EXPECT_EQ(GetLe32(p + 10 + 62 * 14), 0);
  EXPECT_EQ(GetLe32(p + 6), 1);  // entry 1 refers to slot 1
  // The next open replays it and cuts the journal back to its filler byte.
  FileLayerBlock* fb = OpenFileBlock(engine_, kName, f).fb;
  ASSERT_NE(fb, nullptr);
  EXPECT_FALSE(HoldsJournal(Read("F.DIA")));
  EXPECT_TRUE(Describe(fb) == before_);
}

// An append that the crash cut off leaves zeros where the record was to go (the file grew, its
// bytes never came): tag 0 is no record, so the journal ends there and the database opens.
TEST_F(JournalFaultsTest, ZerosOfATornAppendEndTheJournal) {
  OpenFlags f;
  f.saveModus = true;
  MakeBaseline(3, 0, f);
  for (const std::size_t zeros : {2u, 40u, 600u}) {
    SCOPED_TRACE(std::to_string(zeros) + " zero bytes");
    Restore();
    auto d = memory_.Open("F.DIA", platform::OpenMode::kReadWrite);
    const std::string torn = std::string(1, '\0') + std::string(zeros, '\0');
    ASSERT_TRUE(d.value->WriteAt(0, torn.data(), torn.size()).ok());
    d.value.reset();
    FileLayerBlock* fb = OpenFileBlock(engine_, kName, f).fb;
    ASSERT_NE(fb, nullptr) << engine_.ErrorState().errorNumber;
    EXPECT_TRUE(Describe(fb) == before_);
    EXPECT_FALSE(HoldsJournal(Read("F.DIA")));
    ASSERT_EQ(CloseFileBlock(engine_, fb), 0);
  }
}

TEST_F(JournalFaultsTest, BadJournalsAreRefused) {
  OpenFlags f;
  f.saveModus = true;
  MakeBaseline(3, 0, f);
  struct Case {
    const char* what;
    std::string journal;
    ErrorNumber expected;
  };
  const Case cases[] = {
      {"unknown tag", std::string("\0\x63\x00", 3), err::kReplayFailed},
      {"page of a key that does not exist", std::string("\0\x01\x00\x09\x00", 5) + std::string(30, '\0'),
       err::kReplayFailed},
      {"header of a part that does not exist", std::string("\0\xE8\x03\x07\x00", 5) + std::string(30, '\0'),
       err::kReplayFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restore();
    auto d = memory_.Open("F.DIA", platform::OpenMode::kReadWrite);
    ASSERT_TRUE(d.value->WriteAt(0, c.journal.data(), c.journal.size()).ok());
    d.value.reset();
    {
      const OpenedFileBlock got = OpenFileBlock(engine_, kName, f);
      EXPECT_EQ(got.fb, nullptr);
      EXPECT_EQ(got.error, c.expected);
      EXPECT_EQ(engine_.ErrorState().errorNumber, c.expected);
    }
  }
  // A journal in a read-only fileblock cannot be replayed.
  Restore();
  auto d = memory_.Open("F.DIA", platform::OpenMode::kReadWrite);
  ASSERT_TRUE(d.value->WriteAt(0, "\0\xD0\x07", 3).ok());
  d.value.reset();
  OpenFlags ro;
  ro.readOnly = true;
  {
    const OpenedFileBlock got = OpenFileBlock(engine_, kName, ro);
    EXPECT_EQ(got.fb, nullptr);
    EXPECT_EQ(got.error, err::kDialogOnReadOnly);
    EXPECT_EQ(engine_.ErrorState().errorNumber, err::kDialogOnReadOnly);
  }
}

}  // namespace
}  // namespace termello::isam::testing
