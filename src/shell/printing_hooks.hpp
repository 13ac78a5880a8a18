// The record browser's commands on the printing subsystem, installed on its hooks when a database is
// opened.
#pragma once

#include "records/record_browser_env.hpp"

namespace termello::shell {

void InstallPrintingHooks(records::BrowserHooks& hooks);

}  // namespace termello::shell
