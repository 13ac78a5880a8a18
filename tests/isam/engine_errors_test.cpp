// The object layer's error list, error value, retry rule and dump lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "isam/retry_rule.hpp"
#include "isam_data_fixture.hpp"

namespace termello::isam::testing {
namespace {

// Four entries fit. Equal numbers are not merged, and four of class 1 still give the value 1. The
// fifth Record throws all of them away and leaves one overflow entry of class 5, so the original
// numbers can no longer be read from the list.
TEST(ErrorList, FifthEntryReplacesTheListByOverflow) {
  ObjectErrorList list;
  list.Begin(0x400e, {}, nullptr, {});
  ErrorEntry dup;
  dup.number = err::kKeyExists;
  for (int i = 0; i < 4; ++i) list.Record(dup);
  EXPECT_EQ(list.entries().size(), 4u);
  EXPECT_EQ(list.Value(), 1);
  list.Record(dup);
  ASSERT_EQ(list.entries().size(), 1u);
  EXPECT_EQ(list.entries()[0].number, oerr::kErrorListOverflow);
  EXPECT_EQ(list.Value(), 5);
}

// The value is the highest class among the entries, not the class of the last one. The write lock
// entry raises it to 2. The drive entry recorded after it does not go above 2, so Highest() stays
// on the earlier entry.
TEST(ErrorList, ValueIsTheHighestClassAndItsFirstEntryIsShown) {
  ObjectErrorList list;
  list.Begin(0x4008, {}, nullptr, {});
  EXPECT_EQ(list.Value(), 0);
  for (ErrorNumber n : {err::kKeyNotFound, err::kWriteLockNotObtained, err::kDriveNotReady}) {
    ErrorEntry e;
    e.number = n;
    list.Record(e);
  }
  EXPECT_EQ(list.Value(), 2);
  EXPECT_EQ(list.Highest()->number, err::kWriteLockNotObtained);
}

TEST(ErrorList, DumpLinesHaveTheFixedFormat) {
  ObjectErrorList list;
  // The second half of the address is printed two lower than it was passed: 0x3456 - 2 = 0x3454.
  // The first half is printed as it is.
  list.Begin(0x400e, {0x0012, 0x3456}, nullptr, {});
  ErrorEntry e;
  e.number = oerr::kAutoNumberOverflow;
  e.keyNumber = 1;
  e.recordNumber = 17;
  e.routine = 14;
  e.step = 3;
  e.dosError = 5;
  // One 16-bit value fills two fields of the dump: the high byte 0x3D becomes DF and the low byte
  // 0x02 becomes DS. The DOS error behind them is printed in decimal.
  e.dosFunction = 0x3D02;
  list.Record(e);
  const std::vector<std::string> expected = {
      "     - Err: 16 (4)  MP: 0/14  [SP: 14  SN: 3]  KN: 1  RN: 17",
      "     - DF: $3D  DS: $02  DE: 5",
      "     - AA: $0012:$3454",
  };
  EXPECT_EQ(list.DumpLines(), expected);
}

TEST(ErrorList, DumpNamesTheFileblocksConcerned) {
  ObjectErrorList list;
  // These addresses point to no object. The list may store them and compare them, but following
  // one would crash, so the dump has to take its names from the strings passed along with them.
  const auto* a = reinterpret_cast<const Fileblock*>(0x10);
  const auto* b = reinterpret_cast<const Fileblock*>(0x20);
  list.Begin(0x1018, {}, a, "A.DAT");
  ErrorEntry e;
  e.number = err::kCloseFailed;
  e.fileblock = b;
  e.fileblockName = "B.DAT";
  list.Record(e);
  const auto lines = list.DumpLines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "     InitialFileblock  A.DAT");
  EXPECT_EQ(lines[1], "     Fileblock  B.DAT");
  EXPECT_EQ(lines[2].substr(0, 26), "     - Err: 10160 (4)  MP:");
}

class DumpTest : public EngineTest {};

TEST_F(DumpTest, SevereErrorStopsAndDumpsToScreenAndFile) {
  FileblockSetup s;  // no name: definition incomplete, class 5
  s.recordLength = kRecLen;
  Fileblock fb(engine_, s);
  EXPECT_EQ(stops_, 1);
  EXPECT_EQ(ErrorValue(engine_), 5);
  WriteDump(engine_);
  ASSERT_EQ(screen_.size(), 3u);
  EXPECT_EQ(screen_[0].substr(0, 24), "     - Err: 5 (5)  MP: 0");
  const auto file = Bytes("IFDErr.Dmp");
  const std::string text(file.begin(), file.end());
  EXPECT_EQ(text.substr(0, 26), "\r\n*->  2026: 3: 7   9: 5\r\n");
  EXPECT_NE(text.find(screen_[0] + "\r\n"), std::string::npos);
  WriteDump(engine_);  // the same list again: its dump is written once
  EXPECT_EQ(Bytes("IFDErr.Dmp").size(), file.size());
  Fileblock again(engine_, s);  // the same failure once more
  WriteDump(engine_);         // appended, not replaced
  EXPECT_EQ(Bytes("IFDErr.Dmp").size(), 2 * file.size());
}

// The stop ends the program with exit code 1, so that a script that started it sees a failure;
// the dump must reach the file even when the failure came before a successful engine start (the
// engine's own exit handling is not registered yet). The threadsafe style runs the statement in
// a fresh process, so no handler of an earlier test is inherited.
TEST(DumpAtExitDeathTest, AFailedEngineStartEndsTheProgramWithExitCode1AndLeavesTheDump) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "isamqa-dump-at-exit";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  EXPECT_EXIT(
      {
        std::filesystem::current_path(dir);
        Engine engine(platform::Files());
        engine.SetDumpSink([](std::string_view) {});
        EXPECT_EQ(EngineInit(engine, 0, 0, 6), 0);  // fewer than 7 handles: 701Ah, class 5
        std::_Exit(7);
      },
      ::testing::ExitedWithCode(1), "");
  std::string text;
  if (std::FILE* f = std::fopen((dir / "IFDErr.Dmp").c_str(), "rb")) {
    char buf[512];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
  }
  EXPECT_NE(text.find("\r\n     - Err: 26 (5)  MP: 0/38"), std::string::npos) << text;
  std::filesystem::remove_all(dir);
}

// An engine beside the fixture's, with a clock and a random source of its own; the fixture's are
// the platform's.
class OwnClockTest : public EngineTest {};

// The first station number tried is the random source's pick; with 0 it is station 1.
class LowRandom final : public platform::Random {
 public:
  std::uint32_t Below(std::uint32_t) override { return 0; }
};

// An engine given a clock and a random source of its own waits, picks its station numbers and
// dates its dump by them, not by the platform's (the fixture's, which would give station 50 and
// record the waits).
TEST_F(OwnClockTest, AnEngineGivenItsOwnClockAndRandomSourceUsesThem) {
  StillClock ownClock;
  ownClock.now = {2031, 11, 2, 17, 45, 0, 0, 0};
  LowRandom ownRandom;
  TestEngine own(platform::FilesInUse(), ownClock, ownRandom);
  ASSERT_EQ(StartFileLayer(own, netmode::kNovell, static_cast<std::int32_t>(platform::Heap().Free()) - 500000), 0);
  ASSERT_EQ(MakeFileBlock(own, "OWN", kRecLen, 0, {}), 0);
  OpenFlags net;
  net.net = true;
  FileLayerBlock* writer = OpenFileBlock(own, "OWN", net).fb;
  ASSERT_NE(writer, nullptr);
  EXPECT_EQ(own.Lock().StationNumber(*writer), 1);
  // The write lock covers the open mutex: a second open waits it out in 64 ms steps.
  ASSERT_EQ(own.Lock().WriteLock(*writer), 0);
  clock_.slept.clear();
  {
    const OpenedFileBlock got = OpenFileBlock(own, "OWN", net);
    EXPECT_EQ(got.fb, nullptr);
    EXPECT_EQ(got.error, err::kDialogFileInUse);
    EXPECT_EQ(own.ErrorState().errorNumber, err::kDialogFileInUse);
  }
  EXPECT_EQ(ownClock.slept.size(), 3072u / 64u);
  EXPECT_TRUE(clock_.slept.empty());
  ASSERT_EQ(own.Lock().Unlock(*writer), 0);
  ASSERT_EQ(CloseFileBlock(own, writer), 0);
  StopFileLayer(own);
  own.NoteDeleteKeyMissing();
  WriteDump(own);
  const auto file = Bytes("IFDErr.Dmp");
  EXPECT_EQ(std::string(file.begin(), file.end()), "\r\n*->  2031:11: 2  17:45\r\nPosErrorDeleteKey\r\n");
}

// The waits of the retry rule come from the engine of the fileblock that retries: with its own
// source of 0 each wait between two refused record locks is 1 ms on its own clock.
TEST_F(OwnClockTest, AFileblockRetriesOnTheClockAndRandomSourceOfItsEngine) {
  StillClock ownClock;
  LowRandom ownRandom;
  TestEngine own(platform::FilesInUse(), ownClock, ownRandom);
  ASSERT_EQ(EngineInit(own, netmode::kNovell, static_cast<std::int32_t>(platform::Heap().Free()) - 500000, 13), 0);
  std::vector<std::uint8_t> asked;
  const auto open = [&] {
    FileblockSetup s;
    s.displayName = "Termin";
    s.dataName = "Termin";
    s.net = true;
    s.createIfMissing = true;
    s.recordLength = kRecLen;
    s.numberOfKeys = 4;
    s.buildKey = PlannerKey;
    auto fb = std::make_unique<Fileblock>(own, s);
    for (int k = 1; k <= 4; ++k)
      EXPECT_EQ(fb->DefineKey(k, kPlannerKeys[k - 1].length, kPlannerKeys[k - 1].duplicates != 0), 0);
    EXPECT_EQ(fb->SetAutoNumber(1, 4), 0);
    (void)fb->SetRetryQuestion([&](std::string_view, std::uint8_t type) {  // set before any use
      if (type == question::kFileMissing) return true;
      asked.push_back(type);
      return false;
    }, 32);
    return fb;
  };
  auto a = open();
  auto b = open();
  ASSERT_EQ(a->ClearRecord(), 0);
  FillRecord(a->Record(), "N", "Thema", "K");
  ASSERT_EQ(a->AddRecord(), 0);
  ASSERT_EQ(a->LockRec(1), 0);
  clock_.slept.clear();
  ownClock.slept.clear();
  EXPECT_EQ(b->LockRec(1), 2);
  EXPECT_EQ(asked, std::vector<std::uint8_t>{question::kRecordLock});
  // Four refused attempts (the lock call's counter starts at 28 of 32), each followed by a wait.
  EXPECT_EQ(std::count(ownClock.slept.begin(), ownClock.slept.end(), 1u), 4);
  EXPECT_TRUE(clock_.slept.empty());
  ASSERT_EQ(a->UnlockRec(1), 0);
  a.reset();
  b.reset();
  EXPECT_EQ(EngineExit(own), 0);
}

TEST_F(DumpTest, MissingKeyOnDeleteIsNotedInTheDumpFile) {
  engine_.NoteDeleteKeyMissing();
  engine_.ErrorList().Clear();
  WriteDump(engine_);
  const auto file = Bytes("IFDErr.Dmp");
  EXPECT_EQ(std::string(file.begin(), file.end()), "\r\n*->  2026: 3: 7   9: 5\r\nPosErrorDeleteKey\r\n");
  EXPECT_TRUE(screen_.empty());
}

TEST_F(DumpTest, EngineStartErrors) {
  EXPECT_EQ(EngineInit(engine_, 0, 0, 13), 5);
  EXPECT_EQ(engine_.ErrorList().Highest()->number, oerr::kEngineStartedTwice);
  EXPECT_EQ(EngineExit(engine_), 0);
  EXPECT_EQ(EngineInit(engine_, 0, 0, 6), 5);
  EXPECT_EQ(engine_.ErrorList().Highest()->number, oerr::kTooFewHandles);
  EXPECT_EQ(EngineInit(engine_, 2, 0, 13), 4);
  EXPECT_EQ(engine_.ErrorList().Highest()->number, oerr::kNetModeNotAvailable);
  EXPECT_EQ(EngineInit(engine_, 0, static_cast<std::int32_t>(platform::Heap().Free()), 13), 4);
  EXPECT_EQ(engine_.ErrorList().Highest()->number, oerr::kFileLayerNotStarted);
  EXPECT_FALSE(EngineStarted(engine_));
  ASSERT_EQ(EngineInit(engine_, 0, static_cast<std::int32_t>(platform::Heap().Free()) - 500000, 13), 0);
  {
    FileblockSetup s;
    s.dataName = "X";
    s.recordLength = kRecLen;
    Fileblock fb(engine_, s);
    EXPECT_EQ(EngineExit(engine_), 5);
    EXPECT_EQ(engine_.ErrorList().Highest()->number, oerr::kEngineEndWithOpen);
  }
}

// ---- retry rule ----
// The cases below name only the fields that differ from the defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

struct RetryRun {
  // Needs at least one entry, since RunRule takes the index of the last one from size() - 1.
  std::vector<ErrorNumber> results;  // what the call returns, in turn (the last repeats)
  std::uint16_t limit = 32;
  bool lockCall = false;
  bool lockHeld = false;
  std::vector<bool> answers;  // question answers in turn
};
struct RetryOutcome {
  int calls = 0;
  std::vector<std::uint8_t> asked;
  ErrorNumber result = 0;
  std::vector<std::uint32_t> waits;
};

// Runs the rule against scripted results and answers without really sleeping. TopRandom draws the
// top of each range, so the recorded waits are the upper limits and can be compared exactly.
RetryOutcome RunRule(const RetryRun& r) {
  StillClock clock;
  TopRandom random;
  platform::SetClock(&clock);
  platform::SetRandom(&random);
  RetryOutcome out;
  std::size_t answer = 0;
  RetryQuestion q = [&](std::string_view, std::uint8_t type) {
    out.asked.push_back(type);
    // Once the answers run out, the question is declined, so a run without answers ends at its
    // first question.
    return answer < r.answers.size() && r.answers[answer++];
  };
  RetryPolicy p;
  p.limit = r.limit;
  p.lockCall = r.lockCall;
  p.question = &q;
  p.anyLockHeld = [&] { return r.lockHeld; };
  out.result = RunWithRetry(p, [&] {
    const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(out.calls), r.results.size() - 1);
    ++out.calls;
    return r.results[i];
  });
  out.waits = clock.slept;
  // Both objects are local to this function; the platform must not keep pointers to them after the
  // return.
  platform::SetClock(nullptr);
  platform::SetRandom(nullptr);
  return out;
}

// For a lock call the counter starts at 28 with limit 32, which leaves 32 / 8 = 4 attempts. The
// last refused attempt is followed by a wait as well, hence four waits for four calls.
TEST(RetryRule, LockGetsAnEighthOfTheLimitThenTheQuestion) {
  const RetryOutcome o = RunRule({.results = {err::kWriteLockNotObtained}, .lockCall = true});
  EXPECT_EQ(o.calls, 4);
  EXPECT_EQ(o.asked, std::vector<std::uint8_t>{question::kFileblockLock});
  EXPECT_EQ(o.result, err::kWriteLockNotObtained);
  // Counter 29..32 lies above half the limit: waits of 1..30 ms.
  EXPECT_EQ(o.waits, (std::vector<std::uint32_t>{30, 30, 30, 30}));
}

TEST(RetryRule, QuestionTypesAndImmediateQuestions) {
  struct Case {
    ErrorNumber number;
    int calls;
    std::uint8_t type;  // 0 = not asked
  } const cases[] = {
      {err::kDriveNotReady, 1, question::kDriveNotReady},
      {err::kPathNotFound, 1, question::kPathNotFound},
      {err::kRecordLockNotObtained, 32, question::kRecordLock},
      {err::kReadLockNotObtained, 32, question::kFileblockLock},
      {err::kNetDosError, 32, question::kNoAccess},
      {err::kKeyExists, 1, 0},
      {err::kShortWrite, 1, 0},
  };
  // lockCall is off here, so the lock errors get all 32 attempts. Drive and path errors ask after
  // the first call, and the last two numbers come back at once without a question.
  for (const auto& c : cases) {
    const RetryOutcome o = RunRule({.results = {c.number}});
    EXPECT_EQ(o.calls, c.calls) << c.number;
    EXPECT_EQ(o.asked, c.type == 0 ? std::vector<std::uint8_t>{} : std::vector<std::uint8_t>{c.type}) << c.number;
    EXPECT_EQ(o.result, c.number);
  }
}

TEST(RetryRule, YesRepeatsAndSuccessEnds) {
  const RetryOutcome o = RunRule({.results = {err::kDriveNotReady, err::kDriveNotReady, 0}, .answers = {true, true}});
  EXPECT_EQ(o.calls, 3);
  EXPECT_EQ(o.asked.size(), 2u);
  EXPECT_EQ(o.result, 0);
}

// With a lock held, the lock error is returned as if the question had been declined. A drive error
// is still asked about.
TEST(RetryRule, NoQuestionWhileAFileblockHoldsALockExceptDriveAndPath) {
  EXPECT_TRUE(RunRule({.results = {err::kWriteLockNotObtained}, .lockCall = true, .lockHeld = true}).asked.empty());
  EXPECT_EQ(RunRule({.results = {err::kDriveNotReady}, .lockHeld = true}).asked.size(), 1u);
}

TEST(RetryRule, WaitsAreLongerInTheFirstHalf) {
  // With limit 4, counters 1 and 2 lie in the first half and wait up to 90 ms; 3 and 4 lie above
  // it and wait up to 30 ms.
  const RetryOutcome o = RunRule({.results = {err::kNetDosError}, .limit = 4});
  EXPECT_EQ(o.waits, (std::vector<std::uint32_t>{90, 90, 30, 30}));
  EXPECT_TRUE(RunRule({.results = {err::kNetDosError}, .limit = 0}).waits.empty());
}

}  // namespace
}  // namespace termello::isam::testing
