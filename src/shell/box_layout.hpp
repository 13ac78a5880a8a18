// The one rule that sizes and centres every message and input box: the text's lines ("^" starts
// a new line) and the number of screen lines give the inside of the box, and the text is placed
// in it line by line. Pure arithmetic, so that the rule is tested on its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace termello::shell {

// Round of a half: n / 2 to the nearest integer, halves to the even neighbour.
int RoundHalf(int n);

struct BoxRect {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // inside of the box, screen coordinates
  int lines = 0;                        // L: number of text lines
  int width = 0;                        // W: text width as the rule counts it
};

// The inside of the widest box (columns 10 to 70): no line of a box is wider.
inline constexpr int kWidestBoxInside = 61;

// Lays out the box for a text with "^" line breaks on a screen of screenLines lines.
BoxRect BoxLayout(std::string_view text, int screenLines);

// One text line as it is written into the box: inside-relative row and column (1-based) and its
// characters without the "^".
struct BoxLine {
  int row = 0;
  int column = 0;
  std::string text;
};

// The lines of text as the question and hint boxes write them into their inside. A line wider
// than the inside is shown as "..." and its end, which is where a long file name tells itself
// apart, instead of running under the frame.
std::vector<BoxLine> BoxTextLines(std::string_view text, const BoxRect& box);

}  // namespace termello::shell
