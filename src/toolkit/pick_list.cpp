// The vertical pick list: items, highlight, scrolling, keys and mouse.
#include "toolkit/pick_list.hpp"

#include <algorithm>

#include "toolkit/status.hpp"

namespace termello::toolkit {

// Shows as many rows of a list as its window holds and moves a highlight through it. The state is
// choice_, the highlighted item, and top_, the item on the first row, both counted from 1. Key and
// mouse moves go through SetChoice, which clamps the choice, shifts top_ just far enough to keep
// it visible and repaints a shown window.
ListAttrs Resolve(const ListColours& c) {
  return ListAttrs{c.frame.Get(),  c.header.Get(),  c.item.Get(),      c.highlight.Get(),
                   c.hotKey.Get(), c.hotKeyHighlight.Get(), c.scrollBar.Get(), c.scrollThumb.Get()};
}

int PickList::Init(const Rect& inside, std::optional<FrameChars> frame, const ListColours& colours,
                   std::vector<std::string> items, bool scrollBar) {
  if (items.empty()) return status::kNoItems;
  attrs_ = Resolve(colours);
  const WindowAttrs w{attrs_.frame, attrs_.header, attrs_.item, attrs_.scrollBar, attrs_.scrollThumb};
  const int s = window_.Init(inside, frame, w);
  if (s != status::kOk) return s;
  std::size_t bytes = 0;
  for (const auto& i : items) bytes += i.size() + 1;
  // The old reservation is dropped before the new one is requested, so a repeated Init need not
  // find room for both lists.
  itemsReservation_ = platform::HeapReservation();
  platform::HeapReservation r(bytes);
  if (!r.ok()) return status::kInsufficientMemory;
  itemsReservation_ = std::move(r);
  items_ = std::move(items);
  scrollBar_ = scrollBar;
  window_.EnableScrollBars(scrollBar, false);
  choice_ = 1;
  top_ = 1;
  return status::kOk;
}

void PickList::SetChoice(int choice) {
  if (items_.empty()) return;
  choice_ = std::clamp(choice, 1, Count());
  if (choice_ < top_) top_ = choice_;
  // The choice becomes the last row: with 5 rows and top_ 1, choice 8 sets top_ to 4 and shows
  // items 4 to 8.
  if (choice_ > top_ + Rows() - 1) top_ = choice_ - Rows() + 1;
  if (window_.Shown()) Repaint();
}

void PickList::Draw() {
  if (!window_.IsInit()) return;
  window_.Draw();
  Repaint();
}

void PickList::Repaint() {
  const int width = window_.Inside().Width();
  for (int row = 1; row <= Rows(); ++row) {
    const int i = top_ + row - 1;
    // Rows past the last item are written as blanks, which clears what stood there.
    std::string text = i <= Count() ? items_[i - 1] : std::string();
    text.resize(static_cast<std::size_t>(width), ' ');
    window_.WriteAt(1, row, text, i == choice_ ? attrs_.highlight : attrs_.item);
  }
  if (scrollBar_) window_.SetVerticalPosition(choice_ - 1, Count() - 1);
}

void PickList::Move(int choice) { SetChoice(choice); }

int PickList::Run() {
  if (!window_.IsInit()) return kCmdQuit;
  if (!window_.Shown()) Draw();
  for (;;) {
    platform::KeyCode k = 0;
    InputEvent ev;
    const int cmd = commands_.ReadCommand(k, ev);
    switch (cmd) {
      case kCmdUp: Move(choice_ - 1); break;
      case kCmdDown: Move(choice_ + 1); break;
      case kCmdPgUp: {
        const int c = choice_ - Rows();
        // Paging top_ before Move keeps the highlight on its screen row where possible: with 10
        // rows, top_ 11 and choice 14 become 1 and 4.
        top_ = std::max(1, top_ - Rows());
        Move(c);
        break;
      }
      case kCmdPgDn: {
        const int c = choice_ + Rows();
        // The last page stays full: 25 items in 10 rows stop at top_ 16. The outer max covers
        // lists shorter than the window.
        top_ = std::max(1, std::min(top_ + Rows(), Count() - Rows() + 1));
        Move(c);
        break;
      }
      case kCmdHome:
      case kCmdFirst: Move(1); break;
      case kCmdEnd:
      case kCmdLast: Move(Count()); break;
      case kCmdHelp: commands_.Help(helpTopic); break;
      case kCmdMouse: {
        if (ev.kind != platform::EventKind::kMouseDown) break;
        if (ev.button == platform::mouse::kRight) return kCmdQuit;
        const WindowPart part = window_.HitTest(ev.x, ev.y);
        if (part == WindowPart::kVerticalBar) {
          Move(1 + window_.VerticalPositionAt(ev.y, Count() - 1));
          break;
        }
        if (part != WindowPart::kInside) break;
        const int i = top_ + ev.y - window_.Inside().y1;
        if (i > Count()) break;
        // Tested before Move, which would make i the current choice and let every first click
        // choose.
        if (i == choice_ || ev.doubleClick) {
          Move(i);
          return kCmdSelect;
        }
        Move(i);
        break;
      }
      default:
        if (commands_.IsExit(cmd)) return cmd;
        break;
    }
  }
}

}  // namespace termello::toolkit
