// The printing commands of the record browser (see printing_hooks.hpp). The shell owns the one
// print environment of the program: the boxes as its dialogs and the printer channel on the
// target that TERMELLO_PRINTER names, read when the first printout starts.
#include "shell/printing_hooks.hpp"

#include <memory>

#include "analyses/schnitte.hpp"
#include "platform/cp437.hpp"
#include "printing/noten_liste.hpp"
#include "records/record_entry_env.hpp"
#include "shell/date_time_line.hpp"
#include "shell/input_boxes.hpp"
#include "shell/message_boxes.hpp"
#include "shell/open_database.hpp"
#include "shell/option_file.hpp"
#include "shell/program_exit.hpp"
#include "shell/session.hpp"
#include "shell/shell_globals.hpp"
#include "shell/wait_windows.hpp"
#include "toolkit/colours.hpp"
#include "toolkit/event_source.hpp"
#include "toolkit/screen.hpp"

namespace termello::shell {

// The environment is built at the first call and kept in session.print, so later calls return the
// same object and a later change of the printer's environment variable has no effect. The dialogs
// hold the session by reference and reach its boxes at the time of each call, so they must not be
// used after the session is gone.
printing::PrintEnvironment& PrintEnv(Session& session) {
  std::unique_ptr<printing::PrintEnvironment>& thePrintEnv = session.print;
  if (!thePrintEnv) {
    thePrintEnv = std::make_unique<printing::PrintEnvironment>(printing::PrintEnvironment{
        {}, printing::PrinterChannel(platform::PrinterSettingsFromEnvironment()), session.records.clock});
    printing::PrintDialogs& d = thePrintEnv->dialogs;
    d.askYesNo = [&session](std::string_view text, bool ja, int topic) { return AskYesNo(session, 0, text, ja, topic); };
    d.showHint = [&session](std::string_view text) { ShowHint(session, 0, text); };
    d.askText = [&session](std::string_view title, std::string_view bottom, std::string_view prompt, int topic) {
      return AskText(session, 0, title, bottom, prompt, topic);
    };
    d.keyWaiting = [] { return toolkit::Input().EventWaitingNow(); };
    // The text goes straight onto the screen without a window, so nothing here brings back what
    // stood on that row before.
    d.abortLine = [](std::string_view text) {
      toolkit::Screen& s = toolkit::TheScreen();
      s.WriteText(1, s.Rows() - 1, text, toolkit::IsColourDisplay() ? 0x1E : 0x07);
      s.Present();
    };
    // The browser that started the printout leaves, and main ends the program.
    d.askForEnd = [&session](int code) { records::EnvAskForEnd(session.records, code); };
  }
  return *thePrintEnv;
}

void WaitForKey(Session& session) {
  toolkit::Screen& s = toolkit::TheScreen();
  s.ShowCursor(false);
  // At most one waiting event is dropped: with two keys typed ahead, the second already ends the
  // wait below.
  if (toolkit::Input().EventWaiting()) (void)toolkit::Input().ReadEvent();  // the key typed ahead
  for (;;) {
    if (toolkit::Input().EventWaiting()) {
      const toolkit::InputEvent ev = toolkit::Input().ReadEvent();
      if (ev.kind == platform::EventKind::kKey) break;
      // Events other than keys are read and thrown away, otherwise they would stay at the head of
      // the queue and hide the key behind them.
      continue;
    }
    if (!session.settings.InfoMode) DateTimeLine(session);
  }
  // The cursor is switched on whatever its state was at the call.
  s.ShowCursor(true);
}

namespace {

// show and close share wait window 1, so a printed result stays up through waitKey until close is
// called. The callbacks hold the session by reference.
analyses::SchnitteScreen AveragesScreen(Session& session) {
  analyses::SchnitteScreen screen;
  screen.askNumber = [&session](std::string_view title, std::string_view bottom, std::string_view prompt,
                                std::uint8_t def, int topic) {
    return AskNumber(session, 0, title, bottom, prompt, def, topic);
  };
  screen.show = [&session](std::string_view title, const std::vector<std::string>& lines) {
    const int rows = toolkit::TheScreen().Rows();
    const int columns = toolkit::TheScreen().Columns();
    const int t = (rows - 21) / 2;
    // When the window cannot be opened, the lines are dropped, because there is no window to write
    // them into.
    if (OpenWaitWindow(session, 1, 20, t, columns - 20, rows - t, title) != 0) return;
    toolkit::Window* w = WaitWindow(session, 1);
    // Both border values count: 25 screen rows give t = 2, the window's rows 2 to 23 and a height
    // of 22.
    const int height = rows - 2 * t + 1;
    // More lines than the window holds scroll up, as text written into it would.
    const std::size_t first = lines.size() > static_cast<std::size_t>(height) ? lines.size() - height : 0;
    // With 25 lines and a height of 22, first is 3: lines[3] goes to row 1 and lines[24] to row
    // 22, while the first three are not shown.
    for (std::size_t i = first; i < lines.size(); ++i) w->WriteAt(1, static_cast<int>(i - first) + 1, lines[i]);
    toolkit::TheScreen().Present();
  };
  screen.waitKey = [&session] { WaitForKey(session); };
  screen.close = [&session] { CloseWaitWindow(session, 1); };
  return screen;
}

}  // namespace

void InstallPrintingHooks(Session& session, records::BrowserHooks& hooks) {
  // The database is looked up when the command runs, not when the hook is installed; without one
  // the command does nothing and no print environment is built.
  hooks.printList = [&session](int key) {
    if (isam::Fileblock* fb = Database(session))
      printing::NotenListeDrucken(PrintEnv(session), *fb, session.records.names, key);
  };
  // The kind options are also read at each call, so a change made after installing counts.
  hooks.averages = [&session] {
    if (isam::Fileblock* fb = Database(session))
      analyses::Schnitte(PrintEnv(session), AveragesScreen(session), *fb, session.records.names, session.options.Kind());
  };
}

}  // namespace termello::shell
