// The names screen (menu command 9): one entry screen with the 20 subject names, the 20 teacher
// (or firm and place) names and the 20 subject colours, which change the names tables directly.
//
// Layout: the window's inside runs from column 5 to column 75 and from line (R - 21) div 2 to
// line R - (R - 21) div 2 on a screen of R lines, framed ╒╘╕╛══││, with the top header
// " > Fächer/Termine <    > Lehrer/Firma(Ort) <    > Farbe < " and the bottom header
// " Maske mit STRG + ENTER abschließen ! ". Entry i (1..20) stands on window line i + 1: its
// number ending in column 3, the subject at column 5 (20 characters), ">" at 28 and the teacher
// at 30 (20 characters), ">" at 53 and the colour at 55 (10 columns, stepped by CycleColour).
// Every field has help topic 53; F1 opens it, field errors go to FieldErrorHint, the date and
// time keep running. Ctrl+Enter (or leaving with Esc) ends the screen; what was stored in a field
// stays in the tables. The caller writes Termello.loc afterwards.
//
// A window that cannot be built ends the program: "Error initializing entry screen: " and the
// toolkit's status on standard error, exit code 1.
#pragma once

#include "toolkit/screen.hpp"

namespace termello::shell {

class Session;

inline constexpr int kNamesHelpTopic = 53;

// The inside of the names window on a screen of `rows` lines.
toolkit::Rect NamesWindowRect(int rows);

void EditNames(Session& session);

}  // namespace termello::shell
