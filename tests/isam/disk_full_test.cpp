// A full disk while a record change is stored: the change is undone, the program is told with
// an error of class 2 (kDiskFullUndone, shown as 112), never stopped, and once there is room
// again the same fileblock makes the change. Every point where the disk can fill during an add,
// an edit (its group) and a delete, in SaveModus and without, on one station and with /N: the
// volume in memory is given exactly the room the files hold plus a slack that grows by a few
// bytes per point.
#include <gtest/gtest.h>

#include "crash_outcome.hpp"
#include "isam_data_fixture.hpp"
#include "support/memory_file_system.hpp"

namespace termello::isam::crash {
namespace {

struct DiskFullCase {
  Mode mode;
  Change change;
};

void PrintTo(const DiskFullCase& c, std::ostream* os) { *os << NameOf(c.change) << ", " << c.mode.Name(); }

std::vector<DiskFullCase> Cases() {
  std::vector<DiskFullCase> out;
  for (bool save : {false, true})
    for (bool novell : {false, true})
      for (Change c : {Change::kAdd, Change::kEdit, Change::kDelete}) out.push_back({{save, novell}, c});
  return out;
}

// The change as the planner makes it; `number` is the error of the step that failed (the end of
// an edit's group begins a new error list).
int RunChange(Fileblock& fb, Change c, ErrorNumber& number) {
  number = 0;
  const auto step = [&](int v) {
    if (v != 0 && number == 0 && fb.engine().ErrorList().Highest() != nullptr) number = fb.engine().ErrorList().Highest()->number;
    return v;
  };
  if (c != Change::kEdit) return step(MakeChange(fb, c));
  if (const int v = step(fb.BeginChanges()); v != 0) return v;
  int v = step(fb.LockRec(kEditedSlot));
  if (v == 0) v = step(AddNew(fb, "Geaendert", "Thema geaendert"));
  if (v == 0) v = step(fb.ReadRecord(kEditedSlot));
  if (v == 0) v = step(fb.DeleteRecord(2));
  if (v == 0) v = step(fb.UnlockRec(kEditedSlot));
  const int end = step(fb.EndChanges());
  return v != 0 ? v : end;
}

class DiskFullTest : public ::testing::TestWithParam<DiskFullCase> {
 protected:
  // Declared first, so that it ends after every fileblock of the test.
  TestEngine engine_;

  void SetUp() override {
    platform::SetFiles(&memory_);
    platform::SetClock(&clock_);
    platform::SetRandom(&random_);
    engine_.SetStopHandler([this] { ++stops_; });
    engine_.SetDumpSink([](std::string_view) {});
  }
  void TearDown() override {
    if (EngineStarted(engine_)) (void)EngineExit(engine_);
    engine_.SetStopHandler({});
    engine_.SetDumpSink({});
    platform::SetFiles(nullptr);
    platform::SetClock(nullptr);
    platform::SetRandom(nullptr);
  }
  const Mode& M() const { return GetParam().mode; }

  // The database anew, its free slot taken, so that an add must make the files grow.
  void Make() {
    memory_.SetCapacity(std::nullopt);
    for (const auto& e : memory_.List("/").value) ASSERT_EQ(memory_.Remove("/" + e.name), platform::dos::kOk);
    ASSERT_EQ(StartEngine(engine_, M()), 0);
    {
      auto fb = OpenDatabase(engine_, M(), kName, [](std::string_view, std::uint8_t) { return true; });
      ASSERT_NE(fb, nullptr);
      ASSERT_EQ(Populate(*fb, 4), 0);
      ASSERT_EQ(AddNew(*fb, "Frei", "Thema frei"), 0);
    }
    ASSERT_EQ(EngineExit(engine_), 0);
  }
  std::uint64_t Used() {
    std::uint64_t used = 0;
    for (const auto& e : memory_.List("/").value) used += e.size;
    return used;
  }
  RecordSet Records() {
    const Inspection in = Inspect(M(), kName);
    EXPECT_TRUE(in.opened) << in.errorValue;
    EXPECT_TRUE(in.asked.empty()) << Questions(in.asked);
    EXPECT_EQ(in.check.problem, "");
    return in.check.records;
  }

  platform::MemoryFileSystem memory_;
  isam::testing::StillClock clock_;
  isam::testing::TopRandom random_;
  int stops_ = 0;
};

TEST_P(DiskFullTest, AChangeThatFindsTheDiskFullIsUndoneAndMadeOnceThereIsRoom) {
  const Change change = GetParam().change;
  Make();
  const RecordSet before = Records();
  {
    ASSERT_EQ(StartEngine(engine_, M()), 0);
    auto fb = OpenDatabase(engine_, M(), kName, [](std::string_view, std::uint8_t) { return false; });
    ErrorNumber number = 0;
    ASSERT_EQ(RunChange(*fb, change, number), 0);
    fb.reset();
    ASSERT_EQ(EngineExit(engine_), 0);
  }
  const RecordSet after = Records();
  int full = 0;
  for (std::uint64_t slack = 0; slack <= 1300; slack += 13) {
    SCOPED_TRACE("room for " + std::to_string(slack) + " more bytes");
    Make();
    memory_.SetCapacity(Used() + slack);
    stops_ = 0;
    ASSERT_EQ(StartEngine(engine_, M()), 0);
    int v = 0;
    {
      auto fb = OpenDatabase(engine_, M(), kName, [](std::string_view, std::uint8_t) { return false; });
      ErrorNumber number = 0;
      v = RunChange(*fb, change, number);
      if (v != 0) {
        ++full;
        EXPECT_EQ(v, 2);
        EXPECT_EQ(number, oerr::kDiskFullUndone);
        EXPECT_EQ(DisplayedNumber(number), 112u);
        // Room again: the program goes on and the same fileblock stores the change.
        memory_.SetCapacity(std::nullopt);
        EXPECT_EQ(fb->ReadRecord(kEditedSlot), 0);  // a failed edit left the old record there
        EXPECT_EQ(RunChange(*fb, change, number), 0);
      }
    }
    (void)EngineExit(engine_);
    memory_.SetCapacity(std::nullopt);
    EXPECT_EQ(stops_, 0);
    EXPECT_TRUE(Records() == after);
    if (v != 0) {
      // And what the failed change left on the disk was the database as before it.
      Make();
      memory_.SetCapacity(Used() + slack);
      ASSERT_EQ(StartEngine(engine_, M()), 0);
      {
        auto fb = OpenDatabase(engine_, M(), kName, [](std::string_view, std::uint8_t) { return false; });
        ErrorNumber number = 0;
        EXPECT_NE(RunChange(*fb, change, number), 0);
      }
      (void)EngineExit(engine_);
      memory_.SetCapacity(std::nullopt);
      EXPECT_TRUE(Records() == before);
      // Nothing of the undone change comes back in a rebuild, which reads the data file to its
      // end.
      ASSERT_EQ(StartEngine(engine_, M()), 0);
      {
        auto fb = OpenDatabase(engine_, M(), kName, [](std::string_view, std::uint8_t) { return false; });
        EXPECT_EQ(fb->Rebuild(), 0);
      }
      (void)EngineExit(engine_);
      EXPECT_TRUE(Records() == before);
    }
    if (v == 0) break;
  }
  // Without SaveModus a delete writes nothing that grows; everything else met the full disk.
  if (M().saveModus || change != Change::kDelete) {
    EXPECT_GT(full, 0);
  }
  std::cout << "[disk full] " << NameOf(change) << ", " << M().Name() << ": " << full << " points with the disk full"
            << std::endl;
}

std::string CaseName(const ::testing::TestParamInfo<DiskFullCase>& info) {
  const DiskFullCase& c = info.param;
  return std::string(c.mode.saveModus ? "SaveModus" : "Plain") + (c.mode.novell ? "_N_" : "_O_") + NameOf(c.change);
}

INSTANTIATE_TEST_SUITE_P(Changes, DiskFullTest, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
}  // namespace termello::isam::crash
