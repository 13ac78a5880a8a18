// The program's stop handler for the engine.
#include "shell/engine_stop.hpp"

#include "isam/object_errors.hpp"
#include "shell/open_database.hpp"
#include "shell/program_exit.hpp"

namespace termello::shell {

void InstallEngineStop() {
  isam::SetStopHandler([] {
    if (StopExcusedWhileOpening()) return;
    RestoreTerminal();
    isam::SetStopHandler({});
    isam::EndOfOperation();  // the engine's own stop: the dump, exit code 1
  });
}

}  // namespace termello::shell
