// The ready test, the abort question and the Deskjet sequences (see printer_control.hpp).
#include "printing/printer_control.hpp"

namespace termello::printing {

bool PrinterReady(PrintEnvironment& env) {
  if (env.channel.Begin()) return true;
  env.ShowHint(kNotReadyHint);
  return false;
}

bool PreparePrinter(PrintEnvironment& env) {
  // The user is expected to make the printer ready while the question is up.
  while (!PrinterReady(env)) {
    if (env.AskYesNo("^ Ausdruck abbrechen ?", false, 52)) return true;
  }
  if (env.AskYesNo("^ Drucker (bei HP Deskjets) initialisieren ?", true, 62)) {
    for (std::string_view s : {kPclSymbolSetPc8, kPclPageA4, kPclPortrait, kPcl10Cpi}) env.channel.Control(s);
  }
  return false;
}

void AskPrintLayout(PrintEnvironment& env) {
  if (env.AskYesNo("^ Querdruck (bei HP Deskjets) aktivieren ?", false, 60)) {
    for (std::string_view s : {kPclLandscape, kPclClearMargins, kPcl10Cpi}) env.channel.Control(s);
  }
  if (env.AskYesNo("^ Komprimierter Druck (bei HP Deskjets) aktivieren ?", true, 61)) env.channel.Control(kPcl15Cpi);
}

bool FinishPrintout(PrintEnvironment& env) {
  if (env.channel.End()) return true;
  env.ShowHint(kPrinterErrorHint);
  return false;
}

}  // namespace termello::printing
