// The one-line pick list: items of a fixed width side by side on one screen line, without a
// window of its own (the question box puts it on its bottom frame line), one highlighted, the hot
// letters drawn in the hot-key attribute.
//
// Contract:
// - Init places the bar at screen column x, line y; each item takes itemWidth cells (text cut or
//   padded). hotPositions give, per item, the 1-based positions of its hot letters (several are
//   allowed: "  ??  " has two). Init saves nothing and reserves nothing beyond the items; status
//   kBadWindowCoordinates when the bar leaves the screen, kNoItems for no items.
// - Run: Tab, Right and Down move to the next item, Shift+Tab, Left and Up to the previous one
//   (wrapping); Enter returns kCmdSelect with Choice() the highlighted item (1-based); a left click
//   on an item highlights and chooses it. Every key the owner bound in Commands() to a command of
//   200 and above (or AddExit) is returned at once with the key in LastKey(), so the owner handles
//   J, N, ? and Esc itself. Esc, when the owner has not bound it, returns kCmdQuit.
// - F1 calls the table's help procedure with helpTopic.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/colours.hpp"
#include "toolkit/command_table.hpp"
#include "toolkit/pick_list.hpp"

namespace termello::toolkit {

class PickBar {
 public:
  struct Item {
    std::string text;
    std::vector<int> hotPositions;
  };

  int Init(int x, int y, int itemWidth, const ListColours& colours, std::vector<Item> items);
  CommandTable& Commands() { return commands_; }
  void SetChoice(int choice);  // clamped to 1..count
  int Choice() const { return choice_; }
  int Count() const { return static_cast<int>(items_.size()); }
  platform::KeyCode LastKey() const { return lastKey_; }
  int helpTopic = 0;

  void Draw();
  int Run();

 private:
  void DrawItem(int i, bool highlighted);

  int x_ = 1, y_ = 1, width_ = 6;
  ListAttrs attrs_{};
  std::vector<Item> items_;
  CommandTable commands_ = ListCommands();
  int choice_ = 1;
  platform::KeyCode lastKey_ = 0;
};

}  // namespace termello::toolkit
