// The record browser's commands on the printing subsystem, installed on its hooks when a database is
// opened.
#pragma once

#include "printing/print_env.hpp"
#include "records/record_browser_env.hpp"

namespace termello::shell {

void InstallPrintingHooks(records::BrowserHooks& hooks);
// The program's one print environment: the boxes as its dialogs, the printer channel.
printing::PrintEnvironment& PrintEnv();

}  // namespace termello::shell
