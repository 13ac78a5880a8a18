// The records workspace the tests of a program work in, as the planner's session holds its own
// for a run; the tests hand it to the code under test. Tests that need a clean one build their
// own and hand that one down instead.
#pragma once

#include "records/workspace.hpp"

namespace termello::records {

inline Workspace& TestWorkspace() {
  static Workspace workspace;
  return workspace;
}

}  // namespace termello::records
