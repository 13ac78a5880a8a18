// The layout the screen grid and the printout share (see kalender_layout.hpp).
#include "analyses/kalender_layout.hpp"

#include "analyses/kalender_tables.hpp"
#include "analyses/kalender_weekday.hpp"

namespace termello::analyses {

MonthCells MonthOnWeekdayLine(int month, int weekday, int year) {
  MonthCells cells;
  const int first = FirstDayWithWeekday(month, weekday, year);
  // From the weekday of the 1st on, the first week column is a full one; the lines above it
  // are one week behind and need the empty cell in front.
  cells.lead = weekday < WeekdayOf(1, month, year).weekday;
  cells.tail = !cells.lead;
  const int last = DaysOfMonth(month, IsKalenderLeapYear(year));
  for (int i = 0; i < kCellsPerLine; ++i) {
    const int d = first + 7 * i;
    cells.days[static_cast<std::size_t>(i)] = d <= last ? d : 0;
  }
  return cells;
}

}  // namespace termello::analyses
