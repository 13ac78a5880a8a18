// Running a command line through the command interpreter: "$COMSPEC /C cmd" when COMSPEC is set,
// else "/bin/sh -c cmd". The result is the DOS error of starting it (0 when it ran, whatever its
// exit code), as DOS reports a failing EXEC.
#pragma once

#include <string_view>

#include "platform/dos_error.hpp"

namespace termello::platform {

class CommandInterpreter {
 public:
  virtual ~CommandInterpreter() = default;
  [[nodiscard]] virtual DosError Run(std::string_view command) = 0;
};

CommandInterpreter& TheCommandInterpreter();
void SetCommandInterpreter(CommandInterpreter* ci);  // nullptr restores the real one

}  // namespace termello::platform
