// The field layout of the record entry screen: the window and memo geometry, the full form and
// the search form with their prompts, pictures, ranges and the protected and hidden fields of
// each kind, and the memo's status text.
//
// Contract:
// - Field ids are the field numbers 0..14 (the search form uses 1, 3 and 4); they select the help
//   line and are the help topics. The fields are bound to the given working record, which must
//   outlive the screen.
// - Field numbers and positions (row, column within the window):
//      0 kind    (1,33)  protected; hidden when Auswahl is N
//      1 Fach    (2,14)     2 JahrNr (4,14)     3 Datum  (6,14)     4 Note   (8,14)
//      5 Lehrer  (11,14)    6 Themen (13,14)    7 Hilfsm.(15,14)    8 TestTyp (2,58)
//      9 Gewicht.(4,58)    10 Zeitr. (6,58)    11 Wunsch (8,58)    12 memo   (11,58)
//     13 Farbe   (13,58)   14 SatzNr (15,58)
//   An appointment hides 2, 4, 5, 7, 8, 9 and 11; 5, 13 and 14 are protected (5 for exams).
// - The field colour is white on cyan (0x3F, mono 0x07); field 4 is white on red (0x4F, mono
//   0x7F) when `due` is set (the caller's date is today or later).
#pragma once

#include <cstddef>
#include <string>

#include "platform/clock.hpp"
#include "records/names_tables.hpp"
#include "records/termin_satz.hpp"
#include "toolkit/colours.hpp"
#include "toolkit/entry_screen.hpp"
#include "toolkit/screen.hpp"

namespace termello::records {

enum EntryFieldNo : int {
  kFieldKind = 0,
  kFieldFach = 1,
  kFieldJahrNr = 2,
  kFieldDatum = 3,
  kFieldNote = 4,
  kFieldLehrer = 5,
  kFieldThemen = 6,
  kFieldHilfsmittel = 7,
  kFieldTestTyp = 8,
  kFieldGewichtung = 9,
  kFieldZeitraum = 10,
  kFieldWunschNote = 11,
  kFieldMemo = 12,
  kFieldFarbe = 13,
  kFieldSatzNr = 14,
};

// Columns 5 .. columns - 5, rows Trunc((rows - 15) / 2) .. rows - that (the inside).
toolkit::Rect EntryWindowRect(int rows, int columns = toolkit::Screen::kColumns);
// Columns 9 .. 72, rows Trunc((rows - 10) / 2) .. rows - that (the inside).
toolkit::Rect MemoWindowRect(int rows);
// " Zeile: lll Spalte: ccc ppp% ": line and column left-aligned in 3, the filled share
// Trunc(length * 100 / (128 - 2)) right-aligned in 3.
std::string MemoStatusText(int line, int column, std::size_t length);

// The colours of the record entry window: the toolkit's entry colours with white-on-cyan fields.
toolkit::EntryColours RecordEntryColours();

// Whether a date text lies on or after today by `clock` (an empty or invalid date: no).
bool IsDueDate(const std::string& datum, platform::Clock& clock);

// The full form for `record` (kind, prompts of 1 and 10 chosen from its IstTermin); the choices of
// subject, teacher and colour show `names` as they are when the field is drawn.
void BuildFullForm(toolkit::EntryScreen& screen, TerminSatz& record, const KindOptions& kind,
                   const NamesTables& names, bool due);
// The search form: subject, date and (for a database with exams) the grade.
void BuildSearchForm(toolkit::EntryScreen& screen, TerminSatz& record, const KindOptions& kind,
                     const NamesTables& names);

// The field index of a field number on the screen; -1 when the form has none.
inline int FieldIndex(const toolkit::EntryScreen& screen, int fieldNo) {
  return screen.FindField(fieldNo);
}

}  // namespace termello::records
