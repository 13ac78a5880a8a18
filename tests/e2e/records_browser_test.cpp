// The record browser in a real terminal, as a new user works with it: a new database, three exams
// and an appointment with comments entered through the entry screen, one edited, one copied, one
// deleted, the list sorted by the three keys, a date and a subject searched, the database left and
// opened again through Zuletzt... with everything as it was; at the end the files pass the
// engine's invariant check and hold the records that were left.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "isam/fileblock.hpp"
#include "isam/index_check.hpp"
#include "isam/test_engine.hpp"
#include "platform/cp437.hpp"
#include "platform/heap_budget.hpp"
#include "records/build_key.hpp"
#include "records/termin_file.hpp"
#include "records/names_tables.hpp"
#include "records/termin_satz.hpp"
#include "planner_steps.hpp"
#include "tmux_session.hpp"
#include "records/test_workspace.hpp"

namespace termello::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kByDatum = " Sortiert nach Datum + Satz-Nr.";

// Run with SaveModus off and on: on, every change and every edit is one journal and the slots
// of the data file are used differently (a slot freed by an edit stays free until the edit ends).
class RecordsE2eTest : public ::testing::TestWithParam<bool> {
 protected:
  // Declared first, so that it ends after every fileblock of the test.
  isam::TestEngine engine_;

  void SetUp() override {
    if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(dir_.ok()) << "working directory not prepared";
    ASSERT_TRUE(fs::exists(fs::path(dir_.path()) / "Start.dat")) << "the build did not make Start.dat";
  }

  // An exam: subject by its place in the list, date as digits, topics, aids, a comment.
  void NewExam(TmuxSession& s, int fach, const std::string& date, const std::string& themen,
               const std::string& comment) {
    s.Keys({"F2"});
    Answer(s, "Klausur anlegen ?", {"j"});
    std::vector<std::string> k = Times(fach, "Space");
    Add(k, {"Tab", "Tab"});  // Jahr-Nr. stays 1
    Add(k, Typed(date));
    Add(k, {"Tab", "Tab"});  // no grade yet
    Add(k, Typed(themen));
    Add(k, {"Tab"});
    Add(k, Typed("Zirkel"));
    Add(k, {"Tab", "Space", "Tab", "Space", "Space", "Tab", "2", "Tab"});  // Test, doppelt, 2 weeks
    Add(k, Typed("2.00"));
    Add(k, {"Tab", "Enter"});  // the comments
    Add(k, Typed(comment));
    Add(k, {"Escape"});
    Fill(s, "> NEU <", k);
    InBrowser(s);
  }
  // The rows of the list as shown (key, Akt., subject, date and grade columns), top to bottom.
  static std::vector<std::string> Rows(TmuxSession& s) {
    std::vector<std::string> rows;
    const auto lines = s.Lines();
    for (std::size_t y = 4; y < lines.size() && y < 20; ++y) {
      const std::string& l = lines[y];
      if (l.size() < 3 + 61) break;
      const std::string row = l.substr(3, 61);  // after the frame's "║"
      if (row.find_first_not_of(' ') == std::string::npos) break;
      rows.push_back(row);
    }
    return rows;
  }
  static bool HasRowWith(TmuxSession& s, const std::string& a, const std::string& b) {
    for (const auto& l : s.Lines())
      if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) return true;
    return false;
  }

  WorkDir dir_;
};

TEST_P(RecordsE2eTest, ANewUserWorksWithTheRecordsAndFindsThemAgain) {
  const std::string saveModus = GetParam() ? "j" : "n";
  auto session = std::make_unique<TmuxSession>(dir_.path(), "/O", 25);
  TmuxSession& s = *session;
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();

  // A new database with both kinds, exams first.
  s.Keys({"D", "Enter"});
  Answer(s, "> Neue Datenbank <", Typed("plan"));
  s.Keys({"Enter"});
  Answer(s, "Wollen Sie wählbar Klausuren und Termine", {"j"});
  Answer(s, "Vorauswahl auf Klausur ?", {"j"});
  Answer(s, "Datenbank im SaveModus bearbeiten ?", {saveModus});
  Answer(s, "PLAN Index defekt, gelöscht oder ungültig. Neuaufbau ?", {"j"});
  ASSERT_TRUE(s.WaitFor(kByDatum)) << s.Screen();
  EXPECT_TRUE(s.WaitFor(" PLAN(Klausuren/Termine) ")) << s.Screen();
  EXPECT_TRUE(HasRowWith(s, "1980.01.01/   1", "01.01.1980")) << s.Screen();

  // Three exams (Mathe, Biologie, Bildende Kunst) and an appointment (Sport), with comments.
  NewExam(s, 3, "15012027", "Algebra", "Kapitel 3");
  NewExam(s, 6, "20012027", "Zellen", "Buch S. 12");
  NewExam(s, 12, "25012027", "Malen", "Pinsel");
  s.Keys({"F2"});
  Answer(s, "Klausur anlegen ?", {"n"});
  {
    std::vector<std::string> k = Times(14, "Space");
    Add(k, {"Tab"});
    Add(k, Typed("24122026"));
    Add(k, {"Tab"});
    Add(k, Typed("Turnier"));
    Add(k, {"Tab", "1", "Tab", "Enter"});
    Add(k, Typed("Halle 2"));
    Add(k, {"Escape"});
    Fill(s, "> NEU <", k);
  }
  InBrowser(s);
  ASSERT_TRUE(s.WaitFor("2027.01.25/   4")) << s.Screen();
  EXPECT_TRUE(HasRowWith(s, "2026.12.24/   5     #    Sport", "24.12.2026")) << s.Screen();
  EXPECT_TRUE(HasRowWith(s, "2027.01.15/   2     #    Mathe", "0.00")) << s.Screen();

  // Edit Mathe (row 3 in date order: placeholder, Sport, Mathe): new topics, no copy.
  s.Keys({"Down", "Down", "F5"});
  Fill(s, "> Edit <", [] {
    std::vector<std::string> k = {"Tab", "Tab", "Tab", "Tab"};
    Add(k, Typed("Geometrie"));
    return k;
  }());
  Answer(s, "Datensatz KOPIEREN ?", {"n"});
  InBrowser(s);
  ASSERT_TRUE(s.WaitFor("2027.01.15/   6")) << s.Screen();
  EXPECT_EQ(s.Screen().find("2027.01.15/   2"), std::string::npos) << s.Screen();

  // Copy Biologie (row 4 now that Mathe sorts before it): the copy gets other topics.
  s.Keys({"C-PageUp"});
  s.Keys({"Down", "Down", "Down", "F5"});
  Fill(s, "> Edit <", [] {
    std::vector<std::string> k = {"Tab", "Tab", "Tab", "Tab"};
    Add(k, Typed("Genetik"));
    return k;
  }());
  Answer(s, "Datensatz KOPIEREN ?", {"j"});
  InBrowser(s);
  ASSERT_TRUE(s.WaitFor("2027.01.20/   7")) << s.Screen();
  EXPECT_TRUE(s.WaitFor("2027.01.20/   3")) << s.Screen();

  // Delete the placeholder (row 1), no rebuild.
  s.Keys({"C-PageUp", "F3"});
  Answer(s, "GELÖSCHT werden ?", {"j"});
  Answer(s, "Wiederaufbau durchführen ?", {"n"});
  InBrowser(s);
  ASSERT_TRUE(s.WaitForGone("1980.01.01/   1")) << s.Screen();

  // The three keys and back.
  s.Keys({"F7"});
  ASSERT_TRUE(s.WaitFor(" Sortiert nach Fach-Bezeichnung")) << s.Screen();
  // Key 3 holds the names as written: Bildende Kunst, Biologie (twice), Mathe, Sport.
  {
    const auto lines = s.Lines();
    ASSERT_GT(lines.size(), 9u);
    EXPECT_NE(lines[4].find("Bildende Kunst"), std::string::npos) << s.Screen();
    EXPECT_NE(lines[5].find("Biologie"), std::string::npos) << s.Screen();
    EXPECT_NE(lines[8].find("Sport"), std::string::npos) << s.Screen();
  }
  s.Keys({"F7"});
  ASSERT_TRUE(s.WaitFor(" Sortiert nach Note ")) << s.Screen();
  s.Keys({"F7"});
  ASSERT_TRUE(s.WaitFor(kByDatum)) << s.Screen();

  // Search a date (key 2): the cursor lands on the first record from 21.01.2027, Bildende Kunst.
  s.Keys({"F4"});
  Fill(s, "> Suchen <", [] {
    std::vector<std::string> k = {"Tab"};
    Add(k, Typed("21012027"));
    return k;
  }());
  ASSERT_TRUE(s.WaitForGone("> Suchen <")) << s.Screen();
  s.Keys({"F5"});
  ASSERT_TRUE(s.WaitFor("> Edit <")) << s.Screen();
  EXPECT_TRUE(s.WaitFor("Malen")) << s.Screen();
  s.Keys({"Escape"});
  InBrowser(s);

  // Search a subject from key 3: Biologie itself, not Bildende Kunst before it.
  s.Keys({"F7", "F4"});
  Fill(s, "> Suchen <", Times(6, "Space"));
  ASSERT_TRUE(s.WaitForGone("> Suchen <")) << s.Screen();
  ASSERT_TRUE(s.WaitFor(" Sortiert nach Fach-Bezeichnung")) << s.Screen();
  s.Keys({"F5"});
  ASSERT_TRUE(s.WaitFor("> Edit <")) << s.Screen();
  EXPECT_TRUE(s.WaitFor("Biologie")) << s.Screen();
  // Equal subjects stand in the order of their slots. The Mathe edit stored its new version
  // before it deleted the old one, which left the old slot free, so the copy took that slot,
  // before the Biologie it was copied from.
  EXPECT_TRUE(s.WaitFor("Genetik")) << s.Screen();
  s.Keys({"Escape"});
  InBrowser(s);

  // Leave, and open again through Zuletzt...: the list as it was left, sorted by date again.
  const std::vector<std::string> left = [&] {
    s.Keys({"F7", "F7"});  // 3 -> 4 -> 2
    EXPECT_TRUE(s.WaitFor(kByDatum)) << s.Screen();
    return Rows(s);
  }();
  ASSERT_EQ(left.size(), 5u) << s.Screen();
  s.Keys({"Escape"});
  Answer(s, "Zurück zum Hauptmenü ?", {"j"});
  ASSERT_TRUE(s.WaitForGone("Sortiert nach")) << s.Screen();
  ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();
  s.Keys({"D", "Down", "Down", "Enter"});
  Answer(s, "> Zuletzt... <", {"Enter"});
  Answer(s, "Datenbank im SaveModus bearbeiten ?", {saveModus});
  ASSERT_TRUE(s.WaitFor(kByDatum)) << s.Screen();
  EXPECT_EQ(Rows(s), left) << s.Screen();
  LeaveBrowser(s);
  EndFromMenu(s);
  session.reset();

  // The files: every index consistent with the data file, the records as left.
  namespace isam = termello::isam;
  namespace rec = termello::records;
  ASSERT_EQ(isam::EngineInit(engine_, 0, static_cast<std::int32_t>(platform::Heap().Free()) - 500000, 13), 0);
  {
    isam::Fileblock fb(engine_, rec::TerminFileSetup("plan", (fs::path(dir_.path()) / "plan").string(), records::TestWorkspace().names));
    ASSERT_EQ(rec::DefineTerminKeys(fb), 0);
    const std::int32_t used = fb.UsedRecs();
    ASSERT_EQ(used, 5);
    for (int k = 1; k <= 4; ++k) {
      EXPECT_EQ(fb.UsedKeys(k), used) << "key " << k;
      ASSERT_NE(fb.FileLayer(), nullptr);
      const isam::IndexCheckResult r = isam::CheckIndex(*fb.FileLayer(), k);
      EXPECT_TRUE(r.ok) << "key " << k << ": " << r.problem;
    }
    std::map<std::int32_t, rec::TerminSatz> records;
    for (std::int32_t n = 1; n < fb.FileLen(); ++n) {
      if (fb.ReadRecord(n) != 0) continue;
      const rec::TerminSatz t = rec::FromStored(fb.Record(), rec::KindOptions{'J', 'K'});
      records[t.SatzNr()] = t;
    }
    std::set<std::int32_t> numbers;
    for (const auto& [n, t] : records) numbers.insert(n);
    EXPECT_EQ(numbers, (std::set<std::int32_t>{3, 4, 5, 6, 7}));
    const auto comment = [](const rec::TerminSatz& t) {
      const auto* c = reinterpret_cast<const char*>(t.Kommentare());
      std::string s(c, rec::kKommentarLength);
      return s.substr(0, s.find('\x1A'));
    };
    if (records.size() == 5) {
      EXPECT_EQ(records[6].Themen(), "Geometrie");
      EXPECT_EQ(records[6].Datum(), "15.01.2027");
      EXPECT_EQ(comment(records[6]), "Kapitel 3");
      EXPECT_EQ(records[3].Themen(), "Zellen");
      EXPECT_EQ(records[7].Themen(), "Genetik");
      EXPECT_EQ(comment(records[7]), "Buch S. 12");
      EXPECT_EQ(records[5].Hilfsmittel(), "***Termin***");
      EXPECT_EQ(comment(records[5]), "Halle 2");
      EXPECT_EQ(records[4].Themen(), "Malen");
    }
  }
  EXPECT_EQ(isam::EngineExit(engine_), 0);
}

INSTANTIATE_TEST_SUITE_P(SaveModus, RecordsE2eTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "On" : "Off"); });

}  // namespace
}  // namespace termello::e2e
