// The title viewer as the planner starts it: in a working directory with TMLTitel and
// TMLTitel.PCX the picture comes first (the terminal shows its mosaic, not the menu), and any key
// goes on to the menu without reaching it. Without a terminal the viewer ends at once.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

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
  return s.WaitUntil([](const std::string& screen) { return MosaicCells(screen) > 200; }, 10000);
}

// True when the picture went away within ms: a still screen can only be watched for a while.
bool MosaicGoesWithin(TmuxSession& s, int ms) {
  return s.WaitUntil([](const std::string& screen) { return MosaicCells(screen) <= 200; }, ms);
}

// Opens the first submenu and waits for it: the planner takes keys in order, so every key before
// this one has been read by then. Esc closes the submenu again, and the menu is as it was.
void AllKeysRead(TmuxSession& s) {
  s.Keys({"D"});
  ASSERT_TRUE(s.WaitFor(" Zuletzt... ")) << s.Screen();
}
void CloseSubmenu(TmuxSession& s) {
  s.Keys({"Escape"});
  ASSERT_TRUE(s.WaitForGone(" Zuletzt... ")) << s.Screen();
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
  EXPECT_FALSE(MosaicGoesWithin(s, 700)) << s.Screen();

  // "E" would ask whether to end the planner, were it not swallowed.
  s.Keys({"E"});
  ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();
  AllKeysRead(s);
  EXPECT_EQ(s.Screen().find("Wollen Sie Termello beenden ?"), std::string::npos) << s.Screen();
  EXPECT_EQ(MosaicCells(s.Screen()), 0) << s.Screen();
  CloseSubmenu(s);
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
    // The bottom line is drawn last.
    EXPECT_TRUE(p.WaitFor("Datum 22-12-2026")) << p.Screen();
    std::string screen = p.Screen();
    EndFromMenu(p);
    return screen;
  }();
  s.Keys({"F2"});  // an escape sequence of several bytes
  ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();
  // Whatever of the sequence reached the planner has been read once the submenu is there and
  // drawn over once it has gone.
  AllKeysRead(s);
  CloseSubmenu(s);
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
