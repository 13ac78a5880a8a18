// The annual test overview (see jahresuebersicht.hpp).
#include "analyses/jahresuebersicht.hpp"

#include <cstdio>

#include "analyses/jahresuebersicht_legend.hpp"
#include "analyses/jahresuebersicht_table.hpp"
#include "analyses/kalender_pick.hpp"
#include "analyses/kalender_print.hpp"
#include "analyses/kalender_screen.hpp"
#include "platform/clock.hpp"
#include "platform/cp437.hpp"
#include "printing/printer_control.hpp"
#include "records/record_entry_env.hpp"
#include "records/names_tables.hpp"
#include "toolkit/colours.hpp"

namespace termello::analyses {

namespace {

// Shows one year's calendar on the screen, lets days be picked and prints it on request.
// Jahresuebersicht asks for the year and the marking, fills one DayTable from the fileblock and
// uses it for both the screen and DruckeJahresuebersicht, so the printout does not read the
// records again.
toolkit::Date Today(platform::Clock& clock) {
  const platform::DateTime now = clock.Now();
  return {now.day, now.month, now.year};
}

}  // namespace

int OverviewYear(std::string_view answer) {
  const std::string text(answer);
  int year = 0;
  char rest = 0;
  // The %c catches anything but blanks after the number: "1995 " converts one item and passes,
  // "1995x" converts two and gives 0, as does an empty answer.
  if (std::sscanf(text.c_str(), "%d %c", &year, &rest) != 1) return 0;
  return year >= kFirstYear && year <= kLastYear ? year : 0;
}

bool DruckeJahresuebersicht(printing::PrintEnvironment& env, const DayTable& table, const records::NamesTables& names,
                            std::string_view today) {
  PrintCalendar(env.channel, table, today);
  PrintLegend(env.channel, names);
  return printing::FinishPrintout(env);
}

void Jahresuebersicht(printing::PrintEnvironment& env, const OverviewScreen& screen, records::Workspace& workspace,
                      isam::Fileblock& fb, bool& zeitraumMarkieren) {
  const records::NamesTables& names = workspace.names;
  if (fb.FileLen() == 1 || !screen.askYear) return;
  const toolkit::Date today = Today(env.Clock());
  const int year = OverviewYear(screen.askYear(today.year));
  if (year == 0) return;
  const bool colour = toolkit::IsColourDisplay();
  if (colour) {
    const toolkit::Answer mark = env.AskYesNo(platform::Cp437("^ Lern-/Warn-Zeitraum kennzeichnen ?"), false, 56);
    // Leaving the question unanswered ends the overview with the caller's flag unchanged.
    if (mark == toolkit::Answer::kNone) return;
    // Written through the reference, so the caller keeps the answer; without a colour display its
    // present value is used unasked.
    zeitraumMarkieren = mark == toolkit::Answer::kJa;
  }
  DayTable table = MakeDayTable(year);
  if (!screen.open || !screen.open()) return;
  // A read failure has shown the engine's message; the days read so far are shown.
  const OverviewMarking marking{zeitraumMarkieren, !colour};
  (void)FillDayTable(table, fb, names, marking);
  ShowCalendar(table, today);
  ShowLegend(names);
  // The picker waits for its keys as every entry screen does, with the date and time line kept.
  PickDays(workspace, year, fb, names, marking, workspace.entry.dialogs.idleHooks, env.Clock());
  // Every return above comes before open has succeeded; one added between open and here would have
  // to call close itself.
  if (screen.close) screen.close();
  if (env.AskYesNo(platform::Cp437("^ Jahresübersicht auf dem Drucker ausgeben ?^"), true, 55) != toolkit::Answer::kJa)
    return;
  // True from either of these two calls ends the run without printing.
  if (printing::PreparePrinter(env)) return;
  if (printing::AskPrintLayout(env)) return;
  (void)DruckeJahresuebersicht(env, table, names, toolkit::FormatDate(today));  // a failure has shown its hint
}

}  // namespace termello::analyses
