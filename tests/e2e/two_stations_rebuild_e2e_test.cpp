// Two stations on one database in the network mode (/N), each the planner in its own terminal,
// as a user would try it: while one station has the database open, the rebuild at the other is
// refused with a hint that says why, and nothing is set aside; once the first station has left
// the database, the rebuild runs, and every record is there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "isam/fileblock.hpp"
#include "platform/heap_budget.hpp"
#include "planner_steps.hpp"
#include "records/termin_file.hpp"
#include "records/termin_satz.hpp"
#include "tmux_session.hpp"
#include "two_stations_fixture.hpp"

namespace termello::e2e {
namespace {

namespace fs = std::filesystem;
namespace isam = termello::isam;
namespace rec = termello::records;

constexpr int kRecords = 40;

using TwoStationsE2eTest = TwoStationsTest;

TEST_F(TwoStationsE2eTest, ARebuildWaitsUntilTheOtherStationHasLeftTheDatabase) {
  ASSERT_EQ(isam::EngineInit(engine_, 0, static_cast<std::int32_t>(platform::Heap().Free()) - 500000, 13), 0);
  {
    auto planner = Planner(engine_, Dir());
    for (int i = 0; i < kRecords; ++i) {
      rec::TerminSatz t = rec::NewTerminSatz("0" + std::to_string(1 + i % 9) + ".02.2027", false);
      t.SetFach(static_cast<std::uint8_t>(1 + i % 12));
      rec::ToStored(t, planner->Record());
      ASSERT_EQ(planner->AddRecord(), 0) << i;
    }
  }
  EXPECT_EQ(isam::EngineExit(engine_), 0);
  { std::ofstream(Dir() / "klasse.opt", std::ios::binary) << "Auswahl=J\r\nVorgabe=K\r\n"; }

  TmuxSession b(dir_.path(), "/N", 25);
  ASSERT_TRUE(b.started());
  OpenKlasse(b);
  TmuxSession a(dir_.path(), "/N", 25);
  ASSERT_TRUE(a.started());
  OpenKlasse(a);

  a.Keys({"F9"});
  Answer(a, "Wiederaufbau durchführen ?", {"j"});
  ASSERT_TRUE(a.WaitFor("Station geöffnet. Der Neuaufbau muß")) << a.Screen();
  EXPECT_NE(a.Screen().find("warten, bis sie dort geschlossen ist"), std::string::npos) << a.Screen();
  a.Keys({"Escape"});
  EXPECT_FALSE(fs::exists(Dir() / "klasse.SAV"));
  ASSERT_TRUE(a.WaitFor("Sortiert nach Datum")) << a.Screen();

  LeaveBrowser(b);
  a.Keys({"F9"});
  Answer(a, "Wiederaufbau durchführen ?", {"j"});
  ASSERT_TRUE(a.WaitForGone("!! ABFRAGE !!")) << a.Screen();
  ASSERT_TRUE(a.WaitForGone(" Wiederaufbau ", 30000)) << a.Screen();
  ASSERT_TRUE(a.WaitFor("Sortiert nach Datum")) << a.Screen();
  EXPECT_EQ(a.Screen().find("Fehler"), std::string::npos) << a.Screen();
  EXPECT_EQ(a.Screen().find("Station geöffnet"), std::string::npos) << a.Screen();
  LeaveBrowser(a);
  EndFromMenu(a);
  fs::remove(Dir() / ".e2e-exit");
  EndFromMenu(b);

  EXPECT_FALSE(fs::exists(Dir() / "klasse.SAV"));
  ASSERT_EQ(isam::EngineInit(engine_, 0, static_cast<std::int32_t>(platform::Heap().Free()) - 500000, 13), 0);
  EXPECT_EQ(Planner(engine_, Dir())->UsedRecs(), kRecords);
  EXPECT_EQ(isam::EngineExit(engine_), 0);
}

}  // namespace
}  // namespace termello::e2e
