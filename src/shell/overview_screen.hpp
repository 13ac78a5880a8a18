// The screen side of the annual test overview: the year box, the 30-line screen it is shown on
// (a terminal that is smaller is asked to grow, else the too-small notice stands until it is
// enlarged or the user gives up with Esc), the wait for Esc.
#pragma once

#include "analyses/jahresuebersicht.hpp"

namespace termello::shell {

class Session;

analyses::OverviewScreen OverviewScreen(Session& session);

}  // namespace termello::shell
