// The text-file window of INFO and ReadMe: its frame, title and text, on 25 and 50 lines.
#include <gtest/gtest.h>

#include "platform/bios_keys.hpp"
#include "platform/cp437.hpp"
#include "shell/text_window.hpp"
#include "shell/date_time_line.hpp"
#include "shell_fixture.hpp"

namespace termello::shell {
namespace {

using testing::ShellFixture;
using platform::Cp437;

// The window is closed again when the call returns, so its contents are checked in Shot(0) and not
// on the final screen.
TEST_F(ShellFixture, TextWindowShowsTheFileInsideItsFrame) {
  EXPECT_EQ(files_.WriteFile("Termello.doc", std::string(Cp437("Erste Zeile\r\nZweite Zeile mit Ümlaut\r\n"))), 0);
  Term().Key(platform::key::kEsc);
  DateTimeLine(session);
  // Taken after the date line is drawn, so that line is part of the screen the window has to put
  // back.
  const std::string before = Dump();
  ShowTextFile(session, "Termello.doc", 1, 3, 80, 24, Cp437(" > Info zu Termello < "), true);
  const auto& s = Shot(0);
  EXPECT_NE(s.Line(3).find(" > Info zu Termello < "), std::string::npos) << s.Dump();
  EXPECT_EQ(s.Text(2, 4, 11), "Erste Zeile") << s.Dump();
  EXPECT_EQ(s.Text(2, 5, 23), "Zweite Zeile mit Ümlaut");
  EXPECT_NE(s.At(1, 24).ch, ' ');  // the bottom frame line
  EXPECT_EQ(Dump(), before);
}

TEST_F(ShellFixture, TextWindowGrowsWithTheScreenLines) {
  Install(50, true);
  ASSERT_TRUE(toolkit::TheScreen().SetRows(50));
  EXPECT_EQ(files_.WriteFile("ReadMe.Txt", "Text\r\n"), 0);
  Term().Key(platform::key::kEsc);
  // The call still passes 24 as the bottom line: the window itself adds the 25 extra lines, 24 +
  // 25 = 49.
  ShowTextFile(session, "ReadMe.Txt", 1, 3, 80, 24, Cp437(" > Info zu Termello < "), true);
  const auto& s = Shot(0);
  EXPECT_EQ(s.At(1, 49).ch, 0xC0) << s.Dump();  // bottom-left corner on line 24 + 25
}

TEST_F(ShellFixture, MissingTextFileIsReportedByTheViewer) {
  Term().Key(platform::key::kEsc);
  // No file was written here, so the viewer has to show its message instead of text.
  ShowTextFile(session, "ReadMe.Txt", 1, 3, 80, 24, Cp437(" > Info zu Termello < "), true);
  EXPECT_NE(Shot(0).Dump().find("Datei kann nicht geöffnet werden"), std::string::npos)
      << Shot(0).Dump();
}

}  // namespace
}  // namespace termello::shell
