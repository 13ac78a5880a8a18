// The year calendar's fixed tables: the days before each month in a common and in a leap year,
// and the weekday and month names the grid is labelled with (CP437, the month names blank-padded
// to 9 characters so that the band headers line up).
//
// Contract: months are 1..12; DaysBefore(13, leap) is the length of the year. A month outside
// 1..13 counts no days before it, and DaysOfMonth of a month outside 1..12 is 0.
#pragma once

#include <array>
#include <string_view>

namespace termello::analyses {

inline constexpr int kWeekdays = 7;
inline constexpr int kMonths = 12;
inline constexpr int kMonthNameWidth = 9;

// Days of the year before month m (m = 1..13).
int DaysBefore(int month, bool leap);
int DaysOfMonth(int month, bool leap);

// "Mo" .. "So" for weekday 1 (Montag) .. 7; empty outside.
std::string_view WeekdayName(int weekday);
// "Januar   " .. "Dezember " (CP437, "März     "); empty outside 1..12.
std::string_view MonthName(int month);

}  // namespace termello::analyses
