// The year calendar on the screen (ShowCalendar): the grid of a DayTable written into the
// annual overview's window, every day in the attribute the overview gave it, today blinking.
// The day picker finds the days again by the screen positions below, so the grid must land
// exactly there: the caller has made the overview window's interior (columns 2..79 from row 2)
// the output window.
//
// Contract:
// - ShowCalendar(table, today) hides the cursor, clears the output window in 0x1F (white on
//   light grey on a monochrome display), writes the title line, then per band the header in 0x5F
//   and the seven weekday lines. A day's two cells take its entry's attribute, plus 0x80 when it
//   is `today` (so only in the calendar of the current year); blanks and empty cells are 0x1F.
// - The positions are screen coordinates for that window.
#pragma once

#include "analyses/kalender_day_table.hpp"
#include "toolkit/picture_convert.hpp"

namespace termello::analyses {

inline constexpr int kTitleRow = 2;
inline constexpr std::uint8_t kHeaderAttr = 0x5F;  // white on magenta

void ShowCalendar(const DayTable& table, const toolkit::Date& today);

// Row of band 1..3's month names: 3, 11, 19.
constexpr int BandHeaderRow(int band) { return 3 + 8 * (band - 1); }
// Row of a weekday (1 = Montag) in the band of month 1..12.
constexpr int WeekdayRow(int month, int weekday) { return BandHeaderRow((month - 1) / 4 + 1) + weekday; }
// First column of month 1..12's block of 18 columns.
constexpr int MonthColumn(int month) { return 4 + 18 * ((month - 1) % 4); }
// First column of week column 1..6 of the month's block; a day's number fills it and the next.
constexpr int WeekColumn(int month, int week) { return MonthColumn(month) + 3 * (week - 1); }

}  // namespace termello::analyses
