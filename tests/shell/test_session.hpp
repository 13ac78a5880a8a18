// The planner session the shell's tests hand to the code under test.
#pragma once

#include "shell/session.hpp"

namespace termello::shell::testing {

Session& TestSession();

}  // namespace termello::shell::testing
