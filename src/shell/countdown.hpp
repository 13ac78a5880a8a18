// The clock window: the time in big digits, and with a count other than -1 a red count that
// goes down by one a second with a tone; every key adds 6 to it. The window closes on a key once
// the count has run out (at once when it is -1).
#pragma once

namespace termello::shell {

class Session;

void Countdown(Session& session, int count);

}  // namespace termello::shell
