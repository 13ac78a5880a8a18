// The record browser window's zoom and its move / resize mode, started from the frame's zoom and
// move spots. The frame stays within BrowserLimits; sizes range from the limits' smallest to
// largest frame. In the move mode a temporary bar replaces the function-key bar: the cursor keys
// move the window by one cell (with Shift they move its lower right corner: the window changes
// size); Home, End, PgUp and PgDn move it (with Shift: size it) to the left, right, top or bottom
// limit. Enter keeps the new place, Esc puts the window back.
#include <algorithm>

#include "platform/bios_keys.hpp"
#include "platform/cp437.hpp"
#include "records/record_browser.hpp"
#include "toolkit/colours.hpp"
#include "toolkit/event_source.hpp"
#include "toolkit/status.hpp"

namespace termello::records {

namespace key = platform::key;
using toolkit::Rect;

namespace {

Rect FrameOf(const Rect& inside) { return Rect{inside.x1 - 1, inside.y1 - 1, inside.x2 + 1, inside.y2 + 1}; }
Rect InsideOf(const Rect& frame) { return Rect{frame.x1 + 1, frame.y1 + 1, frame.x2 - 1, frame.y2 - 1}; }

// The frame moved by (dx, dy), or unchanged when that would leave the area.
Rect Moved(const Rect& f, int dx, int dy, const WindowLimits& l) {
  const Rect n{f.x1 + dx, f.y1 + dy, f.x2 + dx, f.y2 + dy};
  const Rect& a = l.area;
  if (n.x1 < a.x1 || n.x2 > a.x2 || n.y1 < a.y1 || n.y2 > a.y2) return f;
  return n;
}

// The frame with its lower right corner moved by (dx, dy) within the sizes and the area.
Rect Sized(const Rect& f, int dx, int dy, const WindowLimits& l) {
  Rect n = f;
  n.x2 = std::clamp(f.x2 + dx, f.x1 + l.minWidth - 1, std::min(l.area.x2, f.x1 + l.maxWidth - 1));
  n.y2 = std::clamp(f.y2 + dy, f.y1 + l.minHeight - 1, std::min(l.area.y2, f.y1 + l.maxHeight - 1));
  // A frame already smaller or larger than allowed (a changed screen) is left alone.
  if (n.x2 < f.x1 || n.y2 < f.y1) return f;
  return n;
}

}  // namespace

void BrowserSession::ToggleZoom() {
  const WindowLimits limits = BrowserLimits(name_, toolkit::TheScreen().Rows());
  if (!zoomed_) {
    const Rect before = browser_.Win().Inside();
    if (browser_.Resize(ZoomedInside(limits)) == toolkit::status::kOk) {
      normalInside_ = before;
      zoomed_ = true;
    }
  } else if (browser_.Resize(normalInside_) == toolkit::status::kOk) {
    zoomed_ = false;
  }
}

void BrowserSession::MoveMode() {
  const WindowLimits limits = BrowserLimits(name_, toolkit::TheScreen().Rows());
  const Rect original = browser_.Win().Inside();
  const toolkit::ListColours& c = toolkit::StandardListColours();
  toolkit::KeyBar hint;
  if (hint.Init(bar_.Line(), c.item, c.hotKey, {{toolkit::kCmdNone, ""}},
                platform::Cp437("<Cursortasten>, <Enter>, <ESC>.")) == toolkit::status::kOk)
    hint.Draw();

  const auto show = [&](const Rect& frame) {
    const Rect inside = InsideOf(frame);
    const Rect now = browser_.Win().Inside();
    if (inside == now) return;
    if (inside.Width() == now.Width() && inside.Height() == now.Height()) {
      if (browser_.Win().MoveTo(inside.x1, inside.y1)) browser_.Draw();
    } else {
      (void)browser_.Resize(inside);  // a size refused keeps the old one (Resize restores it)
    }
  };

  const toolkit::IdleHooks& hooks = browser_.Commands().hooks;
  for (;;) {
    const toolkit::InputEvent ev = toolkit::Input().ReadEvent(hooks);
    if (ev.kind != platform::EventKind::kKey) continue;
    if (ev.key == key::kEnter) break;
    if (ev.key == key::kEsc) {
      show(FrameOf(original));
      break;
    }
    const Rect f = FrameOf(browser_.Win().Inside());
    const Rect& a = limits.area;
    const bool size = ev.shift;
    Rect n = f;
    switch (ev.key) {
      case key::kLeft: n = size ? Sized(f, -1, 0, limits) : Moved(f, -1, 0, limits); break;
      case key::kRight: n = size ? Sized(f, +1, 0, limits) : Moved(f, +1, 0, limits); break;
      case key::kUp: n = size ? Sized(f, 0, -1, limits) : Moved(f, 0, -1, limits); break;
      case key::kDown: n = size ? Sized(f, 0, +1, limits) : Moved(f, 0, +1, limits); break;
      case key::kHome: n = size ? Sized(f, -f.Width(), 0, limits) : Moved(f, a.x1 - f.x1, 0, limits); break;
      case key::kEnd: n = size ? Sized(f, a.x2 - f.x2, 0, limits) : Moved(f, a.x2 - f.x2, 0, limits); break;
      case key::kPgUp: n = size ? Sized(f, 0, -f.Height(), limits) : Moved(f, 0, a.y1 - f.y1, limits); break;
      case key::kPgDn: n = size ? Sized(f, 0, a.y2 - f.y2, limits) : Moved(f, 0, a.y2 - f.y2, limits); break;
      default: break;
    }
    show(n);
  }
  hint.Remove();
  // A window moved or sized is no longer the zoomed one; after Esc it is as it was.
  if (!(browser_.Win().Inside() == original)) zoomed_ = false;
}

}  // namespace termello::records
