// The xterm window-size request of terminal_size.hpp.
#include "platform/terminal_size.hpp"

#include <algorithm>

namespace termello::platform {

std::string WindowSizeSequence(TerminalSize size) {
  return "\x1b[8;" + std::to_string(size.rows) + ";" + std::to_string(size.columns) + "t";
}

bool RequestTerminalSize(TerminalSize wanted, TerminalSize current, FunctionRef<void(std::string_view)> send) {
  // One short direction is enough to ask.
  if (current.rows >= wanted.rows && current.columns >= wanted.columns) return false;
  // The larger value is taken per direction, so 30 x 70 with 25 x 80 wanted asks for 30 x 80 and
  // loses no rows.
  send(WindowSizeSequence({std::max(current.rows, wanted.rows), std::max(current.columns, wanted.columns)}));
  return true;
}

}  // namespace termello::platform
