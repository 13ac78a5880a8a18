// The year calendar's arithmetic: WeekdayOf and the leap-year rule against the civil calendar for
// every date the overview accepts, the rule's own corners (no century exception, the validity
// bounds, the weekday of a day past the month's end), the fixed tables, and the DayTable.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "analyses/kalender_day_table.hpp"
#include "analyses/kalender_tables.hpp"
#include "analyses/kalender_weekday.hpp"
#include "toolkit/picture_convert.hpp"

namespace termello::analyses {
namespace {

namespace chr = std::chrono;

TEST(KalenderWeekday, AgreesWithTheCivilCalendarFrom1980To2099) {
  for (int year = 1980; year <= 2099; ++year) {
    const bool civilLeap = chr::year{year}.is_leap();
    for (int month = 1; month <= 12; ++month) {
      for (int day = 0; day <= 32; ++day) {
        const chr::year_month_day ymd{chr::year{year}, chr::month{static_cast<unsigned>(month)},
                                      chr::day{static_cast<unsigned>(day)}};
        const WeekdayInfo info = WeekdayOf(day, month, year);
        ASSERT_EQ(info.leap, civilLeap) << year;
        ASSERT_EQ(info.valid, ymd.ok()) << day << "." << month << "." << year;
        if (!ymd.ok()) continue;
        ASSERT_EQ(info.weekday, static_cast<int>(chr::weekday{chr::sys_days{ymd}}.iso_encoding()))
            << day << "." << month << "." << year;
      }
    }
  }
}

struct DateCase {
  int day, month, year;
  int weekday;
  bool leap, valid;
};

TEST(KalenderWeekday, KnownDatesAndTheRulesCorners) {
  const DateCase cases[] = {
      {29, 2, 1996, 4, true, true},    // a leap day, Donnerstag
      {29, 2, 1997, 6, false, false},  // no such day: the weekday of 1 March
      {1, 1, 2000, 6, true, true},     // Samstag; 2000 is a leap year by the 4-rule
      {1, 1, 2001, 1, false, true},    // Montag
      {1, 9, 1997, 1, false, true},    // a month that begins on Montag
      {1, 3, 1997, 6, false, true},    // a 31-day month that begins on Samstag
      {31, 3, 1997, 1, false, true},
      {1, 1, 1980, 2, true, true},     // the first year the overview accepts
      {31, 12, 2099, 4, false, true},  // and its last day
      {29, 2, 1900, 0, true, true},    // no century rule: 1900 counts as a leap year
      {29, 2, 2100, 0, true, true},    // and so does 2100
      {31, 4, 1997, 4, false, false},  // past the month's end: the weekday of 1 May
      {0, 1, 1997, 2, false, false},
      {1, 0, 1997, 0, false, false},
      {1, 13, 1997, 0, false, false},
      {1, 1, 0, 0, true, true},        // the lowest valid year
      {31, 12, 9999, 0, false, true},  // the highest valid year
      {1, 1, 10000, 0, true, false},
      {1, 1, -1, 0, false, false},
  };
  for (const DateCase& c : cases) {
    const WeekdayInfo info = WeekdayOf(c.day, c.month, c.year);
    const std::string what = std::to_string(c.day) + "." + std::to_string(c.month) + "." + std::to_string(c.year);
    EXPECT_EQ(info.leap, c.leap) << what;
    EXPECT_EQ(info.valid, c.valid) << what;
    if (c.weekday != 0) {
      EXPECT_EQ(info.weekday, c.weekday) << what;
    }
    EXPECT_GE(info.weekday, 1) << what;
    EXPECT_LE(info.weekday, 7) << what;
  }
}

TEST(KalenderWeekday, TheTitleWordFollowsTheLeapYear) {
  EXPECT_EQ(YearWord(IsKalenderLeapYear(1996)), "Schaltjahr");
  EXPECT_EQ(YearWord(IsKalenderLeapYear(2000)), "Schaltjahr");
  EXPECT_EQ(YearWord(IsKalenderLeapYear(1997)), "Jahr");
}

TEST(KalenderWeekday, FirstDayWithWeekdayFallsOnThatWeekdayInTheFirstWeek) {
  EXPECT_EQ(FirstDayWithWeekday(3, 1, 1997), 3);  // March 1997: Montag the 3rd
  EXPECT_EQ(FirstDayWithWeekday(3, 6, 1997), 1);
  EXPECT_EQ(FirstDayWithWeekday(3, 5, 1997), 7);
  EXPECT_EQ(FirstDayWithWeekday(9, 1, 1997), 1);
  for (int year = 1980; year <= 2099; ++year)
    for (int month = 1; month <= 12; ++month)
      for (int w = 1; w <= 7; ++w) {
        const int d = FirstDayWithWeekday(month, w, year);
        ASSERT_GE(d, 1);
        ASSERT_LE(d, 7);
        ASSERT_EQ(WeekdayOf(d, month, year).weekday, w) << month << "." << year;
      }
}

TEST(KalenderTables, CumulativeDaysAddUpToTheMonthsAndTheYear) {
  const int common[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (const bool leap : {false, true}) {
    int sum = 0;
    for (int m = 1; m <= 12; ++m) {
      EXPECT_EQ(DaysBefore(m, leap), sum) << m;
      const int days = common[m - 1] + (leap && m == 2 ? 1 : 0);
      EXPECT_EQ(DaysOfMonth(m, leap), days) << m;
      sum += days;
    }
    EXPECT_EQ(DaysBefore(13, leap), leap ? 366 : 365);
  }
  EXPECT_EQ(DaysOfMonth(0, false), 0);
  EXPECT_EQ(DaysOfMonth(13, true), 0);
}

TEST(KalenderTables, NamesHaveTheirFixedWidthsAndCp437) {
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(MonthName(m).size(), 9u) << m;
  EXPECT_EQ(MonthName(3), std::string("M\x84rz     "));
  EXPECT_EQ(MonthName(9), "September");
  EXPECT_EQ(MonthName(13), "");
  EXPECT_EQ(WeekdayName(1), "Mo");
  EXPECT_EQ(WeekdayName(7), "So");
  EXPECT_EQ(WeekdayName(0), "");
}

TEST(KalenderDayTable, HoldsEveryDayOfTheYearInDateOrder) {
  for (const int year : {1980, 1996, 1997, 2000, 2099}) {
    const DayTable t = MakeDayTable(year);
    const bool leap = IsKalenderLeapYear(year);
    ASSERT_EQ(t.count, leap ? 366 : 365) << year;
    EXPECT_EQ(t.entries[0].dayNumber, toolkit::DayNumber({1, 1, year}));
    for (int i = 1; i < t.count; ++i)
      ASSERT_EQ(t.entries[static_cast<std::size_t>(i)].dayNumber,
                t.entries[static_cast<std::size_t>(i - 1)].dayNumber + 1) << year << " " << i;
    for (int i = 0; i < t.count; ++i) {
      const DayEntry& e = t.entries[static_cast<std::size_t>(i)];
      ASSERT_EQ(e.attribute, kPlainDay);
      ASSERT_EQ(e.mark, 0);
    }
  }
}

TEST(KalenderDayTable, EntryOfADateIsTheDaysBeforeItsMonthPlusTheDay) {
  DayTable t = MakeDayTable(1996);
  EXPECT_EQ(t.Entry(1, 1), &t.entries[0]);
  EXPECT_EQ(t.Entry(29, 2), &t.entries[59]);
  EXPECT_EQ(t.Entry(1, 3), &t.entries[60]);
  EXPECT_EQ(t.Entry(31, 12), &t.entries[365]);
  EXPECT_EQ(t.Entry(1, 3)->dayNumber, toolkit::DayNumber({1, 3, 1996}));
  EXPECT_EQ(t.Entry(30, 2), nullptr);
  EXPECT_EQ(t.Entry(1, 13), nullptr);
  EXPECT_EQ(t.Entry(0, 1), nullptr);

  const DayTable common = MakeDayTable(1997);
  EXPECT_EQ(common.Entry(29, 2), nullptr);
  EXPECT_EQ(common.Entry(1, 3), &common.entries[59]);
  EXPECT_EQ(common.Entry(31, 12), &common.entries[364]);
}

}  // namespace
}  // namespace termello::analyses
