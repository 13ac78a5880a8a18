// The main menu: the shaded background, the pull-down menu bar on line 2 with its two submenus,
// the help line above the bottom line, and the main loop that acts on the chosen command until
// ENDE is confirmed. Menu and help line live from BuildMainMenu to EraseMainMenu and are rebuilt
// after every change of colours or screen lines.
#pragma once

#include "toolkit/menu.hpp"

namespace termello::shell {

class Session;

// Command numbers of the menu items.
enum MenuCommand : int {
  kCmdInfo = 1,
  kCmdKonfig = 2,
  kCmdMonitor = 3,
  kCmd25Lines = 4,
  kCmd28Lines = 5,
  kCmd30Lines = 6,
  kCmd50Lines = 7,
  kCmdNames = 9,
  kCmdClock = 10,
  kCmdReadMe = 11,
  kCmdEnde = 12,
  kCmdNewDb = 13,
  kCmdExistingDb = 14,
  kCmdRecentDb = 15,
};

// Draws the background, builds and draws the menu and the help line. On failure there is no
// menu, and the program's end is asked for (program_exit.hpp): "Error initializing menu: " /
// "Error initializing help line: " and the status on standard error, exit code 1.
void BuildMainMenu(Session& session);
// The chosen item's command number, or 0 when the menu was left without a choice. Alt with a bar
// item's hot key opens its pull-down (or chooses it), also from an open one; Alt+X gives kCmdEnde,
// so that the ENDE question is asked.
int RunMainMenu(Session& session);
// Removes menu and help line, hides the mouse pointer, releases both.
void EraseMainMenu(Session& session);
// The menu while it exists (for the screen tests), else nullptr.
const toolkit::PullDownMenu* MainMenu(Session& session);

// The action of one command (the main loop's body); ENDE answered Nein sets MenuChoice to 3.
void DoMenuCommand(Session& session, int command);
// Repeats RunMainMenu and the action until MenuChoice is 12, or until the program's end was
// asked for (program_exit.hpp; also before the first round).
void RunMainLoop(Session& session);

}  // namespace termello::shell
