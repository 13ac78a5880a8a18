// Reading a database for the iCalendar export, beside a running planner and other stations:
// the engine is started for this one reading, the database opened read-only (nothing is
// created, rebuilt or replayed; every question of the engine is answered Nein), every record
// copied in record-number order, and the engine ended again.
//
// A read-only station cannot lay out, reset or undo the dialog file, so the way of reading
// follows the state the stations left it in:
// - laid out for the network's stations (a planner with /N has the database open, or had it):
//   the engine runs in its Novell mode, the export is a station of its own and holds the read
//   lock over the whole walk, so that it sees the records as a change left them, never half of
//   one; a writer is waited for as long as the engine waits for a lock (kLocked after that);
// - laid out for one user, or no dialog file: read as a single user;
// - a journal: a station's change in SaveModus while it lasts (waited for, up to 3 seconds), or
//   one a crash left for the next writer to undo (kJournal);
// - without a network: an index the engine will not use read-only (the DirtyFlag a single user's
//   planner keeps set while the database is open, or left by a program that ended without closing
//   it, or a damaged index): the records are read from the data file alone (fromDataFile);
// - the filler byte alone: a station's SaveModus change under way, waited for like a journal;
//   when it stays so, a change that ended before its first journal record: read as a single user.
//
// While the reading runs the engine's stop ends nothing and its dump goes nowhere: a failure
// comes back as the engine's number. The stop handler and dump sink are the defaults afterwards.
//
// The names: Termello.loc beside the database, else in the current directory, else the built-in
// tables. A names file that is there but cannot be taken over counts as missing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analyses/ics_export.hpp"
#include "isam/error_numbers.hpp"
#include "platform/clock.hpp"
#include "platform/function_ref.hpp"
#include "records/names_tables.hpp"

namespace termello::isam {
class Engine;
}

namespace termello::analyses {

enum class IcsReadFailure {
  kNone,
  kEngine,  // the engine did not start
  kOpen,    // the files did not open (missing, damaged, not closed cleanly, a journal to undo)
  kLocked,     // another station held the database longer than the engine waits
  kRead,       // a record could not be read
  kJournal,    // a change to undo first
};

struct IcsRead {
  std::vector<StoredRecord> records;  // the collecting form's records
  IcsReadFailure failure = IcsReadFailure::kNone;
  isam::ErrorNumber number = 0;  // the engine's number (as displayed) of the failure
  bool fromDataFile = false;     // read from the data file alone: the index was not usable
  bool stopped = false;          // the streaming form's action ended the reading
};

// `engineName` names the database as the engine takes it (the data file, with or without its
// extension); `engine` is not started, and is started for the reading only. A journal is waited
// for by `clock`. Collects every record in `records`.
IcsRead ReadDatabaseForIcs(isam::Engine& engine, std::string_view engineName, platform::Clock& clock);

// The same reading without keeping the records: each goes to `each` as it is read, which may end
// the reading by answering false (`stopped`). The records reach `each` in one reading only: a
// failure after the first of them ends the reading, so that nothing is passed on twice.
IcsRead ReadDatabaseForIcs(isam::Engine& engine, std::string_view engineName, platform::Clock& clock,
                           platform::FunctionRef<bool(const StoredRecord&)> each);

struct IcsNamesSource {
  records::NamesTables names;
  std::string file;  // the names file used; empty for the built-in tables
};

// `databaseFile` as the user named it; its folder is where the names file is looked for first.
IcsNamesSource IcsNames(std::string_view databaseFile);

}  // namespace termello::analyses
