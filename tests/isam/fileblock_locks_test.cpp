// The Fileblock's explicit locks in `Novell` mode, with two or three Fileblock objects of one
// process as stations (OFD locks exclude each other between descriptors): LockRec / UnlockRec
// with the lock list and question type 2, LockFileBlock with question type 3, the implicit locks
// of the operation classes, the tolerant read of a record locked elsewhere, the validity checks,
// and the virtual file handles that never close a fileblock holding a record lock.
#include <gtest/gtest.h>

#include <algorithm>

#include "isam/engine_error_state.hpp"
#include "isam/net_record.hpp"
#include "isam/record_locks.hpp"
#include "isam_data_fixture.hpp"
#include "platform/cp437.hpp"

namespace termello::isam::testing {
namespace {

class FileblockLocksTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_EQ(EngineExit(engine_), 0);
    ASSERT_EQ(EngineInit(engine_, netmode::kNovell, static_cast<std::int32_t>(platform::Heap().Free()) - 500000, Handles()), 0);
    a_ = Open();
    b_ = Open();
    for (int i = 0; i < 3; ++i) Add(*a_, "N" + std::to_string(i));
    asked_.clear();
  }
  void TearDown() override {
    a_.reset();
    b_.reset();
    c_.reset();
    EngineTest::TearDown();
  }
  virtual std::uint16_t Handles() const { return 13; }

  std::unique_ptr<Fileblock> Open(bool net = true) {
    FileblockSetup s;
    s.displayName = "Termin";
    s.dataName = "Termin";
    s.net = net;
    s.createIfMissing = true;
    s.recordLength = kRecLen;
    s.numberOfKeys = 4;
    s.buildKey = [this](int key, std::span<const std::uint8_t> r) {
      if (watch_ != nullptr) sawWriteLock_.push_back(watch_->WriteLockHeld());
      return PlannerKey(key, r);
    };
    auto fb = std::make_unique<Fileblock>(engine_, s);
    for (int k = 1; k <= 4; ++k)
      EXPECT_EQ(fb->DefineKey(k, kPlannerKeys[k - 1].length, kPlannerKeys[k - 1].duplicates != 0), 0);
    EXPECT_EQ(fb->SetAutoNumber(1, 4), 0);
    // The first use makes the files (question 6); every lock question is declined.
    (void)fb->SetRetryQuestion([this](std::string_view, std::uint8_t type) {
      if (type == question::kFileMissing) return true;
      asked_.push_back(type);
      return false;
    }, 32);
    return fb;
  }
  std::int32_t Add(Fileblock& fb, const std::string& name) {
    EXPECT_EQ(fb.ClearRecord(), 0);
    FillRecord(fb.Record(), name, "Thema", "K");
    EXPECT_EQ(fb.AddRecord(), 0) << name;
    return fb.CurrentRecord();
  }
  // Lock attempts of the primitive: each refused one waits 768 / 64 = 12 retry delays.
  std::size_t LockDelays() const {
    return static_cast<std::size_t>(std::count(clock_.slept.begin(), clock_.slept.end(), 64u));
  }
  ErrorNumber HighestNumber() const {
    const ErrorEntry* e = engine_.ErrorList().Highest();
    return e != nullptr ? e->number : ErrorNumber{0};
  }

  std::unique_ptr<Fileblock> a_, b_, c_;
  std::vector<std::uint8_t> asked_;
  Fileblock* watch_ = nullptr;
  std::vector<bool> sawWriteLock_;
};

TEST_F(FileblockLocksTest, LockRecTwiceKeepsOneEntryAndAnotherStationAsksQuestionTwo) {
  ASSERT_EQ(a_->LockRec(2), 0);
  ASSERT_EQ(a_->LockRec(2), 0);
  EXPECT_EQ(a_->FileLayer()->netRecord->recordLocks, std::vector<std::int32_t>{2});
  EXPECT_TRUE(a_->RecordLocked(2));
  EXPECT_FALSE(a_->RecordLocked(1));
  EXPECT_TRUE(a_->AnyRecordLocked());
  EXPECT_FALSE(a_->HoldsLock());  // record locks are independent of the fileblock locks

  clock_.slept.clear();
  EXPECT_EQ(b_->LockRec(2), 2);
  // Limit 32: the lock-call counter starts at 28, so 4 attempts, then the question.
  EXPECT_EQ(asked_, std::vector<std::uint8_t>{question::kRecordLock});
  EXPECT_EQ(LockDelays(), 4u * 12u);
  EXPECT_EQ(HighestNumber(), err::kRecordLockNotObtained);
  EXPECT_FALSE(b_->AnyRecordLocked());  // the refused number left the list again

  EXPECT_EQ(b_->LockRec(3), 0);  // other records stay free
  ASSERT_EQ(a_->UnlockRec(2), 0);
  EXPECT_FALSE(a_->AnyRecordLocked());
  EXPECT_EQ(b_->LockRec(2), 0);
  EXPECT_EQ(b_->FileLayer()->netRecord->recordLocks, (std::vector<std::int32_t>{3, 2}));
}

// The lock a user must hear about at once: one attempt, no retry delay, no question.
TEST_F(FileblockLocksTest, TryLockRecIsRefusedAtOnceWithoutAQuestion) {
  ASSERT_EQ(a_->TryLockRec(2), 0);
  ASSERT_EQ(a_->TryLockRec(2), 0);  // held already: one entry
  EXPECT_EQ(a_->FileLayer()->netRecord->recordLocks, std::vector<std::int32_t>{2});

  clock_.slept.clear();
  EXPECT_EQ(b_->TryLockRec(2), 2);
  EXPECT_TRUE(asked_.empty());
  EXPECT_TRUE(clock_.slept.empty());
  EXPECT_EQ(HighestNumber(), err::kRecordLockNotObtained);
  EXPECT_FALSE(b_->AnyRecordLocked());
  EXPECT_EQ(b_->LockRec(2), 2);  // the same exclusion as LockRec's
  asked_.clear();

  ASSERT_EQ(a_->UnlockRec(2), 0);
  EXPECT_EQ(b_->TryLockRec(2), 0);
  EXPECT_TRUE(b_->RecordLocked(2));
}

TEST_F(FileblockLocksTest, AnswerYesRepeatsTheRecordLockUntilItIsFree) {
  ASSERT_EQ(a_->LockRec(1), 0);
  int questions = 0;
  (void)b_->SetRetryQuestion([&](std::string_view name, std::uint8_t type) {
    EXPECT_EQ(name, "TERMIN");
    EXPECT_EQ(type, question::kRecordLock);
    // The other station lets go while the user is asked for the second time (at the file
    // layer: an object operation inside the question would be a nested one).
    if (++questions == 2) {
      EXPECT_EQ(isam::UnlockRec(engine_, a_->FileLayer(), 1), 0);
    }
    return true;
  }, 32);
  EXPECT_EQ(b_->LockRec(1), 0);
  EXPECT_EQ(questions, 2);
  EXPECT_TRUE(b_->RecordLocked(1));
}

TEST_F(FileblockLocksTest, ARecordLockedElsewhereIsReadAsInUse) {
  ASSERT_EQ(b_->ReadRecord(2), 0);
  const std::vector<std::uint8_t> expected(b_->Record(), b_->Record() + kRecLen);
  ASSERT_EQ(a_->LockRec(2), 0);
  std::fill_n(b_->Record(), kRecLen, 0xEE);
  EXPECT_EQ(b_->ReadRecord(2), 0);
  EXPECT_EQ(std::vector<std::uint8_t>(b_->Record(), b_->Record() + kRecLen), expected);
  EXPECT_EQ(b_->CurrentRecord(), 2);
  // A walk in key order and a delete read it the same way.
  EXPECT_EQ(b_->NextRecord(1), 0);
  EXPECT_EQ(b_->CurrentRecord(), 3);
  EXPECT_EQ(b_->PrevRecord(1), 0);
  EXPECT_EQ(b_->CurrentRecord(), 2);
  EXPECT_EQ(b_->DeleteRecord(0), 0);
  EXPECT_EQ(b_->UsedRecs(), 2);
  // The plain file-layer read of a locked record is refused, as the DOS read is.
  std::vector<std::uint8_t> r(kRecLen);
  ASSERT_EQ(b_->ReadLockFileBlock(), 0);
  EXPECT_EQ(GetRec(engine_, b_->FileLayer(), 2, r.data()), err::kNetDosError);
  EXPECT_EQ(engine_.ErrorState().dosError, platform::dos::kLockViolation);
  EXPECT_EQ(GetRec(engine_, a_->FileLayer(), 1, r.data()), 0);
  ASSERT_EQ(b_->UnlockFileBlock(), 0);
}

TEST_F(FileblockLocksTest, LockFileBlockConflictsWithAReaderAndNobodyIsAskedWhileThisProgramHoldsALock) {
  ASSERT_EQ(b_->ReadLockFileBlock(), 0);
  EXPECT_TRUE(b_->ReadLockHeld());
  // Readers never block each other: a's counting operation takes its read lock beside b's.
  EXPECT_EQ(a_->UsedRecs(), 3);
  EXPECT_FALSE(a_->HoldsLock());

  clock_.slept.clear();
  EXPECT_EQ(a_->LockFileBlock(), 2);
  EXPECT_EQ(HighestNumber(), err::kWriteLockNotObtained);
  EXPECT_EQ(LockDelays(), 4u * 48u);  // 4 attempts of 3072 ms each
  // b belongs to this program and holds a lock: no question then.
  EXPECT_TRUE(asked_.empty());
  // A record change takes the write lock implicitly and meets the same conflict.
  EXPECT_EQ(a_->ClearRecord(), 0);
  FillRecord(a_->Record(), "X", "Y", "K");
  EXPECT_EQ(a_->AddRecord(), 2);
  EXPECT_EQ(HighestNumber(), err::kWriteLockNotObtained);

  ASSERT_EQ(b_->UnlockFileBlock(), 0);
  EXPECT_FALSE(b_->ReadLockHeld());
  ASSERT_EQ(a_->LockFileBlock(), 0);
  EXPECT_TRUE(a_->WriteLockHeld());
  // Now b is refused; a, of this program too, holds a lock, so again nobody is asked (the
  // question type 3 for a lock held by another process: multi_station_process_test).
  EXPECT_EQ(b_->ReadLockFileBlock(), 2);
  EXPECT_EQ(HighestNumber(), err::kReadLockNotObtained);
  EXPECT_TRUE(asked_.empty());
  // Under its explicit write lock a's changes go ahead; b sees them after the unlock.
  Add(*a_, "Neu");
  ASSERT_EQ(a_->UnlockFileBlock(), 0);
  EXPECT_FALSE(a_->WriteLockHeld());
  EXPECT_EQ(b_->UsedRecs(), 4);
}

TEST_F(FileblockLocksTest, RecordOperationsHoldTheWriteLockOnlyWhileTheyRun) {
  watch_ = a_.get();
  Add(*a_, "W");
  ASSERT_EQ(a_->ReadRecord(a_->CurrentRecord()), 0);
  ASSERT_EQ(a_->DeleteRecord(0), 0);
  ASSERT_FALSE(sawWriteLock_.empty());
  EXPECT_TRUE(std::all_of(sawWriteLock_.begin(), sawWriteLock_.end(), [](bool b) { return b; }));
  EXPECT_FALSE(a_->HoldsLock());
  // Other stations are not kept out afterwards.
  EXPECT_EQ(b_->LockFileBlock(), 0);
  EXPECT_EQ(b_->UnlockFileBlock(), 0);
}

TEST_F(FileblockLocksTest, RecordNumbersZeroOrBelowAreRefused) {
  struct Case {
    const char* what;
    std::function<int()> call;
  };
  const Case cases[] = {
      {"LockRec 0", [this] { return a_->LockRec(0); }},
      {"LockRec -1", [this] { return a_->LockRec(-1); }},
      {"UnlockRec 0", [this] { return a_->UnlockRec(0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int stopsBefore = stops_;
    EXPECT_EQ(c.call(), 5);  // 7016h is class 5: the program stops after the dump
    EXPECT_EQ(HighestNumber(), oerr::kRecordNumberNotPositive);
    EXPECT_EQ(stops_, stopsBefore + 1);
  }
  EXPECT_FALSE(a_->AnyRecordLocked());
}

TEST_F(FileblockLocksTest, ALockListWithoutMemoryIs6002h) {
  for (std::int32_t r = 1; r <= 4; ++r) ASSERT_EQ(a_->LockRec(r), 0);
  platform::HeapReservation rest(platform::Heap().Free() - 20);
  ASSERT_TRUE(rest.ok());
  EXPECT_EQ(a_->LockRec(5), 4);
  EXPECT_EQ(HighestNumber(), oerr::kNoRecordLockMemory);
  EXPECT_EQ(stops_, 1);
  EXPECT_FALSE(a_->RecordLocked(5));
  EXPECT_TRUE(asked_.empty());  // not a conflict: no retry, no question
}

TEST_F(FileblockLocksTest, CloseReleasesRecordLocksAndWithoutNetNothingIsLocked) {
  ASSERT_EQ(a_->LockRec(1), 0);
  ASSERT_EQ(a_->LockRec(3), 0);
  a_.reset();  // FileblockDone closes the files
  EXPECT_EQ(b_->LockRec(1), 0);
  EXPECT_EQ(b_->LockRec(3), 0);
  EXPECT_TRUE(b_->Shared());

  c_ = Open(false);
  EXPECT_EQ(c_->LockRec(1), 0);  // another station holds it, but c takes part in no locking
  EXPECT_FALSE(c_->RecordLocked(1));
  EXPECT_FALSE(c_->Shared());
  EXPECT_EQ(c_->LockFileBlock(), 0);
  EXPECT_FALSE(c_->WriteLockHeld());
  EXPECT_EQ(c_->UnlockRec(1), 0);
}

class FileblockLocksFewHandlesTest : public FileblockLocksTest {
 protected:
  std::uint16_t Handles() const override { return 7; }  // two fileblocks of 3 files each
};

TEST_F(FileblockLocksFewHandlesTest, AFileblockHoldingARecordLockIsNeverClosedForHandles) {
  ASSERT_EQ(a_->LockRec(2), 0);
  ASSERT_EQ(b_->UsedRecs(), 3);  // a is now the least recently used
  c_ = Open();
  EXPECT_EQ(c_->UsedRecs(), 3);
  EXPECT_TRUE(a_->FilesOpen());
  EXPECT_TRUE(a_->RecordLocked(2));
  EXPECT_FALSE(b_->FilesOpen());
  EXPECT_EQ(c_->LockRec(2), 2);  // still held by a
}

}  // namespace
}  // namespace termello::isam::testing
