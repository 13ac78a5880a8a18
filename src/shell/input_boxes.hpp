// The one-line input boxes (a file name, a text, a number), the entry screens' error procedure
// and the binding of Enter as "done". The boxes return their text, or "\" when left with Esc;
// they are sized like the message boxes for the bottom text followed by 12 characters of room.
// A box that cannot be built (nor its help) asks for the program's end with exit code 1 and
// answers "\" as well, so that its caller gives up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/entry_screen.hpp"

namespace termello::shell {

class Session;

// Name (8 columns that scroll over a whole file name, up to 255 bytes on disk; starts empty) "."
// extension (3 characters, starts "DAT"). The name takes every character of a Linux file name
// but "/", "\", ":" and control characters (DatabaseNameChars), "." included; the extension
// blank, "-", digits, letters, "_", "ü", "ä", "ö" and the two extra characters, and Tab reaches
// it. The result: name and extension without surrounding blanks, joined by ".". The character
// classes it installs are put back when the box closes.
std::string AskFileName(Session& session, int scheme, std::string_view title, std::string_view bottom,
                        std::string_view prompt, char extra1, char extra2);
// 12 characters, any character, letters become capitals; starts blank.
std::string AskText(Session& session, int scheme, std::string_view title, std::string_view bottom,
                    std::string_view prompt, int helpTopic, int ignored1 = 0, int ignored2 = 0);
// 12 digits, starting with the default value in decimal. Converting is the caller's task.
std::string AskNumber(Session& session, int scheme, std::string_view title, std::string_view bottom,
                      std::string_view prompt, std::uint8_t defaultValue, int helpTopic,
                      int ignored1 = 0, int ignored2 = 0);

// The error procedure of every entry screen: the hint "^ " + message, unless field messages are
// switched off (the record entry screen does that).
void FieldErrorHint(Session& session, std::string_view message);
void SetFieldMessages(Session& session, bool on);
bool FieldMessages(Session& session);

// Binds Enter to the entry screen's "done"; when the table cannot take it, the hint "Abbruch-
// Tasten können NICHT^hinzugefügt werden !" and false.
bool AddEnterAsDone(Session& session, toolkit::EntryScreen& screen);

}  // namespace termello::shell
