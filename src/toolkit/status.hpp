// The toolkit's status numbers: what creating a window, menu, list, entry screen or help window
// reports (0 = ok). The program shows the number (e.g. "Error initializing menu: 8") or the text of
// StatusText in its hints. Numbers are stable; new ones are added here, never reused.
#pragma once

#include <string_view>

namespace termello::toolkit::status {

inline constexpr int kOk = 0;
// The file (help file, text file) does not exist.
inline constexpr int kFileNotFound = 2;
// platform::Heap() refused the object's buffer (a window's save buffer, a list's items).
inline constexpr int kInsufficientMemory = 8;
// A window whose frame would leave the screen, or whose inside is empty.
inline constexpr int kBadWindowCoordinates = 8100;
// A menu, list or bar item that does not fit where it was put, or refers to nothing.
inline constexpr int kBadItem = 8101;
// A menu or list with no items.
inline constexpr int kNoItems = 8102;
// The help file exists but is not in the help-file format.
inline constexpr int kBadHelpFile = 8220;

// The toolkit's own text for a status number (CP437). Unknown numbers give an empty text.
std::string_view StatusText(int status);

}  // namespace termello::toolkit::status
