// The annual overview and the grade diagram on a terminal too small for their line mode, in the
// real program under tmux (which does not grow on request): the too-small notice naming the size
// stands in place of the screen, Esc there leaves the command with a hint and the browser comes
// back, and enlarging the window shows the command whole; afterwards the browser is on its 25
// lines again.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "planner_steps.hpp"
#include "tmux_session.hpp"

namespace termello::e2e {
namespace {

constexpr const char* kNotice = "Das Terminal ist zu klein";

// Nothing but the notice is on the screen, and it stays there while nothing happens.
void NoticeStays(TmuxSession& s, const std::string& size) {
  ASSERT_TRUE(s.WaitFor(kNotice)) << s.Screen();
  ASSERT_TRUE(s.WaitFor("mindestens " + size + " Zeichen.")) << s.Screen();
  ASSERT_TRUE(s.WaitFor("mit Esc abbrechen.")) << s.Screen();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const std::string screen = s.Screen();
  EXPECT_NE(screen.find(kNotice), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Sortiert nach"), std::string::npos) << "nothing drawn beside the notice\n" << screen;
}

// The browser on its own 25 lines: its bottom line is line 25, the terminal's lines below blank.
void BrowserOnTwentyFiveLines(TmuxSession& s) {
  InBrowser(s);
  ASSERT_TRUE(s.WaitForGone(kNotice)) << s.Screen();
  const std::vector<std::string> lines = s.Lines();
  ASSERT_GE(lines.size(), 25u) << s.Screen();
  EXPECT_NE(lines[24].find("Datum 22-12-2026"), std::string::npos) << s.Screen();
  for (std::size_t i = 25; i < lines.size(); ++i)
    EXPECT_EQ(lines[i].find_first_not_of(' '), std::string::npos) << "line " << i + 1 << "\n" << s.Screen();
}

class TooSmallE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(dir_.ok());
  }
  WorkDir dir_;
};

TEST_F(TooSmallE2eTest, TheOverviewWaitsInTheNoticeUntilTheWindowIsEnlargedOrEscLeavesIt) {
  TmuxSession s(dir_.path(), "/O", 25);
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();
  NewDatabase(s, "klein");
  ExamWithGrade(s, 3, "10032026", "2.00", "Algebra");

  // Esc in the notice: the hint, then the browser as it was.
  AskOverview(s, "", false);
  NoticeStays(s, "80 x 30");
  s.Keys({"Escape"});
  Answer(s, "Die Jahresübersicht wird nicht angezeigt:", {});
  const std::string hint = s.Screen();
  EXPECT_NE(hint.find("mindestens 80 x 30 Zeichen nötig."), std::string::npos) << hint;
  EXPECT_NE(hint.find("Sortiert nach"), std::string::npos) << "the hint stands over the browser\n" << hint;
  s.Keys({"Escape"});
  BrowserOnTwentyFiveLines(s);
  EXPECT_NE(s.Screen().find("10.03.2026"), std::string::npos) << s.Screen();

  // Enlarged while the notice stands, first not enough (the notice again), then to 30 lines:
  // the overview whole.
  AskOverview(s, "", false);
  NoticeStays(s, "80 x 30");
  s.Resize(28);
  NoticeStays(s, "80 x 30");
  s.Resize(30);
  ASSERT_TRUE(s.WaitFor("Kalender des Jahres 2026")) << s.Screen();
  ASSERT_TRUE(s.WaitFor("Prüfung")) << s.Screen();  // the legend comes last
  const std::vector<std::string> lines = s.Lines();
  ASSERT_EQ(lines.size(), 30u) << s.Screen();
  EXPECT_EQ(s.Screen().find(kNotice), std::string::npos) << s.Screen();
  EXPECT_NE(lines[0].find("Test-Termin-Jahresübersicht"), std::string::npos) << s.Screen();
  EXPECT_NE(lines[26].find("Mathe"), std::string::npos) << "the legend under the calendar\n" << s.Screen();
  EXPECT_NE(lines[28].find("═"), std::string::npos) << "the window's bottom frame on line 29\n" << s.Screen();

  s.Keys({"Escape"});
  Answer(s, "Jahresübersicht auf dem Drucker ausgeben ?", {"n"});
  BrowserOnTwentyFiveLines(s);
  LeaveBrowser(s);
  EndFromMenu(s);
}

TEST_F(TooSmallE2eTest, EightTestsOfASubjectWaitForFiftyLinesAndShowTheWholePageThere) {
  TmuxSession s(dir_.path(), "/O", 30);
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();
  NewDatabase(s, "acht");
  // Weekdays of March 2026, and grades that ask no plausibility question (none rounds to 1 or 6).
  const char* dates[] = {"02032026", "03032026", "04032026", "05032026", "06032026", "07032026", "09032026", "10032026"};
  const char* grades[] = {"1.50", "2.00", "2.50", "3.00", "3.50", "4.00", "4.50", "5.00"};
  for (int i = 0; i < 8; ++i) ExamWithGrade(s, 2, dates[i], grades[i]);

  const auto openDiagram = [&] {
    s.Keys({"S-F10"});
    Answer(s, "(1-9) >", {"Enter"});
    Answer(s, "Sollen auch Kurztests anzeigt werden ?", {"j"});
  };
  const auto wholePage = [&] {
    ASSERT_TRUE(s.WaitFor("Seite 1")) << s.Screen();
    ASSERT_TRUE(s.WaitFor("Wunsch-Note")) << s.Screen();
    const std::vector<std::string> lines = s.Lines();
    ASSERT_EQ(lines.size(), 50u) << s.Screen();
    EXPECT_EQ(s.Screen().find(kNotice), std::string::npos) << s.Screen();
    EXPECT_NE(lines[4].find(" 1. ███ 1.5"), std::string::npos) << s.Screen();
    EXPECT_NE(lines[25].find(" 8. ██████████ 5.0"), std::string::npos) << s.Screen();
    EXPECT_NE(lines[46].find("English"), std::string::npos) << s.Screen();
    EXPECT_NE(lines[47].find("Wunsch-Note"), std::string::npos) << s.Screen();
    // The page drops one key typed ahead, looking for it a moment after it is drawn; nothing on
    // the page shows when that moment has passed.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    s.Keys({"Enter"});
    Answer(s, "Diagramm-Seite ausdrucken ?", {"n"});
    BrowserOnTwentyFiveLines(s);
  };

  // On 30 lines: the notice asks for 50; Esc leaves with the hint.
  openDiagram();
  NoticeStays(s, "80 x 50");
  s.Keys({"Escape"});
  Answer(s, "Das Noten-Diagramm wird nicht angezeigt:", {});
  EXPECT_NE(s.Screen().find("mindestens 80 x 50 Zeichen nötig."), std::string::npos) << s.Screen();
  s.Keys({"Escape"});
  BrowserOnTwentyFiveLines(s);

  // Enlarged while the notice stands, and then on a terminal that has the 50 lines already.
  openDiagram();
  NoticeStays(s, "80 x 50");
  s.Resize(50);
  wholePage();
  openDiagram();
  wholePage();

  LeaveBrowser(s);
  EndFromMenu(s);
}

}  // namespace
}  // namespace termello::e2e
