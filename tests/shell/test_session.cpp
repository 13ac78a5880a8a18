// The planner session the tests of this program work in, as main builds its own for a run.
// It is never destroyed, like main's, which the engine's stop leaves without unwinding: a
// database a test leaves open must not be torn down after the engine's own state is gone.
#include "test_session.hpp"

#include "records/workspace.hpp"

namespace termello::shell::testing {

namespace {
Session& Built() {
  static Session& session = *new Session;
  return session;
}
// The record screens the tests open reach the session's records workspace through this binding.
const records::WorkspaceBinding workspaceBound(Built().records);
}  // namespace

Session& TestSession() { return Built(); }

}  // namespace termello::shell::testing
