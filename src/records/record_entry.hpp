// RecordEntry: the planner's entry screen for one appointment record. It serves entering a new
// record, editing one (also the way to copy one) and filling in the criteria of the record
// search; it never touches the database (the record operations store what it hands back).
//
// Contract:
// - RecordEntry(loadFromCaller, record, title, readOnly, search, defaultDate) gives 1 when the
//   user accepted the record (Ctrl+Enter, Ctrl+K Ctrl+D, Ctrl+K Ctrl+Q) and the database is
//   writable: the accepted working record, with its kind marker, is then in `record`. It gives 0
//   after Esc, and after Ctrl+Enter on a read-only database ("Nur Lese-Modus,^^ KEINE Änderungen
//   möglich !"). The memo command (Enter on "Kommentare"), Alt+B, Ctrl+PgUp and Ctrl+PgDn hand
//   the record over as an acceptance does and show the form again, so after a later Esc (result
//   0) `record` may still hold such a take-over: the caller must not store it then.
// - The screen is "new" when the title is " > NEU < " (TitleNew()): only then come the kind
//   question and the plausibility hints. Search mode shows the short form and runs no checks,
//   no hints and no field messages.
// - The boxes, the help and the idle hooks come from the workspace's entry environment
//   (record_entry_env.hpp), as do the kind options of the open database. A window that cannot be
//   built gives 0 after the hint "^ Unzureichender Speicher" and asks for the program's end with
//   exit code 1 (EnvAskForEnd).
// - While the screen runs, the second-to-last screen row shows the current field's help line.
#pragma once

#include <string_view>

#include "records/record_entry_session.hpp"
#include "records/termin_satz.hpp"

namespace termello::records {

struct Workspace;

[[nodiscard]] int RecordEntry(Workspace& workspace, bool loadFromCaller, TerminSatz& record, std::string_view title,
                              bool readOnly, bool search, std::string_view defaultDate);

}  // namespace termello::records
