// The one-line pick list of the question box's answer bar.
#include "toolkit/pick_bar.hpp"

#include "toolkit/hot_key.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/status.hpp"

namespace termello::toolkit {

// Draws equal-width cells side by side straight onto the screen and runs the loop in which keys
// and clicks pick one. Init tests its arguments before it changes a member, so a failed call
// leaves the earlier bar as it was. Run turns each moving command into a new choice_ and repaints
// all cells from it; a hot letter, a click on a cell or an exit command ends it.
int PickBar::Init(int x, int y, int itemWidth, const ListColours& colours, std::vector<Item> items) {
  if (items.empty()) return status::kNoItems;
  const int width = itemWidth * static_cast<int>(items.size());
  if (itemWidth < 1 || x < 1 || y < 1 || y > TheScreen().Rows() || x + width - 1 > Screen::kColumns)
    return status::kBadWindowCoordinates;
  x_ = x;
  y_ = y;
  width_ = itemWidth;
  attrs_ = Resolve(colours);
  items_ = std::move(items);
  choice_ = 1;
  return status::kOk;
}

void PickBar::SetChoice(int choice) {
  if (items_.empty()) return;
  choice_ = std::clamp(choice, 1, Count());
}

void PickBar::DrawItem(int i, bool highlighted) {
  const Item& item = items_[i - 1];
  std::string text = item.text.substr(0, static_cast<std::size_t>(width_));
  text.resize(static_cast<std::size_t>(width_), ' ');
  // Cells follow each other without gaps: with x_ 10 and width_ 6, item 3 starts at column 22.
  const int x = x_ + (i - 1) * width_;
  Screen& s = TheScreen();
  s.WriteText(x, y_, text, highlighted ? attrs_.highlight : attrs_.item);
  // Positions outside the cell are skipped, so a hot letter cut off with the text does not colour
  // the neighbour.
  for (const int p : item.hotPositions)
    if (p >= 1 && p <= width_) s.WriteAttr(x + p - 1, y_, 1, highlighted ? attrs_.hotKeyHighlight : attrs_.hotKey);
}

void PickBar::Draw() {
  for (int i = 1; i <= Count(); ++i) DrawItem(i, i == choice_);
}

int PickBar::Run() {
  if (items_.empty()) return kCmdQuit;
  Draw();
  for (;;) {
    platform::KeyCode k = 0;
    InputEvent ev;
    const int cmd = commands_.ReadCommand(k, ev);
    lastKey_ = k;
    auto move = [&](int to) {
      // Adding Count() keeps the dividend from going negative: with 3 items, 0 wraps to 3 and 4
      // wraps to 1.
      choice_ = (to - 1 + Count()) % Count() + 1;
      Draw();
    };
    switch (cmd) {
      case kCmdTab:
      case kCmdRight:
      case kCmdDown: move(choice_ + 1); break;
      case kCmdBackTab:
      case kCmdLeft:
      case kCmdUp: move(choice_ - 1); break;
      case kCmdHome: move(1); break;
      case kCmdEnd: move(Count()); break;
      case kCmdHelp: commands_.Help(helpTopic); break;
      case kCmdMouse:
        if (ev.kind == platform::EventKind::kMouseDown && ev.button == platform::mouse::kLeft &&
            ev.y == y_ && ev.x >= x_ && ev.x < x_ + width_ * Count()) {
          // Whole cells left of the click, plus one: 13 columns right of x_ with width_ 6 gives
          // item 3.
          move((ev.x - x_) / width_ + 1);
          return kCmdSelect;
        }
        break;
      case kCmdChar: {
        // An item's hot letter highlights it and chooses it.
        const std::uint8_t ch = platform::key::CharOf(k);
        for (int i = 1; i <= Count(); ++i)
          for (const int p : items_[i - 1].hotPositions)
            if (p >= 1 && p <= static_cast<int>(items_[i - 1].text.size()) &&
                SameHotKey(static_cast<std::uint8_t>(items_[i - 1].text[p - 1]), ch)) {
              move(i);
              return kCmdSelect;
            }
        break;
      }
      default:
        if (commands_.IsExit(cmd)) return cmd;
        break;
    }
  }
}

}  // namespace termello::toolkit
