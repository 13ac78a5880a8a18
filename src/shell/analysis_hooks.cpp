// The analysis commands of the record browser (see analysis_hooks.hpp).
#include "shell/analysis_hooks.hpp"

#include "analyses/aktuelle_termine_env.hpp"
#include "analyses/aktuelle_termine_window.hpp"
#include "analyses/diagramm_command.hpp"
#include "analyses/jahresuebersicht.hpp"
#include "shell/date_time_line.hpp"
#include "shell/display_settings.hpp"
#include "shell/input_boxes.hpp"
#include "shell/message_boxes.hpp"
#include "shell/open_database.hpp"
#include "shell/overview_screen.hpp"
#include "shell/option_file.hpp"
#include "shell/printing_hooks.hpp"
#include "shell/screen_mode.hpp"
#include "shell/session.hpp"
#include "shell/shell_globals.hpp"
#include "shell/wait_windows.hpp"
#include "toolkit/screen.hpp"

namespace termello::shell {

namespace {

// The line mode (SetLineMode's n) of a recorded mode number.
int LineModeOf(std::uint8_t modeNumber) { return modeNumber == 4 ? 3 : modeNumber; }

// The taller lines the diagram wants, waited for while the terminal is too small.
bool SetDiagramLines(Session& session, int lines) { return WaitForLineMode(session, lines > 30 ? 3 : 2); }

analyses::DiagrammScreen DiagramScreen(Session& session) {
  analyses::DiagrammScreen screen;
  screen.askNumber = [&session](std::string_view title, std::string_view bottom, std::string_view prompt,
                                std::uint8_t def, int topic) {
    return AskNumber(session, 0, title, bottom, prompt, def, topic);
  };
  screen.openWaitWindow = [&session](int kind, int x1, int y1, int x2, int y2, std::string_view title) {
    return OpenWaitWindow(session, kind, x1, y1, x2, y2, title);
  };
  screen.closeWaitWindow = [&session](int kind) { CloseWaitWindow(session, kind); };
  screen.setLines = [&session](int lines) { return SetDiagramLines(session, lines); };
  screen.restoreLines = [&session] { SetLineMode(session, LineModeOf(session.display.PreviousScreenMode)); };
  screen.waitKey = [&session] { WaitForKey(session); };
  return screen;
}

}  // namespace

analyses::AktuelleTermineEnvironment AnalysesEnvironment(Session& session) {
  analyses::AktuelleTermineEnvironment env;
  env.openWaitWindow = [&session](int kind, int x1, int y1, int x2, int y2, std::string_view title) {
    return OpenWaitWindow(session, kind, x1, y1, x2, y2, title);
  };
  env.closeWaitWindow = [&session](int kind) { CloseWaitWindow(session, kind); };
  env.showHint = [&session](std::string_view text) { ShowHint(session, 0, text); };
  env.idleHooks = ProgramHooks(session);
  env.infoMode = session.settings.InfoMode;
  return env;
}

void InstallAnalysisHooks(Session& session, records::BrowserHooks& hooks) {
  hooks.currentAppointments = [&session] {
    if (isam::Fileblock* fb = Database(session))
      analyses::AktuelleTermine(session.records, *fb, AnalysesEnvironment(session));
  };
  hooks.gradeDiagram = [&session] {
    if (isam::Fileblock* fb = Database(session))
      analyses::Diagramm(PrintEnv(session), DiagramScreen(session), *fb, session.records.names, session.options.Kind());
  };
  hooks.annualOverview = [&session] {
    if (isam::Fileblock* fb = Database(session))
      analyses::Jahresuebersicht(PrintEnv(session), OverviewScreen(session), session.records, *fb,
                                 session.settings.ZeitraumMarkieren);
  };
}

}  // namespace termello::shell
