// Two stations on one database in the network mode (/N), each the planner in its own terminal,
// as two pupils would meet over one record: while station B has the record open for an edit,
// station A's edit and delete of it are refused at once with a hint that says it is being
// edited elsewhere, no question and no wait; B's edit is then stored as typed, and once B's
// screen has closed A may open the record again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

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

constexpr const char* kEditing = "einer anderen Station bearbeitet.";

class TwoStationsEditE2eTest : public TwoStationsTest {
 protected:
  // The keys, then the hint that the record is being edited elsewhere, soon: a station that
  // waited for the lock, or asked whether to try again, would show it seconds later or never.
  static void RefusedAtOnce(TmuxSession& s, const std::vector<std::string>& keys) {
    const auto start = std::chrono::steady_clock::now();
    s.Keys(keys);
    ASSERT_TRUE(s.WaitFor(kEditing, 1500)) << s.Screen();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    const std::string screen = s.Screen();
    EXPECT_EQ(screen.find("> Edit <"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("GELÖSCHT werden ?"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("LockRec"), std::string::npos) << screen;
    s.Keys({"Escape"});
    InBrowser(s);
  }
  // Topic by record number, as stored.
  std::map<std::int32_t, std::string> Stored() {
    std::map<std::int32_t, std::string> out;
    EXPECT_EQ(isam::EngineInit(engine_, 0, static_cast<std::int32_t>(platform::Heap().Free()) - 500000, 13), 0);
    {
      auto planner = Planner(engine_, Dir());
      for (std::int32_t n = 1; n < planner->FileLen(); ++n) {
        if (planner->ReadRecord(n) != 0) continue;
        const rec::TerminSatz t = rec::FromStored(planner->Record(), rec::KindOptions{});
        out[t.SatzNr()] = t.Themen();
      }
    }
    EXPECT_EQ(isam::EngineExit(engine_), 0);
    return out;
  }
};

TEST_F(TwoStationsEditE2eTest, ARecordOpenForAnEditAtOneStationIsRefusedAtTheOtherAtOnce) {
  ASSERT_EQ(isam::EngineInit(engine_, 0, static_cast<std::int32_t>(platform::Heap().Free()) - 500000, 13), 0);
  {
    auto planner = Planner(engine_, Dir());
    for (int i = 0; i < 3; ++i) {
      rec::TerminSatz t = rec::NewTerminSatz("0" + std::to_string(1 + i) + ".02.2027", false);
      const auto fach = static_cast<std::uint8_t>(1 + i);
      t.SetFach(fach);
      t.SetLehrer(fach);
      t.SetFarbe(fach);
      t.SetHilfsmittel("Keine");
      t.SetTestTyp(1);
      t.SetGewichtung(1);
      t.SetZeitraum(2);
      t.SetWunschNote(2.0L);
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

  // B opens the first record (01.02.2027, number 1) and types a topic, not yet stored.
  b.Keys({"F5"});
  ASSERT_TRUE(b.WaitFor("> Edit <")) << b.Screen();
  {
    std::vector<std::string> k = {"Tab", "Tab", "Tab", "Tab"};
    Add(k, Typed("Geometrie"));
    b.Keys(k);
  }
  ASSERT_TRUE(b.WaitFor("Geometrie")) << b.Screen();

  // A, on the same record: neither its edit nor its delete gets under way.
  ASSERT_TRUE(a.WaitFor("2027.02.01/   1")) << a.Screen();
  RefusedAtOnce(a, {"F5"});
  RefusedAtOnce(a, {"F3"});

  // B's edit goes through as typed.
  b.Keys({"C-k", "C-d"});
  Answer(b, "Datensatz KOPIEREN ?", {"n"});
  InBrowser(b);
  ASSERT_TRUE(b.WaitFor("2027.02.01/   4")) << b.Screen();
  EXPECT_EQ(b.Screen().find("Station"), std::string::npos) << b.Screen();

  // B opens the record again and leaves it with Esc: A may open it then.
  b.Keys({"F5"});
  ASSERT_TRUE(b.WaitFor("> Edit <")) << b.Screen();
  RefusedAtOnce(a, {"F5"});
  b.Keys({"Escape"});
  InBrowser(b);
  a.Keys({"F5"});
  ASSERT_TRUE(a.WaitFor("> Edit <")) << a.Screen();
  EXPECT_TRUE(a.WaitFor("Geometrie")) << a.Screen();
  a.Keys({"Escape"});
  InBrowser(a);

  LeaveBrowser(a);
  EndFromMenu(a);
  fs::remove(Dir() / ".e2e-exit");
  LeaveBrowser(b);
  EndFromMenu(b);

  const std::map<std::int32_t, std::string> stored = Stored();
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored.count(1), 0u);
  EXPECT_EQ(stored.at(4), "Geometrie");
}

}  // namespace
}  // namespace termello::e2e
