// The grade diagram command (Noten-Diagramm, Shift+F10 of the record browser): the year and
// short-test questions, the table, the taller line mode the table needs, and the four pages in turn,
// each with its key wait and print question. Pages without a slot are passed over.
//
// Contract:
// - Nothing happens on an appointments-only database, an empty data file, or a year answer that is
//   cancelled, not a number or 0 in its low byte.
// - The line mode is switched through the screen hooks and switched back at the end, also when the
//   terminal did not become tall enough (the user gave up waiting for it); then no page is drawn
//   (a page is never shown cut off) and a hint says how large the window must be.
// - The screen under the diagram is saved and restored by the full-screen wait window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "isam/fileblock.hpp"
#include "printing/print_env.hpp"
#include "records/names_tables.hpp"
#include "records/termin_satz.hpp"

namespace termello::analyses {

// What the command needs of the screen, filled by the shell.
struct DiagrammScreen {
  // AskNumber with title, bottom text, prompt, default and help topic; "\" when cancelled.
  std::function<std::string(std::string_view, std::string_view, std::string_view, std::uint8_t, int)> askNumber;
  // OpenWaitWindow (kind, inside, title): 0 when the window is shown.
  std::function<int(int kind, int x1, int y1, int x2, int y2, std::string_view title)> openWaitWindow;
  std::function<void(int kind)> closeWaitWindow;
  // Switches to 30 or 50 lines (asking the terminal to grow first, and waiting in the too-small
  // notice while it stays smaller); false when the screen did not get them.
  std::function<bool(int lines)> setLines;
  // Returns to the line mode that was on before setLines.
  std::function<void()> restoreLines;
  // Waits for a key (one typed ahead dropped, the date and time line kept current meanwhile).
  std::function<void()> waitKey;
};

void Diagramm(printing::PrintEnvironment& env, const DiagrammScreen& screen, isam::Fileblock& fb,
              const records::NamesTables& names, const records::KindOptions& kind);

}  // namespace termello::analyses
