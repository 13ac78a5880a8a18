// The records layer's working state for one planner session: the entry screen's and the
// browser's view of the program around them, the names tables, the browser's and the calendar's
// working records and the browser that runs. The planner's session owns one Workspace; the
// records layer's functions get it as a parameter (or through the browser session they act on),
// and the callbacks in its environments capture what they need, so that nothing of it lives in
// the process on its own and two workspaces in one process see nothing of each other.
//
// Contract:
// - The first end asked for stays: a later one does not change its exit code.
#pragma once

#include <cassert>
#include <optional>

#include "platform/clock.hpp"
#include "records/names_tables.hpp"
#include "records/record_browser_env.hpp"
#include "records/record_entry_env.hpp"
#include "records/termin_satz.hpp"

namespace termello::records {

class BrowserSession;

struct Workspace {
  EntryEnvironment entry;
  BrowserEnvironment browser;
  NamesTables names = BuiltInNames();
  TerminSatz browserWork;   // the browser operations' record; it lives between their calls
  TerminSatz calendarWork;  // the calendar's, likewise
  BrowserSession* activeBrowser = nullptr;
  // The clock the planner's screens take today's date from: main's, or a test's. Whoever binds
  // the workspace sets it before records code runs.
  platform::Clock* clock = nullptr;
  platform::Clock& Clock() const {
    assert(clock != nullptr && "a workspace without its clock");
    return *clock;
  }
  // The exit code a screen that could not be built asked the program to end with. Every loop
  // of the planner leaves when it is set, and main ends the process with it.
  std::optional<int> programEnd;
};

}  // namespace termello::records
