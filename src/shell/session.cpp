// The planner's session (see session.hpp).
#include "shell/session.hpp"

namespace termello::shell {

void Session::UseOwnDesktop(std::unique_ptr<toolkit::Desktop> own) {
  desktopInPlace.reset();
  desktop = std::move(own);
  if (desktop) desktopInPlace.emplace(*desktop);
}

}  // namespace termello::shell
