// The grade diagram command (see diagramm_command.hpp).
#include "analyses/diagramm_command.hpp"

#include <cstdio>

#include "analyses/diagramm_page.hpp"
#include "analyses/diagramm_print.hpp"
#include "analyses/diagramm_table.hpp"
#include "platform/clock.hpp"
#include "platform/cp437.hpp"
#include "printing/printer_control.hpp"
#include "records/names_tables.hpp"
#include "toolkit/colours.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/wait_for_rows.hpp"

namespace termello::analyses {

namespace {

// Takes the grade diagram from its questions to the printout: Diagramm asks for the year and the
// short tests, has the table collected, switches the line mode and lets Pages show the pages, each
// printed on request from the same cells the screen got. The full-screen window, the line mode and
// the diagram window are nested, so they are undone in the reverse order. The hooks of
// DiagrammScreen may be empty and are tested before each use.
constexpr int kFullScreenKind = 3;
constexpr int kDiagramKind = 2;
constexpr int kPages = 4;

// The year answer; 0 when there is none to draw.
std::uint8_t AskYear(const DiagrammScreen& screen) {
  if (!screen.askNumber) return 0;
  std::string answer = screen.askNumber(" > Diagramm < ", " Jahr-Nr. ", "(1-9) > ", 1, 50);
  while (!answer.empty() && answer.back() == ' ') answer.pop_back();
  long number = 0;
  char rest = 0;
  // The %c catches whatever follows the number: "5" gives one conversion and passes, "5x" gives
  // two and an empty answer none, so neither counts as a year.
  if (answer == "\\" || std::sscanf(answer.c_str(), "%ld%c", &number, &rest) != 1) return 0;
  // Only the low byte is kept, so 256 becomes 0, which Diagramm takes as no year.
  return static_cast<std::uint8_t>(number & 0xFF);
}

std::string Today(platform::Clock& clock) {
  const platform::DateTime now = clock.Now();
  char today[16];
  std::snprintf(today, sizeof today, "%02d.%02d.%04d", now.day, now.month, now.year);
  return today;
}

// The window interior of the page, cell by cell with its attribute.
void Show(const DiagrammBild& bild) {
  toolkit::Screen& s = toolkit::TheScreen();
  // Attributes may change from cell to cell, hence one write per character; columns count from 1,
  // the string from 0.
  for (int row = 2; row <= bild.Zeilen() - 2; ++row)
    for (int column = 2; column <= kDiagrammSpalten - 1; ++column)
      s.WriteText(column, row, bild.Text(row).substr(static_cast<std::size_t>(column - 1), 1),
                  bild.Attribut(row, column));
  s.ShowCursor(false);
  s.Present();
}

void Pages(printing::PrintEnvironment& env, const DiagrammScreen& screen, const DiagrammTabelle& t,
           const records::NamesTables& names, std::uint8_t jahr, bool ohneKurztests, int zeilen) {
  const DiagrammFarben farben{toolkit::IsColourDisplay()};
  for (int p = 1; p <= kPages; ++p) {
    const DiagrammSeite seite = BaueSeite(t, p, zeilen, ohneKurztests, names, farben);
    if (!seite.gezeichnet) continue;
    Show(seite.bild);
    if (screen.waitKey) screen.waitKey();
    const toolkit::Answer print = env.AskYesNo("^ Diagramm-Seite ausdrucken ?", false, 58);
    // No answer ends the whole diagram, while Nein only goes on to the next page.
    if (print == toolkit::Answer::kNone) return;
    if (print == toolkit::Answer::kNein) continue;
    // A true result means that the printer was not made ready: this page stays unprinted and the
    // next one follows.
    if (printing::PreparePrinter(env)) continue;
    // A failed write has shown its hint; the next page follows as after an abort.
    (void)DruckeDiagrammSeite(env, seite.bild, jahr, p, GroessterNaechster(t), Today(env.Clock()));
  }
}

}  // namespace

void Diagramm(printing::PrintEnvironment& env, const DiagrammScreen& screen, isam::Fileblock& fb,
              const records::NamesTables& names, const records::KindOptions& kind) {
  if (kind.auswahl == 'N' && kind.vorgabe == 'T') return;
  if (fb.FileLen() == 1) return;
  const std::uint8_t jahr = AskYear(screen);
  if (jahr == 0) return;
  const toolkit::Answer kurztests = env.AskYesNo("^ Sollen auch Kurztests anzeigt werden ?", true, 57);
  if (kurztests == toolkit::Answer::kNone) return;
  const bool ohneKurztests = kurztests == toolkit::Answer::kNein;
  // The records are walked only once both questions are answered, so a cancelled question costs no
  // walk.
  const DiagrammTabelle t = SammleDiagramm(fb, jahr, ohneKurztests, names);
  toolkit::Screen& s = toolkit::TheScreen();
  // Opened before the line mode changes and closed after it is restored, so that the saved screen
  // goes back in the mode it was taken in.
  const bool saved = screen.openWaitWindow &&
                     screen.openWaitWindow(kFullScreenKind, 1, 1, s.Columns(), s.Rows(), "") == 0;
  const int zeilen = DiagrammZeilen(t);
  // The rows are checked besides the hook's answer, since a screen with fewer than zeilen would
  // cut the page off.
  const bool tall = screen.setLines && screen.setLines(zeilen) && s.Rows() >= zeilen;
  if (tall && screen.openWaitWindow &&
      screen.openWaitWindow(kDiagramKind, 2, 2, kDiagrammSpalten - 1, s.Rows() - 2,
                            platform::Cp437(" > Noten-Diagramm < ")) == 0) {
    Pages(env, screen, t, names, jahr, ohneKurztests, s.Rows());
    if (screen.closeWaitWindow) screen.closeWaitWindow(kDiagramKind);
  }
  if (screen.restoreLines) screen.restoreLines();
  if (saved && screen.closeWaitWindow) screen.closeWaitWindow(kFullScreenKind);
  // Comes last, so that the hint stands on the restored screen.
  if (!tall) env.ShowHint(toolkit::NotShownHint(platform::Cp437("Das Noten-Diagramm"), zeilen));
}

}  // namespace termello::analyses
