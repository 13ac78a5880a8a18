// The main loop and the action of each menu command.
#include <string_view>

#include "platform/cp437.hpp"
#include "shell/choose_database.hpp"
#include "shell/countdown.hpp"
#include "shell/display_settings.hpp"
#include "shell/edit_names.hpp"
#include "shell/main_menu.hpp"
#include "shell/message_boxes.hpp"
#include "shell/names_file.hpp"
#include "shell/new_database.hpp"
#include "shell/program_exit.hpp"
#include "shell/screen_mode.hpp"
#include "shell/session.hpp"
#include "shell/shell_globals.hpp"
#include "shell/text_window.hpp"

namespace termello::shell {

using platform::Cp437;

namespace {
void ShowInfoText(Session& session, std::string_view file) {
  ShowTextFile(session, file, 1, 3, 80, 24, Cp437(" > Info zu Termello < "), true);
}
}  // namespace

void DoMenuCommand(Session& session, int command) {
  switch (command) {
    case kCmdNewDb: CreateNewDatabase(session); break;
    case kCmdExistingDb: ChooseExistingDatabase(session); break;
    case kCmdRecentDb: ChooseRecentDatabase(session); break;
    case kCmdNames:
      EditNames(session);
      // Once the end has been asked for during the editing, the names are not written at this
      // point.
      if (!EndAskedFor(session)) WriteNamesFile(session);
      break;
    case kCmdInfo:
      ShowInfoText(session, Cp437("Termello.doc"));
      break;
    case kCmdMonitor: {
      const toolkit::Answer colour = AskYesNo(session, 0, Cp437("^ Bildschirm-Darstellung in Farbe ?"), true, 49);
      // kNone means that no answer was given, so the colour setting and the menu stay as they are.
      // Esc counts as Nein and does set 2.
      if (colour == toolkit::Answer::kNone) break;
      SetColourDisplay(session, colour == toolkit::Answer::kJa ? 1 : 2);
      // The menu gets its colours when it is initialised, so it is taken down and built again
      // after the change.
      EraseMainMenu(session);
      BuildMainMenu(session);
      break;
    }
    case kCmd25Lines:
    case kCmd28Lines:
    case kCmd30Lines:
    case kCmd50Lines:
      // The mode is the distance from kCmd25Lines: 25 Zeilen gives 0, and the others depend on how
      // the four commands are numbered.
      SetScreenMode(session, command - kCmd25Lines);
      break;
    case kCmdClock:
      Countdown(session, 0);
      break;
    case kCmdReadMe:
      ShowInfoText(session, Cp437("ReadMe.Txt"));
      break;
    case kCmdEnde:
      // Nein overwrites MenuChoice, which RunMainLoop compares with kCmdEnde after the command. Ja
      // and kNone leave it alone, and the loop ends.
      if (AskYesNo(session, 0, Cp437("^ Wollen Sie Termello beenden ?"), true, 29) == toolkit::Answer::kNein)
        session.settings.MenuChoice = 3;
      break;
    default:
      break;
  }
}

void RunMainLoop(Session& session) {
  while (!EndAskedFor(session)) {
    session.settings.MenuChoice = static_cast<std::uint8_t>(RunMainMenu(session));
    DoMenuCommand(session, session.settings.MenuChoice);
    if (session.settings.MenuChoice == kCmdEnde) break;
  }
}

}  // namespace termello::shell
