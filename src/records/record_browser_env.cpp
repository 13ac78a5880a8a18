// The record browser's view of the program around it (see record_browser_env.hpp).
#include "records/record_browser_env.hpp"

#include "records/record_entry.hpp"
#include "records/workspace.hpp"

namespace termello::records {

int RunRecordEntry(Workspace& workspace, bool loadFromCaller, TerminSatz& record, std::string_view title, bool readOnly,
                   bool search, std::string_view defaultDate) {
  if (const RecordEntryFn& f = workspace.browser.hooks.recordEntry)
    return f(loadFromCaller, record, title, readOnly, search, defaultDate);
  return RecordEntry(workspace, loadFromCaller, record, title, readOnly, search, defaultDate);
}

}  // namespace termello::records
