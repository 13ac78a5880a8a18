// The record browser's commands on the analysis subsystem, installed on its hooks when a database is
// opened, and the shell's side of the analyses' environment (wait windows, hint box, idle hooks,
// Info mode), which Info mode installs too.
#pragma once

#include "records/record_browser_env.hpp"

namespace termello::shell {

void InstallAnalysesEnvironment();
void InstallAnalysisHooks(records::BrowserHooks& hooks);

}  // namespace termello::shell
