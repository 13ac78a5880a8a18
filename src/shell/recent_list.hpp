// The recent-database list LastDBs.Txt and its pick list.
//
// LastDBs.Txt (current directory, lines ended by CR LF):
//   "*A"                    start mark
//   up to five names        with their full paths, the most recently created or chosen first
//   "*E"                    end mark
//
// Contract: AddToRecentList puts a name on top (whole: a cut name is another file) unless it is first
// already (compared as DOS names, without regard to case); the fifth name read falls off, a name further down is not removed. A file that cannot
// be read or written gets the hints of option_file.hpp and is left as it was. ReadMarkedSection
// takes at most ten entries; PickRecentDatabase answers "\" for a missing file, an empty list
// and Esc, and also for a list that cannot be built (the end of the program is then asked for).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/pstring.hpp"

namespace termello::shell {

class Session;

inline constexpr std::string_view kRecentFile = "LastDBs.Txt";
inline constexpr std::size_t kMaxMarkedEntries = 10;

struct RecentEntries {
  std::vector<std::string> entries;
  int columnWidth = 40;
  int remembered = 1;  // position picked last time
};

void AddToRecentList(Session& session, std::string_view name);
// Fills the session's recent entries from the lines between the marks; without the start mark
// the hint "StartMarke NICHT^gefunden !" and no entry. With fixedWidth the column width is 40,
// else the longest entry.
void ReadMarkedSection(Session& session, std::string_view fileName, std::string_view startMark, std::string_view endMark,
                       bool fixedWidth);
// The pick list " > Zuletzt... < " (inside 30,7 to 62,12), entries in capitals; the entry as
// stored, or "\".
std::string PickRecentDatabase(Session& session);

}  // namespace termello::shell
