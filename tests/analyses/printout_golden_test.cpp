// The analyses' printouts byte for byte against their golden files, each from a real appointment
// file through the printer set-up the user answers: the annual overview of a leap year with more
// visible lines than the legend numbers (the calendar, its printed legend, the form feed), and
// page 1 of a grade diagram (the page also kept as a golden screen, so that what is printed can be
// checked against what is shown).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyses/appointment_file_test.hpp"
#include "analyses/diagramm_page.hpp"
#include "analyses/diagramm_print.hpp"
#include "analyses/diagramm_table.hpp"
#include "analyses/jahresuebersicht.hpp"
#include "analyses/jahresuebersicht_table.hpp"
#include "analyses/screen_golden.hpp"
#include "print_fixture.hpp"
#include "printing/printer_control.hpp"
#include "records/names_tables.hpp"
#include "records/termin_satz.hpp"
#include "records/test_workspace.hpp"

namespace termello::analyses {
namespace {

struct Satz {
  std::string datum;
  int fach;  // also the Farbe selector
  int typ;
  int weeks = 0;
  long double note = 0, wunsch = 0;
  int jahr = 1;
};

class PrintoutGolden : public termello::testing::AppointmentFileTest {
 protected:
  void TearDown() override {
    records::TestWorkspace().names = saved_;
    AppointmentFileTest::TearDown();
  }
  void Add(const std::vector<Satz>& saetze) {
    for (const Satz& s : saetze) {
      records::TerminSatz t = records::NewTerminSatz(s.datum, false);
      t.SetFach(static_cast<std::uint8_t>(s.fach));
      t.SetFarbe(static_cast<std::uint8_t>(s.fach));
      t.SetTestTyp(static_cast<std::uint8_t>(s.typ));
      t.SetZeitraum(static_cast<std::uint8_t>(s.weeks));
      t.SetNote(s.note);
      t.SetWunschNote(s.wunsch);
      t.SetJahrNr(static_cast<std::uint8_t>(s.jahr));
      t.SetGewichtung(1);
      ASSERT_EQ(fb_->ClearRecord(), 0);
      records::ToStored(t, fb_->Record());
      ASSERT_EQ(fb_->AddRecord(), 0);
    }
  }

  records::NamesTables saved_ = records::TestWorkspace().names;
};

TEST_F(PrintoutGolden, TheAnnualOverviewOfALeapYearWithItsLegend) {
  // Lines 1..14 visible; the thirteenth and fourteenth print the digits D and E without a legend
  // entry. Periods are shaded on the screen only.
  records::NamesTables names = records::BuiltInNames();
  for (std::size_t f = 1; f < records::kNameCount; ++f)
    names.farben[f] = f <= 14 ? static_cast<std::uint8_t>(1 + f % 7) : 0;
  records::TestWorkspace().names = names;
  Add({
      {"01.01.1996", 1, 1, 2},    // Test, the first day
      {"29.02.1996", 13, 2, 0},   // Kurztest of the thirteenth visible line on the leap day
      {"10.03.1996", 3, 4, 2},    // Prüfung
      {"10.03.1996", 5, 3, 0},    // a later Mündlich on the same day decides
      {"12.08.1996", 12, 3, 0},   // the twelfth line, the last in the legend
      {"31.12.1996", 14, 4, 1},   // the last day
      {"15.07.1996", 16, 1, 0},   // an invisible line prints nothing
  });
  DayTable table = MakeDayTable(1996);
  ASSERT_TRUE(FillDayTable(table, *fb_, names, {true, false}));

  termello::testing::ScriptedPrinting p;
  p.answers = {true, true, true};  // Deskjet set-up, landscape, compressed
  ASSERT_FALSE(printing::PreparePrinter(*p.env));
  ASSERT_FALSE(printing::AskPrintLayout(*p.env));
  ASSERT_TRUE(DruckeJahresuebersicht(*p.env, table, records::TestWorkspace().names, "18.06.1997"));
  termello::testing::ExpectGoldenBytes(p.printer->bytes, "jahresuebersicht_1996.prn");
}

TEST_F(PrintoutGolden, AGradeDiagramPageAsShownAndAsPrinted) {
  Add({
      {"01.02.1996", 1, 1, 0, 3.0L, 2.0L, 2},  // the sort example: 1.5, 2.0, 3.0
      {"02.02.1996", 1, 1, 0, 1.5L, 1.0L, 2},
      {"03.02.1996", 1, 4, 0, 2.0L, 2.5L, 2},
      {"04.02.1996", 2, 1, 0, 6.0L, 0.0L, 2},  // a full bar, no planned grade
      {"05.02.1996", 3, 1, 0, 2.5L, 2.3L, 2},  // half steps
      {"06.02.1996", 3, 1, 0, 0.5L, 1.04L, 2},
      {"07.02.1996", 4, 1, 0, 0.0L, 2.0L, 2},  // no grade yet
      {"08.02.1996", 5, 2, 0, 1.0L, 1.0L, 2},  // a Kurztest, left out
      {"09.02.1996", 5, 3, 0, 2.0L, 1.0L, 2},  // a Mündlich, left out
      {"10.02.1996", 5, 4, 0, 4.0L, 3.0L, 2},
      {"11.02.1996", 6, 1, 0, 2.0L, 2.0L, 2},  // page 2
      {"12.02.1996", 1, 1, 0, 1.0L, 1.0L, 1},  // another year
  });
  const records::NamesTables names = records::BuiltInNames();
  const DiagrammTabelle t = SammleDiagramm(*fb_, 2, true, names);
  ASSERT_EQ(DiagrammZeilen(t), 30);
  const DiagrammSeite page = BaueSeite(t, 1, 30, true, names, {});
  ASSERT_TRUE(page.gezeichnet);
  termello::testing::ExpectGoldenText(
      termello::testing::GoldenScreenText("grade diagram, year 2, page 1 of 30 lines, short tests left out", 30,
                                          kDiagrammSpalten,
                                          [&](int x, int y) {
                                            return termello::testing::GoldenCell{
                                                page.bild.Text(y)[static_cast<std::size_t>(x - 1)],
                                                page.bild.Attribut(y, x)};
                                          }),
      "diagramm_1996_seite1.txt");

  termello::testing::ScriptedPrinting p;
  p.answers = {true};  // Deskjet set-up
  ASSERT_FALSE(printing::PreparePrinter(*p.env));
  ASSERT_TRUE(DruckeDiagrammSeite(*p.env, page.bild, 2, 1, GroessterNaechster(t), "15.06.1996"));
  termello::testing::ExpectGoldenBytes(p.printer->bytes, "diagramm_1996_seite1.prn");
}

}  // namespace
}  // namespace termello::analyses
