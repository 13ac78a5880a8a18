// The title viewer as the planner starts it: in a working directory with TMLTitel and
// TMLTitel.PCX the picture comes first (the terminal shows its mosaic, not the menu), and any key
// goes on to the menu without reaching it. Without a terminal the viewer ends at once.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "planner_steps.hpp"
#include "tmux_session.hpp"

namespace termello::e2e {
namespace {

// Block elements (U+2580 to U+259F, UTF-8 E2 96 80..9F), of which the picture's mosaic is made;
// not the shades U+2591 to U+2593, which the planner's own desktop is made of.
int MosaicCells(const std::string& screen) {
  int cells = 0;
  for (std::size_t i = 0; i + 2 < screen.size(); ++i) {
    const auto b = static_cast<unsigned char>(screen[i + 2]);
    if (screen[i] == '\xE2' && screen[i + 1] == '\x96' && b >= 0x80 && b <= 0x9F && (b < 0x91 || b > 0x93)) ++cells;
  }
  return cells;
}

bool WaitForMosaic(TmuxSession& s) {
  for (int i = 0; i < 200; ++i) {
    if (MosaicCells(s.Screen()) > 200) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST(TitleE2eTest, ThePictureComesFirstAndAnyKeyGoesOnToTheMenu) {
  if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
  WorkDir dir(true);
  ASSERT_TRUE(dir.ok());
  TmuxSession s(dir.path(), "/O", 25);
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(WaitForMosaic(s)) << s.Screen();
  EXPECT_EQ(s.Screen().find(kMenuHeader), std::string::npos) << s.Screen();
  // The picture stays until a key comes.
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  EXPECT_GT(MosaicCells(s.Screen()), 200) << s.Screen();

  // "E" would ask whether to end the planner, were it not swallowed.
  s.Keys({"E"});
  ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  EXPECT_EQ(s.Screen().find("Wollen Sie Termello beenden ?"), std::string::npos) << s.Screen();
  EXPECT_EQ(MosaicCells(s.Screen()), 0) << s.Screen();
  EndFromMenu(s);
}

TEST(TitleE2eTest, AnExtendedKeyEndsTheTitleAsWellAndNoneOfItReachesThePlanner) {
  if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
  WorkDir dir(true);
  ASSERT_TRUE(dir.ok());
  TmuxSession s(dir.path(), "/O", 25);
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(WaitForMosaic(s)) << s.Screen();
  const std::string menu = [&] {
    // The menu as it comes without a title, for comparison.
    WorkDir plain;
    TmuxSession p(plain.path(), "/O", 25);
    EXPECT_TRUE(p.WaitFor(kMenuHeader)) << p.Screen();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::string screen = p.Screen();
    EndFromMenu(p);
    return screen;
  }();
  s.Keys({"F2"});  // an escape sequence of several bytes
  ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  // The bottom line holds the clock, which may have moved on: the rest is the plain menu.
  const auto withoutLastLines = [](const std::string& screen) { return screen.substr(0, screen.rfind('\n', screen.size() - 2)); };
  EXPECT_EQ(withoutLastLines(s.Screen()), withoutLastLines(menu));
  EndFromMenu(s);
}

TEST(TitleE2eTest, WithoutATerminalTheViewerEndsAtOnceWithExitCode0) {
  if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
  WorkDir dir(true);
  ASSERT_TRUE(dir.ok());
  std::string output;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(RunCommand("cd " + ShellQuote(dir.path()) + " && ./TMLTitel </dev/null 2>&1", &output), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(output, "");
}

}  // namespace
}  // namespace termello::e2e
