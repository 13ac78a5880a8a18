// The status line of the record browser: which key the list is sorted by, and what "*" and "#"
// mean. It lies on the second-to-last screen row, yellow on blue (mono: plain).
#include "records/record_browser.hpp"
#include "toolkit/colours.hpp"

namespace termello::records {

namespace {
constexpr std::string_view kByDatum =
    " Sortiert nach Datum + Satz-Nr.      * = Abgelf. Termin / # = Zukft. Termin";
constexpr std::string_view kByFach =
    " Sortiert nach Fach-Bezeichnung      * = Abgelf. Termin / # = Zukft. Termin";
constexpr std::string_view kByNote =
    " Sortiert nach Note                  * = Abgelf. Termin / # = Zukft. Termin";
}  // namespace

std::string_view StatusLineText(int key) {
  switch (key) {
    case 2: return kByDatum;
    case 3: return kByFach;
    case 4: return kByNote;
    default: return {};
  }
}

void WriteStatusLine(int key) {
  toolkit::Screen& s = toolkit::TheScreen();
  const int y = s.Rows() - 1;
  const std::uint8_t attr = toolkit::MapColour(0x1E, 0x07);
  s.Fill(toolkit::Rect{1, y, toolkit::Screen::kColumns, y}, ' ', attr);
  s.WriteText(1, y, StatusLineText(key), attr);
}

int KeyAfter(int key) { return key >= 4 || key < 2 ? 2 : key + 1; }
int KeyBefore(int key) { return key <= 2 || key > 4 ? 4 : key - 1; }

}  // namespace termello::records
