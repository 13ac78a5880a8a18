// The engine object and the program's exit handling of the engines it started.
#include "isam/engine.hpp"

#include <cassert>
#include <cstdlib>

#include "isam/fileblock.hpp"
#include "isam/fileblock_ops.hpp"

namespace termello::isam {

namespace {

// The engine of the running operation. The file layer's free functions below a public operation
// reach their engine through it instead of through a parameter each; every operation, query and
// start sets it from its fileblock or engine before the first step (CurrentEngineScope). It holds
// no state of its own: whatever it leads to lives in that engine.
Engine* current = nullptr;

// The started engines, newest first. Reached from the atexit handler (a C callback with no
// argument), which ends them when the program ends without destroying them (std::exit from the
// stop, or from a layer above while an engine is still started).
Engine* startedEngines = nullptr;
bool exitRegistered = false;

}  // namespace

void EndStartedEngines() {
  while (startedEngines != nullptr) {
    Engine& e = *startedEngines;
    UnlistStartedEngine(e);
    StopFileLayer(e);
    WriteDump(e);
  }
}

namespace {
void AtProgramExit() { EndStartedEngines(); }
}  // namespace

Engine::Engine(platform::FileSystem& files) : files_(files) {}

Engine::~Engine() {
  if (listed_) {
    UnlistStartedEngine(*this);
    StopFileLayer(*this);
    WriteDump(*this);
  }
  if (current == this) current = nullptr;
}

void Engine::MakeCurrent() { current = this; }

CurrentEngineScope::CurrentEngineScope(Engine& engine) : previous_(current) { engine.MakeCurrent(); }

CurrentEngineScope::~CurrentEngineScope() {
  if (previous_ != nullptr && previous_ != current && previous_->Objects().inOperation) current = previous_;
}

Engine& CurrentEngine() {
  assert(current != nullptr);
  return *current;
}

Pagebuffer& ThePagebuffer() { return CurrentEngine().Pages(); }
NetLock& TheNetLock() { return CurrentEngine().Lock(); }

void ListStartedEngine(Engine& e) {
  if (e.listed_) return;
  e.nextStarted_ = startedEngines;
  startedEngines = &e;
  e.listed_ = true;
  if (!exitRegistered) exitRegistered = std::atexit(AtProgramExit) == 0;
}

void UnlistStartedEngine(Engine& e) {
  if (!e.listed_) return;
  for (Engine** p = &startedEngines; *p != nullptr; p = &(*p)->nextStarted_) {
    if (*p == &e) {
      *p = e.nextStarted_;
      break;
    }
  }
  e.nextStarted_ = nullptr;
  e.listed_ = false;
}

}  // namespace termello::isam
