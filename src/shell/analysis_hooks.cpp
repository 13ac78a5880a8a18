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
#include "shell/shell_globals.hpp"
#include "shell/wait_windows.hpp"
#include "toolkit/screen.hpp"

namespace termello::shell {

namespace {

// The line mode (SetLineMode's n) of a recorded mode number.
int LineModeOf(std::uint8_t modeNumber) { return modeNumber == 4 ? 3 : modeNumber; }

// The taller lines the diagram wants, waited for while the terminal is too small.
bool SetDiagramLines(int lines) { return WaitForLineMode(lines > 30 ? 3 : 2); }

analyses::DiagrammScreen DiagramScreen() {
  analyses::DiagrammScreen screen;
  screen.askNumber = [](std::string_view title, std::string_view bottom, std::string_view prompt,
                        std::uint8_t def, int topic) { return AskNumber(0, title, bottom, prompt, def, topic); };
  screen.openWaitWindow = OpenWaitWindow;
  screen.closeWaitWindow = CloseWaitWindow;
  screen.setLines = SetDiagramLines;
  screen.restoreLines = [] { SetLineMode(LineModeOf(Display().PreviousScreenMode)); };
  screen.waitKey = WaitForKey;
  return screen;
}

}  // namespace

analyses::AktuelleTermineEnvironment AnalysesEnvironment() {
  analyses::AktuelleTermineEnvironment env;
  env.openWaitWindow = OpenWaitWindow;
  env.closeWaitWindow = CloseWaitWindow;
  env.showHint = [](std::string_view text) { ShowHint(0, text); };
  env.idleHooks = ProgramHooks();
  env.infoMode = Globals().InfoMode;
  return env;
}

void InstallAnalysisHooks(records::BrowserHooks& hooks) {
  hooks.currentAppointments = [] {
    if (isam::Fileblock* fb = Database()) analyses::AktuelleTermine(*fb, AnalysesEnvironment());
  };
  hooks.gradeDiagram = [] {
    if (isam::Fileblock* fb = Database()) analyses::Diagramm(PrintEnv(), DiagramScreen(), *fb, Options().Kind());
  };
  hooks.annualOverview = [] {
    if (isam::Fileblock* fb = Database()) analyses::Jahresuebersicht(PrintEnv(), OverviewScreen(), *fb, Globals().ZeitraumMarkieren);
  };
}

}  // namespace termello::shell
