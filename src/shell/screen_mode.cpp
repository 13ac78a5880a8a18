// Switching the number of screen lines.
#include "shell/screen_mode.hpp"

#include "shell/display_settings.hpp"
#include "shell/main_menu.hpp"
#include "toolkit/event_source.hpp"
#include "toolkit/screen.hpp"

namespace termello::shell {

void SetLineMode(int n) {
  static constexpr int kLines[4] = {25, 28, 30, 50};
  static constexpr int kModeNumbers[4] = {0, 1, 2, 4};
  if (n < 0 || n > 3) return;
  DisplaySettings& d = Display();
  d.PreviousScreenMode = d.ScreenMode;
  d.ScreenMode = static_cast<std::uint8_t>(kModeNumbers[n]);
  toolkit::Screen& screen = toolkit::TheScreen();
  // SetRows keeps the lines when the terminal is too small; the output window becomes the whole
  // screen either way.
  if (!screen.SetRows(kLines[n])) screen.ResetOutputWindow();
}

void SetScreenMode(int n) {
  EraseMainMenu();
  SetLineMode(n);
  BuildMainMenu();
}

}  // namespace termello::shell
