// The engine object and the program's exit handling of the engines it started.
#include "isam/engine.hpp"

#include <cstdlib>

#include "isam/fileblock.hpp"
#include "isam/fileblock_ops.hpp"

namespace termello::isam {

namespace {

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

Engine::Engine(platform::FileSystem& files, platform::Clock* clock, platform::Random* random)
    : files_(files), clock_(clock), random_(random) {}

Engine::~Engine() {
  if (listed_) {
    UnlistStartedEngine(*this);
    StopFileLayer(*this);
    WriteDump(*this);
  }
}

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
