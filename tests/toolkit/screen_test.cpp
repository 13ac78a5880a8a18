// The virtual screen: writes and reads, clipping at the edges, saved rectangles, line modes,
// the output window, and presenting only what changed.
#include "toolkit/screen.hpp"

#include <gtest/gtest.h>

#include "platform/cp437.hpp"
#include "toolkit/screen_fixture.hpp"

namespace termello::toolkit {
namespace {

using platform::Cp437;
using ScreenTest = testing::ScreenFixture;

// The three calls touch different halves of a cell: WriteText sets character and attribute,
// WriteAttr the attribute alone, WriteChars the character alone. "Fächer" covers columns 3 to 8
// and the attribute run columns 4 and 5, so columns 3 and 6 are read to catch a run that starts or
// ends one cell off.
TEST_F(ScreenTest, WritesTextAttributesAndCharactersSeparately) {
  Screen& s = TheScreen();
  s.WriteText(3, 2, Cp437("Fächer"), 0x1E);
  EXPECT_EQ(Utf8(3, 2, 6), "Fächer");
  EXPECT_TRUE(AttrRun(3, 2, 6, 0x1E));
  s.WriteAttr(4, 2, 2, 0x70);  // attribute only
  EXPECT_EQ(Utf8(3, 2, 6), "Fächer");
  EXPECT_EQ(Attr(3, 2), 0x1E);
  EXPECT_EQ(Attr(4, 2), 0x70);
  EXPECT_EQ(Attr(5, 2), 0x70);
  EXPECT_EQ(Attr(6, 2), 0x1E);
  s.WriteChars(3, 2, "AB");  // characters only
  EXPECT_EQ(Utf8(3, 2, 6), "ABcher");
  EXPECT_EQ(Attr(4, 2), 0x70);
  s.Fill(Rect{1, 5, 80, 6}, 0xB0, 0x07);
  std::string shades;
  for (int i = 0; i < 80; ++i) shades += "░";
  EXPECT_EQ(Line(5), shades);
  s.FillAttr(Rect{10, 5, 12, 6}, 0x4F);
  EXPECT_EQ(Attr(9, 6), 0x07);
  EXPECT_EQ(Attr(12, 6), 0x4F);
  EXPECT_EQ(Char(12, 6), 0xB0);
}

// Columns and lines count from 1. A write may start or end off the screen: the part outside is
// dropped, and the part inside keeps its place.
TEST_F(ScreenTest, ClipsWritesAtEveryEdge) {
  Screen& s = TheScreen();
  const std::vector<platform::Cell> before = s.Cells();
  s.WriteText(1, 0, "above", 0x1F);
  s.WriteText(1, 26, "below", 0x1F);
  s.WriteAttr(1, 30, 5, 0x1F);
  // The right edge is column 0, so no cell lies on the screen although the lines overlap it.
  s.Fill(Rect{-5, -5, 0, 30}, 'x', 0x1F);
  EXPECT_EQ(s.Cells(), before);

  s.WriteText(78, 1, "12345", 0x1F);  // cut at column 80, no wrapping
  EXPECT_EQ(Text(78, 1, 3), "123");
  EXPECT_EQ(Text(1, 2, 2), "  ");
  // The a falls on column -1 and the b on column 0, so c is the first letter seen, in column 1.
  s.WriteText(-1, 3, "abcdef", 0x1F);  // starts left of the screen
  EXPECT_EQ(Text(1, 3, 4), "cdef");
  s.WriteAttr(79, 4, 10, 0x4E);
  EXPECT_EQ(Attr(80, 4), 0x4E);
  EXPECT_EQ(Attr(1, 5), 0x07);

  // Reads outside the screen give blanks in attribute 7.
  EXPECT_EQ(s.At(0, 1), platform::Cell{});
  EXPECT_EQ(s.At(81, 1), platform::Cell{});
  // Columns 79 and 80 hold the 2 and 3 of the cut text; columns 81 and 82 read as blanks.
  EXPECT_EQ(s.ReadText(79, 1, 4), "23  ");
}

TEST_F(ScreenTest, RestoreGivesBackExactlyTheSavedCells) {
  Screen& s = TheScreen();
  // Each line gets its own letter and its own attribute, so cells restored to a wrong line would
  // be noticed.
  for (int y = 1; y <= 25; ++y) s.WriteText(1, y, std::string(80, static_cast<char>('A' + y % 26)), static_cast<std::uint8_t>(y));
  const std::vector<platform::Cell> before = s.Cells();
  const SavedRect saved = s.Save(Rect{10, 5, 30, 12});
  s.Fill(Rect{1, 1, 80, 25}, ' ', 0x00);
  s.Restore(saved);
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x) {
      const bool inside = x >= 10 && x <= 30 && y >= 5 && y <= 12;
      // The cell vector is stored line by line from index 0, hence the step from 1-based x and y
      // to (y - 1) * 80 + x - 1.
      EXPECT_EQ(s.At(x, y), inside ? before[(y - 1) * 80 + x - 1] : (platform::Cell{' ', 0x00}))
          << x << "," << y;
    }
  // A rectangle reaching beyond the screen saves the part on it.
  const SavedRect edge = s.Save(Rect{75, 24, 90, 40});
  EXPECT_EQ(edge.rect, (Rect{75, 24, 80, 25}));
  EXPECT_EQ(edge.cells.size(), 12u);
  EXPECT_TRUE(s.Save(Rect{81, 1, 90, 2}).empty());
}

TEST_F(ScreenTest, TallerLineModesActOnlyWhenTheTerminalHasTheRows) {
  struct Case {
    int terminalRows;
    int asked;
    bool changes;
    int rowsAfter;
  };
  // A refused request leaves 25 lines. 40 is refused even on a terminal of 60 rows, so enough rows
  // alone do not decide it.
  const Case cases[] = {{25, 50, false, 25}, {50, 50, true, 50}, {30, 30, true, 30},
                        {29, 30, false, 25}, {60, 28, true, 28}, {60, 40, false, 25}};
  for (const Case& c : cases) {
    InstallTerminal(c.terminalRows, true);
    EXPECT_EQ(TheScreen().SetRows(c.asked), c.changes) << c.terminalRows << "/" << c.asked;
    EXPECT_EQ(TheScreen().Rows(), c.rowsAfter);
    EXPECT_EQ(TheScreen().Cells().size(), static_cast<std::size_t>(c.rowsAfter * 80));
  }
  // Back to 25 always works; the output window follows the line count.
  InstallTerminal(50, true);
  ASSERT_TRUE(TheScreen().SetRows(50));
  EXPECT_EQ(TheScreen().OutputWindow(), (Rect{1, 1, 80, 50}));
  TheScreen().WriteText(1, 50, "bottom", 0x07);
  EXPECT_TRUE(TheScreen().SetRows(25));
  EXPECT_EQ(TheScreen().OutputWindow(), (Rect{1, 1, 80, 25}));
  EXPECT_EQ(Text(1, 50, 6), "      ");
}

TEST_F(ScreenTest, OutputWindowWritesRelativeWrapsAndScrolls) {
  Screen& s = TheScreen();
  s.SetOutputWindow(Rect{11, 6, 15, 8});  // 5 x 3
  s.SetTextAttr(0x1E);
  s.ClrScr();
  EXPECT_TRUE(AttrRun(11, 6, 5, 0x1E));
  EXPECT_EQ(Attr(10, 6), 0x07);
  s.GotoXY(2, 1);
  // Starting in column 2, only abcd fits in the five columns; efg goes to the next line and leaves
  // the cursor at column 4, which is screen column 11 + 4 - 1 = 14.
  s.Write("abcdefg");  // wraps at the right edge
  EXPECT_EQ(Text(11, 6, 5), " abcd");
  EXPECT_EQ(Text(11, 7, 5), "efg  ");
  EXPECT_EQ(s.WhereX(), 4);
  EXPECT_EQ(s.WhereY(), 2);
  EXPECT_EQ(s.Cursor().x, 14);
  EXPECT_EQ(s.Cursor().y, 7);
  s.WriteLn("h");
  s.WriteLn("12345");  // exactly the width: one line end, no empty line
  s.Write("X");        // below the last line: the window scrolls up
  // Four lines were written into three, so one scroll drops " abcd". A second line end after
  // "12345" would have scrolled once more and put "12345" here.
  EXPECT_EQ(Text(11, 6, 5), "efgh ");
  EXPECT_EQ(Text(11, 7, 5), "12345");
  EXPECT_EQ(Text(11, 8, 5), "X    ");
  EXPECT_EQ(Text(16, 6, 1), " ");  // nothing outside the window
  EXPECT_EQ(s.AbsX(3), 13);
  EXPECT_EQ(s.AbsY(2), 7);
}

TEST_F(ScreenTest, PresentsOnlyWhenSomethingChanged) {
  Screen& s = TheScreen();
  s.Present();
  // Later counts are compared with this one, because the first Present has already brought the
  // terminal up to date.
  const int first = Term().Presents();
  s.Present();
  EXPECT_EQ(Term().Presents(), first);
  s.WriteText(1, 1, "x", 0x07);
  s.Present();
  EXPECT_EQ(Term().Presents(), first + 1);
  EXPECT_EQ(Term().Frame()[0].ch, 'x');
  // No cell changes here: moving and hiding the cursor is enough for a new frame, and both
  // together cost one.
  s.SetCursor(5, 6);
  s.ShowCursor(false);
  s.Present();
  EXPECT_EQ(Term().Presents(), first + 2);
  EXPECT_EQ(Term().LastCursor().x, 5);
  EXPECT_FALSE(Term().LastCursor().visible);
  // Invalidate makes the next Present send a frame although nothing differs.
  s.Invalidate();
  s.Present();
  EXPECT_EQ(Term().Presents(), first + 3);
}

}  // namespace
}  // namespace termello::toolkit
