// The rebuild of a large database from the record browser in a real terminal (F9 and Ja): the
// progress window comes and goes, the browser shows the list again, and afterwards the free slots
// are gone, the files hold every record with indexes that pass the engine's check, and nothing of
// the rebuild is left behind (no save, message or sort file).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "isam/fileblock.hpp"
#include "isam/index_check.hpp"
#include "isam/test_engine.hpp"
#include "platform/heap_budget.hpp"
#include "records/termin_file.hpp"
#include "records/termin_satz.hpp"
#include "planner_steps.hpp"
#include "tmux_session.hpp"
#include "records/test_workspace.hpp"

namespace termello::e2e {
namespace {

namespace fs = std::filesystem;
namespace isam = termello::isam;
namespace rec = termello::records;

// More entries than the rebuild's sort buffer holds for the longest key: it goes through its
// spill file.
constexpr int kRecords = 9000;

// The planner's fileblock over `dir`/gross, its keys defined.
std::unique_ptr<isam::Fileblock> Planner(isam::Engine& engine, const fs::path& dir) {
  auto fb = std::make_unique<isam::Fileblock>(engine, rec::TerminFileSetup("gross", (dir / "gross").string(), records::TestWorkspace().names));
  EXPECT_EQ(rec::DefineTerminKeys(*fb), 0);
  EXPECT_EQ(fb->SetRetryQuestion([](std::string_view, std::uint8_t) { return true; }, 32), 0);  // Ja: make the files
  return fb;
}

class RebuildE2eTest : public ::testing::Test {
 protected:
  // Declared first, so that it ends after every fileblock of the test.
  isam::TestEngine engine_;

  void SetUp() override {
    if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(dir_.ok()) << "working directory not prepared";
  }
  fs::path Dir() const { return fs::canonical(dir_.path()); }

  WorkDir dir_;
};

TEST_F(RebuildE2eTest, F9RebuildsALargeDatabaseWithEveryRecordAndNothingLeftBehind) {
  // A database of exams on many days and subjects, made by the engine as the planner would.
  ASSERT_EQ(isam::EngineInit(engine_, 0, static_cast<std::int32_t>(platform::Heap().Free()) - 500000, 13), 0);
  {
    auto planner = Planner(engine_, Dir());
    isam::Fileblock& fb = *planner;
    for (int i = 0; i < kRecords; ++i) {
      char date[16];
      std::snprintf(date, sizeof date, "%02d.%02d.%04d", 1 + i % 28, 1 + i / 28 % 12, 2027 + i / 336 % 3);
      rec::TerminSatz t = rec::NewTerminSatz(date, false);
      t.SetFach(static_cast<std::uint8_t>(1 + i % 12));
      t.SetThemen("Thema " + std::to_string(i * 7919 % kRecords));
      rec::ToStored(t, fb.Record());
      ASSERT_EQ(fb.AddRecord(), 0) << i;
    }
    // Free slots, which only a rebuild removes.
    for (int n = 10; n <= kRecords; n += 10) {
      ASSERT_EQ(fb.ReadRecord(n), 0) << n;
      ASSERT_EQ(fb.DeleteRecord(0), 0) << n;
    }
    ASSERT_EQ(fb.FreeRecs(), kRecords / 10);
  }
  EXPECT_EQ(isam::EngineExit(engine_), 0);
  { std::ofstream(Dir() / "gross.opt", std::ios::binary) << "Auswahl=J\r\nVorgabe=T\r\n"; }

  {
    TmuxSession s(dir_.path(), "/O", 25);
    ASSERT_TRUE(s.started());
    ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();
    // Vorhandene: [..], gross, Start.dat.
    s.Keys({"D", "Down", "Enter"});
    Answer(s, "Start.dat", {"Down", "Enter"});
    Answer(s, "Datenbank im SaveModus bearbeiten ?", {"n"});
    Answer(s, "Sortiert nach Datum", {"F9"});
    Answer(s, "Wiederaufbau durchführen ?", {"j"});
    ASSERT_TRUE(s.WaitForGone("!! ABFRAGE !!")) << s.Screen();
    ASSERT_TRUE(s.WaitForGone(" Wiederaufbau ", 60000)) << s.Screen();
    ASSERT_TRUE(s.WaitFor("Sortiert nach Datum")) << s.Screen();
    EXPECT_EQ(s.Screen().find("Fehler"), std::string::npos) << s.Screen();
    LeaveBrowser(s);
    EndFromMenu(s);
  }

  for (const auto& e : fs::directory_iterator(Dir())) {
    const std::string ext = e.path().extension().string();
    EXPECT_TRUE(ext != ".SAV" && ext != ".MSG" && ext != ".SRT") << e.path();
  }
  ASSERT_EQ(isam::EngineInit(engine_, 0, static_cast<std::int32_t>(platform::Heap().Free()) - 500000, 13), 0);
  {
    auto planner = Planner(engine_, Dir());
    isam::Fileblock& fb = *planner;
    constexpr int kLeft = kRecords - kRecords / 10;
    EXPECT_EQ(fb.UsedRecs(), kLeft);
    EXPECT_EQ(fb.FreeRecs(), 0);
    for (int k = 1; k <= 4; ++k) {
      EXPECT_EQ(fb.UsedKeys(k), kLeft) << "key " << k;
      ASSERT_NE(fb.FileLayer(), nullptr);
      const isam::IndexCheckResult r = isam::CheckIndex(*fb.FileLayer(), k);
      EXPECT_TRUE(r.ok) << "key " << k << ": " << r.problem;
    }
  }
  EXPECT_EQ(isam::EngineExit(engine_), 0);
}

}  // namespace
}  // namespace termello::e2e
