// The ready test, the abort question and the Deskjet sequences (see printer_control.hpp).
#include "printing/printer_control.hpp"

#include "platform/cp437.hpp"

namespace termello::printing {

namespace {

// A spooler's message can be long; its start says what went wrong.
constexpr std::size_t kReportedMax = 60;

}  // namespace

std::string PrinterHint(std::string_view hint, const PrintEnvironment& env) {
  std::string reported;
  for (char c : platform::Utf8ToCp437(env.channel.ErrorLine())) {
    // Control characters would move the box's cursor; "^" would break its line.
    reported += static_cast<unsigned char>(c) < 32 || c == '^' ? ' ' : c;
  }
  while (!reported.empty() && reported.back() == ' ') reported.pop_back();
  if (reported.empty()) return std::string(hint);
  if (reported.size() > kReportedMax) reported = reported.substr(0, kReportedMax - 3) + "...";
  return std::string(hint) + "^ " + reported;
}

bool PrinterReady(PrintEnvironment& env) {
  if (env.channel.Begin()) return true;
  env.ShowHint(PrinterHint(kNotReadyHint, env));
  return false;
}

namespace {
// A question about the job could not be put: the job opened for it goes without a page.
bool GiveUpJob(PrintEnvironment& env) {
  (void)env.channel.End();  // nothing was printed but the test bytes: nothing to report
  return true;
}
}  // namespace

bool PreparePrinter(PrintEnvironment& env) {
  // The user is expected to make the printer ready while the question is up.
  while (!PrinterReady(env)) {
    if (env.AskYesNo("^ Ausdruck abbrechen ?", false, 52) != toolkit::Answer::kNein) return true;
  }
  const toolkit::Answer init = env.AskYesNo("^ Drucker (bei HP Deskjets) initialisieren ?", true, 62);
  if (init == toolkit::Answer::kNone) return GiveUpJob(env);
  if (init == toolkit::Answer::kJa) {
    for (std::string_view s : {kPclSymbolSetPc8, kPclPageA4, kPclPortrait, kPcl10Cpi}) env.channel.Control(s);
  }
  return false;
}

bool AskPrintLayout(PrintEnvironment& env) {
  const toolkit::Answer landscape = env.AskYesNo("^ Querdruck (bei HP Deskjets) aktivieren ?", false, 60);
  if (landscape == toolkit::Answer::kNone) return GiveUpJob(env);
  if (landscape == toolkit::Answer::kJa) {
    for (std::string_view s : {kPclLandscape, kPclClearMargins, kPcl10Cpi}) env.channel.Control(s);
  }
  const toolkit::Answer compressed = env.AskYesNo("^ Komprimierter Druck (bei HP Deskjets) aktivieren ?", true, 61);
  if (compressed == toolkit::Answer::kNone) return GiveUpJob(env);
  if (compressed == toolkit::Answer::kJa) env.channel.Control(kPcl15Cpi);
  return false;
}

bool FinishPrintout(PrintEnvironment& env) {
  if (env.channel.End()) return true;
  env.ShowHint(PrinterHint(kPrinterErrorHint, env));
  return false;
}

}  // namespace termello::printing
