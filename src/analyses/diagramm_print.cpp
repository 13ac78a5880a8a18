// The printout of one grade diagram page (see diagramm_print.hpp).
#include "analyses/diagramm_print.hpp"

#include <string>

#include "platform/cp437.hpp"
#include "printing/printer_control.hpp"

namespace termello::analyses {

namespace {

// The 78 characters of the window interior on one row.
std::string_view Interior(const DiagrammBild& bild, int row) {
  // Drops the two frame cells. The view points into the page's own string and is valid only while
  // the page lives.
  return std::string_view(bild.Text(row)).substr(1, kDiagrammSpalten - 2);
}

}  // namespace

bool DruckeDiagrammSeite(printing::PrintEnvironment& env, const DiagrammBild& bild, std::uint8_t jahr, int seite,
                         int groessterNaechster, std::string_view today) {
  printing::PrinterChannel& ch = env.channel;
  const std::string rule(86, static_cast<char>(205));
  ch.Line(rule);
  ch.Line(platform::Cp437("Termello!      Diagramm für Jahr-Nr. ").str() + std::to_string(jahr) + "   Seite " +
          std::to_string(seite) + "    Vom: " + std::string(today));
  ch.Line(rule);
  ch.Line();
  const int r = bild.Zeilen();
  // With M = 4 there are up to three slots, the last on rows 11 and 12, so rows 3 to 13 are
  // printed. Row 2 is left out, as the heading already names the page.
  for (int row = 3; row <= 3 * groessterNaechster + 1 && row <= r - 2; ++row) ch.Line(Interior(bild, row));
  ch.Line();
  ch.Line(Interior(bild, r - 3));
  ch.Line(Interior(bild, r - 2));
  ch.Line();
  ch.Line(rule);
  ch.FormFeed();
  ch.Line();
  // The lines above are sent without looking at a result; success or failure is settled here.
  return printing::FinishPrintout(env);
}

}  // namespace termello::analyses
