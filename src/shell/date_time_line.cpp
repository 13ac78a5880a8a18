// DateTimeLine and the idle hooks built on it.
#include "shell/date_time_line.hpp"

#include "platform/clock.hpp"
#include "shell/clock_texts.hpp"
#include "shell/help_window.hpp"
#include "shell/session.hpp"
#include "toolkit/screen.hpp"

namespace termello::shell {

void DateTimeLine() {
  toolkit::Screen& screen = toolkit::TheScreen();
  const platform::DateTime now = TheSession().Clock().Now();
  const int bottom = screen.Rows();
  screen.WriteText(1, bottom, DateText(now), 0x07);
  const std::string time = TimeText(now);
  screen.WriteText(toolkit::Screen::kColumns - static_cast<int>(time.size()) + 1, bottom, time,
                   0x07);
}

bool KeyPressedHook() {
  DateTimeLine();
  return toolkit::Input().EventWaiting();
}

toolkit::InputEvent ReadKeyHook() {
  while (!KeyPressedHook()) {
  }
  return toolkit::Input().ReadEvent();
}

toolkit::IdleHooks ProgramHooks() {
  toolkit::IdleHooks hooks;
  hooks.keyPressed = KeyPressedHook;
  hooks.readEvent = ReadKeyHook;
  return hooks;
}

void InstallHooks(toolkit::CommandTable& table, bool withHelp) {
  table.hooks = ProgramHooks();
  if (withHelp) table.helpProc = [](int topic) { ShowHelpTopic(topic); };
}

}  // namespace termello::shell
