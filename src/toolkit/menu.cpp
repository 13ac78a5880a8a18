// The pull-down menu: bar, submenus, highlight and help line, the key and mouse loop.
#include "toolkit/menu.hpp"

#include "toolkit/hot_key.hpp"
#include "toolkit/status.hpp"

namespace termello::toolkit {

// Runs a menu bar with one submenu open at most, from key and mouse input to the command of the
// chosen item. Init comes first, then bar items, submenus and their items are added, since each
// step needs the index of the one before; Run then works on them. The state is barCurrent_,
// openSub_ and subCurrent_, where -1 means no submenu or no item in it. Open, Close and Highlight
// change it together with the screen and the help line, and Choose decides whether a selection
// opens a submenu or ends Run.
MenuAttrs Resolve(const MenuColours& c) {
  return MenuAttrs{c.frame.Get(), c.header.Get(), c.item.Get(),
                   c.highlight.Get(), c.hotKey.Get(), c.hotKeyHighlight.Get()};
}

namespace {
// The hot-key attributes have no place in a window's set; DrawItemText applies them itself.
WindowAttrs AsWindow(const MenuAttrs& a) { return WindowAttrs{a.frame, a.header, a.item, a.frame, a.highlight}; }
}  // namespace

int PullDownMenu::Init(const Rect& barInside, std::optional<FrameChars> frame,
                       const MenuColours& colours) {
  // Must come before the lists are cleared: Erase closes an open submenu through openSub_, an
  // index into submenus_.
  if (Shown()) Erase();
  attrs_ = Resolve(colours);
  barItems_.clear();
  submenus_.clear();
  barCurrent_ = 0;
  subCurrent_ = -1;
  openSub_ = -1;
  return bar_.Init(barInside, frame, AsWindow(attrs_));
}

void PullDownMenu::SetHeader(std::string_view text) {
  bar_.SetHeader(text);
  if (bar_.Shown()) bar_.DrawFrame();
}

int PullDownMenu::AddBarItem(std::string_view text, int column, int hotPos, int command,
                             std::string_view help, int helpTopic) {
  // Columns count from 1 inside the bar. At width 80 a text of 6 fits at column 75, since 75 + 6 -
  // 1 = 80, but not at 76. hotPos isn't checked; a value outside the text means no hot letter when
  // drawing and searching.
  if (!bar_.IsInit() || text.empty() || column < 1 ||
      column + static_cast<int>(text.size()) - 1 > bar_.Inside().Width())
    return -1;
  Item item;
  item.text = text;
  item.pos = column;
  item.hotPos = hotPos;
  item.command = command;
  item.help = help;
  item.helpTopic = helpTopic;
  barItems_.push_back(std::move(item));
  return static_cast<int>(barItems_.size()) - 1;
}

int PullDownMenu::AddSubmenu(int barItem, const Rect& inside, const FrameChars& frame, int* status) {
  auto report = [&](int s) {
    if (status != nullptr) *status = s;
  };
  if (barItem < 0 || barItem >= static_cast<int>(barItems_.size())) {
    report(status::kBadItem);
    return -1;
  }
  Submenu sub;
  sub.inside = inside;
  sub.frame = frame;
  sub.barItem = barItem;
  // The submenu is stored only after its window is accepted, so a failure leaves the menu as it
  // was.
  const int s = sub.window.Init(inside, frame, AsWindow(attrs_));
  report(s);
  if (s != status::kOk) return -1;
  submenus_.push_back(std::move(sub));
  // A second submenu for the same bar item takes over the link; the earlier one stays in the list,
  // so indexes already given out keep their meaning.
  barItems_[barItem].submenu = static_cast<int>(submenus_.size()) - 1;
  return barItems_[barItem].submenu;
}

bool PullDownMenu::AddSubItem(int submenu, std::string_view text, int row, int hotPos, int command,
                              std::string_view help, int helpTopic) {
  if (submenu < 0 || submenu >= static_cast<int>(submenus_.size())) return false;
  Submenu& sub = submenus_[submenu];
  if (text.empty() || row < 1 || row > sub.inside.Height() ||
      static_cast<int>(text.size()) > sub.inside.Width())
    return false;
  Item item;
  item.text = text;
  item.pos = row;
  item.hotPos = hotPos;
  item.command = command;
  item.help = help;
  item.helpTopic = helpTopic;
  // Up and Down follow the order of adding, not the row numbers.
  sub.items.push_back(std::move(item));
  return true;
}

// The text goes first because it colours all its cells; the hot letter's cell is recoloured
// afterwards. With x = 5 and hotPos 2 that is column 6.
void PullDownMenu::DrawItemText(Window& w, int x, int y, const Item& item, bool highlighted) {
  w.WriteAt(x, y, item.text, highlighted ? attrs_.highlight : attrs_.item);
  if (item.hotPos >= 1 && item.hotPos <= static_cast<int>(item.text.size()))
    w.WriteAttrAt(x + item.hotPos - 1, y, 1, highlighted ? attrs_.hotKeyHighlight : attrs_.hotKey);
}

void PullDownMenu::DrawBarItem(int i, bool highlighted) {
  DrawItemText(bar_, barItems_[i].pos, 1, barItems_[i], highlighted);
}

void PullDownMenu::DrawSubItem(int sub, int i, bool highlighted) {
  Submenu& s = submenus_[sub];
  DrawItemText(s.window, 1, s.items[i].pos, s.items[i], highlighted);
}

void PullDownMenu::Draw() {
  if (!bar_.IsInit()) return;
  bar_.Draw();
  for (int i = 0; i < static_cast<int>(barItems_.size()); ++i) DrawBarItem(i, i == barCurrent_);
}

void PullDownMenu::Erase() {
  // The submenu was drawn after the bar, so it is taken away before it.
  Close();
  bar_.Erase();
}

// Falls back to the bar item when the open submenu has no items. There must be at least one bar
// item.
const PullDownMenu::Item& PullDownMenu::Current() const {
  if (openSub_ >= 0 && subCurrent_ >= 0) return submenus_[openSub_].items[subCurrent_];
  return barItems_[barCurrent_];
}

void PullDownMenu::ShowHelp() {
  if (helpLine_ != nullptr && !barItems_.empty()) helpLine_->Show(Current().help);
}

// Redraws only the items whose state changes, the old one before the new. Without an open submenu
// subItem has no effect; with one, -1 takes the highlight off its items.
void PullDownMenu::Highlight(int barItem, int subItem) {
  if (barItem != barCurrent_) {
    DrawBarItem(barCurrent_, false);
    barCurrent_ = barItem;
    DrawBarItem(barCurrent_, true);
  }
  if (openSub_ >= 0 && subItem != subCurrent_) {
    if (subCurrent_ >= 0) DrawSubItem(openSub_, subCurrent_, false);
    subCurrent_ = subItem;
    if (subCurrent_ >= 0) DrawSubItem(openSub_, subCurrent_, true);
  }
  ShowHelp();
}

// Closes the old submenu before the bar highlight moves, as openSub_ still refers to the old bar
// item. For an item without a submenu only the highlight moves.
void PullDownMenu::Open(int barItem) {
  Close();
  Highlight(barItem, -1);
  const int sub = barItems_[barItem].submenu;
  if (sub < 0) return;
  Submenu& s = submenus_[sub];
  s.window.Draw();
  // Set before ShowHelp, which finds the current item through openSub_ and subCurrent_.
  openSub_ = sub;
  subCurrent_ = s.items.empty() ? -1 : 0;
  for (int i = 0; i < static_cast<int>(s.items.size()); ++i) DrawSubItem(sub, i, i == subCurrent_);
  ShowHelp();
}

// Does nothing when no submenu is open, so callers needn't ask. The help line returns to the bar
// item's text.
void PullDownMenu::Close() {
  if (openSub_ < 0) return;
  submenus_[openSub_].window.Erase();
  openSub_ = -1;
  subCurrent_ = -1;
  ShowHelp();
}

// Starts behind from, wraps and tries from itself last: with 4 items and from = 2 the order is 3,
// 0, 1, 2. Items sharing a letter are thus reached in turn. A from of -1 starts at 0, and an empty
// list gives -1 without a division by zero.
int PullDownMenu::FindHot(const std::vector<Item>& items, std::uint8_t ch, int from) {
  const int n = static_cast<int>(items.size());
  for (int k = 1; k <= n; ++k) {
    const int i = (from + k) % n;
    const Item& it = items[i];
    if (it.hotPos >= 1 && it.hotPos <= static_cast<int>(it.text.size()) &&
        SameHotKey(static_cast<std::uint8_t>(it.text[it.hotPos - 1]), ch))
      return i;
  }
  return -1;
}

// True means result holds a command and Run is to end; false means a submenu was opened and the
// loop goes on. A subItem of 0 or more requires that submenu to be open, and it is left open for
// the caller to close.
bool PullDownMenu::Choose(int barItem, int subItem, int& result) {
  if (subItem >= 0) {
    Highlight(barItem, subItem);
    result = submenus_[openSub_].items[subItem].command;
    return true;
  }
  if (barItems_[barItem].submenu >= 0) {
    Open(barItem);
    return false;
  }
  Close();
  Highlight(barItem, -1);
  result = barItems_[barItem].command;
  return true;
}

// True ends Run with result. A press that hits no item's text changes nothing.
bool PullDownMenu::HandleMouse(const InputEvent& ev, int& result, bool& leave) {
  if (ev.kind != platform::EventKind::kMouseDown) return false;
  if (ev.button == platform::mouse::kRight) {
    leave = true;
    result = 0;
    return true;
  }
  // The submenu is tested before the bar, so it wins where the two overlap on the screen.
  if (openSub_ >= 0) {
    Submenu& s = submenus_[openSub_];
    const Rect& in = s.window.Inside();
    for (int i = 0; i < static_cast<int>(s.items.size()); ++i) {
      const int y = in.y1 + s.items[i].pos - 1;
      if (ev.y == y && ev.x >= in.x1 && ev.x < in.x1 + static_cast<int>(s.items[i].text.size()))
        return Choose(barCurrent_, i, result);
    }
  }
  const Rect& bar = bar_.Inside();
  for (int i = 0; i < static_cast<int>(barItems_.size()); ++i) {
    const int x = bar.x1 + barItems_[i].pos - 1;
    if (ev.y == bar.y1 && ev.x >= x && ev.x < x + static_cast<int>(barItems_[i].text.size()))
      return Choose(i, -1, result);
  }
  return false;
}

// Searches the bar even while a submenu is open; Choose then swaps or closes that submenu, so Run
// can return without closing it.
bool PullDownMenu::HandleAlt(platform::KeyCode k, int& result) {
  const std::uint8_t ch = AltHotChar(k);
  if (ch == 0) return false;
  const int i = FindHot(barItems_, ch, barCurrent_);
  return i >= 0 && Choose(i, -1, result);
}

// Gives 0 when nothing was chosen. The bar stays on the screen with its highlight, and the next
// Run starts from the same item.
int PullDownMenu::Run() {
  if (!bar_.IsInit() || barItems_.empty()) return 0;
  if (!bar_.Shown()) Draw();
  barCurrent_ = std::min(barCurrent_, static_cast<int>(barItems_.size()) - 1);
  DrawBarItem(barCurrent_, true);
  ShowHelp();
  const int nBar = static_cast<int>(barItems_.size());
  for (;;) {
    platform::KeyCode k = 0;
    InputEvent ev;
    const int cmd = commands_.ReadCommand(k, ev);
    const int nSub = openSub_ >= 0 ? static_cast<int>(submenus_[openSub_].items.size()) : 0;
    int result = 0;
    switch (cmd) {
      case kCmdMouse: {
        bool leave = false;
        if (HandleMouse(ev, result, leave)) {
          Close();
          return result;
        }
        break;
      }
      case kCmdHelp:
        commands_.Help(Current().helpTopic);
        break;
      case kCmdLeft:
      case kCmdRight: {
        // Adding nBar - 1 is a step to the left without a negative operand: from item 0 of 4, (0 +
        // 3) % 4 = 3.
        const int next = (barCurrent_ + (cmd == kCmdRight ? 1 : nBar - 1)) % nBar;
        // An open submenu passes on to the neighbour if that has one; otherwise it closes, and
        // further steps move along the bar alone.
        if (openSub_ >= 0 && barItems_[next].submenu >= 0) {
          Open(next);
        } else {
          Close();
          Highlight(next, -1);
        }
        break;
      }
      case kCmdDown:
        // The first Down opens the submenu, later ones move in it and wrap from the last item to
        // the first.
        if (openSub_ >= 0) {
          if (nSub > 0) Highlight(barCurrent_, (subCurrent_ + 1) % nSub);
        } else if (barItems_[barCurrent_].submenu >= 0) {
          Open(barCurrent_);
        }
        break;
      case kCmdUp:
        if (openSub_ >= 0 && nSub > 0) Highlight(barCurrent_, (subCurrent_ + nSub - 1) % nSub);
        break;
      case kCmdHome:
        if (openSub_ >= 0 && nSub > 0) Highlight(barCurrent_, 0);
        else if (openSub_ < 0) Highlight(0, -1);
        break;
      case kCmdEnd:
        if (openSub_ >= 0 && nSub > 0) Highlight(barCurrent_, nSub - 1);
        else if (openSub_ < 0) Highlight(nBar - 1, -1);
        break;
      case kCmdSelect:
        // Choose has read the command by the time Close resets the indexes it came from.
        if (Choose(barCurrent_, openSub_ >= 0 ? subCurrent_ : -1, result)) {
          Close();
          return result;
        }
        break;
      case kCmdQuit:
        // Leaves one level at a time: first the submenu, then the menu.
        if (openSub_ >= 0) {
          Close();
        } else {
          return 0;
        }
        break;
      default: {
        if (commands_.IsExit(cmd)) {
          Close();
          return cmd;
        }
        if (cmd == kCmdNone) {
          // A key without a command may still be Alt with a bar item's hot letter.
          if (HandleAlt(k, result)) return result;
          break;
        }
        const std::uint8_t ch = platform::key::CharOf(k);
        if (cmd != kCmdChar || ch == 0) break;
        // A plain letter searches only the open submenu; the bar is searched when none is open.
        if (openSub_ >= 0) {
          const int i = FindHot(submenus_[openSub_].items, ch, subCurrent_);
          if (i >= 0 && Choose(barCurrent_, i, result)) {
            Close();
            return result;
          }
        } else {
          const int i = FindHot(barItems_, ch, barCurrent_);
          if (i >= 0 && Choose(i, -1, result)) return result;
        }
        break;
      }
    }
  }
}

}  // namespace termello::toolkit
