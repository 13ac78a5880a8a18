// The year calendar on paper (see kalender_print.hpp).
#include "analyses/kalender_print.hpp"

#include <cstdio>

#include "analyses/kalender_layout.hpp"
#include "analyses/kalender_tables.hpp"
#include "analyses/kalender_weekday.hpp"

namespace termello::analyses {

namespace {

// Builds the printed calendar as strings and then sends them to the channel. CalendarPrintLines
// asks WeekdayLine for each line, which takes the days from MonthOnWeekdayLine and has Cell look
// up each one in the table. Columns line up only through fixed widths, so a cell is always two
// digits, two marker characters and a blank.
constexpr int kPrintCell = 5;
// Name and gap make 9 + 21 = 30 characters, the width of six cells of 5.
constexpr int kPrintMonthGap = 21;

char TypeCharacter(std::uint8_t farbAttribut) {
  // The mask leaves bits 4 to 6, so 0x5F gives 5 and "+", and bit 7 has no influence.
  switch ((farbAttribut >> 4) & 0x07) {
    case 5: return '+';
    case 1: return '-';
    case 4: return '#';
    default: return '*';  // cyan (Test) and every other background
  }
}

// The "es" completes the genitive, as in "Jahres 2023" or "Schaltjahres 2024".
std::string TitleLine(const DayTable& t, std::string_view today) {
  char year[8];
  std::snprintf(year, sizeof year, "%4d", t.year);
  return "Termello!" + std::string(36, ' ') + "Test-Termine des " + std::string(YearWord(t.leap)) + "es " + year +
         std::string(16, ' ') + "Vom: " + std::string(today);
}

std::string BandHeader(int band) {
  std::string line(4, ' ');
  for (int i = 0; i < kMonthsPerBand; ++i) {
    line += MonthName(BandMonth(band, i));
    if (i + 1 < kMonthsPerBand) line += std::string(kPrintMonthGap, ' ');
  }
  return line + std::string(11, ' ');
}

std::string Cell(const DayTable& t, int month, int day) {
  const DayEntry* e = day == 0 ? nullptr : t.Entry(day, month);
  // Blanks of full width keep the following days in their columns.
  if (e == nullptr) return std::string(kPrintCell, ' ');
  char number[4];
  std::snprintf(number, sizeof number, "%2d", day);
  return number + CalendarMarker(*e) + " ";
}

std::string WeekdayLine(const DayTable& t, int band, int weekday) {
  std::string line(WeekdayName(weekday));
  for (int i = 0; i < kMonthsPerBand; ++i) {
    const int month = BandMonth(band, i);
    const MonthCells cells = MonthOnWeekdayLine(month, weekday, t.year);
    // In a month of 31 days that starts on a Wednesday, the Monday line is blank, 6, 13, 20, 27,
    // blank.
    if (cells.lead) line += std::string(kPrintCell, ' ');
    for (const int day : cells.days) line += Cell(t, month, day);
    if (cells.tail) line += std::string(kPrintCell, ' ');
  }
  return line;
}

}  // namespace

std::string CalendarMarker(const DayEntry& entry) {
  if (entry.mark == 0) return "  ";
  const char* const hex = "0123456789ABCDEF";
  // Background 4 with mark 12 prints "#C".
  return {TypeCharacter(entry.farbAttribut), hex[entry.mark & 0x0F]};
}

std::vector<std::string> CalendarPrintLines(const DayTable& table, std::string_view today) {
  const std::string rule(kPrintWidth, static_cast<char>(205));
  std::vector<std::string> lines = {rule, TitleLine(table, today), rule};
  for (int band = 1; band <= kBands; ++band) {
    lines.push_back(BandHeader(band));
    for (int w = 1; w <= kWeekdays; ++w) lines.push_back(WeekdayLine(table, band, w));
  }
  return lines;
}

void PrintCalendar(printing::PrinterChannel& channel, const DayTable& table, std::string_view today) {
  const std::vector<std::string> lines = CalendarPrintLines(table, today);
  // Stops before the last line, which goes out as text so that the caller can end it.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) channel.Line(lines[i]);
  channel.Text(lines.back());
}

}  // namespace termello::analyses
