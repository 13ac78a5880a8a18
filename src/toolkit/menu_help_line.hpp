// The one-line help window of a pull-down menu: a frameless window over a screen line in which the
// menu shows the help text of the highlighted item, padded with blanks to the window's width.
#pragma once

#include <string_view>

#include "toolkit/colours.hpp"
#include "toolkit/window.hpp"

namespace termello::toolkit {

class MenuHelpLine {
 public:
  // The line y from column x1 to x2 in the given attribute (resolved now). Status as Window::Init.
  int Init(int x1, int y, int x2, ColourPair attr);
  void Draw() { window_.Draw(); }
  void Erase() { window_.Erase(); }
  bool Shown() const { return window_.Shown(); }
  // The text, cut or padded to the width; an empty text clears the line.
  void Show(std::string_view text);
  const Window& Win() const { return window_; }

 private:
  Window window_;
  std::uint8_t attr_ = 0x07;
};

}  // namespace termello::toolkit
