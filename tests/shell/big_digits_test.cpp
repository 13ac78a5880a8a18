// The big-digit font: which cells a character switches on, where its box lies, and the clock's
// texts.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "shell/big_digits.hpp"
#include "shell/clock_texts.hpp"

namespace termello::shell {
namespace {

// The character's box as a picture: 9 rows of 6 columns, '#' on, '.' off, ' ' never touched.
std::string Picture(std::string_view ch) {
  std::string pic;
  for (int r = 0; r < 9; ++r) pic += "      |";
  // The box of the first character at cell (1, 1) starts at column 3, line 4.
  for (const auto& c : BigDigitCells(1, 1, ch)) {
    const int col = c.column - 3, row = c.line - 4;
    if (col < 0 || col > 5 || row < 0 || row > 8) {
      ADD_FAILURE() << "cell outside the box: " << c.column << "," << c.line;
      continue;
    }
    pic[row * 7 + col] = c.on ? '#' : '.';
  }
  return pic;
}

TEST(BigDigits, SegmentsDrawTheCharacters) {
  struct C { const char* ch; const char* pic; } cases[] = {
      {"8", "      |"
            "  ### |"
            " #   #|"
            " # . #|"
            "  ### |"
            " #   #|"
            " # . #|"
            "  ### |"
            "      |"},
      {"1", "      |"  // the font's 1 stands on the left bars (segments 1 and 2)
            "  ... |"
            " #   .|"
            " # . .|"
            "  ... |"
            " #   .|"
            " # . .|"
            "  ... |"
            "      |"},
      {":", "      |"
            "  ... |"
            " .   .|"
            " . # .|"
            "  ... |"
            " .   .|"
            " . # .|"
            "  ... |"
            "      |"},
      {"x", "      |"  // anything else: every segment off, the box still repainted
            "  ... |"
            " .   .|"
            " . . .|"
            "  ... |"
            " .   .|"
            " . . .|"
            "  ... |"
            "      |"},
  };
  for (const auto& c : cases) EXPECT_EQ(Picture(c.ch), c.pic) << "character " << c.ch;
}

TEST(BigDigits, EveryDigitUsesItsMask) {
  // 7 lights the top bar (3) and both right bars (4, 5) only.
  std::set<std::pair<int, int>> on;
  for (const auto& c : BigDigitCells(1, 1, "7"))
    if (c.on) on.insert({c.column, c.line});
  const std::set<std::pair<int, int>> expected = {{5, 5}, {6, 5}, {7, 5}, {8, 6},
                                                  {8, 7}, {8, 9}, {8, 10}};
  EXPECT_EQ(on, expected);
}

TEST(BigDigits, BoxesFollowOneAnotherAndTheCellRow) {
  const auto cells = BigDigitCells(11, 2, "12");
  ASSERT_FALSE(cells.empty());
  int minCol = 1000, maxCol = 0, minLine = 1000;
  for (const auto& c : cells) {
    minCol = std::min(minCol, c.column);
    maxCol = std::max(maxCol, c.column);
    minLine = std::min(minLine, c.line);
  }
  // Box of character i starts at (x + i - 2) * 6 + 3: 63 for the first, 69 for the second;
  // line (2 - 1) * 8 + 4 = 12; the map uses columns 1..5 and rows 1..7 of a box.
  EXPECT_EQ(minCol, 63 + 1);
  EXPECT_EQ(maxCol, 69 + 5);
  EXPECT_EQ(minLine, 12 + 1);
}

TEST(BigDigits, TextIsCutTo13Characters) {
  const auto cells13 = BigDigitCells(1, 1, std::string(13, '8'));
  const auto cells20 = BigDigitCells(1, 1, std::string(20, '8'));
  EXPECT_EQ(cells13.size(), cells20.size());
}

TEST(BigDigits, ControlCharactersAreNotDigits) {
  // Codes below "0" wrap around as unsigned bytes and become "everything else".
  for (const auto& c : BigDigitCells(1, 1, "/")) EXPECT_FALSE(c.on);
  for (const auto& c : BigDigitCells(1, 1, " ")) EXPECT_FALSE(c.on);
}

TEST(ClockTexts, SingleDigitsGetABlankNotAZero) {
  platform::DateTime t;
  t.year = 2026, t.month = 12, t.day = 22, t.hour = 9, t.minute = 5, t.second = 3;
  EXPECT_EQ(ClockText(t), " 9: 5: 3");
  EXPECT_EQ(DateText(t), "Datum 22-12-2026");
  EXPECT_EQ(TimeText(t), "Zeit 09:05:03");
  t.hour = 23, t.minute = 59, t.second = 10;
  EXPECT_EQ(ClockText(t), "23:59:10");
  EXPECT_EQ(CountText(0), " 0");
  EXPECT_EQ(CountText(17), "17");
}

}  // namespace
}  // namespace termello::shell
