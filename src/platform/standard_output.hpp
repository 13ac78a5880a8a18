// Whether standard output is a terminal: where it is not (a pipe, a file, a job without one) the
// program's output is read by a script, not shown on a screen.
#pragma once

namespace termello::platform {

bool StandardOutputIsTerminal();

// A reader that has gone away (a closed pipe) makes a write fail with an error the program can
// report, instead of ending it by a signal the script cannot tell from a crash.
void WritesToAClosedPipeFail();

}  // namespace termello::platform
