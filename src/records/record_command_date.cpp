// The calendar's entry points into the record operations: a new record for a chosen day, and the
// edit of the record of a day. Both work on the calendar's own working record and on the running
// browser's fileblock and leave the browser on its current key; its rows are read again by the
// browser's command once the calendar has closed. The engine's record buffer then holds the
// record stored (or, when nothing was stored, the one loaded): the calendar colours its day.
#include <string>

#include "isam/error_numbers.hpp"
#include "isam/engine.hpp"
#include "isam/object_errors.hpp"
#include "platform/cp437.hpp"
#include "records/build_key.hpp"
#include "records/record_browser_env.hpp"
#include "records/record_command.hpp"
#include "records/record_command_store.hpp"
#include "records/record_entry_env.hpp"
#include "records/record_entry_session.hpp"
#include "records/workspace.hpp"

namespace termello::records {

namespace {

// Reads the records in slot order up to the first one dated `date` exactly; free slots are
// skipped, any other read failure ends the search. True when one was found (it is in the buffer
// and is the fileblock's current record).
bool FindByDate(const Workspace& workspace, isam::Fileblock& fb, std::string_view date) {
  const std::int32_t length = fb.FileLen();  // -1 on failure: nothing to search
  for (std::int32_t n = 1; n < length; ++n) {
    if (fb.ClearRecord() != 0) return false;
    if (fb.ReadRecord(n) != 0) {
      const isam::ErrorEntry* e = fb.engine().ErrorList().Highest();
      if (e != nullptr && e->number == isam::oerr::kRecordDeleted) continue;
      return false;
    }
    if (FromStored(fb.Record(), workspace.entry.kind).Datum() == date) return true;
  }
  return false;
}

}  // namespace

int NewForDate(Workspace& workspace, std::string_view date) {
  BrowserSession* session = ActiveBrowser(workspace);
  if (session == nullptr) return 0;
  isam::Fileblock& fb = session->Fileblock();
  if (AddWouldOverflow(fb)) {
    EnvShowHint(workspace, DatabaseFullHint());
    return 0;
  }
  TerminSatz& t = workspace.calendarWork;
  t = TerminSatz{};
  return detail::EnterAndStore(workspace, fb, t, {TitleNew(), workspace.browser.readOnly, date}, false).stored ? 1 : 0;
}

int EditForDate(Workspace& workspace, std::string_view date) {
  BrowserSession* session = ActiveBrowser(workspace);
  if (session == nullptr) return 0;
  isam::Fileblock& fb = session->Fileblock();
  session->Browser().SelectKey(kSatzNrKey);
  int replaced = 0;
  // A day without a record has nothing to edit: whatever an earlier read left in the buffer is
  // not this day's record.
  if (FindByDate(workspace, fb, date)) {
    TerminSatz& t = workspace.calendarWork;
    t = FromStored(fb.Record(), workspace.entry.kind);
    const detail::StoreResult r =
        detail::EnterAndStore(workspace, fb, t, {TitleEdit(), workspace.browser.readOnly, date}, true);
    replaced = r.oldGone ? 1 : 0;
  }
  // Back on the current key, but its rows are not read now: that would paint them over the
  // calendar and fill the buffer with their records, while the calendar colours the day of the
  // record the buffer holds. The browser reads them when the calendar has closed.
  session->Browser().SelectKey(session->CurrentKey());
  return replaced;
}

}  // namespace termello::records
