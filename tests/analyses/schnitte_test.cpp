// The averages on a real appointment file: the numeric edge cases of the 6-byte-real roundings,
// what never counts (invisible subjects, no grade, appointments, another year), a deleted record
// in the middle, weight 0, the window's lines, the printout against its golden files (CP437 and
// UTF-8) and a printer that fails while it is written.
#include "analyses/schnitte.hpp"

#include <gtest/gtest.h>

#include "analyses/appointment_file_test.hpp"

#include "isam/object_errors.hpp"
#include "platform/cp437.hpp"
#include "platform/heap_budget.hpp"
#include "platform/test_directory.hpp"
#include "print_fixture.hpp"
#include "printing/printer_control.hpp"
#include "records/termin_file.hpp"
#include "records/test_workspace.hpp"

namespace termello::analyses {
namespace {

// Rows are written as positional lists, so the member order matters: {1, 6.0L, 1, 1, true} is
// subject 1, grade 6.0, weight 1, year 1, an appointment. A grade of 0 stands for no grade.
struct Note {
  int fach;
  long double note;
  int gewicht;
  int jahr = 1;
  bool termin = false;
  bool deleted = false;
};

// Works on its own copy of the names, so a test can hide or rename a subject without touching the
// shared workspace. The tests of the whole command pass the workspace's names instead.
class SchnitteTest : public termello::testing::AppointmentFileTest {
 protected:
  void SetUp() override {
    names_ = records::BuiltInNames();
    // A colour of 0 makes a subject invisible and drops it from the averages, so every subject
    // starts with a nonzero one.
    for (std::size_t f = 1; f < records::kNameCount; ++f) names_.farben[f] = 1;
    AppointmentFileTest::SetUp();
  }
  void Add(const std::vector<Note>& notes) {
    for (const Note& n : notes) {
      records::TerminSatz t;
      t.SetFach(static_cast<std::uint8_t>(n.fach));
      t.SetJahrNr(static_cast<std::uint8_t>(n.jahr));
      // All records share one date; the school year a grade counts for comes from the year number
      // set above, not from the date.
      t.SetDatum("01.02.1996");
      t.SetNote(n.note);
      t.SetGewichtung(static_cast<std::uint8_t>(n.gewicht));
      if (n.termin) t.SetHilfsmittel(records::kTerminMarker);
      // A failing ASSERT leaves only this helper, not the test that called it, so later
      // expectations still run on a partly filled file.
      ASSERT_EQ(fb_->ClearRecord(), 0);
      records::ToStored(t, fb_->Record());
      ASSERT_EQ(fb_->AddRecord(), 0);
      // Deletes the record just added, while it is still the current one.
      if (n.deleted) {
        ASSERT_EQ(fb_->DeleteRecord(0), 0);
      }
    }
  }

  records::NamesTables names_;
};

TEST_F(SchnitteTest, AveragesRoundAsTheStoredRealsDo) {
  struct Case {
    const char* what;
    std::vector<Note> notes;
    std::vector<std::pair<int, const char*>> schnitte;  // subject, "%5.2f"
    const char* gesamt;
  };
  // The overall average is the plain mean of the subject averages, without their weights: in the
  // deleted-record case 5.00 and 3.00 give 4.00, although the 3.0 has weight 2. Within a subject
  // the weights count: (2.0*1 + 3.0*2) / 3 = 2.67. The ties 2.125 and 1.625 are exact in binary
  // and go to the even digit, 2.12 and 1.62. (2.35 + 1.00) / 2 would be 1.675, but the stored 2.35
  // lies slightly lower, so 1.67 results.
  const std::vector<Case> cases = {
      {"weighted", {{1, 2.0L, 1}, {1, 3.0L, 2}}, {{1, " 2.67"}}, "2.67"},
      {"half to even", {{1, 2.0L, 1}, {1, 2.25L, 1}}, {{1, " 2.12"}}, "2.12"},
      {"overall half to even", {{1, 2.25L, 1}, {2, 1.0L, 1}}, {{1, " 2.25"}, {2, " 1.00"}}, "1.62"},
      {"stored 2.35 below 2.35", {{1, 2.35L, 1}, {2, 1.0L, 1}}, {{1, " 2.35"}, {2, " 1.00"}}, "1.67"},
      {"invisible, no grade, appointment, other year",
       {{4, 1.0L, 1}, {1, 0.0L, 1}, {1, 6.0L, 1, 1, true}, {1, 5.0L, 1, 2}, {1, 2.0L, 1}},
       {{1, " 2.00"}},
       "2.00"},
      {"deleted record in the middle", {{1, 5.0L, 1}, {1, 6.0L, 1, 1, false, true}, {3, 3.0L, 2}},
       {{1, " 5.00"}, {3, " 3.00"}},
       "4.00"},
      {"weight 0 leaves the subject out", {{2, 3.0L, 0}, {5, 1.0L, 1}}, {{5, " 1.00"}}, "1.00"},
  };
  for (const Case& c : cases) {
    // Each case on a database of its own.
    TearDown();
    // Ends the database the framework or the previous case opened, then starts a new one; the
    // framework's own TearDown ends the last. SetUp also resets the names, so subject 4 can be
    // hidden only after it.
    SetUp();
    names_.farben[4] = 0;
    Add(c.notes);
    const SchnittTabelle t = SammleSchnitte(*fb_, 1, names_);
    std::vector<std::pair<int, std::string>> got;
    for (int f = 1; f < 21; ++f) {
      // An average of 0 marks a subject without one, so it must be absent from the expected list
      // too.
      if (t.schnitt[static_cast<std::size_t>(f)] == 0) continue;
      char text[16];
      std::snprintf(text, sizeof text, "%5.2Lf", t.schnitt[static_cast<std::size_t>(f)]);
      got.emplace_back(f, text);
    }
    std::vector<std::pair<int, std::string>> want;
    // Turns the literals into strings, so that the comparison is by content and not by pointer.
    for (const auto& [f, s] : c.schnitte) want.emplace_back(f, s);
    EXPECT_EQ(got, want) << c.what;
    char gesamt[16];
    std::snprintf(gesamt, sizeof gesamt, "%4.2Lf", Gesamtschnitt(t));
    EXPECT_EQ(std::string(gesamt), c.gesamt) << c.what;
  }
}

// One grade has weight 0 and the other record has no grade, so nothing is left to divide by. The
// window still gets its heading, but no subject, rule or overall line.
TEST_F(SchnitteTest, OnlyWeightZeroOrNoGradesMeansNoAverages) {
  Add({{2, 3.0L, 0}, {1, 0.0L, 1}});
  const SchnittTabelle t = SammleSchnitte(*fb_, 1, names_);
  EXPECT_FALSE(t.noten);
  EXPECT_EQ(SchnittZeilen(t, names_), (std::vector<std::string>{"", "      Fach:                  Note:", ""}));
}

TEST_F(SchnitteTest, TheWindowListsSubjectsInLineOrderAndANameOfTwentyTouchesTheSign) {
  // Exactly 20 characters, the full width of the name column, so no blank remains before the
  // equals sign. Subject 7 is added first but listed after subject 2.
  names_.fach[7].assign("Zwanzig Zeichen lang");
  Add({{7, 1.0L, 1}, {2, 2.0L, 1}});
  EXPECT_EQ(SchnittZeilen(SammleSchnitte(*fb_, 1, names_), names_),
            (std::vector<std::string>{"", "      Fach:                  Note:", "",
                                      "      English             =  2.00", "      Zwanzig Zeichen lang=  1.00",
                                      "                            ======", "      Gesamtschnitt:         1.50"}));
}

TEST_F(SchnitteTest, ThePrintoutMatchesItsGoldenFile) {
  Add({{1, 2.0L, 1}, {1, 3.0L, 2}, {3, 1.0L, 1}});
  termello::testing::ScriptedPrinting p;
  p.answers = {false};
  ASSERT_FALSE(printing::PreparePrinter(*p.env));
  EXPECT_TRUE(DruckeSchnitte(*p.env, SammleSchnitte(*fb_, 1, names_), names_, 1, "15.06.1996"));
  termello::testing::ExpectGolden(p.printer->bytes, "schnitte.prn");
}

// The UTF-8 form for a plain-text queue: rules and an umlaut of a subject name converted, and the
// Deskjet initialisation the user asked for left out.
TEST_F(SchnitteTest, TheUtf8PrintoutMatchesItsGoldenFile) {
  // Names are held in CP437, where the umlaut is a single byte; the printout has to convert it.
  names_.fach[5].assign(platform::Cp437("Französisch").str());
  Add({{1, 2.0L, 1}, {1, 3.0L, 2}, {3, 1.0L, 1}, {5, 2.5L, 1}});
  termello::testing::ScriptedPrinting p(true);
  p.answers = {true};
  ASSERT_FALSE(printing::PreparePrinter(*p.env));
  EXPECT_TRUE(DruckeSchnitte(*p.env, SammleSchnitte(*fb_, 1, names_), names_, 1, "15.06.1996"));
  termello::testing::ExpectGolden(p.printer->bytes, "schnitte_utf8.txt");
}

TEST_F(SchnitteTest, APrinterFailingDuringThePrintoutGivesItsHintAndClosesTheJob) {
  Add({{1, 2.0L, 1}});
  termello::testing::ScriptedPrinting p;
  // Set before the printer is prepared, which must still succeed, so that the failure falls into
  // the printout itself.
  p.printer->failWrite = 4;
  p.answers = {false};
  ASSERT_FALSE(printing::PreparePrinter(*p.env));
  EXPECT_FALSE(DruckeSchnitte(*p.env, SammleSchnitte(*fb_, 1, names_), names_, 1, "15.06.1996"));
  EXPECT_EQ(p.hints, std::vector<std::string>{std::string(printing::kPrinterErrorHint)});
  EXPECT_FALSE(p.printer->open);
}

// The whole command: year question, window, print question, printout, dated by the clock the
// environment hands it, whatever the process's clock says (the printing fixture's, 15.06.1996).
TEST_F(SchnitteTest, TheCommandPrintsTheAveragesDatedByTheEnvironmentsClock) {
  Add({{1, 2.0L, 1}, {3, 3.0L, 2}});
  termello::testing::ScriptedPrinting p;
  // Differs from the fixture's date, so a heading dated by any other clock would not match.
  platform::ManualClock given(platform::DateTime{2027, 1, 3, 8, 0, 0, 0, 0});
  p.env->clock = &given;
  SchnitteScreen screen;
  screen.askNumber = [&](auto, auto, auto, std::uint8_t, int) { return std::string("1"); };
  Schnitte(*p.env, screen, *fb_, records::TestWorkspace().names, records::KindOptions{});
  EXPECT_NE(p.printer->bytes.find("Durchschnitte im Jahr-Nr. 1           Vom: 03.01.2027"), std::string::npos)
      << p.printer->bytes;
}

TEST_F(SchnitteTest, ABadYearOrAnAppointmentsOnlyDatabaseOpensNothing) {
  Add({{1, 2.0L, 1}});
  // 256 is one more than the byte holding a record's year number can take; cut to a byte it would
  // become 0.
  for (const char* answer : {"0", "x", "", "\\", "256"}) {
    termello::testing::ScriptedPrinting p;
    bool shown = false;
    SchnitteScreen screen;
    screen.askNumber = [&](auto, auto, auto, std::uint8_t, int) { return std::string(answer); };
    screen.show = [&](auto, const auto&) { shown = true; };
    Schnitte(*p.env, screen, *fb_, records::TestWorkspace().names, records::KindOptions{});
    EXPECT_FALSE(shown) << answer;
  }
  termello::testing::ScriptedPrinting p;
  bool asked = false;
  SchnitteScreen screen;
  screen.askNumber = [&](auto, auto, auto, std::uint8_t, int) { asked = true; return std::string("1"); };
  // With these options the command must return before it even asks for the year, though the file
  // holds a grade.
  Schnitte(*p.env, screen, *fb_, records::TestWorkspace().names, records::KindOptions{'N', 'T'});
  EXPECT_FALSE(asked);
}

}  // namespace
}  // namespace termello::analyses
