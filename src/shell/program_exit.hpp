// Ending the program. A screen or box that cannot be built asks for the end (AskForEnd): the exit
// code and the message are kept in the session, the screen gives up and tells its caller so (a
// question answers kNone, a text box "\\", a list nothing chosen), the loops leave, and main ends
// the run with EndOfRun. Nothing below main ends the process but the engine's documented stop.
// The terminal is given back first (so that a message reaches a normal console), then the
// message goes to standard error in UTF-8 (every such message says what failed; standard output
// stays for the usage text and Info mode's line). The main program registers how the terminal is
// restored.
#pragma once

#include <functional>
#include <ostream>
#include <string_view>

#include "platform/text_out.hpp"

namespace termello::shell {

class Session;

// What restores the terminal (main: the real terminal's shutdown). Empty: nothing to restore.
void SetTerminalRestorer(Session& session, std::function<void()> restore);
// Runs the restorer once (also used by the normal end); later calls do nothing.
void RestoreTerminal(Session& session);

// Asks for the program's end with the exit code and the CP437 message (if any); the first request
// holds. The caller then gives up what it was doing and returns.
void AskForEnd(Session& session, int exitCode, std::string_view cp437Message = {});
// AskForEnd for a set-up that failed: "<what>" followed by the toolkit's status number, exit code 1.
void AskForEndStatus(Session& session, std::string_view cp437What, int status);
// True once the end was asked for (also by a record screen or a printout).
[[nodiscard]] bool EndAskedFor(Session& session);
// The end asked for: the terminal restored, the message and a line end written to `errors`; the
// exit code.
[[nodiscard]] int EndOfRun(Session& session, platform::TextOut& errors);
[[nodiscard]] int EndOfRun(Session& session, std::ostream& errors);

}  // namespace termello::shell
