// The annual overview's screen (see overview_screen.hpp).
#include "shell/overview_screen.hpp"

#include "platform/cp437.hpp"
#include "shell/display_settings.hpp"
#include "shell/input_boxes.hpp"
#include "shell/mouse_hidden.hpp"
#include "shell/printing_hooks.hpp"
#include "shell/screen_mode.hpp"
#include "toolkit/entry_screen.hpp"
#include "toolkit/picture.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/status.hpp"
#include "toolkit/wait_for_rows.hpp"
#include "shell/date_time_line.hpp"
#include "shell/message_boxes.hpp"
#include "shell/open_database.hpp"
#include "shell/session.hpp"
#include "shell/shell_globals.hpp"
#include "shell/wait_windows.hpp"


namespace termello::shell {

namespace {

constexpr int kOverviewRows = 29;
constexpr int kThirtyLines = 2;  // SetLineMode's number of the 30-line mode

// The year box: a small entry screen in the middle of the screen, the year field preset.
std::string AskYear(Session& session, int preset) {
  MouseHidden mouse;
  const toolkit::Screen& s = toolkit::TheScreen();
  const int t = (s.Rows() - 2) / 2;
  toolkit::EntryScreen box;
  if (box.Init({33, t, s.Columns() - 33, s.Rows() - t}, toolkit::kDoubleFrame) != toolkit::status::kOk) return "\\";
  box.SetHeader(" > Jahr < ");
  InstallHooks(session, box.Commands(), false);
  box.Commands().helpProc = nullptr;
  box.errorProc = [&session](std::string_view message) { FieldErrorHint(session, message); };
  if (!AddEnterAsDone(session, box)) return "\\";
  box.AddText(5, 2, ">");
  std::string year = std::to_string(preset);
  box.AddString(7, 2, "", 7, 2, year, toolkit::Picture("yyyy"), 0);
  box.Draw();
  for (;;) {
    const int cmd = box.Run();
    if (cmd == toolkit::kCmdQuit) return "\\";
    if (cmd == toolkit::kCmdDone) return year;
  }
}

// SetLineMode's number of a recorded mode number (0, 1, 2, 4).
int LineModeOf(std::uint8_t mode) { return mode == 4 ? 3 : mode; }

void CloseOverview(Session& session) {
  CloseWaitWindow(session, 2);
  SetLineMode(session, LineModeOf(session.display.PreviousScreenMode));
  CloseWaitWindow(session, 3);
}

// The overview needs 29 rows, the 30-line mode: on a smaller terminal the too-small notice
// stands until the window is enlarged; Esc there leaves the command with a hint.
bool OpenOverview(Session& session) {
  toolkit::Screen& s = toolkit::TheScreen();
  if (OpenWaitWindow(session, 3, 1, 1, s.Columns(), s.Rows(), "") != 0) return false;
  if (!WaitForLineMode(session, kThirtyLines) || s.Rows() < kOverviewRows) {
    CloseOverview(session);
    ShowHint(session, 0, toolkit::NotShownHint(platform::Cp437("Die Jahresübersicht"), kOverviewRows + 1));
    return false;
  }
  if (OpenWaitWindow(session, 2, 2, 2, 79, 28, platform::Cp437(" > Test-Termin-Jahresübersicht < ")) != 0) {
    CloseOverview(session);
    return false;
  }
  return true;
}

}  // namespace

analyses::OverviewScreen OverviewScreen(Session& session) {
  analyses::OverviewScreen screen;
  screen.askYear = [&session](int preset) { return AskYear(session, preset); };
  screen.open = [&session] { return OpenOverview(session); };
  screen.close = [&session] { CloseOverview(session); };
  return screen;
}

}  // namespace termello::shell
