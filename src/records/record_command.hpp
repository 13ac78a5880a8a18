// The record operations: what the record browser's commands do with the records (new, edit or
// copy, delete, search), the start of the analyses and the printed lists on the browser's
// behalf, and the two entry points of the calendar's day picker (NewForDate, EditForDate).
//
// Contract:
// - RecordCommand(session, command) re-reads the visible rows and reads the record under the
//   cursor into the engine's buffer first; when that fails it shows "Fehler Datensatz konnte
//   nicht gelesen werden." and does nothing else (on an empty list only the commands that need
//   no record go on: new, search, print and the analyses). Afterwards the rows are read again.
// - Edit stores an accepted record as delete plus add (a new record number); answered "copy",
//   the loaded record stays and the edited one is added. Esc changes nothing.
// - Edit and delete reserve the record first (record_reservation.hpp): one that another station
//   is editing is refused at once with "Der Datensatz wird gerade an einer anderen Station
//   bearbeitet.", before the entry screen or the question opens.
// - Every change is checked (record_command_store.hpp): a delete refused by the engine (another
//   station changed or deleted the record) stores nothing and says why; an add that fails puts
//   a deleted record back and shows the typed record again. A record is never lost without a
//   hint, nor stored twice.
// - New and delete are refused in read-only mode with "Nur Lese-Modus,^^ KEINE Änderungen
//   möglich !". Delete asks whether to delete, then (whatever the answer, and whether or not the
//   engine deleted the record) whether to rebuild; a delete refused by the reservation asks
//   neither.
// - The search positions the browser, it does not filter: on the date (key 2), the subject
//   name as stored (key 3) or the grade (key 4), switching to the next key while the current
//   one has no criterion (no subject, no grade); the key it ends on becomes the current key.
// - No add ever gets a record number of 10000 or more (key 2 has room for four digits): such an
//   add is not made; the hint DatabaseFullHint() is shown and the record stays on the screen.
// - NewForDate / EditForDate act on the running browser's fileblock (0 without one). EditForDate
//   on a date that no record has does nothing; both leave the browser on its current key (rows
//   not yet re-read) and the buffer holding the record stored (nothing stored: the one loaded).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "isam/fileblock.hpp"
#include "records/record_browser.hpp"
#include "records/termin_satz.hpp"

namespace termello::records {

struct Workspace;

inline constexpr std::int32_t kFirstNumberTooHigh = 10000;

void RecordCommand(BrowserSession& session, int command);

// 1 when a record was added.
[[nodiscard]] int NewForDate(Workspace& workspace, std::string_view date);
// 1 when the old record no longer exists: replaced by the edited one (or, after a failed store,
// lost with a hint). 0 when it was kept: given up, copied, or refused by the engine.
[[nodiscard]] int EditForDate(Workspace& workspace, std::string_view date);

// ---- parts, for the tests ----
// The highest record number in the database (0: no record, or the search failed).
[[nodiscard]] std::int32_t HighestNumber(isam::Fileblock& fb);
// True when an add now would number the record 10000 or more.
[[nodiscard]] bool AddWouldOverflow(isam::Fileblock& fb);
std::string_view DatabaseFullHint();
std::string_view ReadFailedHint();
// The search criterion of key `key` for the working record: the first three characters of the
// trimmed key text, empty when the key has none ("?" no subject, "0.0" no grade).
std::string SearchCriterion(isam::Fileblock& fb, const TerminSatz& criteria, int key);
// Where the search positions key `key`: the date as "yyyy.mm.dd", "/" and record number 0; the
// subject name padded to 20; the grade as its key text.
std::string SearchPositionText(const NamesTables& names, int key, const TerminSatz& criteria);

}  // namespace termello::records
