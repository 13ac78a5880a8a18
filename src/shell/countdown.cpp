// Countdown. A key is remembered as "a key is pending" itself, not as a character standing for
// "none", so every key, "?" included, counts and ends the clock.
#include "shell/countdown.hpp"

#include <algorithm>
#include <optional>

#include "platform/clock.hpp"
#include "platform/cp437.hpp"
#include "shell/big_digits.hpp"
#include "shell/clock_texts.hpp"
#include "shell/date_time_line.hpp"
#include "shell/session.hpp"
#include "shell/wait_windows.hpp"
#include "toolkit/colours.hpp"
#include "toolkit/event_source.hpp"
#include "toolkit/screen.hpp"

namespace termello::shell {

namespace {
constexpr std::uint8_t kLightShade = 176;
constexpr std::uint8_t kFullBlock = 219;
constexpr std::uint64_t kStepWaitMs = 900;
}  // namespace

void Countdown(Session& session, int count) {
  const int rows = toolkit::TheScreen().Rows();
  if (OpenWaitWindow(session, 1, 2, rows / 2 - 4, 78, rows / 2 + 8,
                     platform::Cp437(" > Countdown läuft ... < ")) != 0)
    return;
  toolkit::Window* window = WaitWindow(session, 1);
  platform::Terminal* terminal = toolkit::TheScreen().Terminal();
  std::optional<platform::KeyCode> pending;
  for (;;) {
    window->Activate();
    BigDigits(1, 1, ClockText(session.Clock().Now()), kLightShade,
              toolkit::MapColour(0x0F));
    // Looking for a key polls the terminal for a moment; that moment comes off the step's wait,
    // so that a step stays one second and the big seconds never skip one.
    const std::uint64_t lookStart = session.Clock().MonotonicMs();
    if (toolkit::Input().EventWaiting()) {
      const toolkit::InputEvent ev = toolkit::Input().ReadEvent();
      if (ev.kind == platform::EventKind::kKey) pending = ev.key;
    }
    const std::uint64_t looked = session.Clock().MonotonicMs() - lookStart;
    if (count != -1) {
      if (pending) count += 6;
      BigDigits(11, 1, CountText(count), kFullBlock, toolkit::MapColour(0x04));
      // The speaker's 1000 Hz for 100 ms: the terminal bell, and the 100 ms kept for the pace.
      toolkit::TheScreen().Present();
      if (terminal) terminal->Bell();
      session.Clock().SleepMs(100);
      pending.reset();
      --count;
    }
    DateTimeLine(session);
    toolkit::TheScreen().Present();
    session.Clock().SleepMs(static_cast<std::uint32_t>(kStepWaitMs - std::min(looked, kStepWaitMs)));
    if (pending && count == -1) break;
  }
  CloseWaitWindow(session, 1);
}

}  // namespace termello::shell
