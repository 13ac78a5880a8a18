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
#include "shell/shell_globals.hpp"
#include "shell/text_window.hpp"

namespace termello::shell {

using platform::Cp437;

namespace {
void ShowInfoText(std::string_view file) {
  ShowTextFile(file, 1, 3, 80, 24, Cp437(" > Info zu Termello < "), true);
}
}  // namespace

void DoMenuCommand(int command) {
  switch (command) {
    case kCmdNewDb: CreateNewDatabase(); break;
    case kCmdExistingDb: ChooseExistingDatabase(); break;
    case kCmdRecentDb: ChooseRecentDatabase(); break;
    case kCmdNames:
      EditNames();
      if (!EndAskedFor()) WriteNamesFile();
      break;
    case kCmdInfo:
      ShowInfoText(Cp437("Termello.doc"));
      break;
    case kCmdMonitor: {
      const toolkit::Answer colour = AskYesNo(0, Cp437("^ Bildschirm-Darstellung in Farbe ?"), true, 49);
      if (colour == toolkit::Answer::kNone) break;
      SetColourDisplay(colour == toolkit::Answer::kJa ? 1 : 2);
      EraseMainMenu();
      BuildMainMenu();
      break;
    }
    case kCmd25Lines:
    case kCmd28Lines:
    case kCmd30Lines:
    case kCmd50Lines:
      SetScreenMode(command - kCmd25Lines);
      break;
    case kCmdClock:
      Countdown(0);
      break;
    case kCmdReadMe:
      ShowInfoText(Cp437("ReadMe.Txt"));
      break;
    case kCmdEnde:
      if (AskYesNo(0, Cp437("^ Wollen Sie Termello beenden ?"), true, 29) == toolkit::Answer::kNein)
        Globals().MenuChoice = 3;
      break;
    default:
      break;
  }
}

void RunMainLoop() {
  while (!EndAskedFor()) {
    Globals().MenuChoice = static_cast<std::uint8_t>(RunMainMenu());
    DoMenuCommand(Globals().MenuChoice);
    if (Globals().MenuChoice == kCmdEnde) break;
  }
}

}  // namespace termello::shell
