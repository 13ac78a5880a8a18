// The event source: a queue in front of the terminal, polling with the idle hooks.
#include "toolkit/event_source.hpp"

#include "toolkit/desktop.hpp"
#include "toolkit/screen.hpp"

namespace termello::toolkit {

// A resize is handled inside the loop and never queued. After one the timeout drops to 0, so the
// wait does not start over, yet an event already there is still picked up.
bool EventSource::PollOnce(int timeoutMs) {
  if (terminal_ == nullptr) return false;
  for (;;) {
    auto ev = terminal_->Poll(timeoutMs);
    if (!ev) return false;
    if (ev->kind == platform::EventKind::kResize) {
      TheScreen().Invalidate();  // the terminal lost its contents; show them again
      TheScreen().Present();
      timeoutMs = 0;
      continue;
    }
    queue_.push_back(*ev);
    return true;
  }
}

bool EventSource::EventWaiting() {
  if (!queue_.empty()) return true;
  TheScreen().Present();
  return PollOnce(kPollMs);
}

bool EventSource::EventWaitingNow() { return !queue_.empty() || PollOnce(0); }

InputEvent EventSource::ReadEvent() {
  while (!EventWaiting()) {
  }
  // Events leave at the front and enter at the back, so a pushed key comes out after those already
  // queued.
  InputEvent ev = queue_.front();
  queue_.pop_front();
  if (ev.kind != platform::EventKind::kKey) lastMouse_ = ev;
  return ev;
}

InputEvent EventSource::ReadEvent(const IdleHooks& hooks) {
  if (hooks.readEvent) {
    // The hook's event does not pass through ReadEvent(), so a mouse event has to be recorded here
    // as well for LastMouse().
    InputEvent ev = hooks.readEvent();
    if (ev.kind != platform::EventKind::kKey) lastMouse_ = ev;
    return ev;
  }
  if (hooks.keyPressed)
    while (!hooks.keyPressed()) {
    }
  // A keyPressed that answers true promises nothing about the queue: ReadEvent() still polls until
  // an event is there.
  return ReadEvent();
}

KeyCode EventSource::ReadKey() {
  for (;;) {
    const InputEvent ev = ReadEvent();
    if (ev.kind == platform::EventKind::kKey) return ev.key;
  }
}

void EventSource::PushKey(KeyCode key) { queue_.push_back(KeyEvent(key)); }

void EventSource::PushEvent(const InputEvent& event) { queue_.push_back(event); }

void EventSource::Flush() { queue_.clear(); }

EventSource& Input() { return TheDesktop().input; }

void SetInput(EventSource source) { TheDesktop().input = std::move(source); }

}  // namespace termello::toolkit
