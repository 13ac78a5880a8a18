// Whether standard output is a terminal: where it is not (a pipe, a file, a job without one) the
// program's output is read by a script, not shown on a screen.
#pragma once

namespace termello::platform {

bool StandardOutputIsTerminal();

}  // namespace termello::platform
