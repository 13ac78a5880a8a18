// The function-key bar: highlighted key names, groups behind "^F1 weitere", the hint, the mouse
// press and release, restoring the line.
#include "toolkit/key_bar.hpp"

#include <gtest/gtest.h>

#include "platform/cp437.hpp"
#include "toolkit/screen_fixture.hpp"
#include "toolkit/status.hpp"

namespace termello::toolkit {
namespace {

using platform::Cp437;
using KeyBarTest = testing::ScreenFixture;

// Draws function-key bars on one screen line and checks their text, their colours and the command
// found under a column. The first attribute of each pair is the one seen on this screen. A long
// item list exercises the groups and the mouse, and a single item the hint at the right edge. Init
// comes before Draw, and Remove puts back the line that Draw covered.
constexpr ColourPair kNormal{0x30, 0x07};
constexpr ColourPair kHigh{0x3E, 0x0F};

std::vector<KeyBar::Item> BrowserItems() {
  // \x01 switches the highlight on and off and takes no column; \x18 shows as ↑. The literals are
  // split after \x01 because a hex escape would swallow following hex digits such as the F and 1
  // of "F1".
  const std::pair<int, std::string> items[] = {
      {211, "\x01" "F1\x01 Hilfe"},        {200, "\x01" "F2\x01 Neu"},
      {201, Cp437("\x01" "F3\x01 Lösche")}, {202, "\x01" "F4\x01 Suche"},
      {203, "\x01" "F5\x01 Edit"},         {209, "\x01" "F6\x01 Druck"},
      {4, "\x01" "ESC\x01 Ende"},          {205, "\x01" "F7\x01 Key auf"},
      {210, "\x01" "Shift F7\x01 Key ab"}, {206, "\x01" "F8\x01 Status"},
      {207, "\x01" "F9\x01 Reindex"},      {214, "\x01\x18 F9\x01 Akt. Tests"},
      {212, "\x01" "F10\x01 Schnitte"},    {208, "\x01" "Alt-F10\x01 Kalender"},
      {213, "\x01\x18 F10\x01 Diagramm"}};
  std::vector<KeyBar::Item> v;
  for (const auto& [c, t] : items) v.push_back(KeyBar::Item{c, t});
  return v;
}

TEST_F(KeyBarTest, TooManyItemsGoIntoGroupsBehindTheMoreItem) {
  KeyBar bar;
  ASSERT_EQ(bar.Init(23, kNormal, kHigh, BrowserItems()), status::kOk);
  bar.Draw();
  EXPECT_EQ(bar.Groups(), 3);
  // The more item and its bar take 14 columns, so items start at column 15. These seven end at
  // column 75; "F7 Key auf " needs 11 more, which would pass column 80, and so opens the next
  // group.
  EXPECT_EQ(Utf8(1, 23, 75), "^F1 weitere │ F1 Hilfe F2 Neu F3 Lösche F4 Suche F5 Edit F6 Druck ESC Ende ");
  EXPECT_TRUE(AttrRun(1, 23, 3, 0x3E));  // ^F1
  EXPECT_TRUE(AttrRun(4, 23, 11, 0x30));
  EXPECT_TRUE(AttrRun(15, 23, 2, 0x3E));  // F1
  EXPECT_EQ(Attr(17, 23), 0x30);
  EXPECT_EQ(bar.CommandAt(2), KeyBar::kMoreCommand);
  EXPECT_EQ(bar.CommandAt(20), 211);
  // Column 80 lies behind the last item and gives 0, meaning no command.
  EXPECT_EQ(bar.CommandAt(80), 0);
  bar.NextGroup();
  EXPECT_EQ(Utf8(15, 23, 64), "F7 Key auf Shift F7 Key ab F8 Status F9 Reindex ↑ F9 Akt. Tests ");
  bar.NextGroup();
  EXPECT_EQ(Utf8(15, 23, 45), "F10 Schnitte Alt-F10 Kalender ↑ F10 Diagramm ");
  bar.NextGroup();  // wraps to the first group
  EXPECT_EQ(bar.Group(), 0);
  EXPECT_EQ(bar.CommandAt(20), 211);
}

TEST_F(KeyBarTest, ItemsThatFitShowInOneGroupWithTheHintRightAligned) {
  KeyBar bar;
  ASSERT_EQ(bar.Init(24, kNormal, kHigh, {{300, "\x01<Enter>\x01 OK"}}, "<Cursortasten>"), status::kOk);
  bar.Draw();
  EXPECT_EQ(bar.Groups(), 1);
  EXPECT_EQ(Utf8(1, 24, 11), "<Enter> OK ");
  EXPECT_EQ(Utf8(67, 24, 14), "<Cursortasten>");
  // From column 12, right after the item, to column 80: the gap and the hint share the plain
  // colour.
  EXPECT_TRUE(AttrRun(12, 24, 69, 0x30));
}

TEST_F(KeyBarTest, AClickGivesTheCommandOnlyWhenReleasedOverTheSameItem) {
  TheScreen().WriteText(1, 23, "the line below the bar", 0x4F);
  // Taken before Draw covers the line, for the comparison after Remove.
  const std::string before = Line(23);
  KeyBar bar;
  ASSERT_EQ(bar.Init(23, kNormal, kHigh, BrowserItems()), status::kOk);
  bar.Draw();
  IdleHooks hooks;
  bool checked = false;
  // Runs while the button is held, the only time the swapped colours can be seen. The flag limits
  // the check to the first call and later proves that the hook ran at all.
  hooks.keyPressed = [&] {
    if (!checked) {
      checked = true;
      EXPECT_EQ(Attr(15, 23), 0x30);  // the key name swaps to the plain colour
      EXPECT_EQ(Attr(18, 23), 0x3E);                    // the text is highlighted while held
    }
    return Input().KeyPressed();
  };
  // The idle gives the hook a poll before the release arrives. Only the release is scripted, as
  // the press is handed straight to HandleMouse. Columns 16 and 20 both lie on "F1 Hilfe", which
  // starts at 15.
  Term().Idle(1).Release(20, 23);
  InputEvent down;
  down.kind = platform::EventKind::kMouseDown;
  down.x = 16;
  down.y = 23;
  down.button = platform::mouse::kLeft;
  EXPECT_EQ(bar.HandleMouse(down, hooks), 211);
  EXPECT_TRUE(checked);
  EXPECT_EQ(Attr(18, 23), 0x30);  // normal again
  Term().Release(30, 23);  // released over another item
  EXPECT_EQ(bar.HandleMouse(down, {}), 0);
  // The script is empty by now, so an attempt to wait for a release here would abort the test.
  down.y = 5;
  EXPECT_EQ(bar.HandleMouse(down, {}), 0);  // not on the bar: nothing read
  bar.Remove();
  EXPECT_EQ(Line(23), before);
}

TEST_F(KeyBarTest, BadLinesAndNoItemsAreRefused) {
  KeyBar bar;
  EXPECT_EQ(bar.Init(26, kNormal, kHigh, BrowserItems()), status::kBadWindowCoordinates);
  EXPECT_EQ(bar.Init(0, kNormal, kHigh, BrowserItems()), status::kBadWindowCoordinates);
  EXPECT_EQ(bar.Init(5, kNormal, kHigh, {}), status::kNoItems);
}

}  // namespace
}  // namespace termello::toolkit
