// The function-key bar: grouping, painting with highlighted key names, mouse press and release.
#include "toolkit/key_bar.hpp"

#include "platform/cp437.hpp"
#include "toolkit/status.hpp"

namespace termello::toolkit {

// Splits the bar's items into groups that fit the line and turns the current group into column
// ranges on demand. Init fills groups_ and must succeed before Draw shows anything. Layout is the
// one source of positions for painting, command lookup and mouse presses, so these agree on where
// an item lies. The width used throughout leaves out marker bytes and adds the closing blank: a
// marked "F1" followed by " Hilfe" takes 2 + 6 + 1 = 9 columns.
int KeyBar::Width(const Item& item) {
  int n = 0;
  for (const char c : item.text)
    if (c != kMarker) ++n;
  return n + 1;
}

int KeyBar::Init(int y, ColourPair normal, ColourPair highlight, std::vector<Item> items,
                 std::string_view hint) {
  // The saved line belongs to the old y_, so it goes back before y_ changes. If a check below
  // fails, the bar is off the screen but keeps its former items.
  if (shown_) Remove();
  if (y < 1 || y > TheScreen().Rows()) return status::kBadWindowCoordinates;
  if (items.empty()) return status::kNoItems;
  y_ = y;
  normal_ = normal.Get();
  highlight_ = highlight.Get();
  items_ = std::move(items);
  hint_ = hint;
  more_ = Item{kMoreCommand, std::string(1, kMarker) + "^F1" + kMarker +
                                 std::string(platform::Cp437(" weitere │"))};
  groups_.clear();
  group_ = 0;
  int total = 0;
  for (const auto& i : items_) total += Width(i);
  if (total <= Screen::kColumns) {
    groups_.emplace_back();
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) groups_.back().push_back(i);
    return status::kOk;
  }
  const int room = Screen::kColumns - Width(more_);
  for (int i = 0; i < static_cast<int>(items_.size());) {
    std::vector<int> g;
    int used = 0;
    // An item wider than room still gets a group of its own; without g.empty() i would never
    // advance.
    while (i < static_cast<int>(items_.size()) && (g.empty() || used + Width(items_[i]) <= room)) {
      used += Width(items_[i]);
      g.push_back(i++);
    }
    groups_.push_back(std::move(g));
  }
  return status::kOk;
}

// The pointers lead into items_ and more_, so they hold only until the next Init.
std::vector<KeyBar::Placed> KeyBar::Layout() const {
  std::vector<Placed> out;
  if (groups_.empty()) return out;
  int x = 1;
  if (groups_.size() > 1) {
    out.push_back(Placed{x, x + Width(more_) - 1, &more_});
    x += Width(more_);
  }
  for (const int i : groups_[group_]) {
    out.push_back(Placed{x, x + Width(items_[i]) - 1, &items_[i]});
    x += Width(items_[i]);
  }
  return out;
}

void KeyBar::Paint(const Item* pressed) {
  Screen& s = TheScreen();
  s.Fill(Rect{1, y_, Screen::kColumns, y_}, ' ', normal_);
  int end = 0;
  for (const Placed& p : Layout()) {
    int x = p.x1;
    bool marked = false;
    for (const char c : p.item->text) {
      if (c == kMarker) {
        marked = !marked;
        continue;
      }
      const bool hi = (p.item == pressed) != marked;  // a pressed item shows its colours swapped
      s.WriteText(x++, y_, std::string(1, c), hi ? highlight_ : normal_);
    }
    s.WriteText(x, y_, " ", p.item == pressed ? highlight_ : normal_);
    end = p.x2;
  }
  const int room = Screen::kColumns - end;
  if (room > 0 && !hint_.empty()) {
    // With end = 60 there are 20 columns left; a hint of 8 bytes starts at column 73, a longer one
    // is cut to 20 and starts at 61.
    const std::string h = hint_.size() > static_cast<std::size_t>(room) ? hint_.substr(0, room) : hint_;
    s.WriteText(Screen::kColumns - static_cast<int>(h.size()) + 1, y_, h, normal_);
  }
}

void KeyBar::Draw() {
  if (groups_.empty()) return;
  if (!shown_) {
    // Saved only while the bar is hidden; a later save would capture the bar itself.
    below_ = TheScreen().Save(Rect{1, y_, Screen::kColumns, y_});
    shown_ = true;
  }
  Paint(nullptr);
}

void KeyBar::Remove() {
  if (!shown_) return;
  TheScreen().Restore(below_);
  below_ = SavedRect{};
  shown_ = false;
}

void KeyBar::NextGroup() {
  if (groups_.empty()) return;
  group_ = (group_ + 1) % static_cast<int>(groups_.size());
  if (shown_) Paint(nullptr);
}

int KeyBar::CommandAt(int x) const {
  for (const Placed& p : Layout())
    if (x >= p.x1 && x <= p.x2) return p.item->command;
  return 0;
}

int KeyBar::HandleMouse(const InputEvent& down, const IdleHooks& hooks) {
  if (!shown_ || down.kind != platform::EventKind::kMouseDown || down.button != platform::mouse::kLeft ||
      down.y != y_)
    return 0;
  const Item* pressed = nullptr;
  for (const Placed& p : Layout())
    if (down.x >= p.x1 && down.x <= p.x2) pressed = p.item;
  if (pressed == nullptr) return 0;
  Paint(pressed);
  InputEvent ev;
  // Other events that arrive before the release are read and dropped.
  do {
    ev = Input().ReadEvent(hooks);
  } while (ev.kind != platform::EventKind::kMouseUp);
  Paint(nullptr);
  if (ev.y != y_) return 0;
  for (const Placed& p : Layout())
    if (p.item == pressed && ev.x >= p.x1 && ev.x <= p.x2) return pressed->command;
  return 0;
}

}  // namespace termello::toolkit
