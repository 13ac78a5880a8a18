// The main menu's layout and items: background, bar, submenus, help line. Bar columns and submenu rectangles are screen
// coordinates; the toolkit wants bar columns relative to the bar's inside, which starts at
// column 2.
#include "shell/main_menu.hpp"

#include <memory>
#include <string>

#include "platform/bios_keys.hpp"
#include "platform/cp437.hpp"
#include "shell/date_time_line.hpp"
#include "shell/program_exit.hpp"
#include "shell/session.hpp"
#include "shell/shell_globals.hpp"
#include "toolkit/event_source.hpp"
#include "toolkit/menu_help_line.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/status.hpp"

namespace termello::shell {

using platform::Cp437;

namespace {

// AddBar subtracts kBarX1 from the screen columns, so moving the bar's left edge leaves its items
// where they are on the screen.
constexpr int kBarX1 = 2, kBarX2 = 79, kBarLine = 2;
// Alt+X, the DOS programs' key for leaving, ends the menu with this command and asks the ENDE
// question; an own number, because the menu's command numbers below 200 are the toolkit's moves.
constexpr int kCmdAltX = toolkit::kCmdUser;
constexpr std::uint8_t kLightShade = 176;


// One line of a submenu. The row counts from 1 inside the submenu's rectangle, not from the top of
// the screen.
struct SubItem {
  std::string text;
  int row;
  int command;
  std::string help;
};

int AddBar(toolkit::PullDownMenu& m, std::string_view text, int column, int command,
           std::string_view help) {
  // Screen column 5 becomes 5 - 2 + 1 = 4, counted from 1 at the bar's left edge.
  return m.AddBarItem(text, column - kBarX1 + 1, 2, command, help);
}

int AddSub(toolkit::PullDownMenu& m, int bar, const toolkit::Rect& inside,
           const std::vector<SubItem>& items) {
  int status = toolkit::status::kOk;
  const int sub = m.AddSubmenu(bar, inside, toolkit::kSubmenuFrame, &status);
  // A negative index is a failure even if the status still says kOk; kBadItem then stands in, so
  // that the caller cannot take it for success.
  if (sub < 0) return status != toolkit::status::kOk ? status : toolkit::status::kBadItem;
  for (const SubItem& it : items)
    if (!m.AddSubItem(sub, it.text, it.row, 2, it.command, it.help))
      return toolkit::status::kBadItem;
  return toolkit::status::kOk;
}

// Builds the menu's items; the toolkit's status of the first failure.
int BuildItems(toolkit::PullDownMenu& m) {
  // The index returned here ties the submenu to its bar item, so the bar item has to be added
  // first.
  const int db = AddBar(m, Cp437(" Datenbanken "), 5, 0, Cp437(" Auswahl und öffnen einer Datenbank"));
  if (db < 0) return toolkit::status::kBadItem;
  if (int s = AddSub(m, db, {5, 4, 22, 6},
                     {{Cp437(" Neu        "), 1, kCmdNewDb,
                       Cp437(" Neue DB anlegen                                  ")},
                      {Cp437(" Vorhandene  "), 2, kCmdExistingDb,
                       Cp437(" Auswahl einer bestehenden Datenbank              ")},
                      {Cp437(" Zuletzt... "), 3, kCmdRecentDb,
                       Cp437(" Laden einer der zuletzt bearbeiteten DBs         ")}});
      s != toolkit::status::kOk)
    return s;
  if (AddBar(m, Cp437(" Fächer/Termine "), 21, kCmdNames,
             Cp437(" Ändern der Bezeichnungen für Fächer/Termine und Lehrer/Firma(Ort)")) < 0)
    return toolkit::status::kBadItem;
  if (AddBar(m, Cp437(" INFO "), 40, kCmdInfo, Cp437(" Allgemeine Informationen zu Termello")) < 0)
    return toolkit::status::kBadItem;
  const int konfig = AddBar(m, Cp437(" KONFIG "), 50, kCmdKonfig, Cp437(" Ändern der Konfiguration "));
  if (konfig < 0) return toolkit::status::kBadItem;
  if (int s = AddSub(m, konfig, {49, 4, 63, 10},
                     {{Cp437(" Monitor "), 1, kCmdMonitor, Cp437(" Auswahl des Monitor-Typs ")},
                      {Cp437(" 25 Zeilen "), 2, kCmd25Lines, Cp437(" Schaltet in 25-Zeilen-Modus ! ")},
                      {Cp437(" 28 Zeilen "), 3, kCmd28Lines, Cp437(" Schaltet in 28-Zeilen-Modus ! ")},
                      {Cp437(" 30 Zeilen "), 4, kCmd30Lines, Cp437(" Schaltet in 30-Zeilen-Modus ! ")},
                      {Cp437(" 50 Zeilen "), 5, kCmd50Lines, Cp437(" Schaltet in 50-Zeilen-Modus ! ")},
                      {Cp437(" Zeit      "), 6, kCmdClock, Cp437(" Zeigt die Zeit im Großformat ! ")},
                      {Cp437(" ReadMe.txt"), 7, kCmdReadMe, Cp437(" Zeigt ReadMe.txt an ! ")}});
      s != toolkit::status::kOk)
    return s;
  if (AddBar(m, Cp437(" ENDE "), 62, kCmdEnde, Cp437(" Beenden von Termello")) < 0)
    return toolkit::status::kBadItem;
  return toolkit::status::kOk;
}

}  // namespace

// Builds everything in a local object and hands it to the session only at the end. After a failure
// the half-built menu is destroyed on return, session.menu is unchanged and the end of the program
// has been asked for.
void BuildMainMenu(Session& session) {
  toolkit::Screen& screen = toolkit::TheScreen();
  // The fill covers the whole screen, so it has to come before the date line, the help line and
  // the menu.
  screen.Fill({1, 1, toolkit::Screen::kColumns, screen.Rows()}, kLightShade, 0x07);
  DateTimeLine(session);

  auto objects = std::make_unique<MenuObjects>();
  toolkit::PullDownMenu& m = objects->menu;
  int status = m.Init({kBarX1, kBarLine, kBarX2, kBarLine}, toolkit::kSingleFrame,
                      toolkit::StandardMenuColours());
  if (status == toolkit::status::kOk) {
    m.SetHeader(std::string(Cp437(" >> Termello ")) + session.settings.VersionText.str() +
                std::string(Cp437(" << ")));
    status = BuildItems(m);
  }
  // Catches a failure of Init as well as one of BuildItems, which is skipped when Init fails.
  if (status != toolkit::status::kOk) {
    AskForEndStatus(session, Cp437("Error initializing menu: "), status);
    return;
  }

  // The line is worked out from the current screen height, one above the last: 24 on a screen of
  // 25 lines.
  status = objects->helpLine.Init(1, screen.Rows() - 1, toolkit::Screen::kColumns,
                                  toolkit::ColourPair{0x1E, 0x07});
  if (status != toolkit::status::kOk) {
    AskForEndStatus(session, Cp437("Error initializing help line: "), status);
    return;
  }
  // The menu keeps a pointer into the same heap object. Moving the unique_ptr into the session
  // later does not move that object, so the pointer stays good.
  m.SetHelpLine(&objects->helpLine);
  // The help line is the main menu's only help: F1 does nothing here.
  InstallHooks(session, m.Commands(), false);
  // Cleared after InstallHooks, so that nothing set there can bring the help back.
  m.Commands().helpProc = nullptr;
  if (!m.Commands().Add(kCmdAltX, platform::key::Alt('X'))) {
    AskForEndStatus(session, Cp437("Error initializing menu: "), toolkit::status::kBadItem);
    return;
  }

  // Drawing waits until every step that can fail has succeeded.
  objects->helpLine.Draw();
  m.Draw();
  session.menu = std::move(objects);
}

int RunMainMenu(Session& session) {
  // Without a menu there is nothing to run, and the caller gets 0 as the command.
  if (!session.menu) return 0;
  const int command = session.menu->menu.Run();
  // Alt+X is turned into kCmdEnde here, so callers handle one command for leaving and never see
  // kCmdAltX.
  return command == kCmdAltX ? kCmdEnde : command;
}

void EraseMainMenu(Session& session) {
  // The reference is to the session's own pointer, so reset() empties session.menu and a second
  // call finds nothing to erase. The mouse pointer is hidden in either case.
  if (std::unique_ptr<MenuObjects>& objects = session.menu) {
    objects->menu.Erase();
    objects->helpLine.Erase();
    objects.reset();
  }
  toolkit::Input().ShowMouse(false);
}

// The session keeps ownership; the pointer is dead once EraseMainMenu has run.
const toolkit::PullDownMenu* MainMenu(Session& session) { return session.menu ? &session.menu->menu : nullptr; }

}  // namespace termello::shell
