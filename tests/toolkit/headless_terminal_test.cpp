// The headless terminal that screen tests run on: scripted keys and clicks, idle polls, the last
// frame, and the loud end when the script is used up while the code still waits.
#include "support/headless_terminal.hpp"

#include <gtest/gtest.h>

#include "platform/cp437.hpp"
#include "toolkit/event_source.hpp"
#include "toolkit/screen.hpp"

namespace termello::platform {
namespace {

// Scripts input with chained calls and takes it back in the same order, one result per poll. The
// first and last tests poll the terminal directly. The other two install it under the toolkit, so
// that text written to the toolkit's screen can be found in the terminal's frame or in the message
// of the abort.
TEST(HeadlessTerminalTest, TypedTextBecomesTheKeysOfAPcKeyboard) {
  struct Case {
    char ch;
    KeyCode key;
  };
  // The low byte is the character and the high byte the key, so 'a' and 'A' share 0x1E.
  const Case cases[] = {{'a', 0x1E61}, {'A', 0x1E41}, {'1', 0x0231}, {'0', 0x0B30},
                        {'\r', key::kEnter}, {' ', key::kSpace}, {'\x1B', key::kEsc},
                        {'\x11', key::Ctrl('Q')}, {'?', 0x353F}, {'.', 0x342E}};
  for (const Case& c : cases) EXPECT_EQ(KeyForChar(static_cast<std::uint8_t>(c.ch)), c.key) << c.ch;
  HeadlessTerminal t;
  // Six polls empty this script: two characters, two idle polls, then press and release from the
  // one click.
  t.Type(Cp437("jä")).Idle(2).Click(3, 4, mouse::kRight);
  EXPECT_EQ(t.Poll(0)->key, 0x246A);
  EXPECT_EQ(t.Poll(0)->key, 0x0084);  // ä: character only
  EXPECT_FALSE(t.Poll(0));
  EXPECT_FALSE(t.Poll(0));
  const auto down = t.Poll(0);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->kind, EventKind::kMouseDown);
  EXPECT_EQ(down->button, mouse::kRight);
  EXPECT_EQ(down->x, 3);
  EXPECT_EQ(t.Poll(0)->kind, EventKind::kMouseUp);
  EXPECT_TRUE(t.ScriptDone());
}

TEST(HeadlessTerminalTest, KeepsTheLastFrameAndShowsItAsText) {
  HeadlessTerminal t;
  toolkit::Install(t);
  toolkit::TheScreen().WriteText(1, 1, Cp437("Größe \x1E"), 0x1F);
  toolkit::TheScreen().Present();
  EXPECT_EQ(t.FrameRows(), 25);
  EXPECT_EQ(t.Frame()[0].attr, 0x1F);
  // The 11 counts UTF-8 bytes, not cells: ö and ß take two each, ▲ takes three.
  EXPECT_EQ(t.Dump().substr(0, 11), "Größe ▲");
  toolkit::Uninstall();
}

TEST(HeadlessTerminalDeathTest, AWaitAfterTheScriptEndsAbortsWithTheScreen) {
  // This style starts the test program afresh for the child process, where the statement runs and
  // dies.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        HeadlessTerminal t;
        toolkit::Install(t);
        toolkit::TheScreen().WriteText(1, 3, "waiting here", 0x07);
        t.Key(key::kEnter);
        toolkit::Input().ReadKey();
        toolkit::Input().ReadKey();  // nothing left: never returns
      },
      "script is used up(.|\n)*waiting here");
}

TEST(HeadlessTerminalTest, LookingForAKeyAfterTheEndIsAllowedForAWhile) {
  HeadlessTerminal t;
  t.SetPatience(3);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(t.Poll(0));
  EXPECT_EQ(t.Polls(), 3);
}

}  // namespace
}  // namespace termello::platform
