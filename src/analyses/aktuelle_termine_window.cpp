// The window of the current appointments (see aktuelle_termine_window.hpp).
#include "analyses/aktuelle_termine_window.hpp"

#include "analyses/aktuelle_termine.hpp"
#include "analyses/aktuelle_termine_env.hpp"
#include "platform/cp437.hpp"
#include "records/farb_attribut.hpp"
#include "records/names_tables.hpp"
#include "records/record_browser.hpp"
#include "toolkit/colours.hpp"

namespace termello::analyses {

namespace {

constexpr int kWaitWindowKind = 1;
constexpr std::uint8_t kTextColour = 0x1E;  // yellow on blue

void WriteDueLine(toolkit::Screen& s, const records::NamesTables& names, const DueEntry& e) {
  s.SetTextAttr(toolkit::MapColour(kTextColour));
  s.Write("   " + e.datum + " ");
  const std::uint8_t colour = e.fach < records::kNameCount ? names.farben[e.fach] : 0;
  s.SetTextAttr(toolkit::MapColour(records::FarbAttribut(colour, e.testTyp, false)));
  s.Write(SubjectColumn(names, e.fach));
  s.SetTextAttr(toolkit::MapColour(kTextColour));
  s.Write(" " + e.themen);
  s.WriteLn();
}

// A key pressed before the list is on the screen must not close it unseen: one such key is
// dropped before the window is shown (looking for it presents the screen, and a key the user
// gives in answer to the list must not be taken for it).
void DropKeyTypedAhead() {
  toolkit::EventSource& in = toolkit::Input();
  if (in.EventWaiting()) (void)in.ReadEvent();
}

// The wait for a key, with the cursor hidden meanwhile.
void WaitForKey(const AktuelleTermineEnvironment& env) {
  toolkit::Screen& s = toolkit::TheScreen();
  const bool cursorShown = s.Cursor().visible;
  s.ShowCursor(false);
  (void)toolkit::Input().ReadEvent(env.infoMode ? toolkit::IdleHooks{} : env.idleHooks);  // any key goes on
  s.ShowCursor(cursorShown);
}

}  // namespace

toolkit::Rect DueWindowInside(int rows, int columns) {
  const int t = (rows - 21) / 2;
  return toolkit::Rect{20, t, columns - 15, rows - t};
}

void AktuelleTermine(const records::Workspace& workspace, isam::Fileblock& fb,
                     const AktuelleTermineEnvironment& env) {
  toolkit::Screen& s = toolkit::TheScreen();
  const DueList due = CollectDue(fb, records::TodayDayNumber(workspace.Clock()));
  if (!due.entries.empty()) DropKeyTypedAhead();
  const toolkit::Rect r = DueWindowInside(s.Rows(), s.Columns());
  const bool shown = env.openWaitWindow &&
                     env.openWaitWindow(kWaitWindowKind, r.x1, r.y1, r.x2, r.y2,
                                        platform::Cp437(" > Aktuelle Termine < ")) == 0;
  if (shown) {
    s.WriteLn();
    for (const DueEntry& e : due.entries) WriteDueLine(s, workspace.names, e);
  }
  if (!due.entries.empty()) WaitForKey(env);
  else if (!env.infoMode && env.showHint) env.showHint(platform::Cp437("^ Es stehen KEINE Termine zur Vorbereitung an !"));
  if (env.closeWaitWindow) env.closeWaitWindow(kWaitWindowKind);
}

}  // namespace termello::analyses
