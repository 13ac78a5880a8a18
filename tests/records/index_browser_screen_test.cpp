// The index browser on the headless screen: the window's lines and highlight, its key set with
// the Ctrl+letter forms, the owner's exit commands, horizontal scrolling up to 128 columns, the
// vertical slider (margin table and engine estimates), scroll-bar clicks and the mouse on rows.
#include <gtest/gtest.h>

#include "index_browser_test_fixture.hpp"
#include "toolkit/status.hpp"

namespace termello::records::testing {
namespace {

namespace key = platform::key;
using IndexBrowserScreen = BrowserTest;

// Inside of Setup(): columns 3..62, first line 3.
constexpr int kX1 = 3, kX2 = 62, kY1 = 3;

// Setup's first argument counts record rows and a header adds a line of its own: the header stands
// on kY1, so record n is on kY1 + n. With three records, row 4 must be blank across all 60
// columns, not left with stale text.
TEST_F(IndexBrowserScreen, WindowShowsHeaderRowsHighlightAndBlankRows) {
  AddNumbered(3);
  IndexBrowser b;
  ASSERT_EQ(b.Create(Setup(5, 2, "Name                Thema")), toolkit::status::kOk);
  ASSERT_TRUE(b.FirstPage());
  b.Draw();
  EXPECT_EQ(Utf8(kX1, kY1, 25), "Name                Thema") << Dump();
  EXPECT_EQ(Utf8(kX1, kY1 + 1, 4), "N001");
  EXPECT_EQ(Utf8(kX1, kY1 + 3, 4), "N003");
  EXPECT_EQ(Utf8(kX1, kY1 + 4, 60), std::string(60, ' '));
  const BrowserColours& c = StandardBrowserColours();
  EXPECT_TRUE(AttrRun(kX1, kY1 + 1, 60, c.highlight.colour));
  EXPECT_TRUE(AttrRun(kX1, kY1 + 2, 60, c.row.colour));
  EXPECT_TRUE(AttrRun(kX1, kY1, 60, c.headerLine.colour));
  EXPECT_NE(Line(kY1 - 1).find("Liste"), std::string::npos) << Dump();
  ASSERT_TRUE(b.LineDown());
  EXPECT_TRUE(AttrRun(kX1, kY1 + 1, 60, c.row.colour));
  EXPECT_TRUE(AttrRun(kX1, kY1 + 2, 60, c.highlight.colour));
  b.Erase();
  EXPECT_EQ(Utf8(kX1, kY1 + 1, 4), "    ");
}

// Six inside lines at two lines per row give three rows. Drawing, clicking and paging must count
// in rows, while the screen checks count in lines.
TEST_F(IndexBrowserScreen, RowsOfTwoLinesAreHighlightedAndClickedAsOne) {
  for (int i = 1; i <= 4; ++i) Add(Name(i), "Thema " + std::to_string(i));
  BrowserSpec s = Setup(6);
  s.linesPerRow = 2;
  // The name is cut from byte 8 of the record and the topic from byte 28, 20 bytes each, one for
  // each line of the row.
  s.buildRow = [this](BrowserRow& row) {
    row.lines[0] = FieldOf(fb_->Record(), 8, 20);
    row.lines[1] = FieldOf(fb_->Record(), 28, 20);
  };
  IndexBrowser b;
  ASSERT_EQ(b.Create(s), toolkit::status::kOk);
  EXPECT_EQ(b.Rows(), 3);
  ASSERT_TRUE(b.FirstPage());
  b.Draw();
  EXPECT_EQ(Utf8(kX1, kY1 + 2, 4), "N002");
  EXPECT_EQ(Utf8(kX1, kY1 + 3, 7), "Thema 2");
  // The second line of row 2.
  EXPECT_EQ(b.Click(kX1, kY1 + 3, platform::mouse::kLeft, false), toolkit::kCmdNone);
  EXPECT_EQ(b.CurrentRow(), 2);
  const auto lit = StandardBrowserColours().highlight.colour;
  EXPECT_TRUE(AttrRun(kX1, kY1 + 2, 60, lit));
  EXPECT_TRUE(AttrRun(kX1, kY1 + 3, 60, lit));
  // The line just above belongs to row 1, so the highlight must not spill upwards.
  EXPECT_FALSE(AttrRun(kX1, kY1 + 1, 60, lit));
  // Only one record follows the first page of three. The page is filled up from the end, so it
  // shows N002 to N004 and N004 stands on the third row, at kY1 + 4.
  ASSERT_TRUE(b.PageDown());
  EXPECT_EQ(Utf8(kX1, kY1 + 4, 4), "N004") << Dump();
}

TEST_F(IndexBrowserScreen, EmptyIndexDrawsNoHighlight) {
  IndexBrowser b;
  ASSERT_EQ(b.Create(Setup(3)), toolkit::status::kOk);
  // Reading the first page of an empty index succeeds. It just leaves no rows, and Draw must then
  // paint all three lines in the plain row colour.
  ASSERT_TRUE(b.FirstPage());
  b.Draw();
  for (int y = kY1; y < kY1 + 3; ++y) EXPECT_TRUE(AttrRun(kX1, y, 60, StandardBrowserColours().row.colour)) << y;
}

// The key set: each key (or pair) against what it does, from the first of 30 rows with the
// highlight on line 2 and the horizontal offset at 5.
TEST_F(IndexBrowserScreen, KeySetWithCtrlLetterForms) {
  AddNumbered(30);
  struct Case {
    std::vector<platform::KeyCode> keys;
    std::string current;
    int offset;
  };
  const platform::KeyCode q = key::Ctrl('Q');
  const std::vector<Case> cases = {
      {{key::kUp}, "N001", 5},          {{key::Ctrl('E')}, "N001", 5},     {{key::Ctrl('W')}, "N001", 5},
      {{key::kDown}, "N003", 5},        {{key::Ctrl('X')}, "N003", 5},     {{key::Ctrl('Z')}, "N003", 5},
      {{key::kPgDn}, "N007", 5},        {{key::Ctrl('C')}, "N007", 5},     {{key::kPgUp}, "N001", 5},
      {{key::Ctrl('R')}, "N001", 5},    {{key::kCtrlPgDn}, "N030", 5},     {{q, key::Ctrl('C')}, "N030", 5},
      {{key::kCtrlPgUp}, "N001", 5},    {{q, key::Ctrl('R')}, "N001", 5},  {{key::kLeft}, "N002", 4},
      {{key::Ctrl('S')}, "N002", 4},    {{key::kRight}, "N002", 6},        {{key::Ctrl('D')}, "N002", 6},
      {{key::kCtrlLeft}, "N002", 0},    {{key::Ctrl('A')}, "N002", 0},     {{key::kCtrlRight}, "N002", 15},
      {{key::Ctrl('F')}, "N002", 15},   {{key::kHome}, "N002", 0},         {{q, key::Ctrl('S')}, "N002", 0},
      {{key::kEnd}, "N002", 68},        {{q, key::Ctrl('D')}, "N002", 68}, {{q, 'D'}, "N002", 68},
  };
  for (const Case& c : cases) {
    // A fresh browser for each case keeps the highlight and offset of one case from changing the
    // start of the next.
    IndexBrowser b;
    ASSERT_EQ(b.Create(Setup(5)), toolkit::status::kOk);
    ASSERT_TRUE(b.FirstPage());
    ASSERT_TRUE(b.LineDown());
    // Starting from offset 5 tells a single step from a jump: Left gives 4, Home gives 0. From 0
    // both would look the same.
    b.SetHorizontalOffset(5);
    for (auto k : c.keys) Term().Key(k);
    // Esc ends the loop without moving anything, so the row and offset read afterwards are those
    // the keys under test left.
    Term().Key(key::kEsc);
    EXPECT_EQ(b.Process(), toolkit::kCmdQuit);
    EXPECT_EQ(Current(b), c.current) << std::hex << c.keys[0];
    EXPECT_EQ(b.HorizontalOffset(), c.offset) << std::hex << c.keys[0];
  }
}

TEST_F(IndexBrowserScreen, ExitCommandsLeaveTheLoopAndOtherKeysDoNot) {
  AddNumbered(3);
  IndexBrowser b;
  ASSERT_EQ(b.Create(Setup(5)), toolkit::status::kOk);
  ASSERT_TRUE(b.FirstPage());
  b.Commands().Add(200, key::F(2));
  b.Commands().Add(toolkit::kCmdDone, key::kCtrlEnter);
  int helps = 0;
  b.Commands().helpProc = [&](int) { ++helps; };
  // Process handles these in one run: 'x' does nothing, F1 calls the help procedure and stays in
  // the loop, and F2 leaves it with its own command number. Had 'x' or F1 ended the loop, Process
  // would not have returned 200.
  Term().Key('x').Key(key::kF1).Key(key::F(2));
  EXPECT_EQ(b.Process(), 200);
  EXPECT_EQ(helps, 1);
  Term().Key(key::kCtrlEnter);
  EXPECT_EQ(b.Process(), toolkit::kCmdDone);
  // Enter was not added as an exit command above; the browser itself answers it with the select
  // command.
  Term().Key(key::kEnter);
  EXPECT_EQ(b.Process(), toolkit::kCmdSelect);
  EXPECT_EQ(b.LastCommand(), toolkit::kCmdSelect);
}

TEST_F(IndexBrowserScreen, PlusReadsTheRowsAgain) {
  const std::int32_t ref = Add("Alpha", "alt");
  IndexBrowser b;
  ASSERT_EQ(b.Create(Setup(3, 3)), toolkit::status::kOk);
  ASSERT_TRUE(b.FirstPage());
  b.Draw();
  ChangeTopic(ref, "neu");
  // The record has already changed in the file, but the screen keeps the old topic: rows are not
  // read again until something asks for it. This check makes sure that the '+' below is what
  // brings the new text.
  EXPECT_EQ(Utf8(kX1 + 20, kY1, 3), "alt");
  Term().Type("+").Key(key::kEsc);
  b.Process();
  EXPECT_EQ(Utf8(kX1 + 20, kY1, 3), "neu") << Dump();
}

TEST_F(IndexBrowserScreen, HorizontalScrollingShowsTheTextFromTheOffset) {
  std::string text;
  // Letters repeating after 26 make a shift by a few columns visible, which a row of equal
  // characters would hide. The text is 128 characters long, the widest row the browser scrolls
  // over.
  for (int i = 0; i < 128; ++i) text += static_cast<char>('a' + i % 26);
  Add("Lang");
  BrowserSpec s = Setup(2);
  s.buildRow = [&](BrowserRow& row) { row.lines[0] = text; };
  IndexBrowser b;
  ASSERT_EQ(b.Create(s), toolkit::status::kOk);
  ASSERT_TRUE(b.FirstPage());
  b.Draw();
  EXPECT_EQ(Text(kX1, kY1, 60), text.substr(0, 60));
  // An offset too large is cut to 128 - 60 = 68, where the last text column stands at the right
  // edge. The steps after it count from the cut value, not from 1000: 68 - 10 = 58, and 58 - 100
  // stops at 0.
  b.SetHorizontalOffset(1000);
  EXPECT_EQ(b.HorizontalOffset(), 128 - 60);
  EXPECT_EQ(Text(kX1, kY1, 60), text.substr(68, 60)) << Dump();
  b.ScrollHorizontal(-10);
  EXPECT_EQ(Text(kX1, kY1, 60), text.substr(58, 60));
  b.ScrollHorizontal(-100);
  EXPECT_EQ(b.HorizontalOffset(), 0);
}

TEST(IndexBrowserOffset, WidestOffsetIs128MinusTheWidthAndZeroForWiderWindows) {
  struct Case {
    int width, max;
  };
  for (const Case& c : {Case{1, 127}, Case{78, 50}, Case{127, 1}, Case{128, 0}, Case{129, 0}, Case{200, 0}})
    EXPECT_EQ(MaxHorizontalOffset(c.width), c.max) << c.width;
}

TEST(IndexBrowserSlider, MarginTable) {
  struct Case {
    std::int32_t n;
    int margin;
  };
  // q = 63 div n picks the margin; odd margins are made even.
  const Case cases[] = {{64, 2},  {1000, 2}, {63, 4},  {32, 4},  {31, 10}, {22, 10}, {21, 10}, {13, 10},
                        {12, 32}, {6, 32},   {5, 64},  {3, 64},  {2, 126}, {1, 252}};
  // For example, 13 keys give q = 4 and margin 10, while 12 keys give q = 5 and margin 32. From 64
  // keys on q is 0 and the margin stays at 2.
  for (const Case& c : cases) EXPECT_EQ(SliderMargin(c.n), c.margin) << c.n;
}

TEST(IndexBrowserSlider, EstimateLessHalfTheMarginClampedTo0To63) {
  struct Case {
    std::int32_t estimate;
    int margin, position;
  };
  // For example, 100 with margin 126 gives 100 - 63 = 37, and 65 with margin 2 gives 64, which is
  // cut to 63.
  for (const Case& c : {Case{0, 2, 0}, Case{1, 2, 0}, Case{2, 2, 1}, Case{65, 2, 63}, Case{64, 2, 63},
                        Case{63, 126, 0}, Case{126, 126, 63}, Case{189, 126, 63}, Case{100, 126, 37}})
    EXPECT_EQ(SliderFromEstimate(c.estimate, c.margin), c.position) << c.estimate << "/" << c.margin;
}

TEST_F(IndexBrowserScreen, SliderFollowsTheCurrentKey) {
  IndexBrowser b;
  ASSERT_EQ(b.Create(Setup(5)), toolkit::status::kOk);
  Add(Name(1));
  ASSERT_TRUE(b.FirstPage());
  EXPECT_EQ(b.SliderPosition(), 0);  // N = 1
  // The numbering goes on from N002, so the index now holds 300 keys, N001 to N300.
  AddNumbered(299, 2);
  ASSERT_TRUE(b.FirstPage());
  EXPECT_EQ(b.SliderPosition(), 0);
  int last = 0;
  // 60 pages of 5 cover the 300 keys, so the loop runs on past the end. PageDown must still
  // succeed there, and the slider must not move back.
  for (int i = 0; i < 70; ++i) {
    ASSERT_TRUE(b.PageDown());
    const int p = b.SliderPosition();
    EXPECT_GE(p, last) << i;
    last = p;
  }
  ASSERT_TRUE(b.LastPage());
  EXPECT_EQ(b.SliderPosition(), 63);
  ASSERT_TRUE(b.Position(Name(150)));
  // N150 lies halfway, at about 63 / 2. The slider comes from the engine's estimate of the key's
  // place, not from a count, hence the tolerance of 4.
  EXPECT_NEAR(b.SliderPosition(), 31, 4);
}

// Two keys give margin 126, of which half, 63, is taken off the estimate. An estimate up to 63
// becomes position 0 and one from 126 on becomes 63, so one step covers the whole track.
TEST_F(IndexBrowserScreen, SliderOfATwoKeyIndexJumpsFromTopToBottom) {
  AddNumbered(2);
  IndexBrowser b;
  ASSERT_EQ(b.Create(Setup(5)), toolkit::status::kOk);
  ASSERT_TRUE(b.FirstPage());
  EXPECT_EQ(b.SliderPosition(), 0);
  ASSERT_TRUE(b.LineDown());
  EXPECT_EQ(b.SliderPosition(), 63);
}

TEST_F(IndexBrowserScreen, VerticalBarClicksPositionByBisection) {
  AddNumbered(400);
  IndexBrowser b;
  ASSERT_EQ(b.Create(Setup(20)), toolkit::status::kOk);
  ASSERT_TRUE(b.FirstPage());
  b.Draw();
  // The bar lies in the right frame column. Of its 20 lines the first and last are the arrows,
  // which leaves the track kY1 + 1 to kY1 + 18.
  const int bar = kX2 + 1;
  // The last track line is the last page, the first the first page.
  EXPECT_EQ(b.Click(bar, kY1 + 18, platform::mouse::kLeft, false), toolkit::kCmdNone);
  EXPECT_EQ(Names(b).back(), "N400");
  EXPECT_EQ(b.SliderPosition(), 63);
  b.Click(bar, kY1 + 1, platform::mouse::kLeft, false);
  EXPECT_EQ(Names(b).front(), "N001");
  // A line of the track in between: the key whose slider is the clicked position.
  int lastKey = 0;
  for (int y = kY1 + 2; y <= kY1 + 17; ++y) {
    // The window turns the clicked line into a slider position from 0 to kSliderMax. The browser
    // must then find a key whose own slider is within 1 of it, and lower lines must lead to
    // strictly later keys.
    const int p = b.Win().VerticalPositionAt(y, kSliderMax);
    b.Click(bar, y, platform::mouse::kLeft, false);
    EXPECT_NEAR(b.SliderPosition(), p, 1) << y;
    const int k = std::stoi(Current(b).substr(1));
    EXPECT_GT(k, lastKey) << y;
    lastKey = k;
  }
  // The arrows step one line.
  ASSERT_TRUE(b.Position(Name(100)));
  // Position put N100 on the first row, so the up arrow has to scroll and N099 becomes the top
  // row. The down arrow then only moves the highlight back to N100.
  b.Click(bar, kY1, platform::mouse::kLeft, false);
  EXPECT_EQ(Names(b).front(), "N099");
  b.Click(bar, kY1 + 19, platform::mouse::kLeft, false);
  EXPECT_EQ(Current(b), "N100");
}

TEST_F(IndexBrowserScreen, HorizontalBarClickSetsTheOffset) {
  AddNumbered(2);
  IndexBrowser b;
  ASSERT_EQ(b.Create(Setup(5)), toolkit::status::kOk);
  ASSERT_TRUE(b.FirstPage());
  b.Draw();
  const int bar = kY1 + 5;  // the bottom frame line
  // The column before the right corner is the end of the track and gives the widest offset, 68.
  // Column kX1 is the left arrow, one step back to 67, and the column after it is the start of the
  // track, offset 0.
  b.Click(kX2 - 1, bar, platform::mouse::kLeft, false);
  EXPECT_EQ(b.HorizontalOffset(), 68);
  b.Click(kX1, bar, platform::mouse::kLeft, false);
  EXPECT_EQ(b.HorizontalOffset(), 67);
  b.Click(kX1 + 1, bar, platform::mouse::kLeft, false);
  EXPECT_EQ(b.HorizontalOffset(), 0);
}

TEST_F(IndexBrowserScreen, MouseOnRowsMovesTheHighlightAndSelectsOnTheSecondClick) {
  AddNumbered(3);
  IndexBrowser b;
  ASSERT_EQ(b.Create(Setup(5, 2, "Kopf")), toolkit::status::kOk);
  ASSERT_TRUE(b.FirstPage());
  // Header line, a blank row below the records: nothing. Then row 3, row 3 again.
  Term().Click(kX1 + 5, kY1).Click(kX1 + 5, kY1 + 5).Click(kX1 + 5, kY1 + 3).Click(kX1 + 5, kY1 + 3);
  EXPECT_EQ(b.Process(), toolkit::kCmdSelect);
  EXPECT_EQ(b.CurrentRow(), 3);
  // Without double select the second click only keeps the highlight.
  BrowserSpec s = Setup(5, 2, "Kopf");
  s.options.doubleSelect = false;
  IndexBrowser plain;
  ASSERT_EQ(plain.Create(s), toolkit::status::kOk);
  ASSERT_TRUE(plain.FirstPage());
  // Three clicks on the same row, the last with the final argument true, must all leave the loop
  // running, so that it is Esc that ends it.
  Term().Click(kX1, kY1 + 2).Click(kX1, kY1 + 2).Click(kX1, kY1 + 2, platform::mouse::kLeft, true).Key(key::kEsc);
  EXPECT_EQ(plain.Process(), toolkit::kCmdQuit);
  EXPECT_EQ(plain.CurrentRow(), 2);
}

TEST_F(IndexBrowserScreen, MouseOutsideTheRowsGoesToTheOwner) {
  AddNumbered(3);
  IndexBrowser b;
  ASSERT_EQ(b.Create(Setup(5)), toolkit::status::kOk);
  ASSERT_TRUE(b.FirstPage());
  struct Case {
    int x, y;
    std::uint8_t button;
    int command;
  };
  // In order: a point outside the window, the top left corner of the frame, the top right corner,
  // and the right button on row 2. That last click quits without moving the highlight, which is
  // still on row 1 at the end.
  for (const Case& c : {Case{1, 24, platform::mouse::kLeft, toolkit::kCmdMouse},
                        Case{kX1 - 1, kY1 - 1, platform::mouse::kLeft, toolkit::kCmdMove},
                        Case{kX2 + 1, kY1 - 1, platform::mouse::kLeft, toolkit::kCmdZoom},
                        Case{kX1 + 2, kY1 + 1, platform::mouse::kRight, toolkit::kCmdQuit}}) {
    Term().Click(c.x, c.y, c.button);
    EXPECT_EQ(b.Process(), c.command) << c.x << "," << c.y;
    EXPECT_EQ(b.LastEvent().x, c.x);
  }
  EXPECT_EQ(b.CurrentRow(), 1);
}

TEST_F(IndexBrowserScreen, ResizeKeepsTheCurrentKey) {
  AddNumbered(30);
  IndexBrowser b;
  ASSERT_EQ(b.Create(Setup(5)), toolkit::status::kOk);
  ASSERT_TRUE(b.Position(Name(10)));
  ASSERT_TRUE(b.LineDown());
  b.Draw();
  ASSERT_EQ(b.Resize(toolkit::Rect{3, 3, 62, 12}), toolkit::status::kOk);
  EXPECT_EQ(b.Rows(), 10);
  EXPECT_EQ(Current(b), "N011");
  EXPECT_EQ(b.CurrentRow(), 2);
  EXPECT_EQ(Names(b), Range(10, 19));
  EXPECT_EQ(Utf8(kX1, kY1 + 9, 4), "N019") << Dump();
  // A size without room for a row is refused; the window and rows stay as they were.
  EXPECT_EQ(b.Resize(toolkit::Rect{3, 3, 62, 2}), toolkit::status::kBadWindowCoordinates);
  BrowserSpec s = Setup(5, 2, "Kopf");
  IndexBrowser headed;
  ASSERT_EQ(headed.Create(s), toolkit::status::kOk);
  EXPECT_EQ(headed.Resize(toolkit::Rect{3, 3, 62, 3}), toolkit::status::kBadWindowCoordinates);
  EXPECT_EQ(headed.Win().Inside(), s.inside);
  EXPECT_EQ(headed.Rows(), 5);
  EXPECT_EQ(b.Rows(), 10);
  EXPECT_EQ(Current(b), "N011");
}

}  // namespace
}  // namespace termello::records::testing
