// The planner in the locale a fresh account has: LANG unset (as after "su - user") or LANG=C.
// Those locales know only ASCII, yet the frames, the shading and the umlauts must all come: the
// terminal's characters go out as UTF-8. The title picture shows as well. tmux itself reads UTF-8
// (its server runs with LC_ALL=C.UTF-8); only the program is started without a locale. In an
// 8-bit locale, which tmux cannot show, the bytes the program writes are checked instead.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "platform/temp_dir.hpp"
#include "planner_steps.hpp"
#include "tmux_in_utf8.hpp"
#include "tmux_session.hpp"

namespace termello::e2e {
namespace {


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
  ASSERT_TRUE(s.WaitUntil([](const std::string& screen) { return BlockCells(screen) > 200; }, 10000))
      << s.Screen();
  s.Keys({"x"});
  ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();
  EndFromMenu(s);
}

// Runs the program in a terminal of its own (script) that keeps every byte it writes in `record`.
constexpr char kRecorder[] =
    "#!/bin/sh\n"
    "record=$1; shift; command=\n"
    "for word in \"$@\"; do command=\"$command '$word'\"; done\n"
    "exec script -qfe -O \"$record\" -c \"$command\"\n";

TEST(LocaleE2eTest, InALatin1LocaleUmlautsAreLatin1AndFramesTheTerminalsLineDrawing) {
  if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
  if (RunCommand("command -v script >/dev/null") != 0) GTEST_SKIP() << "no script here";
  const platform::testing::TempDir locales("termello-locales");
  if (RunCommand("localedef -i de_DE -f ISO-8859-1 " + ShellQuote(locales.Path() + "/de_DE.ISO-8859-1") +
                 " >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "localedef cannot make de_DE.ISO-8859-1 here";
  const TmuxInUtf8 utf8;
  WorkDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string recorder = dir.path() + "/.e2e-record.sh", record = dir.path() + "/.e2e-bytes";
  ASSERT_EQ(RunCommand("printf %s " + ShellQuote(kRecorder) + " > " + ShellQuote(recorder)), 0);
  TmuxSession s(dir.path(), "/O", 25,
                "env -u LC_ALL -u LC_CTYPE LOCPATH=" + ShellQuote(locales.Path()) + " LANG=de_DE.ISO-8859-1 sh " +
                    ShellQuote(recorder) + " " + ShellQuote(record));
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();
  s.Keys({"E"});
  ASSERT_TRUE(s.WaitFor("Wollen Sie Termello beenden ?")) << s.Screen();
  s.Keys({"j"});
  EXPECT_EQ(s.WaitForExit(), std::optional<int>(0)) << s.Screen();

  const std::string bytes = FileContents(record);
  EXPECT_NE(bytes.find("\xE4" "cher/Termine"), std::string::npos);  // its "F" is the hot key's colour
  EXPECT_NE(bytes.find("\xF6" "ffnen"), std::string::npos);
  // Nothing of UTF-8 (its frames and shades all begin with 0xE2): frames and shading are drawn
  // in the terminal's line-drawing set (tmux's terminfo entry switches to it with SO).
  EXPECT_EQ(bytes.find('\xE2'), std::string::npos);
  EXPECT_NE(bytes.find('\x0E'), std::string::npos);
  EXPECT_NE(bytes.find("mlqqqqqqqqqqqqqqqqqqqqqqqq\x1b"), std::string::npos);  // after its colours
  EXPECT_NE(bytes.find("aaaaaaaa"), std::string::npos);  // the shading: acsc's checker board
}

}  // namespace
}  // namespace termello::e2e
