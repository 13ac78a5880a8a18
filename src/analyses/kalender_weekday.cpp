// The calendar arithmetic of the year calendar (see kalender_weekday.hpp).
#include "analyses/kalender_weekday.hpp"

#include "analyses/kalender_tables.hpp"

namespace termello::analyses {

// Counting the years down from 10000 keeps Y positive for every valid year, so the truncating
// division and remainder behave like the floor the formula was made for.
WeekdayInfo WeekdayOf(int day, int month, int year) {
  WeekdayInfo info;
  const int y = 10000 - year;
  const int q = y / 4;
  info.leap = 4 * q == y;
  info.valid = year >= 0 && year <= 9999 && month >= 1 && month <= kMonths && day >= 1 &&
               day <= DaysOfMonth(month, info.leap);
  const int w = y + q + 4;
  const int f = 6 - w % 7;
  const int n = DaysBefore(month, info.leap) + day;
  int g = f + n % 7;
  if (g > 7) g -= 7;
  if (g < 1) g = 7;
  info.weekday = g;
  return info;
}

bool IsKalenderLeapYear(int year) { return WeekdayOf(1, 1, year).leap; }

std::string_view YearWord(bool leap) { return leap ? "Schaltjahr" : "Jahr"; }

int FirstDayWithWeekday(int month, int weekday, int year) {
  int d = 1;
  // Seven days hold every weekday; the bound only guards a weekday outside 1..7.
  while (d < kWeekdays && WeekdayOf(d, month, year).weekday != weekday) ++d;
  return d;
}

}  // namespace termello::analyses
