// Running a command line through the command interpreter, and the title viewer at start-up.
#pragma once

#include <string_view>

#include "platform/dos_error.hpp"

namespace termello::shell {

class Session;

// Runs the command (cut to 79 characters) through the command interpreter. While a screen is
// shown the terminal is lent to the child and taken back afterwards. A DOS error of the
// execution (not the child's exit code) is shown in the hint "DOS - Fehler: <code>"; before any
// screen exists the hint waits until ShowPendingHint. Returns the DOS error.
platform::DosError RunDosCommand(Session& session, std::string_view command);

// The title viewer: when "TMLTitel.PCX" and the viewer ("TMLTitel" or "TMLTitel.EXE") are both
// in the current directory, the viewer found runs through RunDosCommand; otherwise nothing.
void RunTitle(Session& session);

// Shows the hint that RunDosCommand kept because no screen existed yet (once).
void ShowPendingHint(Session& session);

}  // namespace termello::shell
