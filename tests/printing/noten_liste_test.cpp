// The printed record list on a real appointment file: the bounds of the three sort orders (a
// bound is never padded, subjects compare without regard to case), the page breaks of 57 and 60
// records against golden files, the UTF-8 form, the abort question, an empty range and a printer
// that fails in the middle of the list.
#include "printing/noten_liste.hpp"

#include <gtest/gtest.h>

#include "analyses/appointment_file_test.hpp"

#include <cstdio>
#include <deque>

#include "platform/test_directory.hpp"
#include "isam/object_errors.hpp"
#include "platform/heap_budget.hpp"
#include "print_fixture.hpp"
#include "printing/printer_control.hpp"
#include "records/build_key.hpp"
#include "records/names_tables.hpp"
#include "records/termin_file.hpp"
#include "records/termin_satz.hpp"
#include "records/test_workspace.hpp"

namespace termello::printing {
namespace {

using termello::testing::ScriptedPrinting;

class NotenListeTest : public termello::testing::AppointmentFileTest {
 protected:
  void SetUp() override {
    records::TestWorkspace().names = records::BuiltInNames();
    AppointmentFileTest::SetUp();
  }
  void Add(int fach, const char* datum, long double note, const char* themen = "Thema", int testTyp = 1) {
    records::TerminSatz t;
    t.SetFach(static_cast<std::uint8_t>(fach));
    t.SetLehrer(static_cast<std::uint8_t>(fach));
    t.SetJahrNr(1);
    t.SetDatum(datum);
    t.SetNote(note);
    t.SetThemen(themen);
    t.SetTestTyp(static_cast<std::uint8_t>(testTyp));
    t.SetGewichtung(1);
    ASSERT_EQ(fb_->ClearRecord(), 0);
    records::ToStored(t, fb_->Record());
    ASSERT_EQ(fb_->AddRecord(), 0);
  }
  // Runs F6 with no Deskjet sequences: Nein to initialisation, Ja to output, the bounds (empty:
  // Enter on the empty box), Nein to landscape and compressed print.
  void Print(ScriptedPrinting& p, int key, std::string lower, std::string upper) {
    p.answers = {false, true, false, false};
    p.texts = {lower, upper};
    NotenListeDrucken(*p.env, *fb_, records::TestWorkspace().names, key);
  }
  // The Themen column of every record line printed.
  static std::vector<std::string> Listed(const std::string& bytes) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while ((pos = bytes.find("\r\n", pos)) != std::string::npos) {
      const std::size_t start = bytes.rfind('\n', pos - 1) + 1;
      const std::string line = bytes.substr(start, pos - start);
      const auto first = static_cast<unsigned char>(line.empty() ? 0 : line[0]);
      if (line.size() == 93 && line.substr(0, 16) != "Fach-Bezeichnung" && first != 0xCD && first != 0xC4) {
        std::string themen = line.substr(58, 20);
        themen.erase(themen.find_last_not_of(' ') + 1);
        out.push_back(themen);
      }
      pos += 2;
    }
    return out;
  }

};

TEST_F(NotenListeTest, BoundsSelectTheRecordsOfEachSortOrder) {
  Add(1, "01.01.1996", 2.0L, "NeujahrDeutsch");  // Fach 1 = Deutsch in the built-in table
  Add(3, "31.12.1996", 1.0L, "SilvesterMathe");
  Add(3, "15.06.1996", 2.5L, "JuniMathe");
  Add(2, "02.01.1997", 0.0L, "NeuesJahr");
  Add(2, "31.12.1995", 3.0L, "AltesJahr");
  ASSERT_EQ(records::FachName(records::TestWorkspace().names, 1), "Deutsch");
  ASSERT_EQ(records::FachName(records::TestWorkspace().names, 3), "Mathe");
  struct Case {
    int key;
    const char* lower;
    const char* upper;
    std::vector<std::string> listed;
  };
  const std::vector<Case> cases = {
      {records::kDatumKey, "1996.01.01", "1996.12.31", {"NeujahrDeutsch", "JuniMathe", "SilvesterMathe"}},
      {records::kDatumKey, "", "1996.12.31", {"AltesJahr", "NeujahrDeutsch", "JuniMathe", "SilvesterMathe"}},
      {records::kDatumKey, "1997", "", {"NeuesJahr"}},
      // Englisch lies between them.
      {records::kFachKey, "DEUTSCH", "MATHE", {"NeujahrDeutsch", "NeuesJahr", "AltesJahr", "SilvesterMathe", "JuniMathe"}},
      {records::kFachKey, "MATHE", "", {"SilvesterMathe", "JuniMathe"}},
      {records::kNoteKey, "1.00", "2.50", {"SilvesterMathe", "NeujahrDeutsch", "JuniMathe"}},
      {records::kNoteKey, "", "", {"NeuesJahr", "SilvesterMathe", "NeujahrDeutsch", "JuniMathe", "AltesJahr"}},
  };
  for (const Case& c : cases) {
    ScriptedPrinting p;
    Print(p, c.key, c.lower, c.upper);
    EXPECT_EQ(Listed(p.printer->bytes), c.listed) << c.key << " " << c.lower << ".." << c.upper;
    EXPECT_TRUE(p.hints.empty()) << c.key << " " << c.lower;
  }
}

TEST_F(NotenListeTest, SubjectBoundsIgnoreCaseAndUmlauts) {
  records::TestWorkspace().names.fach[5].assign("\x84sthetik");  // ästhetik, stored small
  Add(5, "01.03.1996", 2.0L, "Kunst");
  Add(3, "01.03.1996", 2.0L, "Rechnen");
  ScriptedPrinting p;
  Print(p, records::kFachKey, "\x8ESTHETIK", "\x8ESTHETIK");  // ÄSTHETIK from the box
  EXPECT_EQ(Listed(p.printer->bytes), std::vector<std::string>{"Kunst"});
}

TEST_F(NotenListeTest, AnEmptyRangeMakesNoJobAndSaysSo) {
  Add(1, "01.01.1996", 2.0L);
  ScriptedPrinting p;
  Print(p, records::kDatumKey, "2000", "");
  EXPECT_EQ(p.hints, std::vector<std::string>{"^ Keine Daten vorhanden !"});
  EXPECT_EQ(p.printer->opens, 0);
  EXPECT_TRUE(p.printer->jobs.empty());
}

// Every way of leaving before the first line: the printer was tested ready, and yet a spooler
// must not get a job of test bytes and sequences alone.
TEST_F(NotenListeTest, LeavingBeforeTheFirstLineMakesNoJob) {
  Add(1, "01.01.1996", 2.0L);
  struct Case {
    const char* what;
    std::deque<bool> answers;
    std::deque<std::string> texts;
  };
  const std::vector<Case> cases = {
      {"Nein to the output", {true, false}, {}},
      {"Esc in the lower bound", {true, true}, {"\\"}},
      {"Esc in the upper bound", {true, true}, {"1996", "\\"}},
  };
  for (const Case& c : cases) {
    ScriptedPrinting p;
    p.answers = c.answers;
    p.texts = c.texts;
    NotenListeDrucken(*p.env, *fb_, records::TestWorkspace().names, records::kDatumKey);
    EXPECT_EQ(p.printer->readyTests, 1) << c.what;
    EXPECT_EQ(p.printer->opens, 0) << c.what;
    EXPECT_TRUE(p.printer->jobs.empty()) << c.what;
    EXPECT_TRUE(p.hints.empty()) << c.what;
    EXPECT_FALSE(p.env->channel.IsOpen()) << c.what;
  }
}

// An appointment reads as on the screen, and a column that is full still ends in a blank.
TEST_F(NotenListeTest, AnAppointmentHasNoGradeAndNoColumnsRunTogether) {
  records::TestWorkspace().names.lehrer[2].assign("Frau Dr. Oberhausen!");  // 20 characters
  Add(2, "01.02.1996", 2.0L, "Quadratische Gleichungen", 2);
  records::TerminSatz t = records::NewTerminSatz("03.02.1996", true);
  t.SetFach(4);
  t.SetThemen("Elternabend");
  records::ApplyKindMarker(t);  // as the entry screen stores it
  ASSERT_EQ(fb_->ClearRecord(), 0);
  records::ToStored(t, fb_->Record());
  ASSERT_EQ(fb_->AddRecord(), 0);
  ASSERT_TRUE(records::IsStoredTermin(fb_->Record()));

  ScriptedPrinting p;
  Print(p, records::kDatumKey, "", "");
  const std::string& bytes = p.printer->bytes;
  const std::size_t exam = bytes.find("01.02.1996");
  const std::size_t termin = bytes.find("03.02.1996");
  ASSERT_NE(exam, std::string::npos);
  ASSERT_NE(termin, std::string::npos);
  const std::string examLine = bytes.substr(exam - 20, 93);
  const std::string terminLine = bytes.substr(termin - 20, 93);
  EXPECT_EQ(examLine.substr(38, 40), "Frau Dr. Oberhausen Quadratische Gleich ") << examLine;
  EXPECT_EQ(examLine.substr(78, 9), "Kurztest ") << examLine;
  EXPECT_EQ(terminLine.substr(32, 6), "      ") << terminLine;  // no grade "0.00"
  EXPECT_EQ(terminLine.substr(78, 10), "          ") << terminLine;  // no test type
}

// 57 records fill the first page exactly: the column heading comes once more on a page of its
// own; with 60, three record lines follow it. Dates before and after 15.06.1996 carry both marks,
// the one of today "#".
class NotenListePagesTest : public NotenListeTest {
 protected:
  std::string PrintDays(int count, bool utf8) {
    for (int i = 0; i < count; ++i) {
      char datum[16];
      std::snprintf(datum, sizeof datum, "%02d.06.1996", 1 + i % 28);
      Add(1 + i % 5, datum, (i % 6) * 0.5L, ("Thema " + std::to_string(i)).c_str());
    }
    ScriptedPrinting p(utf8);
    Print(p, records::kDatumKey, "", "");
    // (The UTF-8 lines are longer in bytes than the 93 columns.)
    if (!utf8) {
      EXPECT_EQ(Listed(p.printer->bytes).size(), static_cast<std::size_t>(count));
    }
    return p.printer->bytes;
  }
};

TEST_F(NotenListePagesTest, FiftySevenRecordsEndWithAHeadingOnAPageOfItsOwn) {
  termello::testing::ExpectGolden(PrintDays(57, false), "liste_57.prn");
}

TEST_F(NotenListePagesTest, SixtyRecordsBreakAfterFiftySeven) {
  termello::testing::ExpectGolden(PrintDays(60, false), "liste_60.prn");
}

TEST_F(NotenListePagesTest, TheUtf8FormOfSixtyRecordsReads) {
  termello::testing::ExpectGolden(PrintDays(60, true), "liste_60_utf8.txt");
}

TEST_F(NotenListeTest, AKeyDuringPrintingAsksAndNeinGoesOnJaStops) {
  for (int i = 0; i < 5; ++i) Add(1, "01.01.1996", 2.0L, ("T" + std::to_string(i)).c_str());
  for (const bool ja : {false, true}) {
    ScriptedPrinting p;
    int lines = 0;
    p.env->dialogs.keyWaiting = [&] { return ++lines == 3; };
    p.env->dialogs.abortLine = [&](std::string_view t) { p.asked.push_back("abort line " + std::to_string(t.size())); };
    p.answers = {false, true, false, false, ja};
    p.texts = {"", ""};
    NotenListeDrucken(*p.env, *fb_, records::TestWorkspace().names, records::kDatumKey);
    EXPECT_EQ(Listed(p.printer->bytes).size(), ja ? 2u : 5u) << ja;
    EXPECT_NE(std::find(p.asked.begin(), p.asked.end(), "Liste abbrechen |30"), p.asked.end());
    // No closing form feed after Ja.
    EXPECT_EQ(p.printer->bytes.back() == '\f', !ja);
    EXPECT_TRUE(p.hints.empty());
  }
}

TEST_F(NotenListeTest, APrinterFailingInTheMiddleStopsTheListWithItsHint) {
  for (int i = 0; i < 20; ++i) Add(1, "01.01.1996", 2.0L);
  ScriptedPrinting p;
  p.printer->failWrite = 12;
  Print(p, records::kDatumKey, "", "");
  EXPECT_EQ(p.hints, std::vector<std::string>{std::string(kPrinterErrorHint)});
  EXPECT_EQ(p.printer->writes, 12);  // nothing more was tried after the failed write
  EXPECT_FALSE(p.printer->open);
}

TEST_F(NotenListeTest, ACommandThatFailsTheJobAtItsEndGivesThePrinterErrorWithItsMessage) {
  Add(1, "01.01.1996", 2.0L);
  struct Case {
    std::string reported, hint;
  };
  const std::string longMessage = "lp: Destination \"Schulklassen-Drucker-im-Lehrerzimmer\" is not accepting jobs.";
  const std::vector<Case> cases = {
      {"", std::string(kPrinterErrorHint)},
      {"lp: Fehler - Ziel \"x\" nimmt keine Auftr\u00e4ge an.",
       std::string(kPrinterErrorHint) + "^ lp: Fehler - Ziel \"x\" nimmt keine Auftr\x84ge an."},
      {longMessage, std::string(kPrinterErrorHint) + "^ " + longMessage.substr(0, 57) + "..."},
      {"sh: 1: ^\x1b[2J: not found", std::string(kPrinterErrorHint) + "^ sh: 1:   [2J: not found"},
  };
  for (const Case& c : cases) {
    ScriptedPrinting p;
    p.printer->failClose = true;
    p.printer->errorLine = c.reported;
    Print(p, records::kDatumKey, "", "");
    EXPECT_EQ(p.hints, std::vector<std::string>{c.hint}) << c.reported;
  }
}

}  // namespace
}  // namespace termello::printing
