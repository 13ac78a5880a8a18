// The rebuild window: its place and frame, the five fields through the phases, and the screen
// given back at the end.
#include <gtest/gtest.h>

#include <string>

#include "open_database_fixture.hpp"
#include "platform/heap_budget.hpp"
#include "shell/date_time_line.hpp"
#include "shell/rebuild_window.hpp"
#include "toolkit/event_source.hpp"
#include "toolkit/screen.hpp"

namespace termello::shell {
namespace {

using testing::ShellFixture;

class RebuildWindowTest : public ShellFixture {
 protected:
  // Phase 0 opens the window, phase 1 puts values into it and phase 2 closes it. The defaults let
  // the opening and closing calls name the phase alone; the fixed 7 and 9 are passed on every call
  // and no test here looks at them.
  void Phase(std::uint8_t phase, std::string_view name = {}, std::int16_t key = 0, std::int32_t oldRef = 0,
             std::int32_t newRef = 0, std::uint16_t length = 0) {
    RebuildProgress(session, name, phase, key, oldRef, newRef, 7, 9, length);
  }
};

TEST_F(RebuildWindowTest, OpensWithDoubleFrameHeaderAndPromptsOn25Lines) {
  DateTimeLine(session);
  // Taken after the date line is drawn, so the comparison at the end covers a screen with
  // something on it that closing must give back.
  const std::string before = Dump();
  Phase(0);
  ASSERT_TRUE(RebuildWindowOpen(session));
  // Inside 14..65 x 9..16: the frame on columns 13 and 66, lines 8 and 17.
  EXPECT_EQ(Utf8(13, 8, 1), "╔");
  EXPECT_EQ(Utf8(66, 8, 1), "╗");
  EXPECT_EQ(Utf8(13, 17, 1), "╚");
  EXPECT_EQ(Utf8(66, 17, 1), "╝");
  EXPECT_EQ(Utf8(13, 12, 1), "║");
  EXPECT_NE(Line(8).find(" Wiederaufbau "), std::string::npos) << Dump();
  EXPECT_EQ(Utf8(15, 10, 5), "Datei");
  EXPECT_EQ(Utf8(15, 12, 9), "Schlüssel");
  EXPECT_EQ(Utf8(42, 12, 9), "Satzlänge");
  EXPECT_EQ(Utf8(15, 14, 13), "Referenz alt ");
  EXPECT_EQ(Utf8(42, 14, 12), "Referenz neu");
  Phase(2);
  EXPECT_FALSE(RebuildWindowOpen(session));
  EXPECT_EQ(Dump(), before);
}

TEST_F(RebuildWindowTest, StepsShowTheValuesInTheirFields) {
  Phase(0);
  Phase(1, "KLASSE", 2, 17, 15, 238);
  const RebuildValues& v = RebuildWindowValues(session);
  EXPECT_EQ(v.fileName.view(), "KLASSE");
  EXPECT_EQ(v.key, 2);
  EXPECT_EQ(v.recordLength, 238);
  // Fields: Datei at 2,8; Schlüssel 4,12; Satzlänge 4,39; Referenz alt 6,16; neu 6,42.
  EXPECT_EQ(Utf8(21, 10, 6), "KLASSE") << Dump();
  EXPECT_NE(Utf8(25, 12, 3).find('2'), std::string::npos) << Dump();
  EXPECT_NE(Utf8(52, 12, 5).find("238"), std::string::npos) << Dump();
  EXPECT_NE(Utf8(29, 14, 10).find("17"), std::string::npos) << Dump();
  EXPECT_NE(Utf8(55, 14, 10).find("15"), std::string::npos) << Dump();
  // Negative references and the widest values fit their fields.
  Phase(1, std::string(45, 'N'), -32768, -1, 2147483647, 65535);
  // The name of 45 characters is already cut to 40 in the stored values. Its field covers columns
  // 21 to 60, so column 61 must stay blank.
  EXPECT_EQ(RebuildWindowValues(session).fileName.view(), std::string(40, 'N'));
  EXPECT_EQ(Utf8(21, 10, 40), std::string(40, 'N'));
  EXPECT_EQ(Utf8(61, 10, 1), " ");
  // The largest 32-bit reference has ten digits and needs all of columns 55 to 64, one short of
  // the inside's right edge at 65.
  EXPECT_NE(Utf8(55, 14, 10).find("2147483647"), std::string::npos) << Dump();
  Phase(2);
}

TEST_F(RebuildWindowTest, OpeningClearsTheValuesOfTheLastRebuild) {
  Phase(0);
  Phase(1, "ALT", 3, 4, 5, 238);
  Phase(2);
  Phase(0);
  // Phase 0 itself must empty the fields, or a new rebuild would start by showing ALT and the old
  // references.
  EXPECT_EQ(RebuildWindowValues(session).fileName.view(), "");
  EXPECT_EQ(RebuildWindowValues(session).oldRef, 0);
  Phase(2);
}

TEST_F(RebuildWindowTest, On50LinesTheWindowIsCentred) {
  // The terminal gets its 50 lines first, then the screen is set to them, both before phase 0,
  // because the window's place follows from the screen's lines at opening.
  Install(50, true);
  toolkit::TheScreen().SetRows(50);
  Phase(0);
  // (50 - 6) div 2 = 22: inside 22..28, frame on lines 21 and 29.
  EXPECT_EQ(Utf8(13, 21, 1), "╔") << Dump();
  EXPECT_EQ(Utf8(13, 29, 1), "╚") << Dump();
  Phase(2);
}

TEST_F(RebuildWindowTest, WithoutMemoryTheRebuildRunsWithoutDisplay) {
  DateTimeLine(session);
  const std::string before = Dump();
  // Takes all the free heap and, being a named object, holds it to the end of the test. The
  // opening therefore fails, and phases 1 and 2 must cope with a window that was never opened.
  platform::HeapReservation all(platform::Heap().Free());
  Phase(0);
  EXPECT_FALSE(RebuildWindowOpen(session));
  Phase(1, "KLASSE", 1, 1, 1, 238);
  Phase(2);
  EXPECT_EQ(Dump(), before);
}

TEST_F(RebuildWindowTest, ThePointerIsHiddenWhileTheWindowIsOpen) {
  // Shown first, since otherwise the check that phase 0 hides the pointer would prove nothing.
  toolkit::Input().ShowMouse(true);
  Phase(0);
  EXPECT_FALSE(toolkit::Input().MouseShown());
  Phase(2);
  EXPECT_TRUE(toolkit::Input().MouseShown());
}

}  // namespace
}  // namespace termello::shell
