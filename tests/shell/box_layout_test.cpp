// The sizing and centring rule of the message and input boxes.
#include <gtest/gtest.h>

#include <string>

#include "shell/box_layout.hpp"

namespace termello::shell {
namespace {

TEST(RoundHalf, HalvesGoToTheEvenNeighbour) {
  struct C { int n, r; } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {5, 2}, {7, 4}, {23, 12},
                                    {25, 12}, {51, 26}, {-1, 0}, {-3, -2}, {-5, -2}, {-4, -2}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalf(c.n), c.r) << c.n;
}

struct LayoutCase {
  const char* name;
  std::string text;
  int rows;
  int x1, y1, x2, y2, lines;
};

class BoxLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(BoxLayoutTest, GivesTheBox) {
  const auto& c = GetParam();
  const BoxRect b = BoxLayout(c.text, c.rows);
  EXPECT_EQ(b.lines, c.lines);
  EXPECT_EQ(b.x1, c.x1);
  EXPECT_EQ(b.x2, c.x2);
  EXPECT_EQ(b.y1, c.y1);
  EXPECT_EQ(b.y2, c.y2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoxLayoutTest,
    ::testing::Values(
        // The ENDE question: two lines (leading "^ "), lines 11..15 on 25 rows, 23..27 on 50.
        LayoutCase{"TwoLines25", "^ Wollen Sie Termello beenden ?", 25, 25, 11, 56, 15, 2},
        LayoutCase{"TwoLines50", "^ Wollen Sie Termello beenden ?", 50, 25, 23, 56, 27, 2},
        // One line of 40 characters: W = 39; x1 = Round(20.5) - 1 = 19.
        LayoutCase{"OneLine", std::string(40, 'x'), 25, 19, 11, 60, 14, 1},
        // A very long message gets the widest box.
        LayoutCase{"VeryLong", std::string(90, 'x'), 25, 10, 11, 70, 14, 1},
        // A very short one still gets columns 30 to 50.
        LayoutCase{"VeryShort", "ok", 25, 30, 11, 50, 14, 1},
        // Many lines are clamped to the outer band: Round(10/2) = 5 .. 25 - 5.
        LayoutCase{"ManyLines", "a^b^c^d^e^f^g^h^i^j^k^l^m^n^o^p^q^r^s^t^u", 25, 30, 5, 50, 20, 21},
        LayoutCase{"Empty", "", 25, 30, 12, 50, 13, 0},
        // The horizontal clamps at their edges: W = 56 still fits (11..69), W = 57 reaches
        // column 70 and gets the widest box; W = 20 gives 29..51, W = 19 ends on column 50 and
        // gets the narrowest.
        LayoutCase{"WidestEdgeFits", std::string(57, 'x'), 25, 11, 11, 69, 14, 1},
        LayoutCase{"WidestEdgeClamps", std::string(58, 'x'), 25, 10, 11, 70, 14, 1},
        LayoutCase{"NarrowEdgeFits", std::string(21, 'x'), 25, 29, 11, 51, 14, 1},
        LayoutCase{"NarrowEdgeClamps", std::string(20, 'x'), 25, 30, 11, 50, 14, 1},
        // On 28 and 30 lines the inner clamp takes one line off a one-line box: y1 reaches
        // Round(26/2) = 13 on 28 lines, y2 reaches 30 - 14 on 30 lines.
        LayoutCase{"OneLine28", std::string(21, 'x'), 28, 29, 13, 51, 15, 1},
        LayoutCase{"OneLine30", std::string(21, 'x'), 30, 29, 14, 51, 16, 1},
        LayoutCase{"TwoLines28", "^ Wollen Sie Termello beenden ?", 28, 25, 12, 56, 16, 2},
        // Thirty empty lines on 50: the outer band Round(35/2) = 18 .. 32.
        LayoutCase{"ManyLines50", std::string(30, '^'), 50, 30, 18, 50, 32, 30}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoxLayout, LineEndedByCaretCountsItsOwnLengthLastLineOneLess) {
  // "abcde^" counts 6, the last line "abcdef" counts 6: W = 5 both ways.
  EXPECT_EQ(BoxLayout("abcde^abcdef", 25).width, 5);
  // A longer last line decides: 10 - 1.
  EXPECT_EQ(BoxLayout("ab^abcdefghij", 25).width, 9);
}

TEST(BoxTextLines, CentresEachLineAndDropsTheCaret) {
  const std::string text = "^ Wollen Sie Termello beenden ?";
  const BoxRect b = BoxLayout(text, 25);
  const auto lines = BoxTextLines(text, b);
  ASSERT_EQ(lines.size(), 2u);
  // Round((15 - 11 - 2) / 2) = 1 empty line before the text.
  EXPECT_EQ(lines[0].row, 2);
  EXPECT_EQ(lines[0].text, "");
  EXPECT_EQ(lines[1].row, 3);
  EXPECT_EQ(lines[1].text, " Wollen Sie Termello beenden ?");
  // Round((56 - 25 - 30) / 2) = Round(0.5) = 0 blanks.
  EXPECT_EQ(lines[1].column, 1);
}

TEST(BoxTextLines, ShortLineInTheNarrowBoxIsCentred) {
  const BoxRect b = BoxLayout("ok", 25);  // 30..50
  const auto lines = BoxTextLines("ok", b);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].column, RoundHalf(20 - 2) + 1);
  EXPECT_EQ(lines[0].row, RoundHalf(14 - 11 - 1) + 1);
}

}  // namespace
}  // namespace termello::shell
