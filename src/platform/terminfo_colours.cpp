// terminfo's "colors" for $TERM. On its own in this file: the terminfo header defines macros
// (columns, lines) that must not meet other code.
#include "platform/terminfo_colours.hpp"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace termello::platform {

int TerminfoColours() {
  int error = 0;
  // Only the description is read; the terminal is not touched.
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return 0;
  const int colours = tigetnum(const_cast<char*>("colors"));
  del_curterm(cur_term);
  return colours > 0 ? colours : 0;
}

}  // namespace termello::platform
