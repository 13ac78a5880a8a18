// The planner in the locale a fresh account has: LANG unset (as after "su - user") or LANG=C.
// Those locales know only ASCII, yet the frames, the shading and the umlauts must all come: the
// terminal's characters go out as UTF-8. The title picture shows as well. tmux itself reads UTF-8
// (its server runs with LC_ALL=C.UTF-8); only the program is started without a locale.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "planner_steps.hpp"
#include "tmux_session.hpp"

namespace termello::e2e {
namespace {

// LC_ALL for the tmux server this test starts, put back afterwards.
class TmuxInUtf8 {
 public:
  TmuxInUtf8() {
    if (const char* v = std::getenv("LC_ALL")) saved_ = v;
    setenv("LC_ALL", "C.UTF-8", 1);
  }
  ~TmuxInUtf8() {
    if (saved_) setenv("LC_ALL", saved_->c_str(), 1);
    else unsetenv("LC_ALL");
  }

 private:
  std::optional<std::string> saved_;
};

struct Locale {
  const char* name;
  const char* runner;  // how the program is started
};
constexpr Locale kAsciiLocales[] = {
    {"LANG unset", "env -u LANG -u LC_ALL -u LC_CTYPE -u LC_MESSAGES"},
    {"LANG=C", "env -u LC_ALL -u LC_CTYPE LANG=C"},
    {"LANG=POSIX", "env -u LC_ALL -u LC_CTYPE LANG=POSIX"},
};

TEST(LocaleE2eTest, WithoutALocaleTheMenuHasItsFramesAndUmlauts) {
  if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
  const TmuxInUtf8 utf8;
  for (const Locale& locale : kAsciiLocales) {
    SCOPED_TRACE(locale.name);
    WorkDir dir;
    ASSERT_TRUE(dir.ok());
    TmuxSession s(dir.path(), "/O", 25, locale.runner);
    ASSERT_TRUE(s.started());
    ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();
    ASSERT_TRUE(s.WaitFor(" Fächer/Termine ")) << s.Screen();
    const std::string menu = s.Screen();
    for (const char* drawn : {"┌", "┐", "└", "┘", "─", "│", "░", "öffnen"})
      EXPECT_NE(menu.find(drawn), std::string::npos) << drawn << "\n" << menu;
    // The question to end comes in a double frame.
    s.Keys({"E"});
    ASSERT_TRUE(s.WaitFor("Wollen Sie Termello beenden ?")) << s.Screen();
    const std::string question = s.Screen();
    for (const char* drawn : {"╔", "═", "╝"})
      EXPECT_NE(question.find(drawn), std::string::npos) << drawn << "\n" << question;
    s.Keys({"j"});
    EXPECT_EQ(s.WaitForExit(), std::optional<int>(0)) << s.Screen();
  }
}

// Cells of the block mosaic (U+2580..U+259F) on the screen.
int BlockCells(const std::string& screen) {
  int cells = 0;
  for (std::size_t i = 0; i + 2 < screen.size(); ++i) {
    const auto b = static_cast<unsigned char>(screen[i + 2]);
    if (screen[i] == '\xE2' && screen[i + 1] == '\x96' && b >= 0x80 && b <= 0x9F) ++cells;
  }
  return cells;
}

TEST(LocaleE2eTest, WithoutALocaleTheTitlePictureShowsAsItsMosaic) {
  if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
  const TmuxInUtf8 utf8;
  WorkDir dir(true);
  ASSERT_TRUE(dir.ok());
  TmuxSession s(dir.path(), "/O", 25, kAsciiLocales[0].runner);
  ASSERT_TRUE(s.started());
  bool shown = false;
  for (int i = 0; i < 200 && !shown; ++i) {
    shown = BlockCells(s.Screen()) > 200;
    if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(shown) << s.Screen();
  s.Keys({"x"});
  ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();
  EndFromMenu(s);
}

}  // namespace
}  // namespace termello::e2e
