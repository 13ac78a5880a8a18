// Windows: frames and headers at their exact cells and attributes, erase restoring what was
// below, relative writes clipped to the inside, scroll bars, the heap budget, hit tests.
#include "toolkit/window.hpp"

#include <gtest/gtest.h>

#include "platform/cp437.hpp"
#include "toolkit/screen_fixture.hpp"
#include "toolkit/status.hpp"

namespace termello::toolkit {
namespace {

using platform::Cp437;
using WindowTest = testing::ScreenFixture;

// In order of use by the tests below: frame, header, inside, scroll bar track, scroll bar thumb.
// The values all differ, so a cell painted with the wrong one is noticed.
const WindowAttrs kAttrs{0x1E, 0x1F, 0x17, 0x13, 0x31};

// Fills the screen with a shade instead of blanks, so that a stray blank or a cell not restored
// stands out.
void Background() {
  for (int y = 1; y <= TheScreen().Rows(); ++y)
    TheScreen().WriteText(1, y, std::string(80, static_cast<char>(0xB0)), 0x07);
}

TEST_F(WindowTest, FrameAndHeadersSitOneCellAroundTheInside) {
  Background();
  Window w;
  ASSERT_EQ(w.Init(Rect{11, 6, 30, 8}, kDoubleFrame, kAttrs), status::kOk);
  w.SetHeader(Cp437(" > Jahr < "));
  w.SetBottomHeader(Cp437(" ESC "));
  w.Draw();
  // Top line: 22 cells from column 10; the header is centred over the 20 cells between corners.
  EXPECT_EQ(Utf8(10, 5, 22), "╔═════ > Jahr < ═════╗");
  // Five characters in 20 cells leave 15 over; the odd one goes to the right, giving 7 before and
  // 8 after.
  EXPECT_EQ(Utf8(10, 9, 22), "╚═══════ ESC ════════╝");
  for (int y = 6; y <= 8; ++y) {
    EXPECT_EQ(Utf8(10, y, 1), "║");
    EXPECT_EQ(Utf8(31, y, 1), "║");
    EXPECT_EQ(Text(11, y, 20), std::string(20, ' '));
    EXPECT_TRUE(AttrRun(11, y, 20, 0x17));
    EXPECT_EQ(Attr(10, y), 0x1E);
  }
  EXPECT_EQ(Attr(10, 5), 0x1E);  // corner in the frame attribute
  // The ten characters leave 5 cells on each side, so the header starts at column 11 + 5 = 16 and
  // ends at 25.
  EXPECT_EQ(Attr(16, 5), 0x1F);  // the header's first cell
  EXPECT_TRUE(AttrRun(16, 5, 10, 0x1F));
  EXPECT_EQ(Attr(26, 5), 0x1E);
  EXPECT_EQ(Utf8(9, 5, 1), "░");  // nothing outside the frame
  EXPECT_EQ(Utf8(32, 9, 1), "░");
}

TEST_F(WindowTest, EraseRestoresWhatWasBelowAlsoForStackedWindows) {
  Background();
  TheScreen().WriteText(12, 7, "under", 0x4F);
  const std::vector<platform::Cell> before = TheScreen().Cells();
  Window a, b;
  ASSERT_EQ(a.Init(Rect{11, 6, 30, 8}, kSingleFrame, kAttrs), status::kOk);
  ASSERT_EQ(b.Init(Rect{20, 7, 40, 12}, kDoubleFrame, kAttrs), status::kOk);
  a.Draw();
  a.WriteAt(1, 1, "inside a");
  b.Draw();
  // Windows are erased in the reverse order of drawing. Each gives back the cells it found when
  // drawn, and b found parts of a; erasing a first would let b bring those parts back.
  b.Erase();
  EXPECT_EQ(Text(11, 6, 8), "inside a");
  a.Erase();
  EXPECT_EQ(TheScreen().Cells(), before);
  a.Erase();  // erasing again changes nothing
  EXPECT_EQ(TheScreen().Cells(), before);
  {
    Window c;
    // Without a frame the inside may reach the screen edge, and the window covers nothing beyond
    // its inside.
    ASSERT_EQ(c.Init(Rect{2, 2, 5, 3}, std::nullopt, kAttrs), status::kOk);
    c.Draw();
    EXPECT_EQ(Attr(2, 2), 0x17);
    EXPECT_EQ(Utf8(1, 2, 1), "░");  // no frame: only the inside is painted
  }  // destroyed while shown: erased
  EXPECT_EQ(TheScreen().Cells(), before);
}

TEST_F(WindowTest, SubmenuFrameJoinsTheLineAboveAndItsEraseGivesTheLineBack) {
  Window bar, sub;
  ASSERT_EQ(bar.Init(Rect{2, 2, 79, 2}, kSingleFrame, kAttrs), status::kOk);
  ASSERT_EQ(sub.Init(Rect{5, 4, 22, 6}, kSubmenuFrame, kAttrs), status::kOk);
  bar.Draw();
  const std::string barBottom = Utf8(1, 3, 80);
  sub.Draw();
  EXPECT_EQ(Utf8(4, 3, 20), "┬──────────────────┬");
  EXPECT_EQ(Utf8(4, 7, 20), "└──────────────────┘");
  EXPECT_EQ(Utf8(4, 4, 1), "│");
  sub.Erase();
  EXPECT_EQ(Utf8(1, 3, 80), barBottom);
}

// Positions count from 1 at the inside's upper left cell, and the frame is out of reach on all
// four sides.
TEST_F(WindowTest, RelativeWritesAreClippedToTheInside) {
  Window w;
  ASSERT_EQ(w.Init(Rect{11, 6, 15, 7}, kSingleFrame, kAttrs), status::kOk);
  w.Draw();
  w.WriteAt(4, 1, "abcdef");
  // x falls on column -1 and y on column 0, so only z1 is seen, in columns 1 and 2.
  w.WriteAt(-1, 2, "xyz1", 0x4F);
  w.WriteAt(1, 3, "never");
  w.WriteAt(1, 0, "never");
  EXPECT_EQ(Utf8(10, 6, 7), "│   ab│");
  EXPECT_EQ(Utf8(10, 7, 7), "│z1   │");
  EXPECT_EQ(Attr(11, 7), 0x4F);
  EXPECT_EQ(Utf8(10, 8, 7), "└─────┘");
  // Ten cells are asked for, but only columns 4 and 5 are inside, which are screen columns 14 and
  // 15.
  w.WriteAttrAt(4, 1, 10, 0x70);
  EXPECT_EQ(Attr(15, 6), 0x70);
  EXPECT_EQ(Attr(16, 6), 0x1E);  // the frame keeps its attribute
}

TEST_F(WindowTest, DrawMakesTheInsideTheOutputWindow) {
  Window w;
  ASSERT_EQ(w.Init(Rect{2, 2, 79, 23}, kDoubleFrame, kAttrs), status::kOk);
  w.Draw();
  EXPECT_EQ(CurrentWindow(), &w);
  TheScreen().GotoXY(35, 2);
  TheScreen().Write("x");
  EXPECT_EQ(Text(36, 3, 1), "x");
  EXPECT_EQ(Attr(36, 3), 0x17);
  w.Erase();
  EXPECT_EQ(CurrentWindow(), nullptr);
  // Erasing the only window gives the output window back to the whole screen.
  EXPECT_EQ(TheScreen().OutputWindow(), (Rect{1, 1, 80, 25}));
}

TEST_F(WindowTest, BadCoordinatesAndRefusedMemoryAreStatusNumbers) {
  struct Case {
    Rect inside;
    bool framed;
    int status;
  };
  const Case cases[] = {
      {{1, 1, 80, 25}, false, status::kOk},   {{1, 2, 10, 3}, true, status::kBadWindowCoordinates},
      {{2, 2, 79, 24}, true, status::kOk},    {{2, 2, 80, 24}, true, status::kBadWindowCoordinates},
      {{2, 2, 79, 25}, true, status::kBadWindowCoordinates},
      {{5, 5, 4, 6}, false, status::kBadWindowCoordinates},
  };
  for (const Case& c : cases) {
    Window w;
    EXPECT_EQ(w.Init(c.inside, c.framed ? std::optional(kSingleFrame) : std::nullopt, kAttrs), c.status)
        << c.inside.x1 << "," << c.inside.y1 << "-" << c.inside.x2 << "," << c.inside.y2;
    EXPECT_EQ(w.IsInit(), c.status == status::kOk);
  }

  auto& heap = platform::Heap();
  const std::size_t hold = heap.Free() - 100;  // leave room for 50 cells only
  ASSERT_TRUE(heap.TryReserve(hold));
  Window big, small;
  // With its frame this window covers 21 * 11 = 231 cells, or 462 bytes at two per cell, against
  // the 100 left. The small one below needs 20 cells, 40 bytes.
  EXPECT_EQ(big.Init(Rect{2, 2, 20, 10}, kSingleFrame, kAttrs), status::kInsufficientMemory);
  EXPECT_FALSE(big.IsInit());
  EXPECT_EQ(small.Init(Rect{2, 2, 4, 3}, kSingleFrame, kAttrs), status::kOk);  // 5 x 4 cells
  // The heap count is shared by the whole program, so the amount held has to be given back by hand
  // or later tests would run short.
  heap.Release(hold);
  EXPECT_EQ(status::StatusText(status::kInsufficientMemory), Cp437("Unzureichender Speicher").view());
}

TEST_F(WindowTest, TheSaveBufferIsCountedWhileTheWindowLives) {
  auto& heap = platform::Heap();
  const std::size_t free = heap.Free();
  {
    Window w;
    ASSERT_EQ(w.Init(Rect{2, 2, 11, 6}, kSingleFrame, kAttrs), status::kOk);
    // The buffer covers the frame as well: 10 x 5 inside becomes 12 x 7 cells of two bytes.
    EXPECT_EQ(heap.Free(), free - 12 * 7 * 2);
    ASSERT_EQ(w.Init(Rect{2, 2, 3, 3}, kSingleFrame, kAttrs), status::kOk);  // rebuilt smaller
    // Calling Init again must let go of the first buffer; otherwise its 168 bytes would still be
    // counted here.
    EXPECT_EQ(heap.Free(), free - 4 * 4 * 2);
  }
  EXPECT_EQ(heap.Free(), free);
}

TEST_F(WindowTest, ScrollBarThumbFollowsThePosition) {
  Window w;
  ASSERT_EQ(w.Init(Rect{11, 6, 30, 15}, kSingleFrame, kAttrs), status::kOk);  // 10 lines
  w.EnableScrollBars(true, true);
  w.Draw();
  EXPECT_EQ(Utf8(31, 6, 1), "▲");
  EXPECT_EQ(Utf8(31, 15, 1), "▼");
  EXPECT_EQ(Utf8(31, 7, 1), "■");  // position 0: the first track cell
  EXPECT_EQ(Attr(31, 7), 0x31);
  EXPECT_EQ(Attr(31, 8), 0x13);
  // Position equal to maximum puts the thumb on the last track cell. The bar is repainted at once,
  // without another Draw, and the old thumb cell becomes track again.
  w.SetVerticalPosition(63, 63);
  EXPECT_EQ(Utf8(31, 14, 1), "■");
  EXPECT_EQ(Utf8(31, 7, 1), "▒");
  w.SetHorizontalPosition(5, 10);
  EXPECT_EQ(Utf8(11, 16, 1), "◄");
  EXPECT_EQ(Utf8(30, 16, 1), "►");
  // 5 * 17 / 10 is 8.5, which rounds up to 9 and gives column 21.
  EXPECT_EQ(Utf8(21, 16, 1), "■");  // track 12..29, middle at 12 + round(5 * 17 / 10)
  EXPECT_EQ(w.HitTest(31, 10), WindowPart::kVerticalBar);
  EXPECT_EQ(w.HitTest(20, 16), WindowPart::kHorizontalBar);
  EXPECT_EQ(w.HitTest(10, 5), WindowPart::kMoveSpot);
  EXPECT_EQ(w.HitTest(31, 5), WindowPart::kZoomSpot);
  EXPECT_EQ(w.HitTest(15, 5), WindowPart::kFrame);
  EXPECT_EQ(w.HitTest(15, 10), WindowPart::kInside);
  EXPECT_EQ(w.HitTest(40, 10), WindowPart::kOutside);
  // The way back from a screen line to a position: the two ends of the track give 0 and the
  // maximum.
  EXPECT_EQ(w.VerticalPositionAt(7, 63), 0);
  EXPECT_EQ(w.VerticalPositionAt(14, 63), 63);
}

TEST_F(WindowTest, LongHeadersAreCutToTheFrameLine) {
  Window w;
  ASSERT_EQ(w.Init(Rect{11, 6, 16, 7}, kSingleFrame, kAttrs), status::kOk);
  w.SetHeader("0123456789");
  w.Draw();
  // The header loses its end, not its beginning, and both corners stay.
  EXPECT_EQ(Utf8(10, 5, 8), "┌012345┐");
}

TEST_F(WindowTest, PlacedBottomHeaderStartsAtItsColumnAndStopsAtTheCorners) {
  Background();
  Window w;
  ASSERT_EQ(w.Init(Rect{11, 6, 30, 8}, kDoubleFrame, kAttrs), status::kOk);
  // The second argument is a screen column, not one relative to the window: column 11 keeps its
  // frame line and the text starts at 12.
  w.SetBottomHeader(Cp437(" ESC "), 12);
  w.Draw();
  EXPECT_EQ(Utf8(10, 9, 22), "╚═ ESC ══════════════╝");
  // Running past a corner, the text is cut there; the corners stay.
  w.SetBottomHeader(Cp437("0123456789"), 25);
  w.Draw();
  EXPECT_EQ(Utf8(10, 9, 22), "╚══════════════012345╝");
  // Columns 5 to 10 take the characters 0 to 5, which are cut because column 10 is the corner. The
  // 6 is the first one shown, in column 11.
  w.SetBottomHeader(Cp437("0123456789"), 5);
  w.Draw();
  EXPECT_EQ(Utf8(10, 9, 22), "╚6789════════════════╝");
}

TEST_F(WindowTest, MovingRestoresTheOldPlace) {
  Background();
  const std::vector<platform::Cell> before = TheScreen().Cells();
  Window w;
  ASSERT_EQ(w.Init(Rect{11, 6, 20, 8}, kSingleFrame, kAttrs), status::kOk);
  w.Draw();
  // The inside is 10 columns wide and would reach column 84. A refused move returns false and the
  // window stays usable, as the next move shows.
  EXPECT_FALSE(w.MoveTo(75, 6));  // would leave the screen
  EXPECT_TRUE(w.MoveTo(31, 10));
  EXPECT_EQ(w.Inside(), (Rect{31, 10, 40, 12}));
  EXPECT_EQ(Utf8(10, 5, 1), "░");
  EXPECT_EQ(Utf8(30, 9, 1), "┌");
  // After a move, Erase has to restore the cells under the new place, since the old place was
  // restored by the move itself.
  w.Erase();
  EXPECT_EQ(TheScreen().Cells(), before);
}

}  // namespace
}  // namespace termello::toolkit
