// The printout of one grade diagram page, copied from the page as the screen shows it (block
// characters included, attributes left out): a heading between two rules, the rows 3 .. 3M+1 of
// the bars (M the largest next slot of the table), the names and legend rows, a closing rule and
// a form feed. Written after PreparePrinter succeeded.
#pragma once

#include <cstdint>
#include <string_view>

#include "analyses/diagramm_page.hpp"
#include "printing/print_env.hpp"

namespace termello::analyses {

// False when a write failed (the printer error hint has been shown).
bool DruckeDiagrammSeite(printing::PrintEnvironment& env, const DiagrammBild& bild, std::uint8_t jahr, int seite,
                         int groessterNaechster, std::string_view today);

}  // namespace termello::analyses
