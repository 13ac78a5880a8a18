// The pull-down menu: a horizontal bar of items in a framed window, submenus that hang below it in
// frames of their own (given by the caller), hot keys, a command number per item and a help text
// per item shown in a MenuHelpLine whenever the highlighted item changes.
//
// Contract:
// - Bar item columns are relative to the bar's inside; submenu item rows are relative to the
//   submenu's inside (item text from its column 1). The hot key is the character at hotPos
//   (1-based) of the text, drawn in the hot-key attribute.
// - An item whose command is 0 and that has a submenu opens it; any other item is chosen and its
//   command returned by Run. A bar item may have both a command and a submenu: then the submenu
//   opens (the command is only remembered).
// - Keys (MenuCommands): Left/Right along the bar (also inside an open submenu: it closes and the
//   neighbour's opens), Down or Enter on a bar item opens its submenu, Up/Down inside a submenu,
//   Enter chooses, Home/End first/last item, Esc closes the submenu and then leaves the menu
//   (Run returns 0). A hot key chooses at once: in an open submenu its items', on the bar the bar
//   items'; of two items sharing a hot key, the first after the highlighted one. Alt with a bar
//   item's hot key (a letter or digit; hot_key.hpp) acts on the bar from anywhere in the menu:
//   it opens that item's submenu (closing one that is open) or chooses a bar item without one;
//   other Alt keys do nothing, unless the caller bound them in the table. F1 calls the
//   table's help procedure with the highlighted item's help topic. A left click on an item
//   chooses it (on a bar item with a submenu: opens it); a right click leaves the menu.
// - Draw/Erase can be repeated (rebuild after a colour or line change: Erase, Init again, add items
//   again, Draw). Init with a submenu frame needs no special treatment: its top frame line is drawn
//   over the bar's bottom frame line, which the submenu's save buffer restores when it closes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/colours.hpp"
#include "toolkit/command_table.hpp"
#include "toolkit/frame.hpp"
#include "toolkit/menu_help_line.hpp"
#include "toolkit/window.hpp"

namespace termello::toolkit {

struct MenuAttrs {
  std::uint8_t frame, header, item, highlight, hotKey, hotKeyHighlight;
};
MenuAttrs Resolve(const MenuColours& colours);

class PullDownMenu {
 public:
  struct Item {
    std::string text;
    int pos = 1;     // bar: column; submenu: row
    int hotPos = 2;  // 0: no hot key
    int command = 0;
    std::string help;
    int helpTopic = 0;
    int submenu = -1;  // index into the submenus, -1: none
  };
  struct Submenu {
    Rect inside{};
    FrameChars frame{};
    int barItem = -1;
    std::vector<Item> items;
    Window window;
  };

  // The bar's inside rectangle and frame. Status as Window::Init (the bar's save buffer).
  int Init(const Rect& barInside, std::optional<FrameChars> frame, const MenuColours& colours);
  void SetHeader(std::string_view text);
  // Returns the bar item's index, or -1 (kBadItem) when the item does not fit the bar.
  int AddBarItem(std::string_view text, int column, int hotPos, int command,
                 std::string_view help, int helpTopic = 0);
  // A submenu for a bar item; its window is initialised now (status in `status`). Returns the
  // submenu index or -1.
  int AddSubmenu(int barItem, const Rect& inside, const FrameChars& frame, int* status = nullptr);
  // An item of a submenu; false when it does not fit.
  bool AddSubItem(int submenu, std::string_view text, int row, int hotPos, int command,
                  std::string_view help, int helpTopic = 0);
  void SetHelpLine(MenuHelpLine* line) { helpLine_ = line; }

  CommandTable& Commands() { return commands_; }

  void Draw();
  void Erase();
  bool Shown() const { return bar_.Shown(); }

  // Lets the user choose (see contract): the chosen item's command, or 0.
  int Run();

  // Highlighted bar item and the open submenu's highlighted item (-1: no submenu open).
  int CurrentBarItem() const { return barCurrent_; }
  int CurrentSubItem() const { return subCurrent_; }
  int OpenSubmenu() const { return openSub_; }
  const std::vector<Item>& BarItems() const { return barItems_; }
  const Submenu& SubmenuAt(int i) const { return submenus_[i]; }

 private:
  void DrawBarItem(int i, bool highlighted);
  void DrawSubItem(int sub, int i, bool highlighted);
  void DrawItemText(Window& w, int x, int y, const Item& item, bool highlighted);
  void Highlight(int barItem, int subItem);
  void Open(int barItem);
  void Close();
  void ShowHelp();
  const Item& Current() const;
  // Index of the item whose hot key is `ch`, starting after `from`; -1 when none.
  static int FindHot(const std::vector<Item>& items, std::uint8_t ch, int from);
  // What choosing an item means: its command (0 when it only opened a submenu).
  bool Choose(int barItem, int subItem, int& result);
  bool HandleMouse(const InputEvent& ev, int& result, bool& leave);
  // An unbound Alt key: true when it chose a bar item (its command in result).
  bool HandleAlt(platform::KeyCode k, int& result);

  Window bar_;
  MenuAttrs attrs_{};
  std::vector<Item> barItems_;
  std::vector<Submenu> submenus_;
  MenuHelpLine* helpLine_ = nullptr;
  CommandTable commands_ = MenuCommands();
  int barCurrent_ = 0;
  int subCurrent_ = -1;
  int openSub_ = -1;
};

}  // namespace termello::toolkit
