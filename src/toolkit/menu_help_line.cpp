// The menu's one-line help window.
#include "toolkit/menu_help_line.hpp"

#include <string>

namespace termello::toolkit {

// Paints each text into a one-row window without a frame, with the same attribute for all its
// parts.
int MenuHelpLine::Init(int x1, int y, int x2, ColourPair attr) {
  attr_ = attr.Get();
  const WindowAttrs attrs{attr_, attr_, attr_, attr_, attr_};
  return window_.Init(Rect{x1, y, x2, y}, std::nullopt, attrs);
}

void MenuHelpLine::Show(std::string_view text) {
  if (!window_.IsInit()) return;
  const auto width = static_cast<std::size_t>(window_.Inside().Width());
  std::string line(text.substr(0, width));
  // Padding to the full width overwrites the tail of a longer text shown before.
  line.resize(width, ' ');
  window_.WriteAt(1, 1, line, attr_);
}

}  // namespace termello::toolkit
