// The command line of TERMELLO: "/Netz [/NOEMS | ReadOnly | Info:DBName]". ParseCommandLine
// fills the network mode and the read-only / Info flags; it never ends the program itself, the
// caller shows the usage text and ends with exit code 1 when it returns false.
#pragma once

#include <span>
#include <string_view>

#include "shell/shell_globals.hpp"

namespace termello::shell {

// args are the parameters without the program name, in CP437. Returns false on any error (the
// globals may then be partly set; the program ends anyway).
bool ParseCommandLine(std::span<const std::string_view> args, ShellGlobals& globals);

}  // namespace termello::shell
