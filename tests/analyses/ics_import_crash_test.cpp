// The import in SaveModus cut off by a power failure at each of its writes, on the
// fault-injecting file double: after the next opening (which undoes a change left half done) the
// database holds the records of the events before the cut, each whole, and nothing of the rest.
// Then the same import again stores exactly what was missing.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "analyses/ics_import_run.hpp"
#include "isam/test_engine.hpp"
#include "analyses/record_walk.hpp"
#include "ics_test_database.hpp"
#include "isam/file_names.hpp"
#include "isam/fileblock.hpp"
#include "support/faulty_file_system.hpp"
#include "support/manual_clock.hpp"
#include "support/memory_file_system.hpp"
#include "records/names_tables.hpp"
#include "records/termin_file.hpp"
#include "records/test_workspace.hpp"

namespace termello::analyses {
namespace {

constexpr const char* kPlan =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Schule//Plan//DE\r\n"
    "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20270115\r\nSUMMARY:Mathe Klausur Terme\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20270115\r\nSUMMARY:Physik Test Optik\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20270120\r\nSUMMARY:D Elternabend\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";
// The records of the events above, in their order, as "Datum Fach Themen".
const std::vector<std::string> kAll = {"15.01.2027 3 Terme", "15.01.2027 4 Optik", "20.01.2027 1 Elternabend"};

class IcsImportCrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetFiles(&faulty_);
    analyses::testing::MakeIcsDatabase("plan", {}, true);
    ASSERT_EQ(memory_.WriteFile("plan.ics", kPlan), platform::dos::kOk);
    for (const std::string& f : Files()) baseline_.push_back(memory_.ReadFile(f).value_or(std::string()));
  }
  void TearDown() override { platform::SetFiles(nullptr); }

  static std::vector<std::string> Files() {
    const isam::FileNames n = isam::NamesOf("plan");
    return {n.data, n.index, n.dialog};
  }
  // The database as made, committed, so that a crash reverts to it.
  void Restore() {
    const std::vector<std::string> files = Files();
    for (std::size_t i = 0; i < files.size(); ++i) {
      ASSERT_EQ(memory_.WriteFile(files[i], baseline_[i]), platform::dos::kOk);
      auto f = faulty_.Open(files[i], platform::OpenMode::kReadWrite);
      ASSERT_TRUE(f.ok());
      ASSERT_EQ(f.value->Sync(), platform::dos::kOk);
      ASSERT_EQ(f.value->Close(), platform::dos::kOk);
    }
  }
  int Import() {
    std::istringstream in;
    IcsImportIo io;
    io.out = [](std::string_view) {};
    io.err = [](std::string_view) {};
    io.in = &in;
    return RunIcsImport({"--savemodus", "plan.ics", "plan"}, io, clock_);
  }
  // The records after the placeholder, as the planner's next opening in SaveModus finds them.
  std::vector<std::string> Opened() {
    std::vector<std::string> out;
    isam::TestEngine engine;
    engine.SetStopHandler([] {});
    engine.SetDumpSink([](std::string_view) {});
    EXPECT_EQ(isam::EngineInit(engine, 0, static_cast<std::int32_t>(platform::Heap().Free()) - 500000, 13), 0);
    {
      isam::FileblockSetup setup = records::TerminFileSetup("PLAN", "plan", records::TestWorkspace().names);
      setup.net = true;
      setup.saveModus = true;
      isam::Fileblock fb(engine, std::move(setup));
      EXPECT_EQ(records::DefineTerminKeys(fb), 0);
      EXPECT_EQ(fb.SetRetryQuestion([](std::string_view, std::uint8_t) { return true; }, 1), 0);
      const WalkEnd end = RecordWalk(fb, [&out](isam::Fileblock& f) {
        const records::TerminSatz t = records::FromStored(f.Record(), {});
        if (t.SatzNr() > 1) out.push_back(t.Datum() + " " + std::to_string(t.Fach()) + " " + t.Themen());
        return true;
      });
      EXPECT_EQ(end, WalkEnd::kAll);
    }
    EXPECT_EQ(isam::EngineExit(engine), 0);
    return out;
  }

  platform::MemoryFileSystem memory_;
  platform::FaultyFileSystem faulty_{memory_};
  std::vector<std::string> baseline_;
  platform::ManualClock clock_{platform::DateTime{2026, 12, 22, 10, 0, 0, 0, 2}};
};

TEST_F(IcsImportCrashTest, APowerCutAtAnyWriteLeavesTheEventsBeforeItWholeAndNothingElse) {
  int cuts = 0;
  for (std::uint64_t n = 1;; ++n) {
    SCOPED_TRACE("power cut at write " + std::to_string(n));
    Restore();
    faulty_.CrashAtWrite(n);
    const int code = Import();
    if (!faulty_.Crashed()) {
      EXPECT_EQ(code, 0);
      faulty_.Disarm();
      EXPECT_EQ(Opened(), kAll);
      break;
    }
    ++cuts;
    faulty_.Restart();
    const std::vector<std::string> there = Opened();
    // A cut in the closing after the last change: everything was stored and said so.
    if (code == 0) EXPECT_EQ(there, kAll);
    else EXPECT_EQ(code, 1);
    ASSERT_LE(there.size(), kAll.size());
    EXPECT_EQ(there, std::vector<std::string>(kAll.begin(), kAll.begin() + static_cast<std::ptrdiff_t>(there.size())));
    // The import again: what was missing, nothing twice.
    EXPECT_EQ(Import(), 0);
    EXPECT_EQ(Opened(), kAll);
  }
  EXPECT_GT(cuts, 3);
}

}  // namespace
}  // namespace termello::analyses
