// The shell's settings of the bound session.
#include "shell/shell_globals.hpp"

#include "shell/session.hpp"

namespace termello::shell {

ShellGlobals& Globals() { return TheSession().settings; }

}  // namespace termello::shell
