// Input: the event source over the platform::Terminal from which every window, menu, list, entry
// screen and viewer reads its keys and mouse events, and the idle hooks that run while it waits.
//
// Contract:
// - Events are BIOS key codes and mouse events with 1-based screen positions. Pushed-back events
//   (PushKey, PushEvent) come before anything from the terminal, in the order pushed.
// - EventWaiting() presents the screen, and when nothing is queued polls the terminal for at most
//   one poll interval (kPollMs); so a loop "until EventWaiting()" waits without burning the CPU
//   and runs its idle work (the program's DateTimeLine) every interval.
// - EventWaitingNow() only looks: it neither waits nor presents the screen, for work that checks
//   for a key between its steps (a printout looks once per record).
// - ReadEvent(hooks) waits for the next event, running the hooks: hooks.readEvent when given
//   (the program's ReadKeyHook), else hooks.keyPressed repeatedly until it answers true (the
//   program's KeyPressedHook), else plain polling.
// - Resize events are absorbed (the next Present redraws everything); they never reach callers.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "platform/terminal.hpp"

namespace termello::toolkit {

using platform::InputEvent;
using platform::KeyCode;

// The hooks a command table carries: keyPressed does the idle work and answers whether an event
// is waiting; readEvent waits for and returns the next event. Either may be empty.
struct IdleHooks {
  std::function<bool()> keyPressed;
  std::function<InputEvent()> readEvent;
};

class EventSource {
 public:
  static constexpr int kPollMs = 50;

  explicit EventSource(platform::Terminal* terminal = nullptr) : terminal_(terminal) {}

  // True when an event is waiting (see contract).
  bool EventWaiting();
  // True when an event is waiting, looked for without waiting (see contract).
  bool EventWaitingNow();
  // The program's "is a key waiting": the same as EventWaiting, so that a mouse event wakes a
  // waiting screen as a key does (menus and lists read both through the same hooks).
  bool KeyPressed() { return EventWaiting(); }
  // The next event, waiting by polling (no hooks).
  InputEvent ReadEvent();
  // The next event, waiting through the hooks.
  InputEvent ReadEvent(const IdleHooks& hooks);
  // The next key; mouse events are dropped.
  KeyCode ReadKey();

  void PushKey(KeyCode key);
  void PushEvent(const InputEvent& event);
  // Throws away the events already read ahead (queued, pushed back); what the terminal has not
  // delivered yet stays.
  void Flush();

  // Whether the mouse pointer is shown (boxes hide it while open). A hidden pointer still
  // delivers clicks; the flag is what the program asked for.
  void ShowMouse(bool shown) { mouseShown_ = shown; }
  bool MouseShown() const { return mouseShown_; }

  // The last mouse event read (position and button), for callers that got kCmdMouse.
  const InputEvent& LastMouse() const { return lastMouse_; }

 private:
  bool PollOnce(int timeoutMs);

  platform::Terminal* terminal_;
  std::deque<InputEvent> queue_;
  bool mouseShown_ = false;
  InputEvent lastMouse_{};
};

// The desktop's event source (made by Install, over the installed terminal).
EventSource& Input();
// Replaces the desktop's event source (Install does this).
void SetInput(EventSource source);

// Builds a key event.
inline InputEvent KeyEvent(KeyCode key) {
  InputEvent e;
  e.kind = platform::EventKind::kKey;
  e.key = key;
  return e;
}

}  // namespace termello::toolkit
