// The analysis commands of the record browser (see analysis_hooks.hpp).
#include "shell/analysis_hooks.hpp"

#include "analyses/aktuelle_termine_env.hpp"
#include "analyses/aktuelle_termine_window.hpp"
#include "shell/date_time_line.hpp"
#include "shell/message_boxes.hpp"
#include "shell/open_database.hpp"
#include "shell/shell_globals.hpp"
#include "shell/wait_windows.hpp"

namespace termello::shell {

void InstallAnalysesEnvironment() {
  analyses::AktuelleTermineEnvironment& env = analyses::AktuelleTermineEnv();
  env.openWaitWindow = OpenWaitWindow;
  env.closeWaitWindow = CloseWaitWindow;
  env.showHint = [](std::string_view text) { ShowHint(0, text); };
  env.idleHooks = ProgramHooks();
  env.infoMode = Globals().InfoMode;
}

void InstallAnalysisHooks(records::BrowserHooks& hooks) {
  InstallAnalysesEnvironment();
  hooks.currentAppointments = [] {
    if (isam::Fileblock* fb = Database()) analyses::AktuelleTermine(*fb);
  };
}

}  // namespace termello::shell
