// The binding of the planner's session (see session.hpp).
#include "shell/session.hpp"

#include <cassert>

namespace termello::shell {

namespace {
// The one way in for the shell's free functions: they are reached through the toolkit's command
// and idle procedures and the engine's callbacks, which carry no pointer of ours. Main sets it
// for the run; a binding puts the previous one back.
Session* bound = nullptr;
}  // namespace

Session& TheSession() {
  assert(bound != nullptr && "shell code runs without a bound session");
  return *bound;
}

SessionBinding::SessionBinding(Session& session) : previous_(bound), workspace_(session.records) {
  bound = &session;
}

SessionBinding::~SessionBinding() { bound = previous_; }

void Session::UseOwnDesktop(std::unique_ptr<toolkit::Desktop> own) {
  desktopInPlace.reset();
  desktop = std::move(own);
  if (desktop) desktopInPlace.emplace(*desktop);
}

}  // namespace termello::shell
