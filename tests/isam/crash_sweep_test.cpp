// Crash sweeps: every write point of the planner's changes (add, delete, edit, rebuild, rebuild
// with the save file on another drive), in SaveModus and without, on a single station and with
// /N, cut off by a crash of either kind:
// - KillSweep: the station program is killed with SIGKILL right before its nth change to the
//   files; everything it wrote stays (the page cache survives the process);
// - PowerCutSweep: in this process, the fault-injecting file double crashes at the nth write and
//   drops everything not committed, names too (FaultyFileSystem with UndoUnsyncedNames);
// - RandomLandingSweep: the same power cut, but each write not committed lands or not at random
//   (add, delete and edit; several draws per point, their seeds in the reasons);
// - CommitCutSweep: in SaveModus, the power cut during each commit of the change, the commits
//   then under way landed or not in every combination.
// After each point the database is opened as the planner opens it and judged (crash_outcome.hpp):
// it must pass the invariant check and hold the records as they were before the change or as
// they are after it, never a mix. Each sweep prints its points and outcomes.
//
// The database holds TERMELLO_CRASH_RECORDS records (default 4, at least 3) and a free slot;
// scripts/crash-sweep.sh runs the sweeps with larger ones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <span>

#include "crash_child.hpp"
#include "crash_file_systems.hpp"
#include "crash_outcome.hpp"
#include "isam_data_fixture.hpp"
#include "support/faulty_file_system.hpp"
#include "support/memory_file_system.hpp"
#include "platform/test_directory.hpp"

namespace termello::isam::crash {
namespace {

int Records() {
  const char* v = std::getenv("TERMELLO_CRASH_RECORDS");
  const int n = v != nullptr ? std::atoi(v) : 4;
  return std::max(n, 3);
}

struct SweepCase {
  Mode mode;
  Change change;
};

void PrintTo(const SweepCase& c, std::ostream* os) { *os << NameOf(c.change) << ", " << c.mode.Name(); }

// Every change of `changes` in every mode whose SaveModus is one of `saves`, single station and /N.
std::vector<SweepCase> CasesOf(std::initializer_list<bool> saves, std::span<const Change> changes) {
  std::vector<SweepCase> out;
  for (bool save : saves)
    for (bool novell : {false, true})
      for (Change c : changes) out.push_back({{save, novell}, c});
  return out;
}

constexpr Change kChangesOfRecords[] = {Change::kAdd, Change::kDelete, Change::kEdit};
constexpr Change kRebuilds[] = {Change::kRebuild, Change::kRebuildCopy};

std::vector<SweepCase> AllCases() { return CasesOf({false, true}, kChanges); }

std::string CaseName(const ::testing::TestParamInfo<SweepCase>& info) {
  const SweepCase& c = info.param;
  std::string change = NameOf(c.change);
  if (c.change == Change::kRebuildCopy) change = "rebuild_copy";
  return std::string(c.mode.saveModus ? "SaveModus" : "Plain") + (c.mode.novell ? "_N_" : "_O_") + change;
}

std::string Title(const SweepCase& c, const char* kind) {
  return std::string(kind) + ", " + NameOf(c.change) + ", " + c.mode.Name() + ", " + std::to_string(Records()) +
         " records";
}

// The files of a database: name (relative to the working folder) and bytes.
using Files = std::map<std::string, std::string>;

// What a sweep compares with, made once per case: the files before the change, the records
// before and after it.
struct Baseline {
  Files files;
  Expected expected;
};

class SweepBase : public ::testing::TestWithParam<SweepCase> {
 protected:
  // Declared first, so that it ends after every fileblock of the test.
  TestEngine engine_;

  void SetUp() override {
    platform::SetClock(&clock_);
    platform::SetRandom(&random_);
    engine_.SetStopHandler([] {});
    engine_.SetDumpSink([](std::string_view) {});
  }
  void TearDown() override {
    if (EngineStarted(engine_)) (void)EngineExit(engine_);  // a sweep that stopped half-way
    platform::SetFiles(nullptr);
    engine_.SetStopHandler({});
    engine_.SetDumpSink({});
    platform::SetClock(nullptr);
    platform::SetRandom(nullptr);
  }
  const Mode& M() const { return GetParam().mode; }
  Change C() const { return GetParam().change; }
  std::string DataName() const { return DataNameFor(C()); }

  // Makes the database on the current file system: Populate, then the records before.
  void MakeDatabase(Baseline& b) {
    ASSERT_EQ(StartEngine(engine_, M()), 0);
    auto fb = OpenDatabase(engine_, M(), DataName(), [](std::string_view, std::uint8_t) { return true; });
    ASSERT_NE(fb, nullptr);
    ASSERT_EQ(Populate(*fb, Records()), 0);
    ASSERT_EQ(fb->ReadRecord(kEditedSlot), 0);
    const DatabaseCheck c = CheckDatabase(*fb->FileLayer());
    ASSERT_EQ(c.problem, "");
    b.expected.before = c.records;
    fb.reset();
    ASSERT_EQ(EngineExit(engine_), 0);
  }
  // The records after a change that ran through; the half edit where it is allowed.
  void Finish(Baseline& b) {
    const Inspection after = Inspect(M(), DataName());
    ASSERT_TRUE(after.opened) << after.errorValue;
    ASSERT_EQ(after.check.problem, "");
    ASSERT_TRUE(after.asked.empty()) << Questions(after.asked);
    b.expected.after = after.check.records;
    if (C() == Change::kEdit && !M().saveModus) {
      // Never the old record gone with the new one missing: that would lose it.
      b.expected.halfEdit = b.expected.before;
      for (const auto& [number, record] : b.expected.after) b.expected.halfEdit.emplace(number, record);
    }
    if (C() == Change::kRebuild || C() == Change::kRebuildCopy) EXPECT_EQ(b.expected.after, b.expected.before);
    else EXPECT_NE(b.expected.after, b.expected.before);
  }
  void Report(const Tally& t, const char* kind) {
    std::cout << t.Summary(Title(GetParam(), kind)) << std::endl;
    RecordProperty("points", t.points);
    RecordProperty("inconsistent", t.Of(Outcome::kInconsistent));
    EXPECT_EQ(t.Of(Outcome::kInconsistent), 0) << t.Reasons();
  }

  isam::testing::StillClock clock_;
  isam::testing::TopRandom random_;
};

// ---- the process killed: its writes stay -------------------------------------------------

class KillSweep : public SweepBase {
 protected:
  void SetUp() override {
    SweepBase::SetUp();
    if (StationProgram().empty()) GTEST_SKIP() << "station program not found";
    work_.emplace("crashkill");
    dir_ = work_->path();
    std::filesystem::create_directories(dir_ / kSaveFolder);
    platform::SetFiles(&drives_);
  }
  void TearDown() override {
    SweepBase::TearDown();
    work_.reset();
  }

  Files Capture() const {
    Files f;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_)) {
      if (!e.is_regular_file()) continue;
      std::ifstream in(e.path(), std::ios::binary);
      f[std::filesystem::relative(e.path(), dir_).string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return f;
  }
  void Restore(const Files& files) const {
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_))
      if (e.is_regular_file()) std::filesystem::remove(e.path());
    for (const auto& [name, bytes] : files) std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> Args(long n) const {
    std::string change = NameOf(C());
    if (C() == Change::kRebuildCopy) change = "copy";
    return {"change", dir_.string(), change, M().saveModus ? "1" : "0", M().novell ? "1" : "0", std::to_string(n)};
  }

  std::optional<termello::testing::TestDirectory> work_;
  std::filesystem::path dir_;
  OtherDriveFileSystem drives_{platform::Files()};
};

TEST_P(KillSweep, EveryWritePointOfAChangeLeavesTheOldOrTheNewRecords) {
  Baseline b;
  MakeDatabase(b);
  b.files = Capture();
  long count = 0;
  {
    Station whole(Args(0));
    const int st = whole.Wait();
    ASSERT_TRUE(Station::Succeeded(st)) << "status " << st << ": " << whole.Output();
    ASSERT_EQ(whole.Output().substr(0, 1), "C") << whole.Output();
    count = std::stol(whole.Output().substr(1));
  }
  Finish(b);
  Tally t;
  for (long n = 1; n <= count; ++n) {
    Restore(b.files);
    Station s(Args(n));
    const int st = s.Wait();
    const std::string point = "kill before change " + std::to_string(n);
    if (!Station::Killed(st)) {
      t.Add(point, Outcome::kInconsistent, "not killed (status " + std::to_string(st) + ") " + s.Output());
      continue;
    }
    const bool journal = JournalLeft(Read("klasse.DIA"));
    std::string why;
    t.Add(point, Judge(Inspect(M(), DataName()), journal, b.expected, why), why);
  }
  Report(t, "kill");
}

INSTANTIATE_TEST_SUITE_P(Changes, KillSweep, ::testing::ValuesIn(AllCases()), CaseName);

// ---- the power cut: what was not committed is gone ---------------------------------------

// One start of the machine: a volume in memory with the files laid out, "another drive", and the
// fault-injecting double in front, installed as the process's file system.
struct Machine {
  platform::MemoryFileSystem memory;
  OtherDriveFileSystem drives{memory};
  platform::FaultyFileSystem faulty{drives};

  explicit Machine(const Files& files) {
    EXPECT_EQ(memory.MakeDirectory(std::string("/") + kSaveFolder), platform::dos::kOk);
    for (const auto& [name, bytes] : files) EXPECT_EQ(memory.WriteFile("/" + name, bytes), platform::dos::kOk);
    faulty.UndoUnsyncedNames(true);
    platform::SetFiles(&faulty);
  }
  ~Machine() { platform::SetFiles(nullptr); }
  Files Capture() const {
    Files f;
    for (const std::string folder : {"", kSaveFolder}) {
      auto list = memory.List("/" + folder);
      if (!list.ok()) continue;
      for (const auto& e : list.value) {
        if (e.isDirectory) continue;
        const std::string name = folder.empty() ? e.name : folder + "/" + e.name;
        f[name] = memory.ReadFile("/" + name).value_or("");
      }
    }
    return f;
  }
};

class PowerCutSweep : public SweepBase {
 protected:
  // The change on a machine: the database opened, `arm` called, the change made and the
  // fileblock closed and the engine ended, whatever happened. The writes it took.
  // `finished`: the change returned success before the power failed.
  std::uint64_t RunOn(Machine& m, const std::function<void()>& arm, bool* finished = nullptr) {
    EXPECT_EQ(StartEngine(engine_, M()), 0);
    auto fb = OpenDatabase(engine_, M(), DataName(), [](std::string_view, std::uint8_t) { return false; });
    EXPECT_NE(fb, nullptr);
    if (fb == nullptr) return 0;
    EXPECT_GE(fb->UsedRecs(), 0);
    const std::uint64_t start = m.faulty.Writes();
    const std::uint64_t firstStep = m.faulty.Steps();
    arm();
    const bool crashedBefore = m.faulty.Crashed();
    const int v = MakeChange(*fb, C());
    if (!m.faulty.Crashed() && !crashedBefore) {
      EXPECT_EQ(v, 0);
    }
    if (finished != nullptr) *finished = v == 0 && !m.faulty.Crashed();
    fb.reset();
    (void)EngineExit(engine_);  // after a crash the engine's end fails like everything else
    stepsTaken_ = m.faulty.Steps() - firstStep;
    return m.faulty.Writes() - start;
  }
  // The steps (FaultyFileSystem::CrashAtStep) the last RunOn took from its arming on.
  std::uint64_t stepsTaken_ = 0;

  // The case's database made on a machine of its own, as every run of the sweep starts from.
  Baseline Made() {
    Baseline b;
    Machine first({});
    MakeDatabase(b);
    b.files = first.Capture();
    return b;
  }
  // A change that had returned success before the power failed must still be there.
  static Outcome KeptIfFinished(bool finished, Outcome o, const Inspection& in, const Baseline& b, std::string& why) {
    if (!finished || o == Outcome::kInconsistent || in.check.records == b.expected.after) return o;
    why = "the change had returned success and is gone";
    return Outcome::kInconsistent;
  }
  // The machine after its power failed, started again: what the next opening finds, judged.
  Outcome AfterTheCut(Machine& m, const Baseline& b, Inspection& in, std::string& why) {
    m.faulty.Restart();
    const bool journal = JournalLeft(m.memory.ReadFile("/klasse.DIA").value_or(""));
    in = Inspect(M(), DataName());
    return Judge(in, journal, b.expected, why);
  }
};

TEST_P(PowerCutSweep, EveryWritePointOfAChangeLeavesTheOldOrTheNewRecords) {
  Baseline b = Made();
  std::uint64_t writes = 0;
  Tally t;
  {
    Machine whole(b.files);
    writes = RunOn(whole, [] {});
    ASSERT_FALSE(whole.faulty.Crashed());
    Finish(b);
    // The power cut right after the change was closed: a finished change is on the disk in
    // every mode (the journal's rules in SaveModus, the clean point of the write unlock without).
    whole.faulty.CrashNow();
    whole.faulty.Restart();
    const Inspection later = Inspect(M(), DataName());
    std::string why;
    t.Add("power cut after the close", Judge(later, false, b.expected, why), why);
    EXPECT_TRUE(later.check.records == b.expected.after) << "a finished change was lost in a power cut";
  }
  for (std::uint64_t n = 1; n <= writes; ++n) {
    Machine m(b.files);
    (void)RunOn(m, [&] { m.faulty.CrashAtWrite(n); });
    const std::string point = "power cut at write " + std::to_string(n);
    if (!m.faulty.Crashed()) {
      t.Add(point, Outcome::kInconsistent, "the write was never made");
      continue;
    }
    Inspection in;
    std::string why;
    t.Add(point, AfterTheCut(m, b, in, why), why);
  }
  Report(t, "power cut");
}

INSTANTIATE_TEST_SUITE_P(Changes, PowerCutSweep, ::testing::ValuesIn(AllCases()), CaseName);

// ---- the power cut while a commit runs ----------------------------------------------------
// At every commit of a SaveModus change (and of the engine's end after it) the power fails
// while the commit runs; the commits then under way (the data and index file commit at the
// same time) each reach the disk or not, in every combination.

std::vector<SweepCase> SaveModusCases() { return CasesOf({true}, kChangesOfRecords); }

using CommitCutSweep = PowerCutSweep;

TEST_P(CommitCutSweep, APowerCutDuringEveryCommitOfAChangeLeavesTheOldOrTheNewRecords) {
  Baseline b = Made();
  std::uint64_t syncs = 0;
  {
    Machine whole(b.files);
    std::uint64_t armed = 0;
    (void)RunOn(whole, [&] { armed = whole.faulty.Syncs(); });
    ASSERT_FALSE(whole.faulty.Crashed());
    syncs = whole.faulty.Syncs() - armed;
    Finish(b);
  }
  ASSERT_GT(syncs, 0u);
  Tally t;
  for (std::uint64_t n = 1; n <= syncs; ++n) {
    for (std::uint32_t landed = 0; landed < 4; ++landed) {
      Machine m(b.files);
      bool finished = false;
      (void)RunOn(m, [&] { m.faulty.CrashAtSync(n, landed); }, &finished);
      const std::string point = "power cut during commit " + std::to_string(n) + ", landed " + std::to_string(landed);
      if (!m.faulty.Crashed()) {
        t.Add(point, Outcome::kInconsistent, "the commit was never made");
        continue;
      }
      Inspection in;
      std::string why;
      t.Add(point, KeptIfFinished(finished, AfterTheCut(m, b, in, why), in, b, why), why);
    }
  }
  Report(t, "power cut during a commit");
}

INSTANTIATE_TEST_SUITE_P(Changes, CommitCutSweep, ::testing::ValuesIn(SaveModusCases()), CaseName);

// ---- the power cut on a disk that writes back in any order ---------------------------------
// At every write point of the change each write and truncation since its file's last commit
// lands or not at random (FaultyFileSystem::LandAtRandom), in TERMELLO_CRASH_DRAWS draws
// (default 3) with the seeds point * 1000 + draw. Every state must open consistent or lead to
// the rebuild question, and a change that had returned success must be there.

int Draws() {
  const char* v = std::getenv("TERMELLO_CRASH_DRAWS");
  const int n = v != nullptr ? std::atoi(v) : 3;
  return std::max(n, 1);
}

std::vector<SweepCase> LandingCases() { return CasesOf({false, true}, kChangesOfRecords); }

using RandomLandingSweep = PowerCutSweep;

TEST_P(RandomLandingSweep, EveryCutPointWithAnyUnsyncedWritesLandedLeavesTheOldOrTheNewRecords) {
  Baseline b = Made();
  std::uint64_t writes = 0;
  {
    Machine whole(b.files);
    writes = RunOn(whole, [] {});
    ASSERT_FALSE(whole.faulty.Crashed());
    Finish(b);
  }
  Tally t;
  const int draws = Draws();
  // One past the last write: the power fails after the engine's end.
  for (std::uint64_t n = 1; n <= writes + 1; ++n) {
    for (int d = 1; d <= draws; ++d) {
      const std::uint64_t seed = n * 1000 + static_cast<std::uint64_t>(d);
      Machine m(b.files);
      m.faulty.LandAtRandom(seed);
      bool finished = false;
      (void)RunOn(m, [&] { if (n <= writes) m.faulty.CrashAtWrite(n); }, &finished);
      const std::string point = "cut at write " + std::to_string(n) + ", seed " + std::to_string(seed);
      if (!m.faulty.Crashed()) m.faulty.CrashNow();
      Inspection in;
      std::string why;
      t.Add(point, KeptIfFinished(finished, AfterTheCut(m, b, in, why), in, b, why), why);
    }
  }
  const std::string kind = "random landing, " + std::to_string(draws) + " draws per point";
  Report(t, kind.c_str());
}

INSTANTIATE_TEST_SUITE_P(Changes, RandomLandingSweep, ::testing::ValuesIn(LandingCases()), CaseName);

// ---- the power cut between any two steps of a rebuild -------------------------------------
// A rebuild renames and removes files and commits files and folders between its writes: the
// power fails before every step it takes (FaultyFileSystem::CrashAtStep), once with everything
// not committed lost and in TERMELLO_CRASH_DRAWS draws with those writes landing at random.
// Every state must open with the records as they were (a rebuild keeps them all), and a second
// rebuild must work: a save file left beside finished files would refuse it.

std::vector<SweepCase> RebuildCases() { return CasesOf({false, true}, kRebuilds); }

using RebuildStepSweep = PowerCutSweep;

TEST_P(RebuildStepSweep, EveryStepCutOffWithAnyUnsyncedWritesLandedLeavesTheRecords) {
  Baseline b = Made();
  std::uint64_t steps = 0;
  {
    Machine whole(b.files);
    (void)RunOn(whole, [] {});
    steps = stepsTaken_;
    ASSERT_FALSE(whole.faulty.Crashed());
    Finish(b);
  }
  Tally t;
  const int draws = Draws();
  // One past the last step: the power fails after the engine's end.
  for (std::uint64_t n = 1; n <= steps + 1; ++n) {
    for (int d = 0; d <= draws; ++d) {
      const std::uint64_t seed = n * 1000 + static_cast<std::uint64_t>(d);
      Machine m(b.files);
      if (d > 0) m.faulty.LandAtRandom(seed);
      bool finished = false;
      (void)RunOn(m, [&] { if (n <= steps) m.faulty.CrashAtStep(n); }, &finished);
      const std::string point = "cut at step " + std::to_string(n) + (d > 0 ? ", seed " + std::to_string(seed) : "");
      if (!m.faulty.Crashed()) m.faulty.CrashNow();
      Inspection in;
      std::string why;
      Outcome o = AfterTheCut(m, b, in, why);
      if (finished && o != Outcome::kInconsistent && !in.asked.empty()) {
        o = Outcome::kInconsistent;
        why = "the rebuild had returned success and the next open asks for another";
      }
      t.Add(point, o, why);
    }
  }
  const std::string kind = "power cut at every step, " + std::to_string(draws) + " random draws per step";
  Report(t, kind.c_str());
}

INSTANTIATE_TEST_SUITE_P(Changes, RebuildStepSweep, ::testing::ValuesIn(RebuildCases()), CaseName);

}  // namespace
}  // namespace termello::isam::crash
