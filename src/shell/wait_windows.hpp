// The plain output windows of the analyses and the clock: three kinds, each with its own window
// object, so one window of each kind can be open at a time. Kind 1: standard colours, bottom
// header " Weiter mit Taste "; kind 2: the second colour set with the same bottom header; kind 3:
// the second colour set and no bottom header. The window is only drawn: waiting for the key is
// the caller's task.
#pragma once

#include <string_view>

#include "toolkit/window.hpp"

namespace termello::shell {

class Session;

// Opens (draws and activates) the window of a kind with the given inside and title. A window of
// the kind still open is closed first. A rectangle that leaves no room for a frame gets none.
// Returns the toolkit's status (0 = shown); kinds other than 1 to 3 give kBadItem.
int OpenWaitWindow(Session& session, int kind, int x1, int y1, int x2, int y2, std::string_view title);
// Erases and releases the window of the kind (nothing when it is not open).
void CloseWaitWindow(Session& session, int kind);
// The open window of a kind, or nullptr.
toolkit::Window* WaitWindow(Session& session, int kind);

}  // namespace termello::shell
