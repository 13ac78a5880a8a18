// The records workspace every test of this program works in, as the planner's session binds
// its own for a run. Tests that need a clean one bind their own on top.
#include "records/workspace.hpp"

namespace {
termello::records::Workspace workspace;
const termello::records::WorkspaceBinding binding(workspace);
}  // namespace
