// Fuzz target: any bytes as the file of an import. The reading and the making of the records must
// end without a crash, a read outside a buffer or a hang, whatever the file holds: a record for
// each event that names a subject, on a day the planner can store.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "analyses/ics_import_events.hpp"
#include "analyses/ics_import_record.hpp"
#include "records/names_tables.hpp"
#include "toolkit/picture_convert.hpp"

namespace {
namespace ana = termello::analyses;
namespace rec = termello::records;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const rec::NamesTables names = rec::BuiltInNames();
  static const ana::IcsSubjectTable user;
  const ana::IcsRecordRules rules{&names, &user, 1, 1};
  const ana::IcsDayRange range{termello::toolkit::DayNumber({1, 8, 2026}), termello::toolkit::DayNumber({31, 7, 2027}),
                               false};
  const ana::IcsEvents events = ana::ReadIcsEvents(std::string_view(reinterpret_cast<const char*>(data), size), range);
  for (const ana::IcsImportEvent& e : events.events) {
    const auto r = ana::RecordOfEvent(e, rules);
    // With a fallback subject every event is a record, on a date the date key can be built from.
    if (!r || !termello::toolkit::DateTextToDayNumber(r->Datum())) std::abort();
  }
  return 0;
}
