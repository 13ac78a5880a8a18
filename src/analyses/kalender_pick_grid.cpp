// The day picker's view of the calendar grid (see kalender_pick_grid.hpp).
#include "analyses/kalender_pick_grid.hpp"

#include "analyses/kalender_screen.hpp"
#include "analyses/kalender_tables.hpp"
#include "toolkit/screen.hpp"

namespace termello::analyses {

namespace {

// Uses the screen itself as the calendar's data: grid positions become screen coordinates, digits
// are read back as day numbers, and attributes are read and changed in place. The searches and
// cursor moves rest on ScreenDay, so the grid must be drawn before these functions are called.
constexpr std::uint8_t kBlink = 0x80;

bool InBlock(GridCell c) {
  return c.week >= 1 && c.week <= kWeekColumns && c.weekday >= 1 && c.weekday <= kWeekdays;
}

}  // namespace

int ScreenDay(int month, GridCell c) {
  const std::string text = toolkit::TheScreen().ReadText(WeekColumn(month, c.week), WeekdayRow(month, c.weekday), 2);
  int day = 0;
  // Blanks are skipped, so " 7" gives 7 and "17" gives 1, then 17; any other character makes the
  // cell count as blank.
  for (const char ch : text) {
    if (ch == ' ') continue;
    if (ch < '0' || ch > '9') return 0;
    day = 10 * day + (ch - '0');
  }
  return day;
}

std::optional<GridCell> FirstDayCell(int month) {
  for (int w = 1; w <= kWeekdays; ++w)
    if (ScreenDay(month, {1, w}) == 1) return GridCell{1, w};
  return std::nullopt;
}

std::optional<GridCell> FindDayCell(int month, int day) {
  // The search runs on after a match, which lets the last one win; day 0 would find a blank cell.
  std::optional<GridCell> found;
  for (int week = 1; week <= kWeekColumns; ++week)
    for (int w = 1; w <= kWeekdays; ++w)
      if (ScreenDay(month, {week, w}) == day) found = GridCell{week, w};
  return found;
}

std::optional<GridCell> Moved(int month, GridCell from, platform::KeyCode k) {
  namespace key = platform::key;
  GridCell to = from;
  switch (k) {
    case key::kUp: --to.weekday; break;
    case key::kDown: ++to.weekday; break;
    case key::kLeft: --to.week; break;
    case key::kRight: ++to.week; break;
    default: return std::nullopt;
  }
  // The block test comes first so that a position outside the month is never read as one of its
  // days.
  if (!InBlock(to) || ScreenDay(month, to) == 0) return std::nullopt;
  return to;
}

std::uint8_t DayAttr(int month, GridCell c) {
  return toolkit::TheScreen().ReadAttr(WeekColumn(month, c.week), WeekdayRow(month, c.weekday));
}

void SetDayAttr(int month, GridCell c, std::uint8_t attr) {
  // The blink bit is read before the write replaces it: a cell at 0x9F given 0x7F becomes 0xFF.
  const std::uint8_t blink = DayAttr(month, c) & kBlink;
  toolkit::TheScreen().WriteAttr(WeekColumn(month, c.week), WeekdayRow(month, c.weekday), 2,
                                 static_cast<std::uint8_t>(attr | blink));
}

}  // namespace termello::analyses
