// The progress display of an index rebuild: the read-only entry window " Wiederaufbau " from
// column 14 to 65, lines (screen lines - 6) div 2 to screen lines minus that, double frame, and
// the engine's progress procedure that opens, fills and removes it.
//   prompt            at    field at  picture        value
//   "Datei"           2,2   2,8       40 x X         file name (cut to 40)
//   "Schlüssel"       4,2   4,12      "999"          key number (0 while records are copied)
//   "Satzlänge"       4,29  4,39      "99999"        record length
//   "Referenz alt "   6,2   6,16      "9999999999"   old reference
//   "Referenz neu"    6,29  6,42      "9999999999"   new reference
// Phase 0 hides the mouse pointer, clears the values and opens the window (open only when it
// could be created; otherwise the rebuild runs without display); phase 1 stores the values and
// redraws the fields; phase 2 removes the window and gives the pointer back. Every call first
// refreshes the date and time line.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/pstring.hpp"

namespace termello::shell {

class Session;

struct RebuildValues {
  platform::PString<40> fileName;
  std::int16_t key = 0;
  std::uint16_t recordLength = 0;
  std::int32_t oldRef = 0;
  std::int32_t newRef = 0;
};

// The engine's ProgressCallback. `other1` and `other2` stand for the two values the procedure
// receives and ignores.
void RebuildProgress(Session& session, std::string_view name, std::uint8_t phase, std::int16_t key, std::int32_t oldRef,
                     std::int32_t newRef, std::uint16_t other1, std::uint16_t other2,
                     std::uint16_t recordLength);

// The window's state, for the screen tests.
bool RebuildWindowOpen(Session& session);
const RebuildValues& RebuildWindowValues(Session& session);

}  // namespace termello::shell
