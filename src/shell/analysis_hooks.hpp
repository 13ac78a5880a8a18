// The record browser's commands on the analysis subsystem, installed on its hooks when a database is
// opened.
#pragma once

#include "records/record_browser_env.hpp"

namespace termello::shell {

void InstallAnalysisHooks(records::BrowserHooks& hooks);

}  // namespace termello::shell
