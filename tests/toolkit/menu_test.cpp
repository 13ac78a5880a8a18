// The pull-down menu on the headless screen, built as the planner's main menu is: bar and
// frames, hot keys (also shared ones, and with Alt), the help line, submenus opening and closing,
// Esc leaving with 0, the mouse choosing, F1, and erasing.
#include "toolkit/menu.hpp"

#include <gtest/gtest.h>

#include "platform/bios_keys.hpp"
#include "platform/cp437.hpp"
#include "toolkit/screen_fixture.hpp"
#include "toolkit/status.hpp"

namespace termello::toolkit {
namespace {

using platform::Cp437;
namespace key = platform::key;

platform::KeyCode K(char c) { return platform::KeyForChar(static_cast<std::uint8_t>(c)); }

class MenuTest : public testing::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    Build();
  }

  void Build() {
    TheScreen().Fill(Rect{1, 1, 80, 25}, 0xB0, 0x07);
    ASSERT_EQ(help.Init(1, 24, 80, ColourPair{0x1E, 0x07}), status::kOk);
    ASSERT_EQ(menu.Init(Rect{2, 2, 79, 2}, kSingleFrame, StandardMenuColours()), status::kOk);
    menu.SetHeader(" >> Termello Version 1.4 P << ");
    const int db = menu.AddBarItem(" Datenbanken ", 5, 2, 0, Cp437(" Auswahl und öffnen einer Datenbank"));
    ASSERT_EQ(db, 0);
    const int dbSub = menu.AddSubmenu(db, Rect{5, 4, 22, 6}, kSubmenuFrame);
    ASSERT_GE(dbSub, 0);
    ASSERT_TRUE(menu.AddSubItem(dbSub, " Neu        ", 1, 2, 13, " Neue DB anlegen"));
    ASSERT_TRUE(menu.AddSubItem(dbSub, " Vorhandene  ", 2, 2, 14, " Auswahl einer bestehenden Datenbank"));
    ASSERT_TRUE(menu.AddSubItem(dbSub, " Zuletzt... ", 3, 2, 15, " Laden einer der zuletzt bearbeiteten DBs"));
    ASSERT_GE(menu.AddBarItem(Cp437(" Fächer/Termine "), 21, 2, 9, Cp437(" Ändern der Bezeichnungen")), 0);
    ASSERT_GE(menu.AddBarItem(" INFO ", 40, 2, 1, " Allgemeine Informationen zu Termello"), 0);
    const int konfig = menu.AddBarItem(" KONFIG ", 50, 2, 2, Cp437(" Ändern der Konfiguration "));
    const int kSub = menu.AddSubmenu(konfig, Rect{49, 4, 63, 10}, kSubmenuFrame);
    ASSERT_GE(kSub, 0);
    const char* texts[] = {" Monitor ", " 25 Zeilen ", " 28 Zeilen ", " 30 Zeilen ",
                           " 50 Zeilen ", " Zeit      ", " ReadMe.txt"};
    const int commands[] = {3, 4, 5, 6, 7, 10, 11};
    for (int i = 0; i < 7; ++i)
      ASSERT_TRUE(menu.AddSubItem(kSub, texts[i], i + 1, 2, commands[i], std::string("help ") + texts[i]));
    ASSERT_GE(menu.AddBarItem(" ENDE ", 62, 2, 12, " Beenden von Termello"), 0);
    menu.SetHelpLine(&help);
    help.Draw();
    menu.Draw();
  }

  std::string HelpLine() { return Utf8(1, 24, 80); }
  // A UTF-8 text padded to the 80 cells of the help line, as the screen reads back.
  static std::string Padded(std::string_view utf8) {
    std::string s = platform::Utf8ToCp437(utf8);
    s.resize(80, ' ');
    return platform::ScreenTextToUtf8(s);
  }

  MenuHelpLine help;
  PullDownMenu menu;
};

TEST_F(MenuTest, BarFrameHeaderAndItemsStandWhereTheyWereGiven) {
  const MenuAttrs a = Resolve(StandardMenuColours());
  EXPECT_EQ(Utf8(1, 1, 1), "┌");
  EXPECT_EQ(Utf8(80, 1, 1), "┐");
  EXPECT_EQ(Utf8(1, 3, 1), "└");
  EXPECT_EQ(Utf8(80, 3, 1), "┘");
  EXPECT_EQ(Utf8(1, 2, 1), "│");
  // Header centred over the 78 cells between the corners.
  EXPECT_EQ(Utf8(26, 1, 30), " >> Termello Version 1.4 P << ");
  EXPECT_EQ(Attr(26, 1), a.header);
  // Items at their columns of the inside (which starts at screen column 2).
  EXPECT_EQ(Utf8(6, 2, 13), " Datenbanken ");
  EXPECT_EQ(Utf8(22, 2, 16), " Fächer/Termine ");
  EXPECT_EQ(Utf8(41, 2, 6), " INFO ");
  EXPECT_EQ(Utf8(51, 2, 8), " KONFIG ");
  EXPECT_EQ(Utf8(63, 2, 6), " ENDE ");
  // The first item is highlighted, its hot key (position 2) in the highlighted hot-key colour.
  EXPECT_EQ(Attr(6, 2), a.highlight);
  EXPECT_EQ(Attr(7, 2), a.hotKeyHighlight);
  EXPECT_EQ(Attr(8, 2), a.highlight);
  EXPECT_EQ(Attr(22, 2), a.item);
  EXPECT_EQ(Attr(23, 2), a.hotKey);
  EXPECT_EQ(Utf8(1, 4, 1), "░");  // nothing below the bar yet
}

TEST_F(MenuTest, EscOnTheBarLeavesWithZero) {
  Term().Key(key::kEsc);
  EXPECT_EQ(menu.Run(), 0);
  EXPECT_TRUE(menu.Shown());
}

TEST_F(MenuTest, TheHelpLineFollowsTheHighlightPaddedToItsWidth) {
  int topicAsked = -1;
  menu.Commands().helpProc = [&](int topic) { topicAsked = topic; };
  std::vector<std::string> seen;
  // Record the help line each time the menu waits for the next key.
  menu.Commands().hooks.keyPressed = [&] {
    if (seen.empty() || seen.back() != HelpLine()) seen.push_back(HelpLine());
    return Input().KeyPressed();
  };
  // INFO has no submenu, so Down there changes nothing; F1 asks for INFO's topic.
  Term().Key(key::kRight).Key(key::kRight).Key(key::kDown).Key(key::F(1));
  Term().Key(key::kRight).Key(key::kDown).Key(key::kEsc).Key(key::kEsc);
  EXPECT_EQ(menu.Run(), 0);
  const std::vector<std::string> expected = {
      Padded(" Auswahl und öffnen einer Datenbank"), Padded(" Ändern der Bezeichnungen"),
      Padded(" Allgemeine Informationen zu Termello"), Padded(" Ändern der Konfiguration "),
      Padded("help  Monitor "), Padded(" Ändern der Konfiguration ")};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(topicAsked, 0);  // F1 reached the help procedure
  EXPECT_TRUE(AttrRun(1, 24, 80, 0x1E));
}

TEST_F(MenuTest, SubmenuOpensJoinedToTheBarAndEscClosesItFirst) {
  const std::string barBottom = Line(3);
  const std::string below = Line(5);
  int waits = 0;
  // Looks at the screen each time the menu waits: after Down (open), after the first Esc (closed).
  menu.Commands().hooks.keyPressed = [&] {
    ++waits;
    if (waits == 2) {
      EXPECT_EQ(menu.OpenSubmenu(), 0);
      EXPECT_EQ(Utf8(4, 3, 20), "┬──────────────────┬");
      EXPECT_EQ(Utf8(4, 4, 20), "│ Neu              │");
      EXPECT_EQ(Utf8(4, 5, 20), "│ Vorhandene       │");
      EXPECT_EQ(Utf8(4, 6, 20), "│ Zuletzt...       │");
      EXPECT_EQ(Utf8(4, 7, 20), "└──────────────────┘");
      EXPECT_EQ(HelpLine(), Padded(" Neue DB anlegen"));
      EXPECT_EQ(Attr(5, 4), Resolve(StandardMenuColours()).highlight);
      EXPECT_EQ(Attr(6, 4), Resolve(StandardMenuColours()).hotKeyHighlight);
    } else if (waits == 3) {
      EXPECT_EQ(menu.OpenSubmenu(), -1);
      EXPECT_EQ(Line(3), barBottom);
      EXPECT_EQ(Line(5), below);
      EXPECT_EQ(HelpLine(), Padded(" Auswahl und öffnen einer Datenbank"));
    }
    return Input().KeyPressed();
  };
  Term().Key(key::kDown).Key(key::kEsc).Key(key::kEsc);
  EXPECT_EQ(menu.Run(), 0);
  EXPECT_EQ(waits, 3);
}

TEST_F(MenuTest, EnterAndArrowsChooseThroughSubmenus) {
  struct Case {
    std::vector<platform::KeyCode> keys;
    int command;
  };
  const Case cases[] = {
      {{key::kEnter, key::kEnter}, 13},                          // open, choose Neu
      {{key::kDown, key::kDown, key::kDown, key::kEnter}, 15},  // Zuletzt...
      {{key::kDown, key::kUp, key::kEnter}, 15},                 // Up wraps to the last
      {{key::kRight, key::kEnter}, 9},                           // bar item without submenu
      {{key::kLeft, key::kEnter}, 12},                           // Left wraps to ENDE
      {{key::kDown, key::kRight, key::kEnter}, 9},  // Right in a submenu: to the next bar item
      {{key::kEnd, key::kLeft, key::kDown, key::kEnd, key::kEnter}, 11},
  };
  for (const Case& c : cases) {
    menu.Erase();
    Build();
    for (const auto k : c.keys) Term().Key(k);
    EXPECT_EQ(menu.Run(), c.command) << c.command;
    EXPECT_TRUE(Term().ScriptDone());
    EXPECT_EQ(menu.OpenSubmenu(), -1);
  }
}

TEST_F(MenuTest, HotKeysChooseAtOnceAndSharedOnesTakeTheNextAfterTheHighlight) {
  struct Case {
    std::string typed;
    std::vector<platform::KeyCode> before;
    int command;
  };
  const Case cases[] = {
      {"e", {}, 12},
      {"I", {}, 1},
      {"dv", {}, 14},  // D opens Datenbanken, V chooses in it
      {"kz", {}, 10},
      {"k2", {}, 4},                      // first 2 after Monitor: 25 Zeilen
      {"k2", {key::kDown}, 5},            // highlighted 25 Zeilen: the next 2 is 28 Zeilen
      {"k2", {key::kDown, key::kDown}, 4},  // from 28 Zeilen it wraps round to 25
      {"kr", {}, 11},
  };
  for (const Case& c : cases) {
    menu.Erase();
    Build();
    // The typed keys: the first opens or chooses on the bar, arrows go between, the rest after.
    Term().Type(c.typed.substr(0, 1));
    for (const auto k : c.before) Term().Key(k);
    Term().Type(c.typed.substr(1));
    EXPECT_EQ(menu.Run(), c.command) << c.typed << " " << c.before.size();
    EXPECT_TRUE(Term().ScriptDone());
  }
}

TEST_F(MenuTest, AHotKeyOfTheBarDoesNothingWhileASubmenuIsOpen) {
  Term().Type("d").Type("e").Key(key::kEsc).Type("e");
  EXPECT_EQ(menu.Run(), 12);  // "e" in the submenu was ignored; on the bar it chose ENDE
}

struct AltCase {
  const char* name;
  std::vector<platform::KeyCode> keys;
  int command;
};

class MenuAltKeys : public MenuTest, public ::testing::WithParamInterface<AltCase> {};

TEST_P(MenuAltKeys, ActOnTheBarFromAnywhereInTheMenu) {
  for (const auto k : GetParam().keys) Term().Key(k);
  // Two Esc to leave a menu that did not take the keys; they stay unread when it did.
  Term().Key(key::kEsc).Key(key::kEsc);
  EXPECT_EQ(menu.Run(), GetParam().command);
  EXPECT_EQ(Term().Remaining(), 2u);
  EXPECT_EQ(menu.OpenSubmenu(), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuAltKeys,
    ::testing::Values(AltCase{"OpensItsSubmenu", {key::Alt('D'), K('v')}, 14},
                      AltCase{"ChoosesABarItemWithoutOne", {key::Alt('I')}, 1},
                      AltCase{"GoesFromAnOpenSubmenuToAnother", {K('d'), key::Alt('K'), K('z')}, 10},
                      AltCase{"ChoosesFromAnOpenSubmenu", {K('k'), key::Alt('E')}, 12}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, AltKeysOfNoBarItemAndKeysTheCallerBoundKeepTheirMeaning) {
  // Alt with a submenu item's hot key does not choose it; the plain key still does.
  Term().Type("d").Key(key::Alt('V')).Key(key::Alt('X')).Type("n");
  EXPECT_EQ(menu.Run(), 13);
  // A caller's own Alt key ends the menu with its command, also over a bar item's hot key.
  ASSERT_TRUE(menu.Commands().Add(kCmdUser, key::Alt('K')));
  Term().Type("d").Key(key::Alt('K'));
  EXPECT_EQ(menu.Run(), kCmdUser);
  EXPECT_EQ(menu.OpenSubmenu(), -1);
}

TEST_F(MenuTest, TheMouseChooses) {
  Term().Click(64, 2);  // " ENDE "
  EXPECT_EQ(menu.Run(), 12);
  Term().Click(10, 2).Click(8, 5);  // open Datenbanken, click Vorhandene
  EXPECT_EQ(menu.Run(), 14);
  Term().Click(30, 12).Click(52, 2).Click(50, 9);  // outside: nothing; KONFIG; Zeit
  EXPECT_EQ(menu.Run(), 10);
  Term().Click(30, 12, platform::mouse::kRight);  // right button leaves
  EXPECT_EQ(menu.Run(), 0);
}

TEST_F(MenuTest, EraseRestoresTheBackgroundAndTheMenuCanBeRebuilt) {
  menu.Erase();
  help.Erase();
  for (int y = 1; y <= 25; ++y) {
    std::string shades;
    for (int i = 0; i < 80; ++i) shades += "░";
    EXPECT_EQ(Line(y), shades) << y;
  }
  // Rebuilt in mono: the same cells, other attributes.
  SetColourDisplay(kColourMono);
  Build();
  EXPECT_EQ(Utf8(6, 2, 13), " Datenbanken ");
  EXPECT_EQ(Attr(6, 2), StandardMenuColours().highlight.mono);
  EXPECT_TRUE(AttrRun(1, 24, 80, 0x07));
}

TEST_F(MenuTest, ItemsThatDoNotFitAreRefused) {
  PullDownMenu m;
  ASSERT_EQ(m.Init(Rect{2, 2, 20, 2}, kSingleFrame, StandardMenuColours()), status::kOk);
  EXPECT_EQ(m.AddBarItem(" too long ", 12, 2, 1, ""), -1);
  EXPECT_EQ(m.AddBarItem(" fits ", 14, 2, 1, ""), 0);
  EXPECT_EQ(m.AddBarItem(" x ", 0, 2, 1, ""), -1);
  int st = 0;
  EXPECT_EQ(m.AddSubmenu(0, Rect{70, 20, 80, 30}, kSubmenuFrame, &st), -1);
  EXPECT_EQ(st, status::kBadWindowCoordinates);
  EXPECT_EQ(m.AddSubmenu(5, Rect{5, 4, 10, 6}, kSubmenuFrame, &st), -1);
  EXPECT_EQ(st, status::kBadItem);
  const int sub = m.AddSubmenu(0, Rect{5, 4, 10, 6}, kSubmenuFrame);
  ASSERT_EQ(sub, 0);
  EXPECT_FALSE(m.AddSubItem(sub, " seven ", 1, 2, 3, ""));
  EXPECT_FALSE(m.AddSubItem(sub, " six  ", 4, 2, 3, ""));
  EXPECT_TRUE(m.AddSubItem(sub, " six  ", 3, 2, 3, ""));
  PullDownMenu bad;
  EXPECT_EQ(bad.Init(Rect{1, 2, 79, 2}, kSingleFrame, StandardMenuColours()), status::kBadWindowCoordinates);
}

}  // namespace
}  // namespace termello::toolkit
