// Switching the number of screen lines.
#include "shell/screen_mode.hpp"

#include "shell/display_settings.hpp"
#include "shell/main_menu.hpp"
#include "shell/session.hpp"
#include "toolkit/event_source.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/wait_for_rows.hpp"

namespace termello::shell {

namespace {
constexpr int kLines[4] = {25, 28, 30, 50};
constexpr int kModeNumbers[4] = {0, 1, 2, 4};
}  // namespace

void SetLineMode(Session& session, int n) {
  if (n < 0 || n > 3) return;
  DisplaySettings& d = session.display;
  d.PreviousScreenMode = d.ScreenMode;
  d.ScreenMode = static_cast<std::uint8_t>(kModeNumbers[n]);
  toolkit::Screen& screen = toolkit::TheScreen();
  // SetRows keeps the lines when the terminal is too small; the output window becomes the whole
  // screen either way.
  if (!screen.SetRows(kLines[n])) screen.ResetOutputWindow();
}

bool WaitForLineMode(Session& session, int n) {
  if (n < 0 || n > 3) return false;
  toolkit::Screen& screen = toolkit::TheScreen();
  const toolkit::RowsWait wait = toolkit::WaitForRows(screen, kLines[n]);
  SetLineMode(session, n);
  return wait == toolkit::RowsWait::kReady && screen.Rows() == kLines[n];
}

void SetScreenMode(Session& session, int n) {
  EraseMainMenu(session);
  SetLineMode(session, n);
  BuildMainMenu(session);
}

}  // namespace termello::shell
