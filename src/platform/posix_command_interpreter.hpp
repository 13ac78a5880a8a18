// PosixCommandInterpreter: runs a command line as DOS ran "COMSPEC /C command", and waits for it.
//
// With COMSPEC set, the program it names is executed directly (execv, no shell parses the
// COMSPEC value) with the two arguments "/C" and the command; without it, "/bin/sh -c command".
// The result is the DOS error of starting it: 0 when the program ran, whatever its exit code;
// the mapped exec errno (2 for a missing program) when it could not be executed; 8 when no
// process could be made. While it runs, this process ignores SIGINT and SIGQUIT as system() does;
// the child gets them back.
#pragma once

#include "platform/command_interpreter.hpp"

namespace termello::platform {

class PosixCommandInterpreter final : public CommandInterpreter {
 public:
  DosError Run(std::string_view command) override;
};

}  // namespace termello::platform
