// Shared by the record operations' files: the two working records, and storing an accepted
// working record as a new record (with the guard against record numbers of 10000 and more).
#pragma once

#include <cstdint>
#include <string_view>

#include "isam/fileblock.hpp"
#include "records/termin_satz.hpp"

namespace termello::records {
class BrowserSession;
}

namespace termello::records::detail {

// The browser operations' working record and the calendar's; they live between the calls.
TerminSatz& BrowserWork();
TerminSatz& CalendarWork();

// The entry screen over `t` until it is given up (false) or accepted in a form that may be
// stored (true, `copy` set for an edit). An edit (`loaded` > 0: the record number of the loaded
// record) asks "^ Datensatz KOPIEREN ? " after each acceptance. When the add would number the
// record 10000 or more, the full-database hint is shown and the screen shows the record again.
bool EnterUntilStorable(isam::Fileblock& fb, TerminSatz& t, std::string_view title, bool readOnly,
                        std::string_view defaultDate, std::int32_t loaded, bool& copy);

// The search (record_command_search.cpp).
void Search(BrowserSession& session);

// ClearRecord, the working record into the buffer (all but SatzNr), AddRecord.
void AddWorking(isam::Fileblock& fb, const TerminSatz& t);

}  // namespace termello::records::detail
