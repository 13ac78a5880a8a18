// The year calendar on paper (PrintCalendar): the grid of a DayTable 125 characters wide, a cell
// of five characters per day with a marker for a test day, under a title with the year and the
// date of the printout. The lines are built without the printer, so that they can be compared
// byte for byte; PrintCalendar writes them to the channel.
//
// Contract:
// - CalendarPrintLines(table, today) gives the CP437 lines: a rule of "═", the title line with
//   `today` ("dd.mm.yyyy"), a rule, then per band a header of month names and the seven weekday
//   lines. The last line (the Sunday line of December) is left open: the caller ends it.
// - A day's marker is two blanks without a test; otherwise the test type's character ("*" Test,
//   "+" Kurztest, "-" Mündlich, "#" Prüfung, "*" for any other background) read from the
//   background of the entry's farbAttribut, then the last hexadecimal digit of its mark.
// - PrintCalendar writes the lines to the channel, the last one without a line end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analyses/kalender_day_table.hpp"
#include "printing/printer_channel.hpp"

namespace termello::analyses {

inline constexpr int kPrintWidth = 125;

std::string CalendarMarker(const DayEntry& entry);
std::vector<std::string> CalendarPrintLines(const DayTable& table, std::string_view today);
void PrintCalendar(printing::PrinterChannel& channel, const DayTable& table, std::string_view today);

}  // namespace termello::analyses
