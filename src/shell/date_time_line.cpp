// DateTimeLine and the idle hooks built on it.
#include "shell/date_time_line.hpp"

#include "platform/clock.hpp"
#include "shell/clock_texts.hpp"
#include "shell/help_window.hpp"
#include "shell/session.hpp"
#include "toolkit/screen.hpp"

namespace termello::shell {

// Both texts come from a single clock reading, so date and time cannot disagree when midnight
// falls between the two writes.
void DateTimeLine(Session& session) {
  toolkit::Screen& screen = toolkit::TheScreen();
  const platform::DateTime now = session.Clock().Now();
  const int bottom = screen.Rows();
  screen.WriteText(1, bottom, DateText(now), 0x07);
  const std::string time = TimeText(now);
  // The start column is counted back from the right edge: "Zeit hh:mm:ss" has 13 characters, so it
  // starts at 80 - 13 + 1 = 68.
  screen.WriteText(toolkit::Screen::kColumns - static_cast<int>(time.size()) + 1, bottom, time,
                   0x07);
}

bool KeyPressedHook(Session& session) {
  DateTimeLine(session);
  return toolkit::Input().EventWaiting();
}

toolkit::InputEvent ReadKeyHook(Session& session) {
  while (!KeyPressedHook(session)) {
  }
  return toolkit::Input().ReadEvent();
}

toolkit::IdleHooks ProgramHooks(Session& session) {
  toolkit::IdleHooks hooks;
  // The lambdas keep a reference to the session, so it must outlive every command table that
  // carries these hooks.
  hooks.keyPressed = [&session] { return KeyPressedHook(session); };
  hooks.readEvent = [&session] { return ReadKeyHook(session); };
  return hooks;
}

void InstallHooks(Session& session, toolkit::CommandTable& table, bool withHelp) {
  table.hooks = ProgramHooks(session);
  // Without help the table's helpProc stays as it was; it is not cleared.
  if (withHelp) table.helpProc = [&session](int topic) { ShowHelpTopic(session, topic); };
}

}  // namespace termello::shell
