// The year calendar on the headless screen: the title, the band headers and every day of a year
// at the positions the day picker relies on, the attributes of the days, today blinking only in
// the calendar of the current year, and nothing drawn outside the overview window.
#include <gtest/gtest.h>

#include <string>

#include "analyses/kalender_screen.hpp"
#include "analyses/kalender_tables.hpp"
#include "analyses/kalender_weekday.hpp"
#include "toolkit/screen_fixture.hpp"

namespace termello::analyses {
namespace {

class KalenderScreen : public testing::ScreenFixture {
 protected:
  void SetUp() override { Open(true); }
  void Open(bool colours) {
    InstallTerminal(30, colours);
    ASSERT_TRUE(toolkit::TheScreen().SetRows(30));
    // What lies outside the overview window's interior must stay as it was.
    toolkit::TheScreen().Fill(toolkit::Rect{1, 1, 80, 30}, '.', 0x07);
    toolkit::TheScreen().SetOutputWindow(toolkit::Rect{2, 2, 79, 28});
  }
  static std::string Day(int month, int week, int weekday) {
    return Text(WeekColumn(month, week), WeekdayRow(month, weekday), 2);
  }
};

const toolkit::Date kToday{10, 3, 1997};

TEST_F(KalenderScreen, TitleAndHeadersSitOnTheirRows) {
  ShowCalendar(MakeDayTable(1997), kToday);
  EXPECT_EQ(Utf8(2, 2, 78), std::string(22, ' ') + "Kalender des Jahres 1997" + std::string(32, ' '));
  EXPECT_EQ(Utf8(2, 3, 78), "    Januar            Februar           März              April" + std::string(15, ' '));
  EXPECT_EQ(Utf8(2, 11, 13), "    Mai      ");
  EXPECT_EQ(Utf8(2, 19, 13), "    September");
  for (const int band : {1, 2, 3}) {
    EXPECT_TRUE(AttrRun(2, BandHeaderRow(band), 78, kHeaderAttr)) << band;
    for (int w = 1; w <= 7; ++w) EXPECT_EQ(Text(2, BandHeaderRow(band) + w, 2), std::string(WeekdayName(w)));
  }
  ShowCalendar(MakeDayTable(1996), kToday);
  EXPECT_EQ(Utf8(24, 2, 30), "Kalender des Schaltjahres 1996");
  ShowCalendar(MakeDayTable(2000), kToday);
  EXPECT_EQ(Utf8(24, 2, 30), "Kalender des Schaltjahres 2000");
}

TEST_F(KalenderScreen, EveryDayShowsInItsWeekdayRowAndWeekColumn) {
  for (const int year : {1996, 1997, 2000}) {
    ShowCalendar(MakeDayTable(year), kToday);
    const bool leap = IsKalenderLeapYear(year);
    for (int m = 1; m <= 12; ++m) {
      const int first = WeekdayOf(1, m, year).weekday;
      const int days = DaysOfMonth(m, leap);
      for (int d = 1; d <= days; ++d) {
        const int week = (d + first - 2) / 7 + 1;
        const std::string number = (d < 10 ? " " : "") + std::to_string(d);
        ASSERT_EQ(Day(m, week, WeekdayOf(d, m, year).weekday), number) << d << "." << m << "." << year << "\n" << Dump();
      }
      // The cells that no day takes stay blank.
      for (int w = 1; w <= 7; ++w)
        for (int week = 1; week <= 6; ++week) {
          const int d = 7 * (week - 1) + w - first + 1;
          if (d >= 1 && d <= days) continue;
          ASSERT_EQ(Day(m, week, w), "  ") << m << "." << year << " " << week << " " << w;
        }
    }
  }
}

TEST_F(KalenderScreen, MonthsBeginningOnSamstagAndOnMontag) {
  ShowCalendar(MakeDayTable(1997), kToday);
  // March 1997 uses all six week columns: its Montag line shows 3, 10, 17, 24, 31 in columns 2..6.
  EXPECT_EQ(Day(3, 1, 1), "  ");
  EXPECT_EQ(Utf8(WeekColumn(3, 2), WeekdayRow(3, 1), 14), " 3 10 17 24 31");
  // September 1997 has no empty cell in front: its Montag line starts with 1.
  EXPECT_EQ(Utf8(MonthColumn(9), WeekdayRow(9, 1), 18), " 1  8 15 22 29    ");
  EXPECT_EQ(Utf8(MonthColumn(9), WeekdayRow(9, 7), 18), " 7 14 21 28       ");
}

TEST_F(KalenderScreen, DaysTakeTheirTableAttributeAndTheBlanksStayPlain) {
  DayTable t = MakeDayTable(1997);
  t.Entry(5, 1)->attribute = 0x5E;       // a Kurztest
  t.Entry(3, 3)->attribute = kPeriodDay;  // in a learning period
  ShowCalendar(t, toolkit::Date{1, 6, 1996});
  const int x = WeekColumn(1, 1), y = WeekdayRow(1, 7);  // 5 January 1997, a Sonntag
  ASSERT_EQ(Text(x, y, 2), " 5");
  EXPECT_TRUE(AttrRun(x, y, 2, 0x5E));
  EXPECT_EQ(Attr(x + 2, y), kPlainDay);
  EXPECT_TRUE(AttrRun(WeekColumn(3, 2), WeekdayRow(3, 1), 2, kPeriodDay));
  EXPECT_EQ(Attr(WeekColumn(3, 3), WeekdayRow(3, 1)), kPlainDay);
  EXPECT_EQ(Attr(WeekColumn(3, 1), WeekdayRow(3, 1)), kPlainDay);  // the empty cell
}

TEST_F(KalenderScreen, TodayBlinksOnlyInTheCalendarOfTheCurrentYear) {
  DayTable t = MakeDayTable(1997);
  t.Entry(10, 3)->attribute = 0x3C;
  ShowCalendar(t, kToday);
  const int x = WeekColumn(3, 3), y = WeekdayRow(3, 1);
  ASSERT_EQ(Text(x, y, 2), "10");
  EXPECT_TRUE(AttrRun(x, y, 2, 0xBC));
  EXPECT_EQ(Attr(x + 2, y), kPlainDay);

  ShowCalendar(MakeDayTable(1996), kToday);
  for (int row = 2; row <= 28; ++row)
    for (int col = 2; col <= 79; ++col) ASSERT_EQ(Attr(col, row) & 0x80, 0) << col << "," << row;
}

TEST_F(KalenderScreen, NothingIsDrawnOutsideTheWindow) {
  ShowCalendar(MakeDayTable(1997), kToday);
  EXPECT_EQ(Text(1, 1, 80), std::string(80, '.'));
  EXPECT_EQ(Text(1, 29, 80), std::string(80, '.'));
  for (int row = 2; row <= 28; ++row) {
    EXPECT_EQ(Char(1, row), '.') << row;
    EXPECT_EQ(Char(80, row), '.') << row;
  }
  // The grid ends on row 26 without a line end, so the window has not scrolled.
  EXPECT_EQ(Text(2, 26, 2), "So");
  EXPECT_TRUE(AttrRun(2, 27, 78, kPlainDay));
  EXPECT_EQ(Text(2, 28, 78), std::string(78, ' '));
  EXPECT_FALSE(toolkit::TheScreen().Cursor().visible);
}

TEST_F(KalenderScreen, MonochromeClearsTheWindowOnLightGrey) {
  Open(false);
  ShowCalendar(MakeDayTable(1997), kToday);
  EXPECT_TRUE(AttrRun(2, 27, 78, 0x7F));
  EXPECT_EQ(Attr(2, 2), 0x7F);  // the title line
  EXPECT_TRUE(AttrRun(2, 3, 78, kHeaderAttr));
}

}  // namespace
}  // namespace termello::analyses
