// Info mode (TERMELLO /O Info:DBName, for a login script): the names file is read without
// applying its display settings, the database is opened under the name as given, with path and
// extension, its current appointments are shown, and it is closed again.
#pragma once

#include <string_view>

namespace termello::shell {

// Runs Info mode on an existing database; the screen must be set up. False when the database
// cannot be used (its files do not open, or the user declined to rebuild its index): a hint has
// said why, and the program ends with exit code 1.
bool RunInfoMode(std::string_view dbName);

}  // namespace termello::shell
