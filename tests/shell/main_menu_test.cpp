// The main menu on the screen: background, bar, header, items at their columns with their hot
// keys (plain and with Alt), the submenus and their frames, the help line, the date line, and
// the main loop's commands (ENDE, also on Alt+X; colour question, line modes).
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/bios_keys.hpp"
#include "platform/heap_budget.hpp"
#include "shell/display_settings.hpp"
#include "shell/main_menu.hpp"
#include "shell/program_exit.hpp"
#include "shell/recent_list.hpp"
#include "shell/session.hpp"
#include "shell/shell_globals.hpp"
#include "shell_fixture.hpp"

namespace termello::shell {
namespace {

namespace key = platform::key;
using testing::ShellFixture;

class MainMenuTest : public ShellFixture {
 protected:
  void TearDown() override {
    EraseMainMenu(session);
    session.settings.MenuChoice = 0;
    session.display = DisplaySettings();
    ShellFixture::TearDown();
  }
};

TEST_F(MainMenuTest, BackgroundBarAndHeader) {
  BuildMainMenu(session);
  // Light shade in attribute 7 below the bar.
  for (int y : {4, 12, 23}) {
    EXPECT_EQ(Char(1, y), 176) << y;
    EXPECT_EQ(Char(80, y), 176) << y;
    EXPECT_EQ(Attr(40, y), 0x07) << y;
  }
  // The bar's single frame on lines 1 to 3, columns 1 to 80.
  EXPECT_EQ(Char(1, 1), 0xDA);
  EXPECT_EQ(Char(80, 1), 0xBF);
  EXPECT_EQ(Char(1, 2), 0xB3);
  EXPECT_EQ(Char(80, 2), 0xB3);
  EXPECT_EQ(Char(1, 3), 0xC0);
  EXPECT_EQ(Char(80, 3), 0xD9);
  EXPECT_EQ(Char(40, 3), 0xC4);
  EXPECT_NE(Line(1).find(" >> Termello Version 1.4 P << "), std::string::npos) << Dump();
  // The items at their columns.
  struct Item { int column; const char* text; } items[] = {
      {5, " Datenbanken "}, {21, " Fächer/Termine "}, {40, " INFO "}, {50, " KONFIG "}, {62, " ENDE "}};
  for (const auto& it : items) {
    const int n = static_cast<int>(platform::Utf8ToCp437(it.text).size());
    EXPECT_EQ(Utf8(it.column, 2, n), it.text) << Dump();
  }
  // The hot key (position 2) stands out from the rest of an unhighlighted item.
  EXPECT_NE(Attr(22, 2), Attr(23, 2));
  EXPECT_NE(Attr(41, 2), Attr(42, 2));
  // Date and time on the bottom line.
  EXPECT_EQ(Utf8(1, 25, 16), "Datum 22-12-2026");
  EXPECT_EQ(Utf8(68, 25, 13), "Zeit 09:05:03");
  EXPECT_EQ(Attr(1, 25), 0x07);
}

TEST_F(MainMenuTest, HelpLineFollowsTheHighlightInColourAndMono) {
  for (bool colour : {true, false}) {
    Install(25, colour);
    Term().Key(key::kRight).Key(key::kRight).Key(key::kEsc);
    BuildMainMenu(session);
    EXPECT_EQ(RunMainMenu(session), 0);
    const auto& first = Shot(0);
    EXPECT_EQ(first.Line(24),
              std::string(" Auswahl und öffnen einer Datenbank") + std::string(45, ' '));
    EXPECT_EQ(first.At(1, 24).attr, colour ? 0x1E : 0x07);
    EXPECT_EQ(first.At(80, 24).attr, colour ? 0x1E : 0x07);
    EXPECT_EQ(Shot(1).Line(24).rfind(
                  " Ändern der Bezeichnungen für Fächer/Termine und Lehrer/Firma(Ort)   ", 0),
              0u)
        << Shot(1).Line(24);
    EXPECT_EQ(Shot(2).Line(24), " Allgemeine Informationen zu Termello" + std::string(43, ' '));
    EraseMainMenu(session);
  }
}

TEST_F(MainMenuTest, DatenbankenSubmenuHangsFromTheBar) {
  Term().Type("D").Key(key::kDown).Key(key::kEsc).Key(key::kEsc);
  BuildMainMenu(session);
  EXPECT_EQ(RunMainMenu(session), 0);
  const auto& s = Shot(1);  // the submenu open, first item highlighted
  EXPECT_EQ(s.At(4, 3).ch, 0xC2) << s.Dump();
  EXPECT_EQ(s.At(23, 3).ch, 0xC2);
  EXPECT_EQ(s.At(4, 7).ch, 0xC0);
  EXPECT_EQ(s.At(23, 7).ch, 0xD9);
  EXPECT_EQ(s.At(4, 5).ch, 0xB3);
  EXPECT_EQ(s.Text(5, 4, 12), " Neu        ");
  EXPECT_EQ(s.Text(5, 5, 13), " Vorhandene  ");
  EXPECT_EQ(s.Text(5, 6, 12), " Zuletzt... ");
  EXPECT_EQ(s.Line(24), " Neue DB anlegen                                  " + std::string(30, ' '));
  EXPECT_EQ(Shot(2).Line(24),
            " Auswahl einer bestehenden Datenbank              " + std::string(30, ' '));
  // Closed again: the bar's bottom line is whole.
  EXPECT_EQ(Char(4, 3), 0xC4);
  EXPECT_EQ(Char(5, 4), 176);
}

TEST_F(MainMenuTest, KonfigSubmenuHoldsSevenItems) {
  Term().Type("K").Key(key::kEsc).Key(key::kEsc);
  BuildMainMenu(session);
  EXPECT_EQ(RunMainMenu(session), 0);
  const auto& s = Shot(1);
  EXPECT_EQ(s.At(48, 3).ch, 0xC2) << s.Dump();
  EXPECT_EQ(s.At(64, 3).ch, 0xC2);
  EXPECT_EQ(s.At(48, 11).ch, 0xC0);
  EXPECT_EQ(s.At(64, 11).ch, 0xD9);
  const char* items[] = {" Monitor ", " 25 Zeilen ", " 28 Zeilen ", " 30 Zeilen ",
                         " 50 Zeilen ", " Zeit      ", " ReadMe.txt"};
  for (int row = 0; row < 7; ++row)
    EXPECT_EQ(s.Text(49, 4 + row, static_cast<int>(std::string(items[row]).size())), items[row])
        << s.Dump();
  EXPECT_EQ(s.Line(24), " Auswahl des Monitor-Typs " + std::string(54, ' '));
}

struct HotKeyCase {
  std::vector<platform::KeyCode> keys;
  int command;
};

class MainMenuHotKeys : public MainMenuTest, public ::testing::WithParamInterface<HotKeyCase> {};

platform::KeyCode K(char c) { return platform::KeyForChar(static_cast<std::uint8_t>(c)); }

TEST_P(MainMenuHotKeys, ChooseTheirCommand) {
  for (platform::KeyCode k : GetParam().keys) Term().Key(k);
  BuildMainMenu(session);
  EXPECT_EQ(RunMainMenu(session), GetParam().command) << Dump();
}

INSTANTIATE_TEST_SUITE_P(
    Items, MainMenuHotKeys,
    ::testing::Values(HotKeyCase{{K('I')}, kCmdInfo}, HotKeyCase{{K('E')}, kCmdEnde},
                      HotKeyCase{{K('F')}, kCmdNames}, HotKeyCase{{K('D'), K('N')}, kCmdNewDb},
                      HotKeyCase{{K('D'), K('V')}, kCmdExistingDb},
                      HotKeyCase{{K('D'), K('Z')}, kCmdRecentDb},
                      HotKeyCase{{K('K'), K('M')}, kCmdMonitor},
                      HotKeyCase{{K('K'), K('2')}, kCmd25Lines},
                      // 25 and 28 lines share "2": from 25 Zeilen it reaches the next one.
                      HotKeyCase{{K('K'), key::kDown, K('2')}, kCmd28Lines},
                      HotKeyCase{{K('K'), K('3')}, kCmd30Lines},
                      HotKeyCase{{K('K'), K('5')}, kCmd50Lines},
                      HotKeyCase{{K('K'), K('Z')}, kCmdClock},
                      HotKeyCase{{K('K'), K('R')}, kCmdReadMe},
                      HotKeyCase{{key::kEsc}, 0}));

class MainMenuAltKeys : public MainMenuTest, public ::testing::WithParamInterface<HotKeyCase> {};

TEST_P(MainMenuAltKeys, ChooseTheirCommand) {
  for (platform::KeyCode k : GetParam().keys) Term().Key(k);
  // Two Esc to leave a menu that did not take the keys; they stay unread when it did.
  Term().Key(key::kEsc).Key(key::kEsc);
  BuildMainMenu(session);
  EXPECT_EQ(RunMainMenu(session), GetParam().command) << Dump();
  EXPECT_EQ(Term().Remaining(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Items, MainMenuAltKeys,
    ::testing::Values(HotKeyCase{{key::Alt('D'), K('N')}, kCmdNewDb},
                      HotKeyCase{{key::Alt('K'), K('R')}, kCmdReadMe},
                      HotKeyCase{{key::Alt('F')}, kCmdNames},
                      HotKeyCase{{key::Alt('I')}, kCmdInfo},
                      HotKeyCase{{key::Alt('E')}, kCmdEnde},
                      // From an open pull-down: another one, or the end.
                      HotKeyCase{{K('D'), key::Alt('K'), K('Z')}, kCmdClock},
                      HotKeyCase{{key::Alt('X')}, kCmdEnde},
                      HotKeyCase{{K('K'), key::Alt('X')}, kCmdEnde}));

TEST_F(MainMenuTest, AltXAsksTheEndeQuestion) {
  // Alt+X, Nein; Alt+X, Ja. The "Ej" after them is only there if Alt+X did not end the program.
  Term().Key(key::Alt('X')).Type("n").Key(key::Alt('X')).Type("j").Type("Ej");
  BuildMainMenu(session);
  RunMainLoop(session);
  EXPECT_EQ(Term().Remaining(), 2u);
  EXPECT_EQ(session.settings.MenuChoice, kCmdEnde);
  EXPECT_NE(Shot(1).Line(13).find(" Wollen Sie Termello beenden ?"), std::string::npos)
      << Shot(1).Dump();
  EXPECT_NE(Shot(3).Line(13).find(" Wollen Sie Termello beenden ?"), std::string::npos)
      << Shot(3).Dump();
}

TEST_F(MainMenuTest, EndeAsksAndNeinGoesBackToTheMenu) {
  // ENDE, Nein; Esc on the bar (nothing); ENDE, Ja.
  Term().Type("En").Key(key::kEsc).Type("Ej");
  BuildMainMenu(session);
  RunMainLoop(session);
  EXPECT_TRUE(Term().ScriptDone());
  EXPECT_EQ(session.settings.MenuChoice, kCmdEnde);
  // The two-line question on lines 11 to 15 (frame 10 and 16), its text on line 13.
  const auto& q = Shot(1);
  EXPECT_NE(q.Line(13).find(" Wollen Sie Termello beenden ?"), std::string::npos) << q.Dump();
  EXPECT_NE(q.Line(10).find(" !! ABFRAGE !! "), std::string::npos) << q.Dump();
  EXPECT_NE(q.Line(16).find("JA"), std::string::npos) << q.Dump();
  // After Nein the menu is back, unchanged.
  std::string shade;
  for (int i = 0; i < 80; ++i) shade += "░";
  EXPECT_EQ(Shot(2).Line(13), shade) << Shot(2).Dump();
}

TEST_F(MainMenuTest, EscInTheEndeQuestionIsNein) {
  Term().Type("E").Key(key::kEsc).Type("E").Key(key::kEnter);  // Enter takes the preselected Ja
  BuildMainMenu(session);
  RunMainLoop(session);
  EXPECT_TRUE(Term().ScriptDone());
}

TEST_F(MainMenuTest, MonitorQuestionRebuildsTheMenuInTheChosenColours) {
  Term().Type("KMn").Type("Ej");
  BuildMainMenu(session);
  RunMainLoop(session);
  EXPECT_EQ(session.display.ColourDisplay, 2);
  EXPECT_NE(Shot(2).Line(13).find("Bildschirm-Darstellung in Farbe ?"), std::string::npos)
      << Shot(2).Dump();
  // The menu drawn again at once, in monochrome: the help line in attribute 7.
  EXPECT_EQ(Shot(3).At(1, 24).attr, 0x07) << Shot(3).Dump();
  EXPECT_EQ(Shot(3).At(1, 24).ch, ' ');
}

TEST_F(MainMenuTest, FiftyLinesOnATallTerminalMoveHelpAndDateLines) {
  Install(50, true);
  Term().Type("K5").Type("Ej");
  BuildMainMenu(session);
  RunMainLoop(session);
  EXPECT_EQ(toolkit::TheScreen().Rows(), 50);
  EXPECT_EQ(session.display.ScreenMode, 4);
  const auto& menu = Shot(2);
  EXPECT_EQ(menu.rows, 50);
  EXPECT_EQ(menu.Text(1, 50, 16), "Datum 22-12-2026") << menu.Dump();
  EXPECT_EQ(menu.At(1, 49).attr, 0x1E);  // the help line above the bottom line
  EXPECT_EQ(menu.At(1, 25).ch, 176);
  const auto& q = Shot(3);  // the ENDE question on 50 lines: lines 23 to 27, text on 25
  EXPECT_NE(q.Line(25).find("Wollen Sie Termello beenden ?"), std::string::npos) << q.Dump();
  EXPECT_NE(q.Line(22).find("!! ABFRAGE !!"), std::string::npos) << q.Dump();
}

TEST_F(MainMenuTest, TallerModeOnASmallTerminalKeepsTheLinesButRecordsTheMode) {
  Term().Type("K3").Type("Ej");
  BuildMainMenu(session);
  RunMainLoop(session);
  EXPECT_EQ(toolkit::TheScreen().Rows(), 25);
  EXPECT_EQ(session.display.ScreenMode, 2);
  EXPECT_EQ(session.display.PreviousScreenMode, 0);
  EXPECT_EQ(Shot(2).Text(1, 25, 16), "Datum 22-12-2026");
}

}  // namespace
}  // namespace termello::shell

namespace termello::shell {
namespace {

// A screen of the menu that cannot be built asks for the program's end instead of ending it:
// the menu loop then stops, and main gives the terminal back, writes the message to standard
// error and ends with the exit code.
struct EndCase {
  const char* what;
  void (*run)(Session& session);
  int exitCode;
  const char* message;
  void (*before)(Session& session) = nullptr;  // with the whole heap still there
};

class MainMenuEndTest : public MainMenuTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(MainMenuEndTest, AScreenThatCannotBeBuiltAsksForTheEndAndMainEndsTheRun) {
  const EndCase& c = GetParam();
  Session own;
  own.records.clock = &clock_;
  if (c.before != nullptr) c.before(own);
  {
    platform::HeapReservation all(platform::Heap().Free());
    c.run(own);
  }
  EXPECT_EQ(MainMenu(own), nullptr);
  ASSERT_TRUE(EndAskedFor(own));
  std::ostringstream errors;
  EXPECT_EQ(EndOfRun(own, errors), c.exitCode);
  EXPECT_EQ(errors.str(), std::string(c.message) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Screens, MainMenuEndTest,
    ::testing::Values(EndCase{"Menu", [](Session& session) { BuildMainMenu(session); }, 1, "Error initializing menu: 8"},
                      EndCase{"TextWindow", [](Session& session) { DoMenuCommand(session, kCmdInfo); }, 0, "emInsufficientMemory"},
                      // The lists and the name box: nothing is chosen, created or opened.
                      EndCase{"RecentList", [](Session& session) { DoMenuCommand(session, kCmdRecentDb); }, 1,
                              "Init von PickList gescheitert, Status = 8",
                              [](Session& session) { AddToRecentList(session, "klasse.Dat"); }},
                      EndCase{"DatabaseList", [](Session& session) { DoMenuCommand(session, kCmdExistingDb); }, 1,
                              "Init von PickList gescheitert, Status = 8"},
                      EndCase{"NewDatabaseName", [](Session& session) { DoMenuCommand(session, kCmdNewDb); }, 1,
                              "Error initializing entry screen: 8"}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace termello::shell
