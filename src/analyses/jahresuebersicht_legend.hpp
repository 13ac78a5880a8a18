// The annual overview's legends: on the screen the two lines under the calendar with the visible
// subject lines numbered in hexadecimal (twelve at most; a thirteenth visible line keeps its
// colour and its printed marker but has no entry) and, on a colour display, the test types'
// names beside the bands; on paper the numbered subjects after the printed calendar, the
// markers' key and the form feed that ends the page.
//
// Contract:
// - ShowLegend writes directly to rows 27 and 28 (columns 2..79) and column 72 of rows 3, 11,
//   19 and 27; the caller has switched to a screen of at least 29 rows.
// - LegendPrintLines gives the CP437 lines after the calendar's last, still open line, so the
//   first is empty; PrintLegend writes them, then the form feed and a line end.
#pragma once

#include <string>
#include <vector>

#include "printing/printer_channel.hpp"
#include "records/names_tables.hpp"

namespace termello::analyses {

inline constexpr int kLegendEntries = 12;
inline constexpr int kLegendRow = 27;
inline constexpr int kTestTypeColumn = 72;

void ShowLegend(const records::NamesTables& names);
std::vector<std::string> LegendPrintLines(const records::NamesTables& names);
void PrintLegend(printing::PrinterChannel& channel, const records::NamesTables& names);

}  // namespace termello::analyses
