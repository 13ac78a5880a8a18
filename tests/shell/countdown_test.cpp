// The clock window: big digits of the time, the red count with its tones, and which keys end it.
#include <gtest/gtest.h>

#include "platform/bios_keys.hpp"
#include "platform/clock.hpp"
#include "support/headless_terminal.hpp"
#include "toolkit/screen.hpp"
#include "shell/countdown.hpp"
#include "shell_fixture.hpp"

namespace termello::shell {
namespace {

using testing::ShellFixture;
platform::KeyCode K(char c) { return platform::KeyForChar(static_cast<std::uint8_t>(c)); }

// Window inside: columns 2..78, lines 25 div 2 - 4 = 8 to 20. A cell (c, l) of the window is at
// screen column c + 1, line l + 7.
constexpr int kX0 = 1, kY0 = 7;

TEST_F(ShellFixture, ClockShowsTheTimeAndCountZeroWithOneTone) {
  Term().Idle(3).Key(K('x'));
  Countdown(session, 0);
  EXPECT_TRUE(Term().ScriptDone());
  EXPECT_EQ(Term().Bells(), 1);
  const auto& s = Shot(0);
  EXPECT_NE(s.Line(7).find(" > Countdown läuft ... < "), std::string::npos) << s.Dump();
  EXPECT_NE(s.Line(21).find(" Weiter mit Taste "), std::string::npos) << s.Dump();
  // " 9: 5: 3": the first box blank, the top bar of the 9 (box 2 at window column 9) lit.
  for (int c = 11; c <= 13; ++c) {
    EXPECT_EQ(s.At(kX0 + c, kY0 + 5).ch, 176) << s.Dump();
    EXPECT_EQ(s.At(kX0 + c, kY0 + 5).attr, 0x0F);
    EXPECT_EQ(s.At(kX0 + c - 6, kY0 + 5).ch, ' ');  // no leading zero
  }
  // The count " 0" at cell 11: the 0's top bar (box at window column 69) in red full blocks.
  for (int c = 71; c <= 73; ++c) {
    EXPECT_EQ(s.At(kX0 + c, kY0 + 5).ch, 219) << s.Dump();
    EXPECT_EQ(s.At(kX0 + c, kY0 + 5).attr, 0x04);
  }
  // The 0 has no middle bar.
  EXPECT_EQ(s.At(kX0 + 72, kY0 + 8).ch, ' ');
  // Closed: the screen below is back.
  EXPECT_EQ(Line(7).find("Countdown"), std::string::npos);
}

TEST_F(ShellFixture, KeyWaitingAtTheStartAddsSixAndTheCountRunsDown) {
  // The key is read in the first second: count 6, then 5 .. 0, one tone each, before a key ends
  // the clock.
  Term().Key(K('x')).Idle(10).Key(K('y'));
  Countdown(session, 0);
  EXPECT_TRUE(Term().ScriptDone());
  EXPECT_EQ(Term().Bells(), 7);
}

TEST_F(ShellFixture, QuestionMarkEndsTheClockLikeAnyKey) {
  Term().Idle(2).Key(K('?'));
  Countdown(session, -1);
  EXPECT_TRUE(Term().ScriptDone());
  EXPECT_EQ(Term().Bells(), 0);  // clock only: no count, no tone
}

// A terminal whose polls take the time they are given when nothing comes, as a real one does.
class WaitingTerminal : public platform::HeadlessTerminal {
 public:
  using HeadlessTerminal::HeadlessTerminal;
  std::optional<platform::InputEvent> Poll(int timeoutMs) override {
    auto ev = HeadlessTerminal::Poll(timeoutMs);
    if (!ev && timeoutMs > 0) platform::TheClock().SleepMs(static_cast<std::uint32_t>(timeoutMs));
    return ev;
  }
};

TEST_F(ShellFixture, EachStepTakesOneSecondAlsoWhenLookingForAKeyTakesTime) {
  // A tone of 100 ms and a wait of 900 ms make a step; the look for a key must not add to it,
  // or the big seconds skip one now and then. Key at the start: steps with the count 6 .. 0,
  // then one step without a count in which the second key is read and the clock ends.
  WaitingTerminal term(25, 80, true);
  term.Key(K('x')).Idle(6).Key(K('y'));
  toolkit::Install(term, 25);
  const std::uint64_t start = platform::TheClock().MonotonicMs();
  Countdown(session, 0);
  EXPECT_TRUE(term.ScriptDone());
  EXPECT_EQ(term.Bells(), 7);
  EXPECT_EQ(platform::TheClock().MonotonicMs() - start, 7u * 1000 + 900);
}

TEST_F(ShellFixture, ClockOnFiftyLinesIsCentred) {
  Install(50, true);
  ASSERT_TRUE(toolkit::TheScreen().SetRows(50));
  Term().Key(K('x'));
  Countdown(session, -1);
  // Inside lines 50 div 2 - 4 = 21 .. 33: the title on the frame line 20.
  EXPECT_NE(Shot(0).Line(20).find(" > Countdown läuft ... < "), std::string::npos) << Shot(0).Dump();
}

}  // namespace
}  // namespace termello::shell
