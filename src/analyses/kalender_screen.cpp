// The year calendar on the screen (see kalender_screen.hpp).
#include "analyses/kalender_screen.hpp"

#include <cstdio>
#include <string>

#include "analyses/kalender_layout.hpp"
#include "analyses/kalender_tables.hpp"
#include "analyses/kalender_weekday.hpp"
#include "toolkit/colours.hpp"
#include "toolkit/screen.hpp"

namespace termello::analyses {

namespace {

// Draws the calendar as one stream of characters into the current output window. ShowCalendar
// clears it and writes the title, then a header and seven weekday lines per band, with WriteCell
// colouring each day. Nothing here moves the cursor to a position, so a changed width or line end
// shifts all that follows away from the positions the header promises. Name and gap make 9 + 9 =
// 18 columns, six cells of 3.
constexpr int kScreenMonthGap = 9;

void WriteIn(toolkit::Screen& s, std::uint8_t attr, std::string_view text) {
  s.SetTextAttr(attr);
  s.Write(text);
}

void WriteTitle(toolkit::Screen& s, const DayTable& t) {
  char year[8];
  std::snprintf(year, sizeof year, "%4d", t.year);
  s.WriteLn(std::string(22, ' ') + "Kalender des " + std::string(YearWord(t.leap)) + "es " + year);
}

// 78 characters: the line wraps by itself, so no line end follows.
void WriteBandHeader(toolkit::Screen& s, int band) {
  std::string line(4, ' ');
  for (int i = 0; i < kMonthsPerBand; ++i) {
    line += MonthName(BandMonth(band, i));
    if (i + 1 < kMonthsPerBand) line += std::string(kScreenMonthGap, ' ');
  }
  WriteIn(s, kHeaderAttr, line + std::string(11, ' '));
}

void WriteCell(toolkit::Screen& s, const DayTable& t, int month, int day, const toolkit::Date& today) {
  const DayEntry* e = day == 0 ? nullptr : t.Entry(day, month);
  if (e == nullptr) {
    WriteIn(s, kPlainDay, "   ");
    return;
  }
  std::uint8_t attr = e->attribute;
  // Adding 0x80 sets the blink bit, so a plain 0x1F becomes 0x9F.
  if (today == toolkit::Date{day, month, t.year}) attr = static_cast<std::uint8_t>(attr + 0x80);
  char number[4];
  std::snprintf(number, sizeof number, "%2d", day);
  WriteIn(s, attr, number);
  // The separating blank stays plain, so a test's colour covers just the two digits.
  WriteIn(s, kPlainDay, " ");
}

// A line has 2 + 4 × 18 = 74 characters, short of the window's 78, so unlike the header it does
// not wrap and needs a line end.
void WriteWeekdayLine(toolkit::Screen& s, const DayTable& t, int band, int weekday, const toolkit::Date& today) {
  WriteIn(s, kPlainDay, WeekdayName(weekday));
  for (int i = 0; i < kMonthsPerBand; ++i) {
    const int month = BandMonth(band, i);
    const MonthCells cells = MonthOnWeekdayLine(month, weekday, t.year);
    if (cells.lead) WriteIn(s, kPlainDay, "   ");
    for (const int day : cells.days) WriteCell(s, t, month, day, today);
    if (cells.tail) WriteIn(s, kPlainDay, "   ");
  }
  // The Sunday line of December is the window's last line of the grid: a line end there would
  // scroll the window on a screen without room below it.
  if (band < kBands || weekday < kWeekdays) s.WriteLn();
}

}  // namespace

void ShowCalendar(const DayTable& table, const toolkit::Date& today) {
  toolkit::Screen& s = toolkit::TheScreen();
  s.ShowCursor(false);
  // The monochrome value is 0x7F. It reaches the cleared background and the title only, because
  // headers and cells set their own attribute.
  s.SetTextAttr(toolkit::IsColourDisplay() ? kPlainDay : static_cast<std::uint8_t>((kPlainDay & 0x0F) | 0x70));
  // Clearing fills with the current attribute, so this must follow SetTextAttr.
  s.ClrScr();
  WriteTitle(s, table);
  for (int band = 1; band <= kBands; ++band) {
    WriteBandHeader(s, band);
    for (int w = 1; w <= kWeekdays; ++w) WriteWeekdayLine(s, table, band, w, today);
  }
}

}  // namespace termello::analyses
