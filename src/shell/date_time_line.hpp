// The date and time on the bottom screen line, kept current while any screen waits for a key,
// and the idle hooks that every command table of the program carries for that.
#pragma once

#include "toolkit/command_table.hpp"
#include "toolkit/event_source.hpp"

namespace termello::shell {

class Session;

// "Datum dd-mm-yyyy" at column 1 and "Zeit hh:mm:ss" ending at column 80 of the bottom line,
// written straight into the screen in attribute 7; the cursor does not move. Only the two texts
// are written: it runs on every poll of the keyboard.
void DateTimeLine(Session& session);

// DateTimeLine, then whether an event is waiting.
bool KeyPressedHook(Session& session);
// KeyPressedHook until it answers true, then the event.
toolkit::InputEvent ReadKeyHook(Session& session);

// The two hooks, ready for a command table.
toolkit::IdleHooks ProgramHooks(Session& session);
// Installs the hooks and, unless `withHelp` is false, ShowHelpTopic as the help procedure.
void InstallHooks(Session& session, toolkit::CommandTable& table, bool withHelp = true);

}  // namespace termello::shell
