// The binding of the records layer's workspace (see workspace.hpp).
#include "records/workspace.hpp"

#include <cassert>

namespace termello::records {

namespace {
// The one way in for the layer's free functions: the entry screen and the browser are reached
// through the toolkit's command procedures and the engine's callbacks, which carry no pointer of
// ours. The session that owns the workspace sets it and puts the previous one back.
Workspace* bound = nullptr;
}  // namespace

Workspace& TheWorkspace() {
  assert(bound != nullptr && "records code runs without a bound workspace");
  return *bound;
}

WorkspaceBinding::WorkspaceBinding(Workspace& workspace) : previous_(bound) { bound = &workspace; }

WorkspaceBinding::~WorkspaceBinding() { bound = previous_; }

}  // namespace termello::records
