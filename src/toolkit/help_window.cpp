// The help window's topic view, topic index and their loops (see help_window.hpp).
#include "toolkit/help_window.hpp"

#include <algorithm>

#include "toolkit/status.hpp"

namespace termello::toolkit {

namespace key = platform::key;

// The file is opened first, so a missing or bad help file returns its status before the window is
// set up. Show() does nothing until both have succeeded.
int HelpWindow::Init(const Rect& inside, std::string_view fileName, const WindowColours& colours) {
  const int st = file_.Open(fileName);
  if (st != status::kOk) return st;
  const int w = window_.Init(inside, kSingleFrame, colours);
  if (w != status::kOk) return w;
  window_.EnableScrollBars(true, false);
  // References stand out from the text; the chosen one (and the index bar) is inverted.
  const std::uint8_t body = window_.Attrs().body;
  // Keeps the background in the high four bits of the body colour and sets the foreground to 0x0E:
  // 0x17 becomes 0x1E.
  linkAttr_ = MapColour(static_cast<std::uint8_t>((body & 0xF0) | 0x0E), 0x0F);
  selectedAttr_ = MapColour(0x30, 0x70);
  barAttr_ = selectedAttr_;
  commands_.Add(kCmdTopicIndex, key::kF1);
  commands_.Add(kCmdTopicIndex, key::kAltF1);
  commands_.Add(kCmdTab, key::kTab);
  commands_.Add(kCmdBackTab, key::kShiftTab);
  return status::kOk;
}

void HelpWindow::SetPagingParts(std::string_view up, std::string_view separator,
                                std::string_view down) {
  up_ = up;
  separator_ = separator;
  down_ = down;
}

// The separator appears only between two parts. With "PgUp", "/" and "PgDn" the result is "
// PgUp/PgDn " in the middle of a topic and " PgDn " at its top; a topic that fits gives an empty
// string.
std::string HelpWindow::PagingIndicator(bool above, bool below) const {
  if (!above && !below) return {};
  std::string s = " ";
  if (above) s += up_;
  if (above && below) s += separator_;
  if (below) s += down_;
  return s + " ";
}

void HelpWindow::WriteOnBottomFrame(const std::string& text) {
  // The frame is redrawn even for an empty text, which removes the indicator of the previous
  // paint.
  window_.DrawFrame();
  if (text.empty()) return;
  const Rect fr = window_.FrameRect();
  // Right-aligned on the bottom frame line, clear of the corner and the scroll bar's column.
  const int x = fr.x2 - 2 - static_cast<int>(text.size()) + 1;
  // With x2 = 70 and 11 characters x is 58 and the text ends at 68. A text that would reach the
  // left corner is left out.
  if (x <= fr.x1) return;
  window_.OnScreen().WriteText(x, fr.y2, text, window_.Attrs().header);
}

void HelpWindow::PaintTopic(const HelpTopic& t, int top, int link) {
  window_.Clear();
  for (int r = 0; r < Rows(); ++r) {
    const int n = top + r;
    if (n >= static_cast<int>(t.lines.size())) break;
    window_.WriteAt(2, r + 1, t.lines[static_cast<std::size_t>(n)]);
  }
  for (int i = 0; i < static_cast<int>(t.links.size()); ++i) {
    const HelpLink& l = t.links[static_cast<std::size_t>(i)];
    if (l.line < top || l.line >= top + Rows()) continue;
    window_.WriteAttrAt(2 + l.column, l.line - top + 1, l.length,
                        i == link ? selectedAttr_ : linkAttr_);
  }
  const int lines = static_cast<int>(t.lines.size());
  const int maxTop = std::max(0, lines - Rows());
  window_.SetVerticalPosition(top, maxTop);
  WriteOnBottomFrame(PagingIndicator(top > 0, top + Rows() < lines));
}

// Runs one topic until a command leaves it. The argument next is written only when a reference is
// followed, together with Step::kTopic. Each call starts at the top with the first reference
// chosen, so going back to a topic does not restore its scroll position.
HelpWindow::Step HelpWindow::RunTopic(int index, int& next) {
  const HelpTopic& t = file_.Topics()[static_cast<std::size_t>(index)];
  window_.SetHeader(" " + t.title + " ");
  window_.DrawFrame();
  const int lines = static_cast<int>(t.lines.size());
  const int links = static_cast<int>(t.links.size());
  // The largest top that still fills the window: 30 lines in 10 rows give 20. At 0 the topic fits,
  // and the arrow keys then choose references instead of scrolling.
  const int maxTop = std::max(0, lines - Rows());
  const bool fits = maxTop == 0;
  int top = 0;
  int link = links > 0 ? 0 : -1;
  auto linkVisible = [&](int i) {
    const int line = t.links[static_cast<std::size_t>(i)].line;
    return line >= top && line < top + Rows();
  };
  auto showLink = [&](int i) {
    link = i;
    const int line = t.links[static_cast<std::size_t>(i)].line;
    if (line < top) top = line;
    if (line >= top + Rows()) top = line - Rows() + 1;
  };
  // After scrolling, the highlight goes to a reference in view when it left the window.
  auto keepLinkInView = [&] {
    if (link < 0 || linkVisible(link)) return;
    // Takes the first reference in view. If there is none, link keeps its value, so Tab goes on
    // from the old place.
    for (int i = 0; i < links; ++i)
      if (linkVisible(i)) {
        link = i;
        return;
      }
  };
  for (;;) {
    // A chosen reference outside the window is kept in link but painted as none.
    PaintTopic(t, top, link >= 0 && linkVisible(link) ? link : -1);
    platform::KeyCode k = 0;
    InputEvent ev;
    const int cmd = commands_.ReadCommand(k, ev);
    switch (cmd) {
      case kCmdQuit:
        return Step::kLeave;
      case kCmdTopicIndex:
        return Step::kIndex;
      case kCmdSelect:
        // A reference scrolled out of view is not followed, as the user sees no highlight for it.
        if (link >= 0 && linkVisible(link)) {
          const int target = file_.IndexOf(t.links[static_cast<std::size_t>(link)].target);
          if (target >= 0) {
            next = target;
            return Step::kTopic;
          }
        }
        break;
      case kCmdTab:
      case kCmdBackTab:
        // Going back adds links - 1 so that the remainder is never negative: of 3 references, 0
        // goes to (0 + 2) % 3 = 2.
        if (links > 0) showLink((link + (cmd == kCmdTab ? 1 : links - 1)) % links);
        break;
      case kCmdUp:
      case kCmdLeft:
        // In a topic that fits, Up and Left both step to the previous reference, wrapping round.
        // In a longer one Up scrolls a line and Left does nothing.
        if (fits || cmd == kCmdLeft) {
          if (links > 0 && fits) showLink((link + links - 1) % links);
        } else {
          top = std::max(0, top - 1);
          keepLinkInView();
        }
        break;
      case kCmdDown:
      case kCmdRight:
        if (fits || cmd == kCmdRight) {
          if (links > 0 && fits) showLink((link + 1) % links);
        } else {
          top = std::min(maxTop, top + 1);
          keepLinkInView();
        }
        break;
      case kCmdPgUp:
        top = std::max(0, top - Rows());
        keepLinkInView();
        break;
      case kCmdPgDn:
        top = std::min(maxTop, top + Rows());
        keepLinkInView();
        break;
      case kCmdHome:
      case kCmdFirst:
        top = 0;
        keepLinkInView();
        break;
      case kCmdEnd:
      case kCmdLast:
        top = maxTop;
        keepLinkInView();
        break;
      case kCmdMouse:
        if (ev.kind == platform::EventKind::kMouseDown && ev.button == platform::mouse::kRight)
          return Step::kLeave;
        break;
      default:
        break;
    }
  }
}

void HelpWindow::PaintIndex(int top, int choice) {
  window_.Clear();
  const auto& topics = file_.Topics();
  const int count = static_cast<int>(topics.size());
  for (int r = 0; r < Rows() && top + r < count; ++r) {
    const int i = top + r;
    window_.WriteAt(2, r + 1, topics[static_cast<std::size_t>(i)].title);
    if (i == choice) window_.WriteAttrAt(1, r + 1, window_.Inside().Width(), barAttr_);
  }
  // The scroll bar follows the chosen topic, not the first row shown, so it moves even when all
  // titles fit.
  window_.SetVerticalPosition(choice, std::max(0, count - 1));
  WriteOnBottomFrame(count > Rows() ? moreIndicator_ : std::string());
}

// The argument choice is both the topic to start on and the result. It follows the bar, so it has
// changed even when the user leaves with Step::kLeave, and the caller must ignore it then.
HelpWindow::Step HelpWindow::RunIndex(int& choice) {
  window_.SetHeader(indexHeader_);
  window_.DrawFrame();
  const int count = static_cast<int>(file_.Topics().size());
  // Needs at least one topic, or the upper bound would be -1; Show() returns early for an empty
  // file.
  choice = std::clamp(choice, 0, count - 1);
  int top = std::max(0, choice - Rows() + 1);
  for (;;) {
    // The commands below change only choice; these two lines bring it back into view before each
    // paint.
    if (choice < top) top = choice;
    if (choice >= top + Rows()) top = choice - Rows() + 1;
    PaintIndex(top, choice);
    platform::KeyCode k = 0;
    InputEvent ev;
    const int cmd = commands_.ReadCommand(k, ev);
    switch (cmd) {
      case kCmdQuit:
        return Step::kLeave;
      case kCmdSelect:
        return Step::kTopic;
      case kCmdUp: choice = std::max(0, choice - 1); break;
      case kCmdDown: choice = std::min(count - 1, choice + 1); break;
      case kCmdPgUp: choice = std::max(0, choice - Rows()); break;
      case kCmdPgDn: choice = std::min(count - 1, choice + Rows()); break;
      case kCmdHome:
      case kCmdFirst: choice = 0; break;
      case kCmdEnd:
      case kCmdLast: choice = count - 1; break;
      case kCmdMouse:
        if (ev.kind == platform::EventKind::kMouseDown && window_.Inside().Contains(ev.x, ev.y)) {
          // Turns the screen row into a topic index: with top 5, a click three rows below the
          // first gives 8. Clicks below the last title are ignored.
          const int i = top + ev.y - window_.Inside().y1;
          if (i < count) {
            // A single click on another title only moves the bar; a click on the chosen one, or a
            // double click, opens it.
            if (i == choice || ev.doubleClick) return Step::kTopic;
            choice = i;
          }
        }
        break;
      default:
        break;
    }
  }
}

// Switches between index and topic until the user leaves. The variable current is the topic to
// show, or -1 while none has been opened, and choice is the bar's place in the index. The loop is
// left only by break, so the window is erased and the cursor state restored on every way out.
void HelpWindow::Show(int topic) {
  if (!window_.IsInit() || file_.Topics().empty()) return;
  const platform::CursorState cursor = window_.OnScreen().Cursor();
  window_.OnScreen().ShowCursor(false);
  window_.Draw();
  // The range is tested before the cast, which would otherwise turn 65537 into topic 1. A number
  // without a topic opens the index instead.
  int current = topic >= 1 && topic <= 65535 ? file_.IndexOf(static_cast<std::uint16_t>(topic)) : -1;
  bool inIndex = current < 0;
  int choice = std::max(current, 0);
  for (;;) {
    if (inIndex) {
      if (RunIndex(choice) == Step::kLeave) {
        // Esc in the index goes back to the topic it was called from.
        if (current < 0) break;
        inIndex = false;
        continue;
      }
      current = choice;
      inIndex = false;
      continue;
    }
    int next = current;
    const Step s = RunTopic(current, next);
    if (s == Step::kLeave) break;
    if (s == Step::kIndex) {
      // The index opens on the topic being read, which also discards a choice left over from an
      // index closed earlier.
      choice = current;
      inIndex = true;
    } else {
      current = next;
    }
  }
  window_.Erase();
  window_.OnScreen().SetCursorState(cursor);
}

}  // namespace termello::toolkit
