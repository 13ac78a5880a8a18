// Shared by the record operations' files: the two working records, and the entry screen whose
// accepted record is stored through the engine (new, copy, or replace = the new version added,
// then the old one deleted).
//
// Contract of the store: no engine result goes unchecked, and an edit never loses a record.
// - An edit reserves the loaded record (record_reservation.hpp) before its entry screen opens and
//   keeps it until the screen closes: a record another station is editing is refused at once,
//   and nobody else edits or deletes it meanwhile. A read-only screen reserves nothing.
// - A record that another station changed or deleted all the same (without taking the lock)
//   stores nothing and says which ("geändert" also when it is gone while a record numbered
//   above all there were at the load has come: an edit's new version); the typed record is
//   shown again, and storing it then adds it as a new record.
// - A replace adds the new version before it deletes the old one: a crash between the two
//   leaves both records (the user deletes one), never neither. The new version therefore gets
//   a number above the highest even when the old record had the highest. In SaveModus the two
//   are one change group: the next opening finds one of them.
// - A delete that fails after the add takes the new version out again (the typed record is
//   shown again); if even that fails, both stay and the hint says so.
// - Every failed add shows the typed record again: Esc gives it up, acceptance tries again.
// - No add gets a record number of 10000 or more: the full-database hint, and the record typed
//   is shown again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "isam/fileblock.hpp"
#include "records/termin_satz.hpp"

namespace termello::records {
class BrowserSession;
struct Workspace;
}

namespace termello::records::detail {

// What the entry screen shows: its title, whether the record may be changed, the date it starts
// from for a new record.
struct EntryScreenSetup {
  std::string_view title;
  bool readOnly = false;
  std::string_view defaultDate;
};

struct StoreResult {
  bool stored = false;   // the typed record was added
  bool oldGone = false;  // the loaded record no longer exists (replaced, or lost)
};

// The entry screen over `t` and the store of each acceptance, until something is stored or the
// user gives up (a replace the engine could not make shows the typed record again). `edit`: `t` was loaded from the record in the engine's buffer, which is the
// fileblock's current record; each acceptance asks "^ Datensatz KOPIEREN ? " (Nein: replace).
[[nodiscard]] StoreResult EnterAndStore(Workspace& workspace, isam::Fileblock& fb, TerminSatz& t,
                                        const EntryScreenSetup& screen, bool edit);

// The search (record_command_search.cpp).
void Search(BrowserSession& session);

// ClearRecord, the working record into the buffer (all but SatzNr), AddRecord; the engine's
// error value.
[[nodiscard]] int AddWorking(isam::Fileblock& fb, const TerminSatz& t);

// DeleteRecord (mode 2) of the current record, `slot`, under its record lock (taken in one
// attempt: a record another station is editing is refused at once). True when the
// record is gone; otherwise the hint says why, ending in `consequence`.
[[nodiscard]] bool DeleteLoaded(Workspace& workspace, isam::Fileblock& fb, std::int32_t slot,
                                std::string_view consequence);
// The same without the hint: the engine's reason when the delete was refused, nothing when the
// record is gone. DeleteLocked is the delete alone, for a caller that holds the record's lock.
[[nodiscard]] std::optional<std::string> DeleteRefusal(isam::Fileblock& fb, std::int32_t slot);
[[nodiscard]] std::optional<std::string> DeleteLocked(isam::Fileblock& fb, std::int32_t slot);

}  // namespace termello::records::detail
