// Menu commands Vorhandene and Zuletzt...: a database chosen in the directory list (window
// 20,7 to 60,18 on "*.dat" of the current directory; the user may change directory in it) or in
// the recent list, opened where it lies.
#pragma once

namespace termello::shell {

class Session;

// Esc leaves everything as it was; a chosen file goes to the top of the recent list, its option
// file is read and the database is opened. A list that cannot be built asks for the end of the
// program and opens nothing.
void ChooseExistingDatabase(Session& session);
// A chosen entry that no longer exists does nothing; the recent list is not reordered.
void ChooseRecentDatabase(Session& session);

}  // namespace termello::shell
