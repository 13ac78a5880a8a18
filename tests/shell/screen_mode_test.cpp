// The line modes: which mode numbers they record (also when the terminal is too small to show
// them), the previous mode, and the screen's lines afterwards.
#include <gtest/gtest.h>

#include "platform/bios_keys.hpp"
#include "shell/display_settings.hpp"
#include "shell/screen_mode.hpp"
#include "shell_fixture.hpp"
#include "toolkit/screen.hpp"

namespace termello::shell {
namespace {

using testing::ShellFixture;

class ScreenModeTest : public ShellFixture {
 protected:
  void TearDown() override {
    session.display = DisplaySettings{};
    ShellFixture::TearDown();
  }
};

TEST_F(ScreenModeTest, ModesOnTerminalsOfEverySize) {
  struct C { int n; int terminalRows; int lines; std::uint8_t mode; } cases[] = {
      {0, 50, 25, 0}, {1, 50, 28, 1}, {2, 50, 30, 2}, {3, 50, 50, 4},
      {1, 28, 28, 1}, {2, 28, 25, 2}, {3, 30, 25, 4}, {3, 25, 25, 4},
      {4, 50, 25, 0},  // no such mode: nothing changes
  };
  for (const auto& c : cases) {
    Install(c.terminalRows, true);
    session.display = DisplaySettings{};
    SetLineMode(session, c.n);
    EXPECT_EQ(toolkit::TheScreen().Rows(), c.lines) << c.n << " on " << c.terminalRows;
    EXPECT_EQ(session.display.ScreenMode, c.mode) << c.n << " on " << c.terminalRows;
    EXPECT_EQ(toolkit::TheScreen().OutputWindow(), (toolkit::Rect{1, 1, 80, c.lines}));
  }
}

TEST_F(ScreenModeTest, EachSwitchRecordsThePreviousModeAndBackTo25Works) {
  Install(50, true);
  SetLineMode(session, 3);
  SetLineMode(session, 1);
  EXPECT_EQ(session.display.PreviousScreenMode, 4);
  EXPECT_EQ(session.display.ScreenMode, 1);
  SetLineMode(session, 0);
  EXPECT_EQ(session.display.PreviousScreenMode, 1);
  EXPECT_EQ(toolkit::TheScreen().Rows(), 25);
}

// A command's taller mode: switched when the terminal has the lines; on a smaller one the user
// gives up with Esc in the notice, the screen keeps its 25 lines, and the mode number is recorded
// all the same, so that going back to the previous mode lands on the browser's.
TEST_F(ScreenModeTest, ACommandsLineModeIsWaitedForAndRecordedAlsoWhenGivenUp) {
  struct C { int n; int terminalRows; bool esc; bool shown; int lines; std::uint8_t mode; } cases[] = {
      {2, 30, false, true, 30, 2}, {3, 50, false, true, 50, 4},
      {2, 25, true, false, 25, 2}, {3, 30, true, false, 25, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " on " + std::to_string(c.terminalRows));
    Install(c.terminalRows, true);
    session.display = DisplaySettings{};
    if (c.esc) Term().Key(platform::key::kEsc);
    EXPECT_EQ(WaitForLineMode(session, c.n), c.shown);
    EXPECT_TRUE(Term().ScriptDone());
    EXPECT_EQ(toolkit::TheScreen().Rows(), c.lines);
    EXPECT_EQ(session.display.ScreenMode, c.mode);
    EXPECT_EQ(session.display.PreviousScreenMode, 0);
  }
}

}  // namespace
}  // namespace termello::shell
