// The record operations' hints for refused and failed changes (see record_command_hints.hpp).
#include "records/record_command_hints.hpp"

#include "isam/engine.hpp"
#include "isam/error_numbers.hpp"
#include "isam/object_errors.hpp"
#include "platform/cp437.hpp"

namespace termello::records::detail {

using platform::Cp437;

namespace {

// A reason starts with "^" for a blank first line and ends with "^", so an outcome text can be
// appended directly: this one plus kNotDeleted gives a blank line, two lines of reason and one of
// outcome.
constexpr auto kDeletedElsewhere = Cp437("^ Der Datensatz wurde inzwischen^an einer anderen Station gelöscht.^");
constexpr auto kChangedElsewhere = Cp437("^ Der Datensatz wurde inzwischen^an einer anderen Station geändert.^");
constexpr auto kEditedElsewhere = Cp437("^ Der Datensatz wird gerade an^einer anderen Station bearbeitet.^");
constexpr auto kLockedElsewhere = Cp437("^ Die Datenbank ist an einer^anderen Station gesperrt.^");
constexpr auto kFilesReplaced = Cp437(
    "^ Die Dateien der Datenbank wurden inzwischen^ersetzt (z. B. durch einen Neuaufbau an^einer anderen Station)."
    " Bitte noch einmal versuchen.^");
// Has no closing "^" because RebuildFailedHint shows it alone; EngineReason adds the break when an
// outcome is to follow.
constexpr auto kRebuildMustWait = Cp437(
    "^ Die Datenbank ist an einer anderen^Station geöffnet. Der Neuaufbau muß^warten, bis sie dort geschlossen ist !");
constexpr auto kRebuildFailed = Cp437("^ Fehler !^Wiederaufbau konnte NICHT^durchgeführt werden !");
constexpr auto kDiskFull = Cp437("^ Speicherplatz reicht nicht aus !^");
constexpr auto kChangeNotStored = Cp437("Die Änderung wurde NICHT gespeichert.^");
// Unlike kChangeNotStored, this also tells the user what saving and Esc will now do, so it fits
// only where the typed record is shown again.
constexpr auto kStoreAsNew = Cp437(
    "Die Änderung wurde NICHT gespeichert.^Mit Speichern wird sie als neuer^Datensatz angelegt, mit Esc verworfen.^");
constexpr auto kNotDeleted = Cp437("Der Datensatz wurde NICHT gelöscht.^");
constexpr auto kNotStored = Cp437("Der Datensatz wurde NICHT gespeichert.^");
constexpr auto kBothKept = Cp437(
    "Der alte Datensatz konnte NICHT^gelöscht werden: beide sind gespeichert.^Bitte einen von ihnen löschen.^");

}  // namespace

// The error list is read at the time of the call, so ask for the reason before another engine
// operation can change the list.
std::string EngineReason(const isam::Engine& engine) {
  const isam::ErrorEntry* e = engine.ErrorList().Highest();
  // Without an entry the number is 0, so the switch still has a value to work on and the pointer
  // is not followed.
  const isam::ErrorNumber n = e != nullptr ? e->number : isam::ErrorNumber{0};
  switch (n) {
    case isam::oerr::kRecordDeleted: return kDeletedElsewhere;
    case isam::oerr::kRecordChanged: return kChangedElsewhere;
    case isam::err::kRecordLockNotObtained: return kEditedElsewhere;
    // These three locks concern the database and share one text; the record lock above concerns a
    // single record.
    case isam::err::kWriteLockNotObtained:
    case isam::err::kReadLockNotObtained:
    case isam::err::kImplicitReadLock: return kLockedElsewhere;
    case isam::oerr::kFilesReplaced: return kFilesReplaced;
    case isam::err::kRebuildStationsOpen: return std::string(kRebuildMustWait) + "^";
    case isam::oerr::kDiskFullUndone: return kDiskFull;
    // Numbers without a text of their own are still shown, converted by DisplayedNumber, and keep
    // the closing "^".
    default: return "^ Fehler " + std::to_string(isam::DisplayedNumber(n)) + " !^";
  }
}

std::string_view RebuildMustWait() { return kRebuildMustWait; }

std::string RebuildFailedHint(const isam::Engine& engine) {
  const isam::ErrorEntry* e = engine.ErrorList().Highest();
  // Only this number gets its own explanation; any other, or no entry at all, gives the general
  // text.
  if (e != nullptr && e->number == isam::err::kRebuildStationsOpen) return std::string(kRebuildMustWait);
  return std::string(kRebuildFailed);
}

// The views returned here point to constants of this file, so they stay valid for the whole run.
std::string_view ChangeNotStored() { return kChangeNotStored; }
std::string_view StoreAsNew() { return kStoreAsNew; }
std::string_view NotDeleted() { return kNotDeleted; }
std::string_view NotStored() { return kNotStored; }
std::string_view BothKept() { return kBothKept; }
// The same text as EngineReason gives for kRecordChanged, but available without an entry in the
// error list.
std::string_view ChangedElsewhere() { return kChangedElsewhere; }

}  // namespace termello::records::detail
