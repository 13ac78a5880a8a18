// The record browser's row text (BuildRow): eight columns of fixed width, each fitted with
// PadColumn, from the record the index browser has just read into the fileblock's buffer.
//   Schlüssel 20 | Akt. 5 | Fach-/Termin-Bez. 20 | Datum 12 | Note 6 | Lehrer/Firma(Ort) 20 |
//   Themen 20 | Test-Typ 10
// An appointment (Hilfsmittel exactly "***Termin***") shows neither grade nor test type. "*"
// marks a date before today, "#" today or later.
#include <cstdio>
#include <cstring>

#include "platform/clock.hpp"
#include "records/names_tables.hpp"
#include "records/real6.hpp"
#include "records/record_browser.hpp"
#include "records/record_entry_names.hpp"
#include "records/termin_satz.hpp"
#include "records/workspace.hpp"
#include "toolkit/picture_convert.hpp"

namespace termello::records {

namespace {

std::string StoredString(const std::uint8_t* w, std::size_t off, std::size_t max) {
  const std::size_t len = std::min<std::size_t>(w[off], max);
  return std::string(reinterpret_cast<const char*>(w + off + 1), len);
}

}  // namespace

std::int32_t TodayDayNumber(platform::Clock& clock) {
  const platform::DateTime now = clock.Now();
  return toolkit::DayNumber(toolkit::Date{now.day, now.month, now.year});
}

std::string BuildRowText(const NamesTables& names, const std::uint8_t* stored, std::string_view keyText,
                         std::int32_t today) {
  const std::uint8_t* w = stored + 4;  // working offsets from here
  const std::string datum = StoredString(w, wo::kDatum, kDatumMax);
  const bool termin = IsStoredTermin(stored);
  // A date that cannot be read counts as long past.
  const std::int32_t day = toolkit::DateTextToDayNumber(datum).value_or(-1);

  std::string note;
  if (!termin) {
    Real6 r;
    std::memcpy(r.data(), w + wo::kNote, r.size());
    char text[32];
    std::snprintf(text, sizeof text, "%4.2Lf", FromReal6(r));
    note = text;
  }
  std::string row;
  row.reserve(kRowTextLength);
  row += PadColumn(20, keyText);
  row += PadColumn(5, day < today ? "*" : "#");
  row += PadColumn(20, FachName(names, w[wo::kFach]));
  row += PadColumn(12, datum);
  row += PadColumn(6, note);
  row += PadColumn(20, LehrerName(names, w[wo::kLehrer]));
  row += PadColumn(20, StoredString(w, wo::kThemen, kTextMax));
  row += PadColumn(10, termin ? std::string_view() : TestTypName(w[wo::kTestTyp]));
  return row;
}

std::string FailedRowText() {
  std::string row;
  while (row.size() < kRowTextLength) row += "**   ";
  row.resize(kRowTextLength);
  return row;
}

void PlannerBrowser::BuildRow(BrowserRow& row) {
  const std::string text =
      row.state == -1 ? FailedRowText()
                      : BuildRowText(workspace_.names, Fileblock().Record(), row.key.view(),
                                     TodayDayNumber(workspace_.Clock()));
  for (auto& line : row.lines) line = std::string_view();
  if (!row.lines.empty()) row.lines[0] = text;
}

}  // namespace termello::records
