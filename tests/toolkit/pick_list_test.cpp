// Pick lists: the vertical list (keys, scrolling, mouse, owner's exit keys, creation failures)
// and the one-line answer bar of the question box (placement, hot letters, moving, the keys the
// owner handles itself).
#include "toolkit/pick_list.hpp"

#include <gtest/gtest.h>

#include "platform/cp437.hpp"
#include "toolkit/pick_bar.hpp"
#include "toolkit/screen_fixture.hpp"
#include "toolkit/status.hpp"

namespace termello::toolkit {
namespace {

namespace key = platform::key;
using PickListTest = testing::ScreenFixture;

std::vector<std::string> Numbered(int n) {
  std::vector<std::string> v;
  for (int i = 1; i <= n; ++i) v.push_back("item " + std::to_string(i));
  return v;
}

// Each key list is queued in full before Run() starts, and its last key must end the run. The
// window has 5 lines (rows 5 to 9) for 12 items, so paging goes 1, 6, 11 and then stops at 12,
// while PgUp from 12 lands on 7.
TEST_F(PickListTest, KeysMoveWithoutWrappingAndEnterOrEscEnds) {
  struct Case {
    std::vector<platform::KeyCode> keys;  // the last one ends the run
    int command;
    int choice;
  };
  const Case cases[] = {
      {{key::kEnter}, kCmdSelect, 1},
      {{key::kUp, key::kEnter}, kCmdSelect, 1},  // no wrapping at the top
      {{key::kDown, key::kDown, key::kEnter}, kCmdSelect, 3},
      {{key::kEnd, key::kDown, key::kEnter}, kCmdSelect, 12},
      {{key::kEnd, key::kHome, key::kEnter}, kCmdSelect, 1},
      {{key::kPgDn, key::kEnter}, kCmdSelect, 6},  // 5 lines per page
      {{key::kPgDn, key::kPgDn, key::kPgDn, key::kEnter}, kCmdSelect, 12},
      {{key::kEnd, key::kPgUp, key::kEnter}, kCmdSelect, 7},
      {{key::kDown, key::kEsc}, kCmdQuit, 2},
  };
  for (const Case& c : cases) {
    // A new list for each case puts the highlight back on item 1, which the expected choices count
    // from.
    PickList list;
    ASSERT_EQ(list.Init(Rect{30, 5, 45, 9}, kSingleFrame, StandardListColours(), Numbered(12)), status::kOk);
    for (const auto k : c.keys) Term().Key(k);
    EXPECT_EQ(list.Run(), c.command);
    EXPECT_EQ(list.Choice(), c.choice) << c.keys.size();
    // ScriptDone() fails if Run() returned before reading its last key, which the command and the
    // choice alone might not reveal.
    EXPECT_TRUE(Term().ScriptDone());
  }
}

TEST_F(PickListTest, TheWindowScrollsToKeepTheHighlightVisible) {
  const ListAttrs a = Resolve(StandardListColours());
  PickList list;
  // The final true is passed just in this test, the one that looks for the scroll bar thumb. The
  // thumb stands in column 46, the frame column right of the text, which ends at column 45.
  ASSERT_EQ(list.Init(Rect{30, 5, 45, 9}, kSingleFrame, StandardListColours(), Numbered(12), true), status::kOk);
  list.Draw();
  EXPECT_EQ(Text(30, 5, 16), "item 1          ");
  EXPECT_TRUE(AttrRun(30, 5, 16, a.highlight));
  EXPECT_TRUE(AttrRun(30, 6, 16, a.item));
  list.SetChoice(7);  // below the window: it scrolls so that 7 is the last line
  EXPECT_EQ(Text(30, 5, 6), "item 3");
  EXPECT_EQ(Text(30, 9, 6), "item 7");
  EXPECT_EQ(Attr(30, 9), a.highlight);
  // A choice beyond the end is cut to the last item instead of being refused. With 12 on the
  // bottom row, the 5-line window starts at item 8.
  list.SetChoice(99);
  EXPECT_EQ(list.Choice(), 12);
  EXPECT_EQ(Text(30, 9, 7), "item 12");
  EXPECT_EQ(Utf8(46, 8, 1), "■");  // scroll bar thumb at the end
}

// The three items occupy rows 5 to 7, so row 8 is inside the window but has no item, and column 60
// is outside it altogether. Neither click may move the highlight or end the run.
TEST_F(PickListTest, MouseMovesTheBarAndASecondClickOrDoubleClickChooses) {
  PickList list;
  ASSERT_EQ(list.Init(Rect{30, 5, 45, 9}, kSingleFrame, StandardListColours(), Numbered(3)), status::kOk);
  // Line 3 moves the bar; outside and past the items nothing happens; line 3 again chooses.
  Term().Click(33, 7).Click(60, 7).Click(33, 8);
  // The highlight has been on item 3 since the first click, and the two clicks that hit nothing
  // must not have changed that. So this click chooses.
  Term().Click(33, 7);
  EXPECT_EQ(list.Run(), kCmdSelect);
  EXPECT_EQ(list.Choice(), 3);

  // The final true marks a double click. It needs no earlier click to move the bar: this one event
  // takes item 2 and ends the run.
  Term().Click(33, 6, platform::mouse::kLeft, true);
  EXPECT_EQ(list.Run(), kCmdSelect);
  EXPECT_EQ(list.Choice(), 2);
  Term().Click(33, 6, platform::mouse::kRight);
  EXPECT_EQ(list.Run(), kCmdQuit);
}

// Down moves to item 2, F1 calls helpProc with helpTopic and lets the run go on, and Del ends it
// with the command bound to it. The choice stays at 2, so the owner knows which item the command
// is meant for.
TEST_F(PickListTest, OwnerKeysEndTheRunAndF1AsksForTheTopic) {
  PickList list;
  ASSERT_EQ(list.Init(Rect{30, 5, 45, 9}, kSingleFrame, StandardListColours(), Numbered(3)), status::kOk);
  ASSERT_TRUE(list.Commands().Add(220, key::kDel));
  int topic = 0;
  list.helpTopic = 47;
  list.Commands().helpProc = [&](int t) { topic = t; };
  Term().Key(key::kDown).Key(key::F(1)).Key(key::kDel);
  EXPECT_EQ(list.Run(), 220);
  EXPECT_EQ(list.Choice(), 2);
  EXPECT_EQ(topic, 47);
}

// The same list object goes through each failed Init. An empty item list, a right edge at column
// 85 and a lack of memory each give a status of their own.
TEST_F(PickListTest, CreationFailuresAreStatusNumbers) {
  PickList list;
  EXPECT_EQ(list.Init(Rect{30, 5, 45, 9}, kSingleFrame, StandardListColours(), {}), status::kNoItems);
  EXPECT_EQ(list.Init(Rect{70, 5, 85, 9}, kSingleFrame, StandardListColours(), Numbered(2)),
            status::kBadWindowCoordinates);
  // The heap is an accounted budget, so a shortage is staged by reserving all but 200 bytes of it.
  // The reservation has to be released by the same amount, or whatever uses the budget later would
  // still find it short.
  auto& heap = platform::Heap();
  const std::size_t hold = heap.Free() - 200;  // the window fits, the 1000-byte item does not
  ASSERT_TRUE(heap.TryReserve(hold));
  // EXPECT is used here rather than ASSERT, as a fatal failure would leave the function before the
  // Release below.
  EXPECT_EQ(list.Init(Rect{30, 5, 33, 6}, kSingleFrame, StandardListColours(), {std::string(1000, 'x')}),
            status::kInsufficientMemory);
  heap.Release(hold);
}

class PickBarTest : public testing::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    // The numbers in braces are the hot letter positions, counted from 1 within the item's text.
    // Position 3 of the first item is column 33, and the third item has two of them, columns 45
    // and 46.
    ASSERT_EQ(bar.Init(31, 15, 6, StandardListColours(),
                       {{"  JA  ", {3}}, {" NEIN ", {2}}, {"  ??  ", {3, 4}}}),
              status::kOk);
    // The question box's own keys.
    for (const char c : std::string("jJnN?")) ASSERT_TRUE(bar.Commands().Add(200, platform::KeyForChar(c)));
    // Esc gets a command of its own. The letters share 200, so the owner has to tell them apart by
    // LastKey().
    ASSERT_TRUE(bar.Commands().Add(201, key::kEsc));
  }
  PickBar bar;
};

TEST_F(PickBarTest, ItemsStandSideBySideWithTheirHotLetters) {
  const ListAttrs a = Resolve(StandardListColours());
  bar.SetChoice(2);
  bar.Draw();
  EXPECT_EQ(Text(31, 15, 18), "  JA   NEIN   ??  ");
  EXPECT_EQ(Attr(31, 15), a.item);
  EXPECT_EQ(Attr(33, 15), a.hotKey);
  EXPECT_EQ(Attr(34, 15), a.item);
  EXPECT_EQ(Attr(37, 15), a.highlight);
  EXPECT_EQ(Attr(38, 15), a.hotKeyHighlight);
  EXPECT_EQ(Attr(39, 15), a.highlight);
  EXPECT_EQ(Attr(45, 15), a.hotKey);
  EXPECT_EQ(Attr(46, 15), a.hotKey);
  EXPECT_EQ(Attr(47, 15), a.item);
}

TEST_F(PickBarTest, TabAndArrowsMoveWrappingEnterTakesTheHighlight) {
  struct Case {
    std::vector<platform::KeyCode> keys;
    int choice;
  };
  const Case cases[] = {
      {{key::kEnter}, 1},
      {{key::kTab, key::kEnter}, 2},
      {{key::kTab, key::kTab, key::kTab, key::kEnter}, 1},
      {{key::kShiftTab, key::kEnter}, 3},
      {{key::kRight, key::kLeft, key::kLeft, key::kEnter}, 3},
      {{key::kDown, key::kEnter}, 2},
  };
  for (const Case& c : cases) {
    // The bar is shared by all cases and keeps its choice after a run, so each case has to start
    // from item 1 again.
    bar.SetChoice(1);
    for (const auto k : c.keys) Term().Key(k);
    EXPECT_EQ(bar.Run(), kCmdSelect);
    EXPECT_EQ(bar.Choice(), c.choice);
  }
}

TEST_F(PickBarTest, TheOwnersKeysComeBackWithTheKeyPressed) {
  struct Case {
    char typed;
    int command;
  };
  const Case cases[] = {{'j', 200}, {'N', 200}, {'?', 200}};
  for (const Case& c : cases) {
    // Tab comes first so that two keys are read in the run, and LastKey() must give the one that
    // ended it.
    Term().Key(key::kTab).Type(std::string(1, c.typed));
    EXPECT_EQ(bar.Run(), c.command);
    // The cast makes the expected character unsigned, so that it compares as a byte value even
    // where char is signed.
    EXPECT_EQ(platform::key::CharOf(bar.LastKey()), static_cast<std::uint8_t>(c.typed));
  }
  Term().Key(key::kEsc);
  EXPECT_EQ(bar.Run(), 201);
  EXPECT_EQ(bar.LastKey(), key::kEsc);
  // Unbound keys do nothing; a click on an item chooses it.
  Term().Type("x").Click(44, 15);
  // Column 44 lies in the third item. One click is enough here, unlike in the vertical list, where
  // the first click on another line just moves the bar.
  EXPECT_EQ(bar.Run(), kCmdSelect);
  EXPECT_EQ(bar.Choice(), 3);
}

TEST_F(PickBarTest, BarsThatLeaveTheScreenAreRefused) {
  PickBar b;
  // Two cells of 6 from column 70 would end at column 81, one past the right edge.
  EXPECT_EQ(b.Init(70, 15, 6, StandardListColours(), {{"  JA  ", {}}, {" NEIN ", {}}}),
            status::kBadWindowCoordinates);
  EXPECT_EQ(b.Init(1, 26, 6, StandardListColours(), {{"  JA  ", {}}}), status::kBadWindowCoordinates);
  EXPECT_EQ(b.Init(1, 1, 6, StandardListColours(), {}), status::kNoItems);
}

}  // namespace
}  // namespace termello::toolkit
