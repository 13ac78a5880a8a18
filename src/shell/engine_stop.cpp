// The program's stop handler for the engine.
#include "shell/engine_stop.hpp"

#include "isam/engine.hpp"
#include "shell/open_database.hpp"
#include "shell/program_exit.hpp"

namespace termello::shell {

void InstallEngineStop(Session& session, isam::Engine& engine) {
  engine.SetStopHandler([&session, &engine] {
    if (StopExcusedWhileOpening(session)) return;
    RestoreTerminal(session);
    isam::Stop(engine);  // the engine's own stop: the dump, exit code 1
  });
}

}  // namespace termello::shell
