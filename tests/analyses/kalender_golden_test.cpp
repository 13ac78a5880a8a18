// The annual overview's screen as the user sees it, every cell's character and attribute against
// its golden file: the DayTable built by the real walk over a real appointment file, the calendar
// grid and the legend on a 30-line headless screen, for a common year, a leap year with more
// visible lines than the legend holds, and a leap year on a monochrome display. Then the
// monochrome rule by itself: the days go through the mapping, the fixed colours of the grid and
// the legend do not, so that the day picker's monochrome month highlight stays visible.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analyses/appointment_file_test.hpp"
#include "analyses/jahresuebersicht_legend.hpp"
#include "analyses/jahresuebersicht_table.hpp"
#include "analyses/kalender_screen.hpp"
#include "analyses/screen_golden.hpp"
#include "support/headless_terminal.hpp"
#include "platform/terminal_style.hpp"
#include "records/farb_attribut.hpp"
#include "toolkit/colours.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/screen_fixture.hpp"

namespace termello::analyses {
namespace {

struct Exam {
  std::string datum;
  int line;   // the Farbe selector
  int typ;    // 1 Test, 2 Kurztest, 3 Mündlich, 4 Prüfung
  int weeks;  // Zeitraum
  bool termin = false;
};

// Visible lines and their colours (1 Rot .. 7 Violett); every other line "Unsichtbar".
records::NamesTables Lines(const std::vector<std::pair<int, int>>& visible) {
  records::NamesTables names = records::BuiltInNames();
  names.farben.fill(0);
  for (const auto& [line, colour] : visible)
    names.farben[static_cast<std::size_t>(line)] = static_cast<std::uint8_t>(colour);
  return names;
}

records::NamesTables FirstLinesVisible(int n) {
  std::vector<std::pair<int, int>> visible;
  for (int f = 1; f <= n; ++f) visible.emplace_back(f, 1 + f % 7);
  return Lines(visible);
}

class KalenderGolden : public termello::testing::AppointmentFileTest, public termello::testing::ScreenReader {
 protected:
  void TearDown() override {
    toolkit::Uninstall();
    toolkit::SetColourDisplay(toolkit::kColourAutomatic);
    terminal_.reset();
    AppointmentFileTest::TearDown();
  }

  // The overview's screen: 30 lines, the window interior the output window, and what lies
  // outside it dotted, so that a stray write shows in the golden file.
  void OpenScreen(bool colour) {
    toolkit::Uninstall();
    terminal_ = std::make_unique<platform::HeadlessTerminal>(30, 80, colour);
    toolkit::Install(*terminal_, 25);
    toolkit::SetColourDisplay(colour ? toolkit::kColourOn : toolkit::kColourMono);
    ASSERT_TRUE(toolkit::TheScreen().SetRows(30));
    toolkit::TheScreen().Fill(toolkit::Rect{1, 1, 80, 30}, '.', 0x07);
    toolkit::TheScreen().SetOutputWindow(toolkit::Rect{2, 2, 79, 28});
  }

  void Add(const std::vector<Exam>& exams) {
    for (const Exam& e : exams) {
      records::TerminSatz t = records::NewTerminSatz(e.datum, e.termin);
      t.SetFach(static_cast<std::uint8_t>(e.line));
      t.SetFarbe(static_cast<std::uint8_t>(e.line));
      t.SetTestTyp(static_cast<std::uint8_t>(e.typ));
      t.SetZeitraum(static_cast<std::uint8_t>(e.weeks));
      if (e.termin) t.SetHilfsmittel(records::kTerminMarker);
      ASSERT_EQ(fb_->ClearRecord(), 0);
      records::ToStored(t, fb_->Record());
      ASSERT_EQ(fb_->AddRecord(), 0);
    }
  }

  // What the overview shows once the grid and the legend are drawn.
  void ShowOverview(int year, const records::NamesTables& names, bool periods, const toolkit::Date& today) {
    DayTable table = MakeDayTable(year);
    ASSERT_TRUE(FillDayTable(table, *fb_, names, {periods, !toolkit::IsColourDisplay()}));
    ShowCalendar(table, today);
    ShowLegend(names);
  }

  static std::string ScreenGolden(const std::string& what) {
    return termello::testing::GoldenScreenText(what, 30, 80, [](int x, int y) {
      const platform::Cell c = toolkit::TheScreen().At(x, y);
      return termello::testing::GoldenCell{static_cast<char>(c.ch), c.attr};
    });
  }

  std::unique_ptr<platform::HeadlessTerminal> terminal_;
};

struct GoldenYear {
  const char* file;
  const char* what;
  int year;
  bool colour;
  bool periods;  // the answer to the period question
  records::NamesTables names;
  std::vector<Exam> exams;
  toolkit::Date today;
};

TEST_F(KalenderGolden, TheOverviewScreenOfAYearCellByCell) {
  const std::vector<GoldenYear> years = {
      {"kalender_1997_farbe.txt",
       "1997 in colour, periods marked, lines 1, 3, 5 visible (Rot, Gelb, Violett), today 18.06.1997",
       1997,
       true,
       true,
       Lines({{1, 1}, {3, 4}, {5, 7}}),
       {
           {"10.03.1997", 1, 1, 2},        // Test: 24.02. to 09.03. shaded across the month end
           {"05.01.1997", 3, 4, 3},        // Prüfung: its period clipped to 01. to 04.01.
           {"20.05.1997", 1, 1, 1},        // two exams on one day: the later record decides
           {"20.05.1997", 5, 3, 0},
           {"01.09.1997", 3, 1, 0},        // a Montag that is the 1st: no empty cell in front
           {"31.03.1997", 5, 4, 0},        // the sixth week column of March
           {"24.12.1997", 1, 2, 0, true},  // an appointment is marked like an exam
           {"15.07.1997", 2, 1, 2},        // an invisible line marks nothing, no period either
           {"10.03.1996", 1, 1, 0},        // another year
       },
       {18, 6, 1997}},
      {"kalender_1996_farbe.txt",
       "1996 in colour, periods marked, lines 1 to 14 visible in colours 1 + line mod 7, today 18.06.1997",
       1996,
       true,
       true,
       FirstLinesVisible(14),
       {
           {"01.01.1996", 1, 1, 2},   // 1 January: no period, nothing shaded in December
           {"29.02.1996", 13, 2, 0},  // the thirteenth visible line: coloured, not in the legend
           {"31.12.1996", 14, 4, 1},  // the fourteenth, on the last day with its week
           {"12.08.1996", 12, 3, 0},  // the twelfth, the last in the legend
       },
       {18, 6, 1997}},
      {"kalender_2000_mono.txt",
       "2000 on a monochrome display, periods asked for, lines 1, 3, 5 visible, today 18.06.2000",
       2000,
       false,
       true,
       Lines({{1, 1}, {3, 2}, {5, 3}}),
       {
           {"10.03.2000", 1, 1, 2},  // no period on a monochrome display
           {"29.02.2000", 3, 2, 0},
           {"18.06.2000", 5, 3, 0},  // today, a test day: mapped and blinking
           {"31.12.2000", 5, 4, 0},
       },
       {18, 6, 2000}},
  };
  for (const GoldenYear& y : years) {
    SCOPED_TRACE(y.file);
    TearDown();
    SetUp();
    OpenScreen(y.colour);
    Add(y.exams);
    ShowOverview(y.year, y.names, y.periods, y.today);
    termello::testing::ExpectGoldenText(ScreenGolden(y.what), y.file);
  }
}

TEST_F(KalenderGolden, MonochromeMapsTheDaysButKeepsTheGridsOwnColours) {
  OpenScreen(false);
  Add({{"10.03.1997", 1, 1, 2}});
  const records::NamesTables names = Lines({{1, 1}});
  ShowOverview(1997, names, true, {18, 6, 1997});
  // The days: a plain day is the mapped 0x1F, the free day the picker looks for; a test day
  // stands out from it (bright red on cyan maps to the same bright white, so it is inverse); no
  // period shading.
  const int mo = WeekdayRow(3, 1);
  EXPECT_TRUE(AttrRun(WeekColumn(3, 2), mo, 2, toolkit::MonoOf(kPlainDay)));           // 3 March
  EXPECT_TRUE(AttrRun(WeekColumn(3, 3), mo, 2, 0x70));                                 // 10 March
  EXPECT_TRUE(AttrRun(WeekColumn(2, 4), WeekdayRow(2, 1), 2, toolkit::MonoOf(kPlainDay)));  // 24 Feb.
  // The grid's own colours are written as they are: the window on light grey, the band headers
  // white on magenta (the picker's monochrome month highlight 0x0F must stand out from them),
  // the weekday names and the blanks between the days white on blue.
  EXPECT_EQ(Attr(2, 2), 0x7F);
  for (const int band : {1, 2, 3}) EXPECT_TRUE(AttrRun(2, BandHeaderRow(band), 78, kHeaderAttr)) << band;
  EXPECT_NE(kHeaderAttr, 0x0F);
  EXPECT_TRUE(AttrRun(2, mo, 2, kPlainDay));
  EXPECT_EQ(Attr(WeekColumn(3, 3) + 2, mo), kPlainDay);
  // The legend: its strip in 0x3F as it stands, the subject in its mapped FarbAttribut.
  EXPECT_EQ(Attr(2, kLegendRow), 0x3F);
  EXPECT_EQ(Attr(79, kLegendRow + 1), 0x3F);
  EXPECT_TRUE(AttrRun(5, kLegendRow, 9, toolkit::MonoOf(records::FarbAttribut(1, 0, true))));
  // On the monochrome terminal the header is shown reverse, the highlight is not.
  const platform::ColourCaps mono{false, 0, 0};
  EXPECT_NE(platform::StyleFor(kHeaderAttr, mono), platform::StyleFor(0x0F, mono));
}

TEST(KalenderMonochrome, ATestDayNeverLooksLikeAPlainDay) {
  const std::uint8_t plain = toolkit::MonoOf(kPlainDay);
  for (std::uint8_t colour = 1; colour <= 7; ++colour)
    for (std::uint8_t typ = 0; typ <= 4; ++typ) {
      const std::uint8_t a = records::FarbAttribut(colour, typ, false);
      const std::uint8_t mono = MonoDayAttribute(a, true);
      EXPECT_NE(mono, plain) << int{colour} << " " << int{typ};
      // A counterpart that already stands out is kept as the toolkit maps it.
      if (toolkit::MonoOf(a) != plain) EXPECT_EQ(mono, toolkit::MonoOf(a)) << int{colour} << " " << int{typ};
      else EXPECT_EQ(mono, 0x70) << int{colour} << " " << int{typ};
    }
  EXPECT_EQ(MonoDayAttribute(kPlainDay, false), plain);  // a free day stays what the picker looks for
  EXPECT_EQ(MonoDayAttribute(0xBC, true), 0xF0);         // the blink bit of today is kept
}

}  // namespace
}  // namespace termello::analyses
