// Command tables: single keys, key pairs, conflicts and capacity, reading commands through the
// idle hooks.
#include "toolkit/command_table.hpp"

#include <gtest/gtest.h>

#include "toolkit/screen_fixture.hpp"

namespace termello::toolkit {
namespace {

namespace key = platform::key;
using CommandTableTest = testing::ScreenFixture;

TEST_F(CommandTableTest, PairsAndSingleKeysLookUpAndConflict) {
  CommandTable t;
  ASSERT_TRUE(t.Add(300, key::Ctrl('K'), key::Ctrl('D')));
  ASSERT_TRUE(t.Add(301, key::Ctrl('K'), key::Ctrl('B')));
  ASSERT_TRUE(t.Add(302, key::F(2)));
  EXPECT_TRUE(t.IsPrefix(key::Ctrl('K')));
  EXPECT_EQ(t.Lookup(key::Ctrl('K')), kCmdNone);
  EXPECT_EQ(t.Lookup(key::Ctrl('K'), key::Ctrl('D')), 300);
  // The second key matches by its letter: plain, capital and Ctrl forms are one.
  EXPECT_EQ(t.Lookup(key::Ctrl('K'), 0x2064 /* d */), 300);
  EXPECT_EQ(t.Lookup(key::Ctrl('K'), 0x2044 /* D */), 300);
  EXPECT_EQ(t.Lookup(key::Ctrl('K'), key::Ctrl('X')), kCmdNone);
  EXPECT_EQ(t.Lookup(key::F(2)), 302);

  // Conflicts leave the table unchanged.
  EXPECT_FALSE(t.Add(303, key::Ctrl('K')));            // single key that starts pairs
  EXPECT_FALSE(t.Add(304, key::F(2), key::Ctrl('A')));  // pair whose first key is bound alone
  EXPECT_EQ(t.Bindings().size(), 3u);
  // Binding again replaces.
  EXPECT_TRUE(t.Add(305, key::F(2)));
  EXPECT_TRUE(t.Add(306, key::Ctrl('K'), 0x2064));
  EXPECT_EQ(t.Lookup(key::F(2)), 305);
  EXPECT_EQ(t.Lookup(key::Ctrl('K'), key::Ctrl('D')), 306);
  EXPECT_EQ(t.Bindings().size(), 3u);
  EXPECT_TRUE(t.Remove(key::Ctrl('K'), key::Ctrl('D')));
  EXPECT_FALSE(t.Remove(key::Ctrl('K'), key::Ctrl('D')));
  EXPECT_EQ(t.Lookup(key::Ctrl('K'), key::Ctrl('B')), 301);
}

TEST_F(CommandTableTest, AFullTableRefusesNewKeysButStillRebinds) {
  CommandTable t;
  for (std::size_t i = 0; i < CommandTable::kCapacity; ++i)
    ASSERT_TRUE(t.Add(200, static_cast<platform::KeyCode>(0x1000 + i)));
  EXPECT_FALSE(t.Add(201, key::kEnter));
  EXPECT_EQ(t.Lookup(key::kEnter), kCmdNone);
  EXPECT_TRUE(t.Add(202, 0x1000));
  EXPECT_EQ(t.Lookup(0x1000), 202);
}

TEST_F(CommandTableTest, ExitCommands) {
  CommandTable t;
  for (int c : {int{kCmdSelect}, int{kCmdQuit}, int{kCmdDone}, int{kCmdUser}, 252}) EXPECT_TRUE(t.IsExit(c)) << c;
  for (int c : {int{kCmdUp}, int{kCmdHelp}, int{kCmdRefresh}, int{kCmdChar}}) EXPECT_FALSE(t.IsExit(c)) << c;
  t.AddExit(kCmdRefresh);
  EXPECT_TRUE(t.IsExit(kCmdRefresh));
}

TEST_F(CommandTableTest, ReadCommandResolvesPairsCharactersAndMouse) {
  CommandTable t = MenuCommands();
  ASSERT_TRUE(t.Add(300, key::Ctrl('Q'), key::Ctrl('R')));
  Term().Key(key::Ctrl('Q')).Key(0x1372 /* r */).Key(key::kEsc).Type("a").Key(key::F(9));
  Term().Click(7, 8).Key(key::Ctrl('Q')).Key(key::Ctrl('Z'));
  platform::KeyCode k = 0;
  InputEvent ev;
  EXPECT_EQ(t.ReadCommand(k, ev), 300);
  EXPECT_EQ(t.ReadCommand(k, ev), kCmdQuit);
  EXPECT_EQ(t.ReadCommand(k, ev), kCmdChar);
  EXPECT_EQ(k, 0x1E61);
  EXPECT_EQ(t.ReadCommand(k, ev), kCmdNone);  // an unbound key without character
  EXPECT_EQ(k, key::F(9));
  EXPECT_EQ(t.ReadCommand(k, ev), kCmdMouse);
  EXPECT_EQ(ev.kind, platform::EventKind::kMouseDown);
  EXPECT_EQ(ev.x, 7);
  EXPECT_EQ(ev.y, 8);
  EXPECT_EQ(t.ReadCommand(k, ev), kCmdMouse);  // the release
  EXPECT_EQ(t.ReadCommand(k, ev), kCmdNone);   // a pair nobody bound
}

TEST_F(CommandTableTest, TheKeyPressedHookRunsOnEveryPollWhileWaiting) {
  CommandTable t = MenuCommands();
  int calls = 0;
  t.hooks.keyPressed = [&] {
    ++calls;
    return Input().KeyPressed();
  };
  Term().Idle(5).Key(key::kEnter);
  platform::KeyCode k = 0;
  InputEvent ev;
  EXPECT_EQ(t.ReadCommand(k, ev), kCmdSelect);
  EXPECT_EQ(calls, 6);  // five empty polls, then the one that found Enter

  // A readEvent hook replaces the waiting altogether.
  t.hooks.readEvent = [] { return KeyEvent(key::kEsc); };
  EXPECT_EQ(t.ReadCommand(k, ev), kCmdQuit);
}

TEST_F(CommandTableTest, WaitingPresentsTheScreenFirst) {
  TheScreen().WriteText(1, 1, "shown", 0x07);
  Term().Key(key::kEnter);
  EXPECT_EQ(Input().ReadKey(), key::kEnter);
  ASSERT_FALSE(Term().Frame().empty());
  EXPECT_EQ(Term().Frame()[0].ch, 's');
}

TEST_F(CommandTableTest, PushedKeysComeFirstInTheirOrder) {
  Term().Key(key::kEsc);
  Input().PushKey(key::kUp);
  Input().PushKey(key::kDown);
  EXPECT_EQ(Input().ReadKey(), key::kUp);
  EXPECT_EQ(Input().ReadKey(), key::kDown);
  EXPECT_EQ(Input().ReadKey(), key::kEsc);
}

}  // namespace
}  // namespace termello::toolkit
