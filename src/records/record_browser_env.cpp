// The record browser's view of the program around it (see record_browser_env.hpp).
#include "records/record_browser_env.hpp"

#include "records/record_entry.hpp"
#include "records/workspace.hpp"

namespace termello::records {

BrowserEnvironment& BrowserEnv() { return TheWorkspace().browser; }

int RunRecordEntry(bool loadFromCaller, TerminSatz& record, std::string_view title, bool readOnly,
                   bool search, std::string_view defaultDate) {
  if (const RecordEntryFn& f = BrowserEnv().hooks.recordEntry)
    return f(loadFromCaller, record, title, readOnly, search, defaultDate);
  return RecordEntry(loadFromCaller, record, title, readOnly, search, defaultDate);
}

}  // namespace termello::records
