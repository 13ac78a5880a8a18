// Termello.loc in the current directory: the names tables and the two display settings, read at
// start-up and written after the names screen and at the end of the program. The byte image is
// records/names_tables.hpp's (905 bytes: colour byte, ScreenMode, FachNamen, LehrerNamen,
// FachFarben).
//
// Contract:
// - ReadNamesFile: a file that cannot be opened or read, that is shorter than 905 bytes, or that
//   holds a name length above 20 is not taken over at all: the hint "Datei: Termello.loc konnte
//   NICHT geöffnet werden !", and the built-in tables and the initial display settings stay.
//   Otherwise the display bytes go into the session's display settings; with applyDisplay (every
//   start but Info mode) ApplyDisplaySettings runs before the tables are taken over. Bytes after 905 are ignored.
// - WriteNamesFile: writes the file over whole (platform/whole_file_replace.hpp) with the 905
//   bytes of the current tables and settings (byte 0 from StoredColourByte), unless it holds
//   exactly these bytes already: then nothing is written. A file that cannot be written or
//   committed gets the same hint and the old file stays; the result says whether the file
//   holds the current names.
#pragma once

#include <string_view>

#include "platform/cp437.hpp"

namespace termello::shell {

class Session;

inline constexpr auto kNamesFileName = platform::Cp437("Termello.loc");

// `name` is another folder's names file (Info mode run from elsewhere); the hint still names
// Termello.loc.
bool ReadNamesFile(Session& session, bool applyDisplay, std::string_view name = kNamesFileName);
bool WriteNamesFile(Session& session);

}  // namespace termello::shell
