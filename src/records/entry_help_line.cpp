// The field help line (see entry_help_line.hpp).
#include "records/entry_help_line.hpp"

#include <array>
#include <string>

#include "platform/cp437.hpp"
#include "toolkit/colours.hpp"
#include "toolkit/screen.hpp"

namespace termello::records {

using platform::Cp437;

namespace {

// Passed to MapColour together with kHelpMono on each write, so a colour change here needs a
// matching look at the mono value.
constexpr std::uint8_t kHelpColour = 0x1E;  // yellow on blue
constexpr std::uint8_t kHelpMono = 0x07;

// The field texts carry a leading blank and are written from column 1, so their first letter
// stands in column 2. kMemoLine has no blank and starts at column 2 instead, which lines both up.
constexpr auto kHelp0 = Cp437(" Termin-Art mit Leertaste bzw. +/- auswählen");
constexpr auto kHelp1 = Cp437(" Bezeichnung des Fachs mit Leertaste bzw. +/- auswählen");
constexpr auto kHelp2 = Cp437(" Jahres-Nummer eingeben");
constexpr auto kHelp3 = Cp437(" Datum an dem der Test statt findet eingeben");
constexpr auto kHelp4 = Cp437(" Note die erreicht wurde eingeben ");
constexpr auto kHelp5 = Cp437(" Name des Lehrers der das Fach unterichtet");
constexpr auto kHelp6 = Cp437(" Themen eingeben die im Test vorkommen");
constexpr auto kHelp7 = Cp437(" Hilfsmittel die erlaubt sind angeben z.B. Taschenrechner");
constexpr auto kHelp8 = Cp437(" Type des Tests mit Leertaste bzw. +/- auswählen");
constexpr auto kHelp9 = Cp437(" Gewichtung des Tests mit Leertaste bzw. +/- auswählen (Schnitt!)");
constexpr auto kHelp10 = Cp437(" Lern-/Warn-Zeitraum in Wochen eingeben");
constexpr auto kHelp11 = Cp437(" Geplante Note eingeben");
constexpr auto kHelp12 = Cp437(" Kommentare zum Test eingeben");
constexpr auto kHelp13 = Cp437(" Farbe für die Darstellung im Jahreskalender auswählen");
constexpr auto kHelp14 = Cp437(" Satz-Nummer");
constexpr auto kMemoLine = Cp437("Drücken Sie <Esc>, zum Beenden der Eingaben");

// The position in the list is the field number, so the order must not change. Raising
// kEntryFieldCount without adding a text still compiles and leaves an empty view at the end; too
// many texts do not compile.
const std::array<std::string_view, kEntryFieldCount>& Texts() {
  static const std::array<std::string_view, kEntryFieldCount> texts = {
      kHelp0, kHelp1, kHelp2,  kHelp3,  kHelp4,  kHelp5,  kHelp6, kHelp7,
      kHelp8, kHelp9, kHelp10, kHelp11, kHelp12, kHelp13, kHelp14};
  return texts;
}

// Blanks the row and writes text from column x.
void WriteRow(int x, std::string_view text) {
  toolkit::Screen& screen = toolkit::TheScreen();
  const std::uint8_t attr = toolkit::MapColour(kHelpColour, kHelpMono);
  const int row = EntryHelpRow();
  // Blanking the full width first removes the tail of a longer earlier text. It also lays the help
  // colour over the whole row, even when text is empty.
  screen.WriteText(1, row, std::string(toolkit::Screen::kColumns, ' '), attr);
  if (!text.empty()) screen.WriteText(x, row, text, attr);
}

}  // namespace

std::string_view EntryHelpText(int field) {
  // The check must come before the cast, which would turn -1 into a huge index. For -1 or 15 the
  // empty view makes ShowEntryHelpLine just blank the row.
  if (field < 0 || field >= kEntryFieldCount) return {};
  return Texts()[static_cast<std::size_t>(field)];
}

// Asked anew on each write, so the row follows the screen's current height: 25 rows give row 24.
int EntryHelpRow() { return toolkit::TheScreen().Rows() - 1; }

void ShowEntryHelpLine(int field) { WriteRow(1, EntryHelpText(field)); }

void ShowMemoHelpLine() { WriteRow(2, kMemoLine); }

void ClearEntryHelpLine() { WriteRow(1, {}); }

}  // namespace termello::records
