// The record browser's commands on the analysis subsystem, installed on its hooks when a database is
// opened, and the shell's side of the analyses' environment (wait windows, hint box, idle hooks,
// Info mode), which Info mode uses too.
#pragma once

#include "analyses/aktuelle_termine_env.hpp"
#include "records/record_browser_env.hpp"

namespace termello::shell {

class Session;

analyses::AktuelleTermineEnvironment AnalysesEnvironment(Session& session);
void InstallAnalysisHooks(Session& session, records::BrowserHooks& hooks);

}  // namespace termello::shell
