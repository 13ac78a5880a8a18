// Where the segments of the big-digit font fall. Position i of a box lies at row i div 6 and
// column i mod 6 of the box; the box of the i-th character starts at column (x + i - 2) * 6 + 3
// and line (y - 1) * 8 + 4 of the window.
#include <algorithm>

#include "shell/big_digits.hpp"

namespace termello::shell {

std::vector<DigitCell> BigDigitCells(int x, int y, std::string_view text) {
  std::vector<DigitCell> cells;
  const std::size_t n = std::min<std::size_t>(text.size(), 13);
  for (std::size_t c = 0; c < n; ++c) {
    int code = static_cast<std::uint8_t>(static_cast<std::uint8_t>(text[c]) - 48);
    if (code > 10) code = 11;
    const std::uint8_t mask = kSegmentMasks[code];
    const int boxColumn = (x + static_cast<int>(c + 1) - 2) * 6 + 3;
    const int boxLine = (y - 1) * 8 + 4;
    for (int s = 1; s <= 8; ++s) {
      const bool on = (mask >> (s - 1)) & 1;
      for (int i = 1; i <= 48; ++i) {
        if (kCellSegments[i - 1] != s) continue;
        cells.push_back({boxColumn + i % 6, boxLine + i / 6, on});
      }
    }
  }
  return cells;
}

}  // namespace termello::shell
