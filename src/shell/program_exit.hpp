// Ending the program from anywhere in the shell: the terminal is given back first (so that a
// message reaches a normal console), then the message goes to standard error in UTF-8 (every
// such message says what failed; standard output stays for the usage text and Info mode's line)
// and the process ends with the exit code. The main program registers how the terminal is
// restored.
#pragma once

#include <functional>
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

}  // namespace termello::shell
