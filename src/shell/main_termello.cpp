// TERMELLO: the planner's entry point. The start-up order: the command line (usage and exit code
// 1 on any error, before anything touches the terminal), the Info start line or the title viewer,
// then Info mode or the terminal, the main menu and its loop, and the end sequence. The terminal
// is given back on every way out (EndProgram restores it too).
// Exit codes: 0 for the end through ENDE and for Info mode; 1 for a command-line error, a set-up
// that fails (no terminal, a window that cannot be built), an Info-mode database that cannot be
// used, and the engine's stop after a severe error. Info mode with standard output going to a
// script (not a terminal) writes the due list there and never starts the terminal; a database
// that does not exist is then an error (exit code 1), not the silent end of the screen's run.
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "isam/engine.hpp"
#include "platform/cp437.hpp"
#include "platform/dos_name.hpp"
#include "platform/ncurses_terminal.hpp"
#include "platform/standard_output.hpp"
#include "shell/command_line.hpp"
#include "shell/dos_command.hpp"
#include "shell/engine_stop.hpp"
#include "shell/info_mode.hpp"
#include "shell/main_menu.hpp"
#include "shell/names_file.hpp"
#include "shell/open_database.hpp"
#include "shell/program_exit.hpp"
#include "shell/screen_mode.hpp"
#include "shell/shell_globals.hpp"
#include "shell/usage.hpp"
#include "toolkit/screen.hpp"

using namespace termello;

int main(int argc, char** argv) {
  shell::ShellGlobals& g = shell::Globals();
  // The planner's one engine; every database it opens is opened on it.
  isam::Engine engine(platform::Files());
  shell::UseEngine(&engine);

  // Parameters arrive in the terminal's UTF-8; inside the program every text is CP437.
  std::vector<std::string> params;
  // A name with a character CP437 lacks stays as the disk spells it, so that it still names its
  // file.
  for (int i = 1; i < argc; ++i) params.push_back(platform::ProgramSpelling(argv[i]));
  const std::vector<std::string_view> views(params.begin(), params.end());
  if (!shell::ParseCommandLine(views, g)) {
    shell::ShowUsage(std::cout, g.VersionText);
    return 1;
  }

  if (g.InfoMode) {
    // Output that goes to a script gets the due list alone, and the terminal is never started.
    if (!platform::StandardOutputIsTerminal()) {
      if (!shell::InfoDatabaseExists(g.InfoDbName)) {
        shell::WriteConsole(std::cerr, shell::MissingDatabaseMessage(g.InfoDbName) + "\n");
        return 1;
      }
      platform::WritesToAClosedPipeFail();
      return shell::RunInfoModeForScript(g.InfoDbName, std::cout, std::cerr);
    }
    shell::WriteConsole(std::cout, platform::Cp437("Termello aktuelle Termine abfragen ...\n"));
    // A database that does not exist ends Info mode silently, before the terminal is touched.
    if (!shell::InfoDatabaseExists(g.InfoDbName)) return 0;
  } else {
    shell::RunTitle();
  }

  std::unique_ptr<platform::NcursesTerminal> terminal = platform::NcursesTerminal::Open();
  if (!terminal) {
    shell::WriteConsole(std::cerr, platform::Cp437("Error initializing screen: no terminal\n"));
    return 1;
  }
  shell::SetTerminalRestorer([&terminal] {
    toolkit::Uninstall();
    terminal.reset();
  });
  shell::InstallEngineStop(engine);
  // Most terminals open at 80 x 24, one line short: the planner asks for its 25 lines. One that
  // stays smaller shows the too-small notice until the user enlarges the window.
  (void)terminal->RequestSize(25, 80);
  toolkit::Install(*terminal, 25);
  shell::ShowPendingHint();
  if (g.InfoMode) {
    // The engine may ask its questions (a missing index, a missing file) on this screen.
    const bool usable = shell::RunInfoMode(g.InfoDbName);
    shell::RestoreTerminal();
    return usable ? 0 : 1;
  }
  // Termello.loc: names and display settings, applied at once.
  shell::ReadNamesFile(true);

  shell::BuildMainMenu();
  shell::RunMainLoop();

  // The end sequence: Termello.loc written, back to 25 lines, the menu removed, the terminal
  // restored.
  shell::WriteNamesFile();
  shell::SetScreenMode(0);
  shell::EraseMainMenu();
  shell::RestoreTerminal();
  return 0;
}
