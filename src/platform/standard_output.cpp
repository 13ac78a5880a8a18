// Standard output's kind (see standard_output.hpp).
#include "platform/standard_output.hpp"

#include <csignal>
#include <unistd.h>

namespace termello::platform {

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

void WritesToAClosedPipeFail() { (void)std::signal(SIGPIPE, SIG_IGN); }

}  // namespace termello::platform
