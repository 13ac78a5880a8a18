// Reading a database for the iCalendar export, beside a running planner and other stations:
// the engine is started for this one reading, the database opened read-only (nothing is
// created, rebuilt or replayed; every question of the engine is answered Nein), every record
// copied in record-number order, and the engine ended again.
//
// Network mode (as the planner's /N): the engine runs in its Novell mode, the export is a
// station of its own, and it holds the read lock over the whole walk, so that it sees the
// records as one station's change left them, never half of a change. Without it the database is
// read as by a single user; a planner working on it at the same time may then be refused.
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
#include "records/names_tables.hpp"

namespace termello::analyses {

enum class IcsReadFailure {
  kNone,
  kEngine,  // the engine did not start
  kOpen,    // the files did not open (missing, damaged, not closed cleanly, a journal to undo)
  kLocked,  // another station held the database longer than the engine waits
  kRead,    // a record could not be read
};

struct IcsRead {
  std::vector<StoredRecord> records;
  IcsReadFailure failure = IcsReadFailure::kNone;
  isam::ErrorNumber number = 0;  // the engine's number (as displayed) of the failure
};

// `engineName` names the database as the engine takes it (the data file, with or without its
// extension).
IcsRead ReadDatabaseForIcs(std::string_view engineName, bool network);

struct IcsNamesSource {
  records::NamesTables names;
  std::string file;  // the names file used; empty for the built-in tables
};

// `databaseFile` as the user named it; its folder is where the names file is looked for first.
IcsNamesSource IcsNames(std::string_view databaseFile);

}  // namespace termello::analyses
