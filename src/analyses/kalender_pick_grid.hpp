// The day picker's view of the calendar grid on the screen: a month's block as six week columns
// by seven weekday rows, each cell read back from the screen as ShowCalendar left it (and as the
// picker has re-coloured it since). The picker knows the days only through what the screen
// shows, so these are the only places that turn grid positions into day numbers.
//
// Contract:
// - A GridCell is week column 1..6 and weekday row 1..7 (Montag first) of a month 1..12; its two
//   character cells are at WeekColumn / WeekdayRow (kalender_screen.hpp).
// - ScreenDay is the day number the cell shows, 0 for a blank cell.
// - FirstDayCell is the cell of the first week column that shows 1; FindDayCell the cell showing
//   `day` (week columns 1..6, weekday rows 1..7, the last match counts); none when not shown.
// - Moved is the cell a cursor key leads to from `from` (Up/Down one weekday row, Left/Right one
//   week column), none when the key is no move or the target lies outside the month's block or
//   shows no day.
// - SetDayAttr gives both character cells `attr`, keeping the blink bit of the first (today
//   keeps blinking whatever colour it takes).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/bios_keys.hpp"

namespace termello::analyses {

inline constexpr int kWeekColumns = 6;

struct GridCell {
  int week = 1;
  int weekday = 1;
  bool operator==(const GridCell&) const = default;
};

int ScreenDay(int month, GridCell c);
std::optional<GridCell> FirstDayCell(int month);
std::optional<GridCell> FindDayCell(int month, int day);
std::optional<GridCell> Moved(int month, GridCell from, platform::KeyCode key);

std::uint8_t DayAttr(int month, GridCell c);
void SetDayAttr(int month, GridCell c, std::uint8_t attr);

}  // namespace termello::analyses
