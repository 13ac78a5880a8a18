// The annual overview's DayTable: test days in their colour with the visible line number as
// mark, the periods before them (clipped at 1 January, never over a test day), a later test on
// the same day or on a period day winning, what marks nothing; then the table built from a real
// appointment file in colour and on a monochrome display.
#include "analyses/jahresuebersicht_table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyses/appointment_file_test.hpp"
#include "records/farb_attribut.hpp"
#include "toolkit/colours.hpp"
#include "toolkit/picture_convert.hpp"

namespace termello::analyses {
namespace {

// What a case writes into a record. The date stays text so that invalid and empty ones can be
// tried, and weeks is the length of the period before the test, 0 for none.
struct Exam {
  std::string datum;
  int line;
  int typ;  // 1 Test, 2 Kurztest, 3 Mündlich, 4 Prüfung
  int weeks;
};

// The expected table entry of one date. The mark is the line's number among the visible lines, or
// 0 where no test is shown.
struct Day {
  std::string datum;
  std::uint8_t attribute;
  std::uint8_t mark;
};

// The casts keep out-of-range lines such as 0 and 21 intact, so it is MarkRecord that has to
// reject them.
records::TerminSatz Satz(const Exam& t) {
  records::TerminSatz s;
  s.SetDatum(t.datum);
  s.SetFarbe(static_cast<std::uint8_t>(t.line));
  s.SetTestTyp(static_cast<std::uint8_t>(t.typ));
  s.SetZeitraum(static_cast<std::uint8_t>(t.weeks));
  return s;
}

// Lines 1, 3 and 5 visible: colour 1 (foreground 0xC) and 2 (foreground 0x0) and 3 (0x9).
records::NamesTables SomeLinesVisible() {
  records::NamesTables names = records::BuiltInNames();
  names.farben.fill(0);
  names.farben[1] = 1;
  names.farben[3] = 2;
  names.farben[5] = 3;
  return names;
}

// Looks a date up by day and month only; the year in the text is not compared with the table's.
// ASSERT can't be used in a function that returns a value, so a missing entry is reported and a
// static empty one returned, whose reference stays valid. Otherwise the reference points into the
// table, which must outlive it.
const DayEntry& At(const DayTable& t, const std::string& datum) {
  toolkit::Date d;
  EXPECT_EQ(toolkit::ParseDate(datum, toolkit::kDatePicture, d), toolkit::DateParse::kOk) << datum;
  const DayEntry* e = t.Entry(d.day, d.month);
  EXPECT_NE(e, nullptr) << datum;
  static const DayEntry kNone{};
  return e != nullptr ? *e : kNone;
}

// Leaves farbAttribut unchecked; tests that depend on it compare it themselves.
void ExpectDays(const DayTable& t, const std::vector<Day>& days, const std::string& name) {
  for (const Day& d : days) {
    EXPECT_EQ(At(t, d.datum).attribute, d.attribute) << name << " " << d.datum;
    EXPECT_EQ(At(t, d.datum).mark, d.mark) << name << " " << d.datum;
  }
}

TEST(JahresuebersichtTable, TestDaysAndPeriodsAreMarked) {
  struct Case {
    std::string name;
    int year;
    bool periods;
    std::vector<Exam> tests;
    std::vector<Day> days;
  };
  const std::vector<Case> cases = {
      {"exam on 10 March with two weeks", 1997, true, {{"10.03.1997", 1, 1, 2}},
       {{"23.02.1997", kPlainDay, 0}, {"24.02.1997", kPeriodDay, 0}, {"09.03.1997", kPeriodDay, 0},
        {"10.03.1997", 0x3C, 1}, {"11.03.1997", kPlainDay, 0}}},
      {"leap year: 29 February lies in the period", 1996, true, {{"10.03.1996", 1, 1, 2}},
       {{"24.02.1996", kPlainDay, 0}, {"25.02.1996", kPeriodDay, 0}, {"29.02.1996", kPeriodDay, 0}}},
      {"period clipped at 1 January", 1997, true, {{"05.01.1997", 3, 4, 3}},
       {{"01.01.1997", kPeriodDay, 0}, {"04.01.1997", kPeriodDay, 0}, {"05.01.1997", 0x40, 2}}},
      {"1 January has no period", 1997, true, {{"01.01.1997", 5, 1, 3}},
       {{"01.01.1997", 0x39, 3}, {"02.01.1997", kPlainDay, 0}}},
      {"a period before 31 December", 1997, true, {{"31.12.1997", 1, 2, 1}},
       {{"23.12.1997", kPlainDay, 0}, {"24.12.1997", kPeriodDay, 0}, {"31.12.1997", 0x5C, 1}}},
      {"no periods without marking", 1997, false, {{"10.03.1997", 1, 1, 2}},
       {{"09.03.1997", kPlainDay, 0}, {"10.03.1997", 0x3C, 1}}},
      {"a test day keeps its colour in a later test's period", 1997, true,
       {{"08.03.1997", 3, 3, 0}, {"10.03.1997", 1, 1, 1}},
       {{"07.03.1997", kPeriodDay, 0}, {"08.03.1997", 0x10, 2}, {"09.03.1997", kPeriodDay, 0}}},
      {"a later test overwrites a period day", 1997, true,
       {{"10.03.1997", 1, 1, 2}, {"05.03.1997", 5, 2, 0}},
       {{"05.03.1997", 0x59, 3}, {"06.03.1997", kPeriodDay, 0}}},
      {"the later of two tests on one day decides", 1997, false,
       {{"10.03.1997", 1, 1, 0}, {"10.03.1997", 5, 4, 0}}, {{"10.03.1997", 0x49, 3}}},
      {"an invisible line marks nothing, not even its period", 1997, true, {{"10.03.1997", 2, 1, 2}},
       {{"09.03.1997", kPlainDay, 0}, {"10.03.1997", kPlainDay, 0}}},
      {"other years, invalid and empty dates mark nothing", 1997, true,
       {{"10.03.1996", 1, 1, 0}, {"02.01.1998", 1, 1, 1}, {"29.02.1997", 1, 1, 1}, {"", 1, 1, 1}},
       {{"10.03.1997", kPlainDay, 0}, {"31.12.1997", kPlainDay, 0}, {"28.02.1997", kPlainDay, 0}}},
      {"no line number out of range", 1997, true, {{"10.03.1997", 0, 1, 1}, {"11.03.1997", 21, 1, 1}},
       {{"10.03.1997", kPlainDay, 0}, {"11.03.1997", kPlainDay, 0}}},
  };
  const records::NamesTables names = SomeLinesVisible();
  for (const Case& c : cases) {
    // Each case needs a fresh table, and its tests are marked in the listed order, because the
    // later of two tests on one day wins.
    DayTable t = MakeDayTable(c.year);
    for (const Exam& test : c.tests) MarkRecord(t, Satz(test), names, c.periods);
    ExpectDays(t, c.days, c.name);
  }
}

TEST(JahresuebersichtTable, VisibleNumbersSkipInvisibleLines) {
  const records::NamesTables names = SomeLinesVisible();
  const std::vector<std::pair<int, int>> cases = {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {20, 3}};
  for (const auto& [line, number] : cases) EXPECT_EQ(VisibleNumber(names, line), number) << line;
}

// Every subject colour with every test type: no test day is shown like a free day (plain or in a
// period), so that the eye and the day picker find it; the printout keeps its colour form.
TEST(JahresuebersichtTable, NoTestDayLooksLikeAFreeDay) {
  for (std::uint8_t colour = 1; colour <= 7; ++colour)
    for (int typ = 0; typ <= 4; ++typ) {
      const std::uint8_t attr = records::FarbAttribut(colour, static_cast<std::uint8_t>(typ), false);
      records::NamesTables names = records::BuiltInNames();
      names.farben[1] = colour;
      DayTable t = MakeDayTable(1997);
      MarkRecord(t, Satz({"10.03.1997", 1, typ, 2}), names, true);
      const DayEntry& e = At(t, "10.03.1997");
      const std::string what = "colour " + std::to_string(colour) + " type " + std::to_string(typ);
      EXPECT_NE(e.attribute, kPlainDay) << what;
      EXPECT_NE(e.attribute, kPeriodDay) << what;
      EXPECT_EQ(e.attribute, attr == kPlainDay || attr == 0 ? 0x70 : attr) << what;  // 0: black on black
      EXPECT_EQ(e.farbAttribut, attr) << what;
      EXPECT_EQ(e.mark, 1) << what;
    }
}

// Schwarz without a test type is black on black: it is still a test day, also on a monochrome
// display, where it must not map to the plain day's white either.
TEST(JahresuebersichtTable, BlackOnBlackIsATestDayInColourAndMonochrome) {
  records::NamesTables names = records::BuiltInNames();
  names.farben[1] = 2;
  DayTable t = MakeDayTable(1997);
  MarkRecord(t, Satz({"10.03.1997", 1, 0, 1}), names, false);
  EXPECT_EQ(At(t, "10.03.1997").attribute, 0x70);
  EXPECT_EQ(At(t, "10.03.1997").mark, 1);
  MapDayTableToMono(t);
  EXPECT_NE(At(t, "10.03.1997").attribute, toolkit::MonoOf(kPlainDay));
  EXPECT_EQ(At(t, "10.03.1997").attribute, 0x70);
}

TEST(JahresuebersichtTable, PrintedTypeSurvivesTheMonochromeMapping) {
  DayTable t = MakeDayTable(1997);
  MarkRecord(t, Satz({"10.03.1997", 1, 4, 1}), SomeLinesVisible(), false);
  MapDayTableToMono(t);
  EXPECT_EQ(At(t, "10.03.1997").attribute, 0x70);  // bright red on red would look like a plain day
  EXPECT_EQ(At(t, "10.03.1997").farbAttribut, 0x4C);
  EXPECT_EQ(At(t, "11.03.1997").attribute, toolkit::MonoOf(kPlainDay));
  EXPECT_EQ(At(t, "11.03.1997").farbAttribut, 0);
}

class JahresuebersichtFile : public termello::testing::AppointmentFileTest {
 protected:
  // The record buffer is cleared before each test is stored in it and appended. A failed ASSERT
  // leaves only this helper, not the calling test.
  void Add(const std::vector<Exam>& tests) {
    for (const Exam& test : tests) {
      ASSERT_EQ(fb_->ClearRecord(), 0);
      records::ToStored(Satz(test), fb_->Record());
      ASSERT_EQ(fb_->AddRecord(), 0);
    }
  }
};

TEST_F(JahresuebersichtFile, EveryRecordOfTheYearIsMarked) {
  records::TerminSatz termin = Satz({"12.03.1997", 5, 3, 0});
  termin.SetHilfsmittel(records::kTerminMarker);
  ASSERT_EQ(fb_->ClearRecord(), 0);
  records::ToStored(termin, fb_->Record());
  ASSERT_EQ(fb_->AddRecord(), 0);
  // Both tests on 10 March count: the second decides the day's colour and mark, while the first
  // still supplies the period from 24 February. The 1996 record and the impossible 31 February
  // must not make FillDayTable fail.
  Add({{"10.03.1997", 1, 1, 2}, {"10.03.1997", 3, 4, 0}, {"10.03.1996", 1, 1, 0}, {"31.02.1997", 1, 1, 1}});
  const records::NamesTables names = SomeLinesVisible();
  DayTable colour = MakeDayTable(1997);
  // The first flag asks for periods, the second says that the display is monochrome and overrides
  // the first, as the second call shows.
  ASSERT_TRUE(FillDayTable(colour, *fb_, names, {true, false}));
  ExpectDays(colour, {{"10.03.1997", 0x40, 2}, {"12.03.1997", 0x19, 3}, {"24.02.1997", kPeriodDay, 0},
                      {"03.03.1997", kPeriodDay, 0}, {"23.02.1997", kPlainDay, 0}},
             "colour");
  // On a monochrome display there is no period, and every day is mapped.
  DayTable mono = MakeDayTable(1997);
  ASSERT_TRUE(FillDayTable(mono, *fb_, names, {true, true}));
  ExpectDays(mono, {{"10.03.1997", toolkit::MonoOf(0x40), 2}, {"24.02.1997", toolkit::MonoOf(kPlainDay), 0}},
             "mono");
  // The colour attribute survives here too, so a printout made from a monochrome display can still
  // tell a Prüfung by its background 4.
  EXPECT_EQ(At(mono, "10.03.1997").farbAttribut, 0x40);
}

}  // namespace
}  // namespace termello::analyses
