// The start of every printout: the ready test with its abort question, the HP Deskjet
// initialisation, and the layout of the wide printouts (landscape, compressed print).
#pragma once

#include <string>
#include <string_view>

#include "printing/print_env.hpp"

namespace termello::printing {

// HP PCL sequences, written without line ends.
inline constexpr std::string_view kPclSymbolSetPc8 = "\x1b(10U";
inline constexpr std::string_view kPclPageA4 = "\x1b&l26A";
inline constexpr std::string_view kPclPortrait = "\x1b&l0O";
inline constexpr std::string_view kPcl10Cpi = "\x1b(s10H";
inline constexpr std::string_view kPclLandscape = "\x1b&l1O";
inline constexpr std::string_view kPclClearMargins = "\x1b" "9";
inline constexpr std::string_view kPcl15Cpi = "\x1b(s15H";

inline constexpr std::string_view kNotReadyHint = "^ Drucker ist NICHT bereit ! ";
inline constexpr std::string_view kPrinterErrorHint = "^ Druckerfehler !   Abbruch ...";

// A printer hint with what the target reported (a command's first line of standard error) as its
// last line, in CP437 and cut to fit a box.
std::string PrinterHint(std::string_view hint, const PrintEnvironment& env);

// The ready test (see PrinterChannel::Begin); when it fails the hint "not ready" and false.
[[nodiscard]] bool PrinterReady(PrintEnvironment& env);
// True when the user gave up on a printer that is not ready (no job is then open). Otherwise the
// job is open, initialised when the user asked for it. A question that could not be put (the
// end of the program is asked for) gives up too, and closes the job it opened.
[[nodiscard]] bool PreparePrinter(PrintEnvironment& env);
// The layout questions on the open job; true, with the job closed, when one could not be put.
[[nodiscard]] bool AskPrintLayout(PrintEnvironment& env);
// Ends the job of a printout that was written to the end; a write or close failure gives the
// printer error hint. True when the job went through (or nothing was printed: no job).
bool FinishPrintout(PrintEnvironment& env);

}  // namespace termello::printing
