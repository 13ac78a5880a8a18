// The help window over Termello.hlp: columns 9 to 72, centred vertically by Round((lines - 8) / 2),
// with the paging indicator " PgUp/PgDn ", the index header " Hilfe Topic Index " and the
// indicator " || weitere ". One window serves all nested screens that offer help.
#include "shell/help_window.hpp"

#include <memory>

#include "platform/cp437.hpp"
#include "shell/box_layout.hpp"
#include "shell/date_time_line.hpp"
#include "shell/message_boxes.hpp"
#include "shell/program_exit.hpp"
#include "shell/session.hpp"
#include "toolkit/help_window.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/status.hpp"

namespace termello::shell {

using platform::Cp437;

namespace {

// False when the window could not be set up: its hint is shown and the end asked for.
bool SetUp(Session& session) {
  HelpState& s = session.help;
  if (s.users++ > 0) return true;
  const int rows = toolkit::TheScreen().Rows();
  const int top = RoundHalf(rows - 8);
  auto w = std::make_unique<toolkit::HelpWindow>();
  const int status = w->Init({9, top, 72, rows - top}, Cp437("Termello.hlp"));
  if (status != toolkit::status::kOk) {
    s.users = 0;
    ShowHint(session, 0, HelpFailureHint(status));
    AskForEnd(session, 1);
    return false;
  }
  w->SetPagingParts("PgUp", "/", "PgDn");
  w->SetIndexHeader(Cp437(" Hilfe Topic Index "));
  w->SetMoreIndicator(Cp437(" || weitere "));
  InstallHooks(session, w->Commands(), false);
  w->Commands().helpProc = nullptr;
  s.window = std::move(w);
  return true;
}

void Release(Session& session) {
  HelpState& s = session.help;
  if (s.users > 0 && --s.users == 0) s.window.reset();
}

}  // namespace

std::string HelpFailureHint(int status) {
  switch (status % 10000) {
    case toolkit::status::kFileNotFound:
      return Cp437("^ Hilfedatei Termello.hlp NICHT gefunden !");
    case toolkit::status::kBadHelpFile:
      return Cp437("^ Hilfedatei Termello.hlp hat UNGÜLTIGES Format !");
    case toolkit::status::kInsufficientMemory:
      return std::string(Cp437("^ ")) +
             std::string(toolkit::status::StatusText(toolkit::status::kInsufficientMemory));
    default:
      return std::string(Cp437("^ Initialisierungsfehler für Hilfe ! ")) + std::to_string(status);
  }
}

HelpScope::HelpScope(Session& session) : session_(session), ready_(SetUp(session)) {}
HelpScope::~HelpScope() {
  if (ready_) Release(session_);
}

void ShowHelpTopic(Session& session, int topic) {
  HelpScope scope(session);  // shares the window of the screen that set it up, if any
  if (!scope.Ready()) return;
  session.help.window->Show(topic == 0 ? 99 : topic);
}

}  // namespace termello::shell
