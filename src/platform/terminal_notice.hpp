// The notice the terminal shows instead of the frame while it is smaller than the frame needs
// (80 columns and the frame's lines): its German text and its layout, centred and wrapped at
// word boundaries to whatever size the terminal has. Pure (CP437 text in, lines out).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace termello::platform {

// "Das Terminal ist zu klein: ..." naming 80 columns and the given number of lines (CP437). With
// escLeaves the notice also says that Esc gives up (a command waiting for a taller terminal).
std::string TooSmallNotice(int rowsNeeded, bool escLeaves = false);

struct NoticeLine {
  int row = 0, column = 0;  // 0-based terminal position of the line's first character
  std::string text;
};

// The text broken into lines of at most `columns` characters (a word longer than that is cut),
// centred on a terminal of rows x columns; lines that do not fit are left out.
std::vector<NoticeLine> LayOutNotice(std::string_view text, int rows, int columns);

}  // namespace termello::platform
