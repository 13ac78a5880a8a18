// The planner session every test of this program works in, as main binds its own for a run.
// It is never destroyed, like main's, which the engine's stop leaves without unwinding: a
// database a test leaves open must not be torn down after the engine's own state is gone.
#include "shell/session.hpp"

namespace {
termello::shell::Session& session = *new termello::shell::Session;
const termello::shell::SessionBinding binding(session);
}  // namespace
