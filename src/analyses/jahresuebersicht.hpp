// The annual test overview (Jahresuebersicht, Alt+F10 of the record browser): one calendar year
// on one 30-line screen, every test day in its subject's colour on its test type's background,
// the learning or warning periods shaded on request, a legend of the subjects, and on request
// the year on 125-column paper.
//
// Contract:
// - Nothing happens for an empty data file, a cancelled year box ("\") or a year outside
//   1980..2099.
// - The period question is asked on a colour display only; its answer goes to the caller's
//   zeitraumMarkieren, which the program keeps for the rest of its run; the box preselects
//   nothing (Nein is its choice). On a monochrome display the kept answer stands.
// - The DayTable is built before the screen is shown and printed as built: what the user changes
//   while the overview is open does not reach the printout.
// - `OverviewScreen::open` may refuse (a terminal that cannot show 29 rows); then the overview is
//   not shown, and not printed either.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "analyses/kalender_day_table.hpp"
#include "isam/fileblock.hpp"
#include "printing/print_env.hpp"
#include "records/workspace.hpp"

namespace termello::analyses {

inline constexpr int kFirstYear = 1980;
inline constexpr int kLastYear = 2099;

// What the command needs of the screen, filled by the shell.
struct OverviewScreen {
  // The year box preset to the year; its text, or "\" when left without accepting.
  std::function<std::string(int preset)> askYear;
  // The full-screen window, the 30-line mode and the overview window whose interior (columns
  // 2..79, rows 2..28) is the output window; false when it cannot be shown.
  std::function<bool()> open;
  // Closes the windows and returns to the previous line mode.
  std::function<void()> close;
};

// The year of the box's text, 0 when it is no year the overview accepts.
int OverviewYear(std::string_view answer);

// The printout after PreparePrinter and AskPrintLayout: the calendar and its legend.
bool DruckeJahresuebersicht(printing::PrintEnvironment& env, const DayTable& table, const records::NamesTables& names,
                            std::string_view today);

// The names, the idle hooks and the calendar's record operations come from `workspace`.
void Jahresuebersicht(printing::PrintEnvironment& env, const OverviewScreen& screen, records::Workspace& workspace,
                      isam::Fileblock& fb, bool& zeitraumMarkieren);

}  // namespace termello::analyses
