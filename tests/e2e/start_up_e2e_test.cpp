// The start as a shell and a terminal see it: a terminal of 80 x 24 (as most emulators open) is
// asked for the planner's 25 lines; tmux ignores the request, so only the too-small notice shows
// until the window is enlarged, and then the menu comes. Without a terminal the planner says so
// on standard error and ends with exit code 1.
#include <gtest/gtest.h>

#include <string>

#include "planner_steps.hpp"
#include "tmux_session.hpp"

namespace termello::e2e {
namespace {

std::string Binary() { return BinaryDir() + "/src/shell/TERMELLO"; }

TEST(StartUpE2eTest, At80x24TheNoticeAsksForOneLineMoreAndTheMenuFollowsTheResize) {
  if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
  WorkDir dir;
  ASSERT_TRUE(dir.ok());
  TmuxSession s(dir.path(), "/O", 24);
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.WaitFor("80 x 25 Zeichen")) << s.Screen();
  EXPECT_NE(s.Screen().find("Das Terminal ist zu klein"), std::string::npos) << s.Screen();
  EXPECT_EQ(s.Screen().find(kMenuHeader), std::string::npos) << s.Screen();

  s.Resize(25);
  ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();
  EXPECT_EQ(s.Screen().find("zu klein"), std::string::npos) << s.Screen();
  EndFromMenu(s);
}

TEST(StartUpE2eTest, WithoutATerminalTheMessageGoesToStandardErrorAndTheExitCodeIs1) {
  if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
  WorkDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string run = "cd " + ShellQuote(dir.path()) + " && " + ShellQuote(Binary()) + " /O </dev/null";
  std::string errors, output;
  EXPECT_EQ(RunCommand(run + " 2>&1 >/dev/null", &errors), 1);
  EXPECT_EQ(errors, "Error initializing screen: no terminal\n");
  EXPECT_EQ(RunCommand(run + " 2>/dev/null", &output), 1);
  EXPECT_EQ(output, "");
}

}  // namespace
}  // namespace termello::e2e
