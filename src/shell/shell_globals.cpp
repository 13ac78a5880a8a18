// The one instance of the shell's global settings.
#include "shell/shell_globals.hpp"

namespace termello::shell {

ShellGlobals& Globals() {
  static ShellGlobals globals;
  return globals;
}

}  // namespace termello::shell
