// The planner's session: everything the shell keeps from the start to the end of one run. Main
// builds one Session and hands it down to every screen; tests build their own. Its parts:
// - the settings the command line chose and the menu's last choice (ShellGlobals),
// - the display settings, the names tables and the working records (the records workspace),
// - the open database with its options and the selection that led to it, the recent list,
// - the print environment with its printer channel,
// - what the shell's windows keep between their calls (menu, help, wait and rebuild windows),
// - the desktop the screens are drawn on (main's), the terminal it shows on, and how that is given
//   back at the end.
//
// Contract:
// - The shell's functions get the session they work for as their first parameter; the hooks they
//   give the toolkit, the records layer and the engine capture it. Nothing of the shell lives in
//   the process, so two sessions in one process see nothing of each other.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "isam/fileblock.hpp"
#include "platform/clock.hpp"
#include "platform/heap_budget.hpp"
#include "platform/terminal.hpp"
#include "printing/print_env.hpp"
#include "records/termin_satz.hpp"
#include "records/workspace.hpp"
#include "shell/display_settings.hpp"
#include "shell/open_database.hpp"
#include "shell/option_file.hpp"
#include "shell/rebuild_window.hpp"
#include "shell/recent_list.hpp"
#include "shell/shell_globals.hpp"
#include "toolkit/desktop.hpp"
#include "toolkit/entry_screen.hpp"
#include "toolkit/help_window.hpp"
#include "toolkit/menu.hpp"
#include "toolkit/menu_help_line.hpp"
#include "toolkit/window.hpp"

namespace termello::shell {

// The database being opened or open (open_database.cpp).
struct OpenState {
  isam::Engine* engine = nullptr;  // the program's engine (UseEngine)
  std::unique_ptr<isam::Fileblock> fileblock;
  std::array<std::uint8_t, records::kStoredLength> buffer{};
  bool saveModus = false;
  platform::HeapReservation browser;
  std::optional<platform::CursorState> cursor;
  bool openingFiles = false;     // OpenDatabaseFiles is waiting for the engine
  bool rebuildDeclined = false;  // ... and the user answered Nein to the rebuild (this opening)
  std::uint8_t declinedKind = 0;  // the question so answered
  std::string emptyDataFile;     // the data file without a slot that ended this opening
  std::string dataName;          // the engine name of the database being opened
  std::string folder;            // a folder in the place of one of its files, that ended it
  bool readOnlyFiles = false;    // the user may not write the database's files (this opening)
};

// The help window, shared by the nested screens that use it (help_window.cpp).
struct HelpState {
  std::unique_ptr<toolkit::HelpWindow> window;
  int users = 0;
};

// The main menu while it exists (menu_layout.cpp).
struct MenuObjects {
  toolkit::PullDownMenu menu;
  toolkit::MenuHelpLine helpLine;
};

// The rebuild progress window while a rebuild runs (rebuild_window.cpp).
struct RebuildWindowState {
  std::unique_ptr<toolkit::EntryScreen> screen;
  RebuildValues values;
  bool mouseWasShown = false;
  bool mouseSaved = false;  // phase 0 hid the pointer
};

class Session {
 public:
  Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Puts the desktop main built in place for the session's lifetime: its screen, input, display
  // choice and current window are then the ones every screen of the planner uses.
  void UseOwnDesktop(std::unique_ptr<toolkit::Desktop> own);

  // First, so that they outlive every window of the session: the desktop main built (empty: the
  // toolkit's built-in one, as in the tests) and its being in place, which ends before it goes.
  std::unique_ptr<toolkit::Desktop> desktop;
  std::optional<toolkit::DesktopInPlace> desktopInPlace;
  // The clock the planner shows and waits by: the one main put into the records workspace.
  platform::Clock& Clock() const { return records.Clock(); }

  ShellGlobals settings;
  DisplaySettings display;
  records::Workspace records;

  OpenState open;
  DatabaseSelection selection;
  DatabaseScreenFn databaseScreen;  // empty: the record browser
  DatabaseOptions options;
  RecentEntries recent;

  // Built when the first printout starts (the printer target is read then).
  std::unique_ptr<printing::PrintEnvironment> print;

  HelpState help;
  std::unique_ptr<MenuObjects> menu;
  std::array<toolkit::Window, 3> waitWindows;
  RebuildWindowState rebuildWindow;
  std::optional<std::string> pendingCommandHint;  // a DOS command's hint for the next screen
  bool fieldMessages = true;                      // the input boxes' field error messages

  // The terminal the screen shows on, from the start until it is given back (main's restorer).
  std::unique_ptr<platform::Terminal> terminal;
  std::function<void()> terminalRestorer;  // empty: nothing to restore
  // With records.programEnd (the exit code): what goes to standard error at the end (CP437).
  std::string endMessage;
};

}  // namespace termello::shell
