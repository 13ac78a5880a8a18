// The DayTable (see kalender_day_table.hpp).
#include "analyses/kalender_day_table.hpp"

#include "analyses/kalender_tables.hpp"
#include "analyses/kalender_weekday.hpp"
#include "toolkit/picture_convert.hpp"

namespace termello::analyses {

// Keeps a year as one flat array. MakeDayTable must run first, because Entry computes the index
// from the stored leap flag: 1 March is index 59 in a common year and 60 in a leap year.
const DayEntry* DayTable::Entry(int day, int month) const {
  if (month < 1 || month > kMonths || day < 1 || day > DaysOfMonth(month, leap)) return nullptr;
  return &entries[static_cast<std::size_t>(DaysBefore(month, leap) + day - 1)];
}

DayEntry* DayTable::Entry(int day, int month) {
  return const_cast<DayEntry*>(static_cast<const DayTable&>(*this).Entry(day, month));
}

DayTable MakeDayTable(int year) {
  DayTable t;
  t.year = year;
  t.leap = IsKalenderLeapYear(year);
  // Entry's index relies on this order, months outside and days inside.
  for (int m = 1; m <= kMonths; ++m)
    for (int d = 1; d <= DaysOfMonth(m, t.leap); ++d)
      t.entries[static_cast<std::size_t>(t.count++)].dayNumber = toolkit::DayNumber({d, m, year});
  return t;
}

}  // namespace termello::analyses
