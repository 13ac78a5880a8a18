// The line modes: 25, 28, 30 and 50 lines. A taller mode acts only when the terminal has that
// many rows; otherwise its mode number is recorded and the screen keeps its lines.
#pragma once

namespace termello::shell {

class Session;

// The line mode for n = 0, 1, 2, 3 (25, 28, 30, 50 lines) without the menu handling: records
// the previous mode, stores the mode number (0, 1, 2 or 4) in ScreenMode and switches the
// toolkit screen when the terminal can show the lines. Other n do nothing.
void SetLineMode(Session& session, int n);
// The line mode n for a command that must not be shown on fewer lines (the annual overview, the
// grade diagram): a terminal with fewer rows is asked to grow, and one that stays small shows the
// too-small notice until it is enlarged (toolkit::WaitForRows). True when the screen has the
// lines; false when the user gave up with Esc. The mode number is recorded either way, so that
// returning to the previous mode afterwards works as after any switch.
[[nodiscard]] bool WaitForLineMode(Session& session, int n);
// EraseMainMenu, the line mode, BuildMainMenu (menu commands 4 to 7).
void SetScreenMode(Session& session, int n);

}  // namespace termello::shell
