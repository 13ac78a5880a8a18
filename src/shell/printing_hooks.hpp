// The record browser's commands on the printing subsystem, installed on its hooks when a database is
// opened.
#pragma once

#include "printing/print_env.hpp"
#include "records/record_browser_env.hpp"

namespace termello::shell {

class Session;

void InstallPrintingHooks(Session& session, records::BrowserHooks& hooks);
// The program's one print environment: the boxes as its dialogs, the printer channel on the
// target that TERMELLO_PRINTER names.
printing::PrintEnvironment& PrintEnv(Session& session);
// Waiting for a key: one key typed ahead is dropped, the clock line runs meanwhile.
void WaitForKey(Session& session);

}  // namespace termello::shell
