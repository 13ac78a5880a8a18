// Info mode (TERMELLO /O Info:DBName, for a login script): the names file is read without
// applying its display settings (the current folder's; when it has none, the one beside the
// database), the database is opened under the name as given, with path and extension, the
// placeholder record is added to an empty one, its current appointments are shown, and it is
// closed again.
//
// Two ways to run, chosen by whether standard output is a terminal:
// - RunInfoMode: on the screen, as the planner always did (the window, a key to go on; the
//   engine's questions asked in their boxes).
// - RunInfoModeForScript: nobody watches. The due records go to `out` as plain lines (CP437 here;
//   the caller's stream gets UTF-8), in record-number order, the same records as the window.
//   The terminal is never touched. Of the engine's questions only one has a safe answer
//   without the user: a defective or missing index is rebuilt from the data file, which loses
//   nothing. Every other question (a lock held elsewhere, a file missing, a drive not ready) is
//   answered Nein, and the run fails. A failure writes "Fehler: " + the engine's number to
//   `err` and gives exit code 1; the engine's stop also writes its dump there (and in
//   IFDErr.Dmp), never to `out`. A hint on the way ("Hinweis: " + its text) and a question
//   answered Nein are written to `err` as one line each; nothing waits for a key. A list that
//   `out` does not take whole (a full disk, a closed pipe) is a failure too: "Fehler: die Ausgabe
//   konnte nicht geschrieben werden" and exit code 1.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "platform/text_out.hpp"

namespace termello::shell {

class Session;

// True when the database named for Info mode exists (an empty name names none).
bool InfoDatabaseExists(std::string_view dbName);

// Runs Info mode on an existing database; the screen must be set up. False when the database
// cannot be used (its files do not open, or the user declined to rebuild its index): a hint has
// said why, and the program ends with exit code 1.
bool RunInfoMode(Session& session, std::string_view dbName);

// Info mode without a terminal (see above); the exit code. Installs its own screen. The program
// gives it standard output and standard error as C library streams, so that its start sets up
// no C++ stream.
[[nodiscard]] int RunInfoModeForScript(Session& session, std::string_view dbName, platform::TextOut& out,
                                       platform::TextOut& err);
[[nodiscard]] int RunInfoModeForScript(Session& session, std::string_view dbName, std::ostream& out, std::ostream& err);

// "Datenbank nicht gefunden: " + the name, the message for a script, in UTF-8 for the console:
// the name as the user typed it, and one read from the disk with its own characters.
std::string MissingDatabaseMessage(std::string_view dbName);

}  // namespace termello::shell
