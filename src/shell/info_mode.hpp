// Info mode (TERMELLO /O Info:DBName, for a login script): the names file is read without
// applying its display settings, the database is opened under the name as given, with path and
// extension, its current appointments are shown, and it is closed again.
#pragma once

#include <string_view>

namespace termello::shell {

// Runs Info mode on an existing database; the screen must be set up.
void RunInfoMode(std::string_view dbName);

}  // namespace termello::shell
