// The record operations behind the browser's commands: dispatch, edit (and copy), new and delete,
// the start of the analyses and printed lists. The store they share with the calendar's entry
// points is record_command_store.cpp.
#include "records/record_command.hpp"

#include <string>

#include "isam/key_text.hpp"
#include "platform/cp437.hpp"
#include "records/build_key.hpp"
#include "records/index_browser.hpp"
#include "records/record_browser_env.hpp"
#include "records/record_command_hints.hpp"
#include "records/record_command_store.hpp"
#include "records/record_entry_env.hpp"
#include "records/record_entry_session.hpp"
#include "records/record_reservation.hpp"
#include "records/workspace.hpp"

namespace termello::records {

using platform::Cp437;
namespace cmd = browser_cmd;

namespace {

constexpr auto kFullHint = Cp437(
    "^ Die Datenbank ist voll !^^Satz-Nr. über 9999 sind nicht möglich.^Der Datensatz wurde NICHT "
    "gespeichert.^");
constexpr auto kReadFailed = Cp437("Fehler Datensatz konnte nicht gelesen werden.");
constexpr auto kDeleteQuestion = Cp437("^ Soll dieser Datensatz^^GELÖSCHT werden ?^");
constexpr auto kRebuildQuestion = Cp437("^ Wiederaufbau durchführen ?");
constexpr int kDeleteTopic = 28;
constexpr int kRebuildTopic = 26;

bool ReadOnly(Workspace& workspace) { return workspace.browser.readOnly; }

void Edit(Workspace& workspace, isam::Fileblock& fb) {
  TerminSatz& t = workspace.browserWork;
  t = FromStored(fb.Record(), workspace.entry.kind);
  // The browser re-reads its rows anyway.
  (void)detail::EnterAndStore(workspace, fb, t, {TitleEdit(), ReadOnly(workspace), ""}, true);
}

void New(Workspace& workspace, isam::Fileblock& fb) {
  // Nothing is typed in vain into a database that cannot take another record.
  if (AddWouldOverflow(fb)) {
    EnvShowHint(workspace, kFullHint);
    return;
  }
  TerminSatz& t = workspace.browserWork;
  t = TerminSatz{};
  // The browser re-reads its rows anyway.
  (void)detail::EnterAndStore(workspace, fb, t, {TitleNew(), ReadOnly(workspace), ""}, false);
}

void Delete(Workspace& workspace, isam::Fileblock& fb) {
  {
    // Reserved before the question: a record another station is editing is refused at once,
    // and nobody starts to edit it while the user answers.
    const std::int32_t slot = fb.CurrentRecord();
    detail::RecordReservation reserved;
    if (const auto refused = reserved.Take(fb, slot)) {
      // The other station has the database open: a rebuild would have to wait anyway.
      EnvShowHint(workspace, *refused + std::string(detail::NotDeleted()));
      return;
    }
    // A refused delete has its hint; the rebuild is offered all the same.
    if (EnvAskYesNo(workspace, kDeleteQuestion, false, kDeleteTopic) == toolkit::Answer::kJa)
      (void)detail::DeleteLoaded(workspace, fb, slot, detail::NotDeleted());
  }  // given up before a rebuild, which closes the files
  if (EnvAskYesNo(workspace, kRebuildQuestion, false, kRebuildTopic) == toolkit::Answer::kJa && fb.Rebuild() != 0)
    EnvShowHint(workspace, detail::RebuildFailedHint(fb.engine()));
}

// Commands that act on the record under the cursor.
bool NeedsRecord(int command) {
  return command == cmd::kEnter || command == cmd::kEdit || command == cmd::kLoesche;
}

void Analysis(BrowserSession& session, const std::function<void()>& run) {
  const BrowserSession::RowMark mark = session.MarkCurrentRow();
  if (run) run();
  // The analyses may leave the browser on another index: the rows follow the current key again.
  session.ReturnToCurrentKey(mark);
}

}  // namespace

std::int32_t HighestNumber(isam::Fileblock& fb) {
  std::string text(5, '\xFF');
  std::int32_t ref = kHighestReference;
  if (fb.SearchKey(kSatzNrKey, text, ref, -1) != 0) return 0;  // no record yet: number 1
  return isam::KeyToLong(text);
}

bool AddWouldOverflow(isam::Fileblock& fb) { return HighestNumber(fb) >= kFirstNumberTooHigh - 1; }

std::string_view DatabaseFullHint() { return kFullHint; }
std::string_view ReadFailedHint() { return kReadFailed; }

void RecordCommand(BrowserSession& session, int command) {
  Workspace& workspace = session.Work();
  IndexBrowser& b = session.Browser();
  isam::Fileblock& fb = session.Fileblock();
  // Rows that cannot be re-read stay as they were; reading the record under the cursor then
  // tells whether there is one to act on.
  (void)b.Refresh();
  if (!b.ReadCurrentRecord()) {
    // An empty list has no record to read; only the commands that act on one need it.
    if (b.FilledRows() > 0 || NeedsRecord(command)) {
      EnvShowHint(workspace, kReadFailed);
      return;
    }
  }
  const BrowserHooks& hooks = workspace.browser.hooks;
  switch (command) {
    case cmd::kEnter:
    case cmd::kEdit: Edit(workspace, fb); break;
    case cmd::kNeu:
      if (ReadOnly(workspace)) EnvShowHint(workspace, ReadOnlyMessage());
      else New(workspace, fb);
      break;
    case cmd::kLoesche:
      if (ReadOnly(workspace)) EnvShowHint(workspace, ReadOnlyMessage());
      else Delete(workspace, fb);
      break;
    case cmd::kSuche: detail::Search(session); break;
    case cmd::kDruck:
      if (hooks.printList) hooks.printList(session.CurrentKey());
      break;
    case cmd::kSchnitte: Analysis(session, hooks.averages); break;
    case cmd::kKalender: Analysis(session, hooks.annualOverview); break;
    case cmd::kDiagramm: Analysis(session, hooks.gradeDiagram); break;
    case cmd::kAktTests: Analysis(session, hooks.currentAppointments); break;
    default: break;
  }
  // A failed re-read keeps the rows shown (the browser marks itself failed) until the next step.
  (void)b.Refresh();
}

}  // namespace termello::records
