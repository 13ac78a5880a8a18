// The calendar arithmetic of the year calendar (WeekdayOf): the weekday of a date, whether its
// year is a leap year, and whether the day exists. The rule is the planner's own and knows no
// century exception: every year divisible by 4 is a leap year, so the weekdays agree with the
// civil calendar from 1901 to 2099 only, which covers the years the overview accepts (1980..2099).
//
// Contract:
// - WeekdayOf(day, month, year).weekday is 1 = Montag .. 7 = Sonntag. It is computed for an
//   invalid day as well (31.04. is the weekday of 01.05.); a month outside 1..12 counts no days
//   before it. `valid` holds for 0 <= year <= 9999, 1 <= month <= 12, 1 <= day <= days of month.
// - YearWord gives "Schaltjahr" or "Jahr", the word of the grid's title line.
// - FirstDayWithWeekday(month, weekday, year) is the first day 1..7 of the month that falls on
//   the weekday.
#pragma once

#include <string_view>

namespace termello::analyses {

struct WeekdayInfo {
  int weekday = 1;
  bool leap = false;
  bool valid = false;
};

WeekdayInfo WeekdayOf(int day, int month, int year);
bool IsKalenderLeapYear(int year);
std::string_view YearWord(bool leap);
int FirstDayWithWeekday(int month, int weekday, int year);

}  // namespace termello::analyses
