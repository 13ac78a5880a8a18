// How the program meets the engine's stop (an operation left an error value above 2).
//
// Contract:
// - InstallEngineStop registers the program's stop handler with its engine. On a stop it gives
//   the terminal back (so the dump is read on the console the user returns to, not over the
//   planner's screen) and lets the engine end the program: its dump on standard output and in
//   IFDErr.Dmp, exit code 1.
// - One stop is excused: the user declined to rebuild a defective index while the database's
//   files were being opened, the data file held nothing to rebuild from, or files that can only
//   be read have a dialog file that needs a station that may write (StopExcusedWhileOpening,
//   open_database.hpp). The handler then returns, the opening fails
//   and the program goes on without that database.
#pragma once

namespace termello::isam {
class Engine;
}

namespace termello::shell {

class Session;

void InstallEngineStop(Session& session, isam::Engine& engine);

}  // namespace termello::shell
