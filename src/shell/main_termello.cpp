// TERMELLO: the planner's entry point. The start-up order: the command line (usage and exit code
// 1 on any error, before anything touches the terminal), the Info start line or the title viewer,
// then Info mode or the terminal, the main menu and its loop, and the end sequence. The terminal
// is given back on every way out (EndOfRun restores it too).
// Exit codes: 0 for the end through ENDE and for Info mode; 1 for a command-line error, a set-up
// that fails (no terminal, a window that cannot be built), an Info-mode database that cannot be
// used, and the engine's stop after a severe error. A record screen or printout that cannot go
// on asks for the end with its own exit code; the run ends here once its screens are left. Info
// mode with standard output going to a script (not a terminal) writes the due list there and
// never starts the terminal; a database that does not exist is then an error (exit code 1), not
// the silent end of the screen's run.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "isam/engine.hpp"
#include "platform/cp437.hpp"
#include "platform/dos_name.hpp"
#include "platform/ncurses_terminal.hpp"
#include "platform/standard_output.hpp"
#include "platform/system_clock.hpp"
#include "platform/text_out.hpp"
#include "shell/command_line.hpp"
#include "shell/dos_command.hpp"
#include "shell/engine_stop.hpp"
#include "shell/info_mode.hpp"
#include "shell/main_menu.hpp"
#include "shell/names_file.hpp"
#include "shell/open_database.hpp"
#include "shell/program_exit.hpp"
#include "shell/screen_mode.hpp"
#include "shell/session.hpp"
#include "shell/shell_globals.hpp"
#include "shell/usage.hpp"
#include "toolkit/desktop.hpp"
#include "toolkit/screen.hpp"

using namespace termello;

int main(int argc, char** argv) {
  // The planner's one engine; every database it opens is opened on it. It outlives the session,
  // whose open database belongs to it.
  isam::Engine engine(platform::Files());
  // The clock the planner shows and waits by, handed down through the session.
  platform::SystemClock clock;
  // Everything the planner keeps for this run; it outlives every screen.
  shell::Session session;
  session.records.clock = &clock;
  // The screen and the keys of this run belong to the session, before anything is drawn.
  session.UseOwnDesktop(std::make_unique<toolkit::Desktop>());
  shell::UseEngine(session, &engine);
  shell::ShellGlobals& g = session.settings;
  // What the start writes before the terminal, and the messages of its end: through the C
  // library's streams, which an Info run for a script uses alone (no C++ stream to set up).
  platform::StdioOut out(stdout);
  platform::StdioOut errors(stderr);

  // Parameters arrive in the terminal's UTF-8; inside the program every text is CP437.
  std::vector<std::string> params;
  // A name with a character CP437 lacks stays as the disk spells it, so that it still names its
  // file.
  for (int i = 1; i < argc; ++i) params.push_back(platform::ProgramSpelling(argv[i]));
  const std::vector<std::string_view> views(params.begin(), params.end());
  if (!shell::ParseCommandLine(views, g)) {
    shell::ShowUsage(out, g.VersionText);
    return 1;
  }

  if (g.InfoMode) {
    // Output that goes to a script gets the due list alone, and the terminal is never started.
    if (!platform::StandardOutputIsTerminal()) {
      if (!shell::InfoDatabaseExists(g.InfoDbName)) {
        errors.Write(shell::MissingDatabaseMessage(g.InfoDbName) + "\n");
        (void)errors.Flush();  // the exit code says it too
        return 1;
      }
      platform::WritesToAClosedPipeFail();
      return shell::RunInfoModeForScript(session, g.InfoDbName, out, errors);
    }
    shell::WriteConsole(out, platform::Cp437("Termello aktuelle Termine abfragen ...\n"));
    // A database that does not exist ends Info mode silently, before the terminal is touched.
    if (!shell::InfoDatabaseExists(g.InfoDbName)) return 0;
  } else {
    shell::RunTitle(session);
  }

  std::unique_ptr<platform::NcursesTerminal> opened = platform::NcursesTerminal::Open();
  if (!opened) {
    shell::WriteConsole(errors, platform::Cp437("Error initializing screen: no terminal\n"));
    return 1;
  }
  platform::NcursesTerminal& terminal = *opened;
  session.terminal = std::move(opened);
  shell::SetTerminalRestorer(session, [&session] {
    toolkit::Uninstall();
    session.terminal.reset();
  });
  shell::InstallEngineStop(session, engine);
  // Most terminals open at 80 x 24, one line short: the planner asks for its 25 lines. One that
  // stays smaller shows the too-small notice until the user enlarges the window.
  (void)terminal.RequestSize(25, 80);
  toolkit::Install(terminal, 25);
  shell::ShowPendingHint(session);
  if (g.InfoMode) {
    // The engine may ask its questions (a missing index, a missing file) on this screen.
    const bool usable = shell::RunInfoMode(session, g.InfoDbName);
    if (shell::EndAskedFor(session)) return shell::EndOfRun(session, errors);
    shell::RestoreTerminal(session);
    return usable ? 0 : 1;
  }
  // Termello.loc: names and display settings, applied at once.
  shell::ReadNamesFile(session, true);

  shell::BuildMainMenu(session);
  shell::RunMainLoop(session);
  // A screen that could not be built ended the run: nothing more is written or drawn.
  if (shell::EndAskedFor(session)) return shell::EndOfRun(session, errors);

  // The end sequence: Termello.loc written, back to 25 lines, the menu removed, the terminal
  // restored.
  shell::WriteNamesFile(session);
  shell::SetScreenMode(session, 0);
  shell::EraseMainMenu(session);
  shell::RestoreTerminal(session);
  return 0;
}
