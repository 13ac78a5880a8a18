// The layout the screen grid and the printout share: the twelve months in three bands of four,
// weekdays as lines, weeks as columns. Each month is a block of six week columns; the week that
// holds the 1st is the first column, so a weekday line before the weekday of the 1st begins with
// an empty cell (the lead) and every other line ends with one (the tail).
//
// Contract: MonthOnWeekdayLine(month, weekday, year) gives the five days that month shows on that
// weekday line, 0 for a cell past the month's end; exactly one of lead and tail is set.
// BandMonth(band, i) is month i (0..3) of band 1..3.
#pragma once

#include <array>

namespace termello::analyses {

inline constexpr int kBands = 3;
inline constexpr int kMonthsPerBand = 4;
inline constexpr int kCellsPerLine = 5;

struct MonthCells {
  bool lead = true;  // an empty cell before the five
  std::array<int, kCellsPerLine> days{};
  bool tail = false;  // an empty cell after the five
};

MonthCells MonthOnWeekdayLine(int month, int weekday, int year);

constexpr int BandMonth(int band, int i) { return kMonthsPerBand * (band - 1) + 1 + i; }

}  // namespace termello::analyses
