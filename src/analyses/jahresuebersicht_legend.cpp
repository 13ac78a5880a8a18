// The annual overview's legends (see jahresuebersicht_legend.hpp).
#include "analyses/jahresuebersicht_legend.hpp"

#include "analyses/kalender_print.hpp"
#include "platform/cp437.hpp"
#include "records/farb_attribut.hpp"
#include "toolkit/colours.hpp"
#include "toolkit/screen.hpp"

namespace termello::analyses {

namespace {

// Produces the subject legend twice, in colour for the screen and as plain lines for the printer.
// Both ShowLegend and LegendPrintLines take their entries from LegendLines and count them from 1,
// so a subject has the same hexadecimal digit in both. On a colour display the screen also gets
// the test type names, while the printout explains the types by signs. PrintLegend sends the lines
// and ends the sheet.
constexpr int kPerLegendLine = 6;
constexpr std::uint8_t kLegendBackground = 0x3F;

// Entries run from 1 to 12, giving 1 to C; the mask keeps the index within the sixteen digits.
char HexDigit(int k) { return "0123456789ABCDEF"[k & 0x0F]; }

// Also cuts a text that is longer than width.
std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// The visible lines (colour not "Unsichtbar") in their order, at most the legend's twelve.
std::vector<int> LegendLines(const records::NamesTables& names) {
  std::vector<int> lines;
  for (int f = 1; f < static_cast<int>(records::kNameCount) && lines.size() < kLegendEntries; ++f)
    if (names.farben[static_cast<std::size_t>(f)] != 0) lines.push_back(f);
  return lines;
}

// Each test type's name beside its band, in its background colour as foreground on light grey.
void ShowTestType(toolkit::Screen& s, int row, std::string_view name, std::uint8_t attr) {
  s.WriteText(kTestTypeColumn, row, Padded(std::string(name), 8), attr);
}

void ShowTestTypes(toolkit::Screen& s) {
  ShowTestType(s, 3, platform::Cp437("Test"), 0x73);
  ShowTestType(s, 11, platform::Cp437("Kurztest"), 0x75);
  ShowTestType(s, 19, platform::Cp437("Mündlich"), 0x71);
  ShowTestType(s, 27, platform::Cp437("Prüfung"), 0x74);
}

}  // namespace

void ShowLegend(const records::NamesTables& names) {
  toolkit::Screen& s = toolkit::TheScreen();
  // The strip is one of the overview's own colours and is written as it stands, like the grid's
  // headers and blanks; only the subjects' colours go through the monochrome mapping.
  s.Fill(toolkit::Rect{2, kLegendRow, 79, kLegendRow + 1}, ' ', kLegendBackground);
  int k = 1;
  for (const int f : LegendLines(names)) {
    const int p = (k - 1) % kPerLegendLine;
    const int row = kLegendRow + (k - 1) / kPerLegendLine;
    const std::string text = std::string(1, HexDigit(k)) + " " + names.fach[static_cast<std::size_t>(f)].str().substr(0, 8);
    const std::uint8_t attr = records::FarbAttribut(names.farben[static_cast<std::size_t>(f)], 0, true);
    s.WriteText(11 * p + 5, row, text, toolkit::MapColour(attr));
    ++k;
  }
  if (toolkit::IsColourDisplay()) ShowTestTypes(s);
}

std::vector<std::string> LegendPrintLines(const records::NamesTables& names) {
  const std::string rule(kPrintWidth, static_cast<char>(205));
  // The last empty string is the line the loop fills through back().
  std::vector<std::string> lines = {"", rule, ""};
  int k = 1;
  for (const int f : LegendLines(names)) {
    lines.back() += std::string(1, HexDigit(k)) + " " +
                    Padded(names.fach[static_cast<std::size_t>(f)].str().substr(0, 17), 17) + " ";
    // Six entries of 20 characters make a line of 120. After the 6th or 12th a new line is begun
    // at once, so it stays empty when no entry follows.
    if (k % kPerLegendLine == 0) lines.emplace_back();
    ++k;
  }
  lines.push_back(rule);
  lines.emplace_back(platform::Cp437("* = Test     /     + = Kurztest     /     - = Mündlich     /     # = Prüfung"));
  lines.push_back(rule);
  return lines;
}

void PrintLegend(printing::PrinterChannel& channel, const records::NamesTables& names) {
  for (const std::string& line : LegendPrintLines(names)) channel.Line(line);
  // The sheet is ended here, but the printout is not: the caller still has to finish it, as
  // DruckeJahresuebersicht does.
  channel.FormFeed();
  channel.Line();
}

}  // namespace termello::analyses
