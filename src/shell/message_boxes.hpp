// The question box (Ja / Nein / ??) and the hint box (closed by Esc only). Both are sized and
// placed by BoxLayout and write their text centred line by line; neither is re-entrant.
#pragma once

#include <string_view>

#include "toolkit/answer.hpp"

namespace termello::shell {

class Session;

// The question: true = Ja. "j"/"J" Ja, "n"/"N" and Esc Nein, Enter the highlighted answer, "?"
// (or Enter on "??") the help topic, after which the question goes on. `scheme` is always 0.
// When its answer bar cannot be built: the end of the program is asked for ("Init von PickList
// gescheitert, Status = <n>", exit code 1) and the answer is kNone.
[[nodiscard]] toolkit::Answer AskYesNo(Session& session, int scheme, std::string_view text, bool jaPreselected,
                                       int helpTopic);

// The hint: waits for Esc, every other key is ignored; the date and time keep running.
void ShowHint(Session& session, int scheme, std::string_view text);

}  // namespace termello::shell
