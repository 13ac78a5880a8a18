// The grade-goal message: what the entry screen says when a record gets its first grade, judged
// by how far the grade obtained (Note) lies from the planned one (WunschNote).
//
// Contract:
// - GradeGoalMessage(wunschNote, note) gives the CP437 message of the first matching row, or an
//   empty text when none matches. D = WunschNote - Note is taken as the stored 6-byte real would
//   hold it, and D and Note are compared in hundredths with the bounds included:
//     1  D = 0                              "^ Noten-Ziel erreicht !^^ Weiter so !"
//     2  0.1 <= D <= 0.9                    "^ Bravo !^^ besser als geplant !^^ ..."
//     3  D >= 1.0 and Note >= 1.6           "^ Super !^^ eine ganze Note besser ..."
//     4  -0.9 <= D <= -0.1                  "^ Ziel fast erreicht !^^ Noch mehr üben !"
//     5  D <= -1.0 and Note <= 5.4          "^ Weit unter dem Ziel !^^ ..."
//     6  1.0 <= Note <= 1.5                 "^ Spizenmäßig !^^ ..."
//     7  5.5 <= Note <= 6.0                 "^ Ein Ausrutscher !^^ ..."
#pragma once

#include <string_view>

namespace termello::records {

std::string_view GradeGoalMessage(long double wunschNote, long double note);

}  // namespace termello::records
