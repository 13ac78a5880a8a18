// The planner session the tests of this program work in, as main builds its own for a run.
// It is never destroyed, like main's, which the engine's stop leaves without unwinding: a
// database a test leaves open must not be torn down after the engine's own state is gone.
#include "test_session.hpp"

namespace termello::shell::testing {

Session& TestSession() {
  static Session& session = *new Session;
  return session;
}

}  // namespace termello::shell::testing
