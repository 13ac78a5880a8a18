// Ending the program. A screen that cannot be built asks for the end (AskForEnd): the exit code
// and the message are kept in the session, the screen gives up, the main loop stops, and main
// ends the run with EndOfRun. Only the boxes whose callers cannot go on without an answer (a
// hint, a question, a text prompt, the help) still end the process at once with EndProgram.
// Either way the terminal is given back first (so that a message reaches a normal console), then
// the message goes to standard error in UTF-8 (every such message says what failed; standard
// output stays for the usage text and Info mode's line). The main program registers how the
// terminal is restored.
#pragma once

#include <functional>
#include <ostream>
#include <string_view>

namespace termello::shell {

// What restores the terminal (main: the real terminal's shutdown). Empty: nothing to restore.
void SetTerminalRestorer(std::function<void()> restore);
// Runs the restorer once (also used by the normal end); later calls do nothing.
void RestoreTerminal();

// Restores the terminal, writes the CP437 message (if any) and a line end to standard error,
// ends the process.
[[noreturn]] void EndProgram(int exitCode, std::string_view cp437Message = {});

// The fatal set-up messages: "<what>" followed by the toolkit's status number, exit code 1.
[[noreturn]] void FatalStatus(std::string_view cp437What, int status);

// Asks for the program's end with the exit code and the CP437 message (if any); the first request
// holds. The caller then gives up what it was doing and returns.
void AskForEnd(int exitCode, std::string_view cp437Message = {});
// AskForEnd for a set-up that failed: "<what>" followed by the toolkit's status number, exit code 1.
void AskForEndStatus(std::string_view cp437What, int status);
// True once the end was asked for (also by a record screen or a printout).
[[nodiscard]] bool EndAskedFor();
// The end asked for: the terminal restored, the message and a line end written to `errors`; the
// exit code.
[[nodiscard]] int EndOfRun(std::ostream& errors);

}  // namespace termello::shell
