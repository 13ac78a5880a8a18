// The index browser's key loop: its own key set (with the Ctrl+letter forms of the cursor keys),
// the mouse on rows, frame and scroll bars, and the idle refresh that re-reads the rows while
// the user waits on a shared database.
#include <algorithm>

#include "platform/clock.hpp"
#include "records/index_browser.hpp"

namespace termello::records {

namespace key = platform::key;
using namespace toolkit;  // the command numbers

namespace {

// Milliseconds since midnight from the DOS clock (hours, minutes, seconds, hundredths).
std::uint32_t TimeOfDayMs(platform::Clock& clock) {
  const platform::DateTime t = clock.Now();
  return static_cast<std::uint32_t>(((t.hour * 60 + t.minute) * 60 + t.second) * 1000 + t.hundredths * 10);
}
constexpr std::uint32_t kDayMs = 24u * 60u * 60u * 1000u;

}  // namespace

CommandTable BrowserCommands() {
  CommandTable t;
  const auto q = key::Ctrl('Q');
  t.Add(kCmdUp, key::kUp);
  t.Add(kCmdUp, key::Ctrl('E'));
  t.Add(kCmdUp, key::Ctrl('W'));
  t.Add(kCmdDown, key::kDown);
  t.Add(kCmdDown, key::Ctrl('X'));
  t.Add(kCmdDown, key::Ctrl('Z'));
  t.Add(kCmdPgUp, key::kPgUp);
  t.Add(kCmdPgUp, key::Ctrl('R'));
  t.Add(kCmdPgDn, key::kPgDn);
  t.Add(kCmdPgDn, key::Ctrl('C'));
  t.Add(kCmdFirst, key::kCtrlPgUp);
  t.Add(kCmdFirst, q, key::Ctrl('R'));
  t.Add(kCmdLast, key::kCtrlPgDn);
  t.Add(kCmdLast, q, key::Ctrl('C'));
  t.Add(kCmdLeft, key::kLeft);
  t.Add(kCmdLeft, key::Ctrl('S'));
  t.Add(kCmdRight, key::kRight);
  t.Add(kCmdRight, key::Ctrl('D'));
  t.Add(kCmdWordLeft, key::kCtrlLeft);
  t.Add(kCmdWordLeft, key::Ctrl('A'));
  t.Add(kCmdWordRight, key::kCtrlRight);
  t.Add(kCmdWordRight, key::Ctrl('F'));
  t.Add(kCmdHome, key::kHome);
  t.Add(kCmdHome, q, key::Ctrl('S'));
  t.Add(kCmdEnd, key::kEnd);
  t.Add(kCmdEnd, q, key::Ctrl('D'));
  t.Add(kCmdHelp, key::kF1);
  t.Add(kCmdSelect, key::kEnter);
  t.Add(kCmdQuit, key::kEsc);
  return t;
}

int IndexBrowser::ReadCommand(platform::KeyCode& k, InputEvent& event) {
  if (idleInterval_ > 0 && !options_.noIdleRefresh && EngineNetMode() != 0) {
    // Another station may change what the rows show: without a key for the interval the rows
    // are read again.
    platform::Clock& clock = options_.Clock();
    const std::uint32_t start = TimeOfDayMs(clock);
    for (;;) {
      const bool waiting = commands_.hooks.keyPressed ? commands_.hooks.keyPressed() : Input().EventWaiting();
      if (waiting) break;
      const std::uint32_t elapsed = (TimeOfDayMs(clock) + kDayMs - start) % kDayMs;
      if (elapsed >= idleInterval_) {
        k = 0;
        event = InputEvent{};
        return kCmdRefresh;
      }
    }
  }
  return commands_.ReadCommand(k, event);
}

int IndexBrowser::Click(int x, int y, std::uint8_t button, bool doubleClick) {
  if (!IsCreated()) return kCmdNone;
  const WindowPart part = window_.HitTest(x, y);
  if (part == WindowPart::kOutside) return kCmdMouse;  // the owner's bars
  if (button == platform::mouse::kRight) return kCmdQuit;
  switch (part) {
    case WindowPart::kMoveSpot: return kCmdMove;
    case WindowPart::kZoomSpot: return kCmdZoom;
    // A move the engine fails is the browser's to show (Failed()), as with the keys.
    case WindowPart::kVerticalBar: (void)ClickVerticalBar(y); return kCmdNone;
    case WindowPart::kHorizontalBar: ClickHorizontalBar(x); return kCmdNone;
    case WindowPart::kInside: break;
    default: return kCmdNone;
  }
  // Header and footer lines do nothing; so does a click below the last filled row.
  const int line = y - window_.Inside().y1 + 1 - (FirstRowLine() - 1);
  if (line < 1 || line > Rows() * linesPerRow_) return kCmdNone;
  const int row = (line - 1) / linesPerRow_ + 1;
  if (row > filled_) return kCmdNone;
  if (row == current_ || doubleClick) {
    current_ = row;
    if (options_.doubleSelect) return kCmdSelect;
  }
  current_ = row;
  if (window_.Shown()) Paint(false), UpdateBars();
  return kCmdNone;
}

int IndexBrowser::Process() {
  if (!IsCreated()) return kCmdQuit;
  if (!window_.Shown()) Draw();
  for (;;) {
    platform::KeyCode k = 0;
    InputEvent ev;
    int cmd = ReadCommand(k, ev);
    lastEvent_ = ev;
    const int width = window_.Inside().Width();
    // A step the engine fails keeps the rows shown and marks the browser failed (Failed());
    // the next key tries again.
    switch (cmd) {
      case kCmdUp: (void)LineUp(); break;
      case kCmdDown: (void)LineDown(); break;
      case kCmdPgUp: (void)PageUp(); break;
      case kCmdPgDn: (void)PageDown(); break;
      case kCmdFirst: (void)FirstPage(); break;
      case kCmdLast: (void)LastPage(); break;
      case kCmdLeft: ScrollHorizontal(-1); break;
      case kCmdRight: ScrollHorizontal(+1); break;
      case kCmdWordLeft: ScrollHorizontal(-10); break;
      case kCmdWordRight: ScrollHorizontal(+10); break;
      case kCmdHome: SetHorizontalOffset(0); break;
      case kCmdEnd: SetHorizontalOffset(MaxHorizontalOffset(width)); break;
      case kCmdRefresh: (void)Refresh(); break;
      case kCmdHelp: HelpRequest(options_.helpTopic); break;
      case kCmdChar:
        if (key::CharOf(k) == '+') (void)Refresh();
        break;
      case kCmdMouse:
        if (ev.kind != platform::EventKind::kMouseDown) break;
        cmd = Click(ev.x, ev.y, ev.button, ev.doubleClick);
        if (cmd == kCmdMouse || cmd == kCmdMove || cmd == kCmdZoom) {
          lastCommand_ = cmd;
          return cmd;
        }
        break;
      default: break;
    }
    if (commands_.IsExit(cmd)) {
      lastCommand_ = cmd;
      return cmd;
    }
  }
}

}  // namespace termello::records
