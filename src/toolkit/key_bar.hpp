// The function-key bar: one screen line of items (a command number and a text whose part between
// two marker bytes 0x01 is drawn in the highlight attribute, each item followed by one blank),
// with the hint text right-aligned in the rest of the line.
//
// Contract:
// - When all items fit into the 80 columns they are shown in one group. Otherwise the bar starts
//   with the extra item kMoreCommand ("^F1" highlighted, then " weitere │ ") and shows as many of
//   the following items as fit; NextGroup() shows the next group, wrapping to the first after the
//   last. The owner binds its key (Ctrl+F1) to kMoreCommand and calls NextGroup on it.
// - Draw() saves the line the first time (Remove() restores it); drawing again repaints.
// - HandleMouse(down): a left press on an item draws it in the highlight attribute while the
//   button is held (events are read through the hooks until the release); a release over the
//   same item gives its command, anything else 0. The bar then shows its normal colours again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/colours.hpp"
#include "toolkit/event_source.hpp"
#include "toolkit/screen.hpp"

namespace termello::toolkit {

class KeyBar {
 public:
  static constexpr int kMoreCommand = 252;
  static constexpr char kMarker = '\x01';

  struct Item {
    int command = 0;
    std::string text;  // with the two markers
  };

  // Status: kBadWindowCoordinates for a line off the screen, kNoItems for no items.
  int Init(int y, ColourPair normal, ColourPair highlight, std::vector<Item> items,
           std::string_view hint = {});
  void Draw();
  void Remove();
  bool Shown() const { return shown_; }
  void NextGroup();
  int Group() const { return group_; }
  int Groups() const { return static_cast<int>(groups_.size()); }

  // The command of the item at column x of the bar's line (0 when none).
  int CommandAt(int x) const;
  int HandleMouse(const InputEvent& down, const IdleHooks& hooks);
  int Line() const { return y_; }

 private:
  struct Placed {
    int x1, x2;  // columns it covers, its blank included
    const Item* item;
  };
  std::vector<Placed> Layout() const;
  void Paint(const Item* pressed);
  static int Width(const Item& item);

  int y_ = 1;
  std::uint8_t normal_ = 0x07, highlight_ = 0x70;
  std::vector<Item> items_;
  Item more_;
  std::string hint_;
  std::vector<std::vector<int>> groups_;  // item indexes per group
  int group_ = 0;
  bool shown_ = false;
  SavedRect below_;
};

}  // namespace termello::toolkit
