// The headless terminal: last frame, scripted input, and the loud failure when the script is used
// up while the code still waits.
#include "support/headless_terminal.hpp"

#include <cstdio>
#include <cstdlib>

#include "platform/cp437.hpp"
#include "platform/key_decoder.hpp"

namespace termello::platform {

// The same code the terminal's decoder gives for the byte, so that a key table that works with
// scripted keys works with a real keyboard too (punctuation carries its scan code there).
KeyCode KeyForChar(std::uint8_t ch) {
  if (ch < 0x80) return KeyForAscii(ch);
  return static_cast<KeyCode>((key::LetterScan(static_cast<char>(ch)) << 8) | ch);
}

HeadlessTerminal& HeadlessTerminal::Key(KeyCode k) {
  Step s;
  s.event.kind = EventKind::kKey;
  s.event.key = k;
  script_.push_back(s);
  return *this;
}

HeadlessTerminal& HeadlessTerminal::Type(std::string_view cp437) {
  for (const char c : cp437) Key(KeyForChar(static_cast<std::uint8_t>(c)));
  return *this;
}

HeadlessTerminal& HeadlessTerminal::Click(int x, int y, std::uint8_t button, bool doubleClick) {
  Step down;
  down.event.kind = EventKind::kMouseDown;
  down.event.x = x;
  down.event.y = y;
  down.event.button = button;
  down.event.doubleClick = doubleClick;
  script_.push_back(down);
  return Release(x, y, button);
}

HeadlessTerminal& HeadlessTerminal::Release(int x, int y, std::uint8_t button) {
  Step up;
  up.event.kind = EventKind::kMouseUp;
  up.event.x = x;
  up.event.y = y;
  up.event.button = button;
  script_.push_back(up);
  return *this;
}

HeadlessTerminal& HeadlessTerminal::Event(const InputEvent& event) {
  Step s;
  s.event = event;
  script_.push_back(s);
  return *this;
}

HeadlessTerminal& HeadlessTerminal::Idle(int polls) {
  for (int i = 0; i < polls; ++i) {
    Step s;
    s.idle = true;
    script_.push_back(s);
  }
  return *this;
}

void HeadlessTerminal::Present(const std::vector<Cell>& cells, int rows, const CursorState& cursor) {
  frame_ = cells;
  frameRows_ = rows;
  cursor_ = cursor;
  ++presents_;
}

std::optional<InputEvent> HeadlessTerminal::Poll(int /*timeoutMs*/) {
  ++polls_;
  if (script_.empty()) {
    if (++emptyAfterEnd_ > patience_) Fail();
    return std::nullopt;
  }
  const Step s = script_.front();
  script_.pop_front();
  if (s.idle) return std::nullopt;
  return s.event;
}

std::string HeadlessTerminal::Dump() const {
  std::string out;
  for (int y = 0; y < frameRows_; ++y) {
    std::string line;
    for (int x = 0; x < 80; ++x) line.push_back(static_cast<char>(frame_[y * 80 + x].ch));
    out += ScreenTextToUtf8(line);
    out += '\n';
  }
  return out;
}

void HeadlessTerminal::Fail() const {
  std::fprintf(stderr,
               "HeadlessTerminal: the key script is used up but the code still waits for input.\n"
               "Last frame (%d lines, cursor at %d,%d):\n%s",
               frameRows_, cursor_.x, cursor_.y, Dump().c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace termello::platform
