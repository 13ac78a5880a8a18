// The big-digit font of the clock: characters drawn in boxes of 6 columns x 8 lines from eight
// segments. BigDigitCells says which cell of which box is on or off for a text; BigDigits draws
// that into the current window.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace termello::shell {

// Segment masks of "0".."9", ":" and everything else. Bit k switches segment k + 1 on.
inline constexpr std::array<std::uint8_t, 12> kSegmentMasks = {0x3F, 0x03, 0x6D, 0x7C, 0x5A, 0x76,
                                                               0x77, 0x1C, 0x7F, 0x7E, 0x80, 0x00};
// Segment of the cell positions i = 1..48 of a character box (index i - 1); 0 = never drawn.
inline constexpr std::array<std::uint8_t, 48> kCellSegments = {
    0, 0, 0, 0, 0, 0,  //
    0, 3, 3, 3, 0, 0,  //
    2, 0, 0, 0, 4, 0,  //
    2, 0, 8, 0, 4, 0,  //
    0, 7, 7, 7, 0, 0,  //
    1, 0, 0, 0, 5, 0,  //
    1, 0, 8, 0, 5, 0,  //
    0, 6, 6, 6, 0, 0};

struct DigitCell {
  int column = 0;  // window-relative, 1-based
  int line = 0;
  bool on = false;  // drawing character when on, blank when off
};

// The cells one call of BigDigits writes, in the order it writes them (character by character,
// segment 1 to 8). The text is cut to 13 characters.
std::vector<DigitCell> BigDigitCells(int x, int y, std::string_view text);

// Draws text at character cell (x, y) of the current window with the drawing character ch in
// attribute attr; hides the cursor first.
void BigDigits(int x, int y, std::string_view text, std::uint8_t ch, std::uint8_t attr);

}  // namespace termello::shell
