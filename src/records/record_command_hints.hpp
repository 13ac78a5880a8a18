// The hints of the record operations when the engine refuses or fails a change: why (from the
// engine's error list of the operation that failed), then what became of the record. Texts are
// CP437 with "^" line breaks, as the shell's hint box takes them.
#pragma once

#include <string>
#include <string_view>

namespace termello::isam {
class Engine;
}  // namespace termello::isam

namespace termello::records::detail {

// Why the last engine operation failed: another station deleted, changed or is editing the
// record, the database is locked by another station, the disk is full ("Speicherplatz reicht
// nicht aus !"), or the error number as shown elsewhere.
std::string EngineReason(const isam::Engine& engine);

// Why a rebuild cannot run now: another station has the database open (also after an opening
// that needed the rebuild).
std::string_view RebuildMustWait();
// The hint after a rebuild that failed: that reason when the engine gave it, else the general one.
std::string RebuildFailedHint(const isam::Engine& engine);

// What became of the record, the hint's last lines.
std::string_view ChangeNotStored();  // a replace that was refused
// A replace refused because the record was changed or deleted at another station: the typed
// record is shown again and may be stored as a new one.
std::string_view StoreAsNew();
std::string_view NotDeleted();       // a delete that was refused
std::string_view NotStored();        // an add of a new record or a copy that failed
std::string_view BothKept();         // a replace whose old record could not be deleted after the add
// The reason when the record was changed at another station since it was loaded.
std::string_view ChangedElsewhere();

}  // namespace termello::records::detail
