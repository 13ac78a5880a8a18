// The record browser's session: the start (progress hook, placeholder record, window, bar and
// keys), the command loop with its dispatch, and the mouse on the bar and the frame.
#include "records/record_browser.hpp"

#include <string>

#include "isam/engine.hpp"
#include "isam/error_numbers.hpp"
#include "isam/object_errors.hpp"
#include "platform/cp437.hpp"
#include "records/build_key.hpp"
#include "records/record_browser_env.hpp"
#include "records/record_entry_session.hpp"
#include "records/record_command.hpp"
#include "records/record_command_hints.hpp"
#include "records/record_entry_env.hpp"
#include "records/workspace.hpp"
#include "toolkit/status.hpp"

namespace termello::records {

using platform::Cp437;
namespace cmd = browser_cmd;

namespace {

constexpr std::uint32_t kNetRefreshMs = 2000;

}  // namespace

BrowserSession* ActiveBrowser(Workspace& workspace) { return workspace.activeBrowser; }

namespace {

// The engine's number of the failure just reported, in the browser's start hint.
void ShowEngineError(Workspace& workspace, const isam::Engine& engine) {
  const isam::ErrorEntry* e = engine.ErrorList().Highest();
  const unsigned n = isam::DisplayedNumber(e != nullptr ? e->number : isam::ErrorNumber{0});
  EnvShowHint(workspace, std::string(Cp437("^ Fehler: ")) + std::to_string(n));
}

bool AddPlaceholder(isam::Fileblock& fb) {
  if (fb.ClearRecord() != 0) return false;
  FillPlaceholder(fb.Record());
  return fb.AddRecord() == 0;
}

}  // namespace

BrowserSession::BrowserSession(Workspace& workspace, isam::Fileblock& fileblock, std::string_view dbName)
    : workspace_(workspace),
      fileblock_(fileblock),
      name_(dbName),
      browser_(workspace),
      previous_(workspace.activeBrowser) {
  workspace_.activeBrowser = this;
}

BrowserSession::~BrowserSession() {
  // The window first: zoomed, it lies over the bar's line and saved the bar with what it covers.
  browser_.Erase();
  bar_.Remove();
  browser_.Dispose();
  workspace_.activeBrowser = previous_;
}

bool BrowserSession::Start() {
  const auto& progress = workspace_.browser.hooks.rebuildProgress;
  const bool progressSet = !progress || fileblock_.SetProgressCallback(progress) == 0;
  currentKey_ = kDatumKey;
  WriteStatusLine(currentKey_);
  // The files are opened here, where the engine asks its questions (a missing data file, an
  // index to build). A database that cannot be opened is reported and not shown; the user goes
  // back to the menu rather than the program ending over a file that is not there.
  const std::int32_t length = progressSet ? fileblock_.FileLen() : -1;
  if (length < 1 || isam::ErrorValue(fileblock_.engine()) != 0) {
    ShowEngineError(workspace_, fileblock_.engine());
    return false;
  }
  // A new database: the placeholder record, so that the list is never empty at first. Without
  // it the list starts empty, which the browser and the record operations handle.
  if (length == 1 && !AddPlaceholder(fileblock_)) ShowEngineError(workspace_, fileblock_.engine());

  BrowserSpec setup;
  normalInside_ = BrowserInside(toolkit::TheScreen().Rows());
  setup.inside = normalInside_;
  setup.colours = PlannerListColours();
  setup.fileblock = &fileblock_;
  setup.key = currentKey_;
  setup.header = std::string(BrowserHeader());
  setup.title = BrowserTitle(name_, workspace_.browser.artText);
  setup.options.helpTopic = kBrowserHelpTopic;
  setup.options.retryQuestion = workspace_.browser.hooks.retryQuestion;
  setup.options.clock = workspace_.clock;
  if (browser_.Create(std::move(setup)) != toolkit::status::kOk) {
    EnvShowHint(workspace_, Cp437("Browserinitialisierung fehlgeschlagen."));
    EnvAskForEnd(workspace_, 0);
    return false;
  }
  if (InitBrowserBar(bar_) != toolkit::status::kOk) {
    EnvAskForEnd(workspace_, 0);
    return false;
  }
  toolkit::CommandTable& t = browser_.Commands();
  BindBrowserKeys(t);
  t.hooks = workspace_.entry.dialogs.idleHooks;
  t.helpProc = workspace_.entry.dialogs.showHelpTopic;
  browser_.SetIdleRefreshInterval(kNetRefreshMs);
  ChangeKey(currentKey_);
  return true;
}

void BrowserSession::ChangeKey(int key) {
  currentKey_ = key;
  WriteStatusLine(currentKey_);
  browser_.SelectKey(currentKey_);
  // A positioning the engine fails marks the browser failed; its rows are read again at the
  // next step.
  (void)browser_.Position("");
}

void BrowserSession::ShowKeyAt(int key, std::string_view text) {
  currentKey_ = key;
  WriteStatusLine(currentKey_);
  browser_.SelectKey(currentKey_);
  (void)browser_.Position(text);  // as in ChangeKey
}

BrowserSession::RowMark BrowserSession::MarkCurrentRow() const {
  RowMark mark;
  const IndexBrowser& b = browser_;
  if (b.Key() != currentKey_ || b.FilledRows() == 0 || b.CurrentRow() > b.FilledRows()) return mark;
  mark.key = std::string(b.Row(b.CurrentRow()).key.view());
  mark.reference = b.Row(b.CurrentRow()).reference;
  return mark;
}

void BrowserSession::ReturnToCurrentKey(const RowMark& mark) {
  browser_.SelectKey(currentKey_);
  // As in ChangeKey, a failed positioning is the browser's to show.
  if (mark.reference > 0) (void)browser_.PositionAt(mark.key, mark.reference);
  else (void)browser_.Position("");
}

void BrowserSession::AskRebuild() {
  // Files that may only be read cannot be made anew: the engine would stop the program.
  if (fileblock_.ReadOnly()) {
    EnvShowHint(workspace_, ReadOnlyMessage());
    return;
  }
  if (EnvAskYesNo(workspace_, Cp437("^ Wiederaufbau durchführen ?"), true, 26) != toolkit::Answer::kJa) return;
  if (fileblock_.Rebuild() != 0) EnvShowHint(workspace_, detail::RebuildFailedHint(fileblock_.engine()));
  // The references behind the rows may have changed; rows that cannot be re-read stay as shown.
  (void)browser_.Refresh();
}

int BrowserSession::Dispatch(int command) {
  switch (command) {
    case cmd::kHilfe: {
      const auto& open = workspace_.entry.dialogs.openHelp;
      const std::shared_ptr<void> scope = open ? open() : nullptr;
      EnvShowHelpTopic(workspace_, kBrowserHelpTopic);
      break;
    }
    case cmd::kEnter:
    case cmd::kEdit:
    case cmd::kNeu:
    case cmd::kLoesche:
    case cmd::kSuche:
    case cmd::kDruck:
    case cmd::kSchnitte:
    case cmd::kKalender:
    case cmd::kDiagramm:
    case cmd::kAktTests:
      RecordCommand(*this, command);
      break;
    case cmd::kKeyAuf: ChangeKey(KeyAfter(currentKey_)); break;
    case cmd::kKeyAb: ChangeKey(KeyBefore(currentKey_)); break;
    case cmd::kStatus:
      if (const auto& status = workspace_.browser.hooks.statusWindow) {
        if (status(kStatusHelpBase) != 0) EnvShowHint(workspace_, Cp437("^ Fehler bei Statusanzeige !"));
      } else {
        EnvShowHint(workspace_, Cp437("^ Die Statusanzeige ist in dieser^Version noch nicht verfügbar."));
      }
      break;
    case cmd::kReindex: AskRebuild(); break;
    case cmd::kWeitere:
      bar_.NextGroup();
      break;
    case cmd::kEnde:
      // Unasked, the browser is left as well: the end of the program is asked for.
      if (EnvAskYesNo(workspace_, Cp437("^ Zurück zum Hauptmenü ?"), true, 27) == toolkit::Answer::kNein)
        command = cmd::kGoOn;
      break;
    default: break;
  }
  WriteStatusLine(currentKey_);
  return command;
}

void BrowserSession::HandleMouse(int& command) {
  switch (command) {
    case toolkit::kCmdMouse: {
      const toolkit::InputEvent& ev = browser_.LastEvent();
      command = ev.y == bar_.Line() ? bar_.HandleMouse(ev, browser_.Commands().hooks) : toolkit::kCmdNone;
      break;
    }
    case toolkit::kCmdZoom:
      ToggleZoom();
      command = toolkit::kCmdNone;
      break;
    case toolkit::kCmdMove:
      MoveMode();
      command = toolkit::kCmdNone;
      break;
    default: break;
  }
}

void BrowserSession::Run() {
  for (;;) {
    bar_.Draw();
    int command = browser_.Process();
    HandleMouse(command);
    command = Dispatch(command);
    // A screen that could not be built asked for the program's end: nothing more is shown.
    if (command == cmd::kEnde || EnvEndAskedFor(workspace_)) break;
  }
}

void RecordBrowser(Workspace& workspace, isam::Fileblock& fileblock, std::string_view dbName) {
  BrowserSession session(workspace, fileblock, dbName);
  if (session.Start()) session.Run();
}

}  // namespace termello::records
