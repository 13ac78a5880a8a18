// Standard output's kind (see standard_output.hpp).
#include "platform/standard_output.hpp"

#include <unistd.h>

namespace termello::platform {

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

}  // namespace termello::platform
