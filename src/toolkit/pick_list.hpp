// The vertical pick list: items one per line in a framed window, one highlighted; the user moves
// the highlight and chooses.
//
// Contract:
// - Init takes the inside rectangle (one item per line, the text from column 1, cut to the width)
//   and reserves the window's save buffer and the items from platform::Heap(); status as
//   Window::Init, status::kNoItems for an empty list.
// - Keys (ListCommands): Up, Down, PgUp, PgDn, Home, End move (no wrapping), Enter chooses, Esc
//   cancels. A left click on an item line moves the highlight there; a click on the highlighted
//   item again, or a double click, chooses it; a right click cancels. Keys bound by the owner to
//   exit commands (200 and above, AddExit) end Run too, with the highlight kept.
// - Run returns the command that ended it (kCmdSelect, kCmdQuit or the owner's); Choice() is the
//   highlighted item (1-based). A list longer than its window scrolls; the vertical scroll bar
//   follows the highlight when enabled.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/heap_budget.hpp"
#include "toolkit/colours.hpp"
#include "toolkit/command_table.hpp"
#include "toolkit/window.hpp"

namespace termello::toolkit {

struct ListAttrs {
  std::uint8_t frame, header, item, highlight, hotKey, hotKeyHighlight, scrollBar, scrollThumb;
};
ListAttrs Resolve(const ListColours& colours);

class PickList {
 public:
  int Init(const Rect& inside, std::optional<FrameChars> frame, const ListColours& colours,
           std::vector<std::string> items, bool scrollBar = false);
  void SetHeader(std::string_view text) { window_.SetHeader(text); }
  void SetBottomHeader(std::string_view text) { window_.SetBottomHeader(text); }
  CommandTable& Commands() { return commands_; }

  void SetChoice(int choice);  // clamped to 1..count
  int Choice() const { return choice_; }
  int Count() const { return static_cast<int>(items_.size()); }
  int helpTopic = 0;  // passed to the help procedure on F1

  void Draw();
  void Erase() { window_.Erase(); }
  int Run();
  const Window& Win() const { return window_; }

 private:
  void Repaint();
  void Move(int choice);
  int Rows() const { return window_.Inside().Height(); }

  Window window_;
  ListAttrs attrs_{};
  std::vector<std::string> items_;
  platform::HeapReservation itemsReservation_;
  CommandTable commands_ = ListCommands();
  int choice_ = 1;
  int top_ = 1;  // first item shown
  bool scrollBar_ = false;
};

}  // namespace termello::toolkit
