// The annual overview in the real program on a 30-line terminal: a new user enters an exam with
// a week of preparation, opens Alt+F10 for its year with the periods marked, sees the exam's
// day and its period week in colours of their own, leaves with Esc and prints the year to a file
// in which the day carries its marker (subject line 3, Mathe).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "planner_steps.hpp"
#include "screen_row.hpp"
#include "tmux_session.hpp"

namespace termello::e2e {
namespace {

namespace fs = std::filesystem;

class JahresuebersichtE2eTest : public PrintingToFileTest {};

TEST_F(JahresuebersichtE2eTest, AnExamDayAndItsWeekOfPreparationAreMarkedAndPrinted) {
  TmuxSession s(dir_.path(), "/O", 30);
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();
  NewDatabase(s, "jahr");
  ExamWithGrade(s, 3, "10032027", "2.00", "Algebra");

  AskOverview(s, "2027", true);
  ASSERT_TRUE(s.WaitFor("Kalender des Jahres 2027")) << s.Screen();
  ASSERT_TRUE(s.WaitFor("Prüfung")) << s.Screen();  // the legend is drawn after the grid
  // March 2027 begins on a Monday: its Wednesday row is screen row 6, week 2 at column 43.
  const ScreenRow row = RowOf(s, 6);
  ASSERT_EQ(row.text.substr(40, 11), " 3 10 17 24") << s.Screen();
  const std::string& exam = row.styles[43];
  const std::string& period = row.styles[41];  // 3 March
  const std::string& free = row.styles[46];    // 17 March
  EXPECT_NE(exam, free);
  EXPECT_NE(period, free);
  EXPECT_NE(period, exam);
  EXPECT_EQ(row.styles[44], exam);
  EXPECT_EQ(row.styles[49], free);  // 24 March

  s.Keys({"Escape"});
  Answer(s, "Jahresübersicht auf dem Drucker ausgeben ?", {"j"});
  Answer(s, "initialisieren ?", {"n"});
  Answer(s, "Querdruck", {"n"});
  Answer(s, "Komprimierter Druck", {"n"});
  InBrowser(s);
  const std::string job = FileContents(printout_.string());
  EXPECT_NE(job.find("Test-Termine des Jahres 2027"), std::string::npos) << job;
  EXPECT_NE(job.find("10*3"), std::string::npos) << job;
  EXPECT_NE(job.find("* = Test"), std::string::npos) << job;
  EXPECT_NE(job.find('\f'), std::string::npos);
  LeaveBrowser(s);
  EndFromMenu(s);
}

// tmux does not grow on request: on 25 rows the overview is not drawn cut off, the user reads
// how large the terminal must be, gives up with Esc and is back in the browser after the hint.
TEST_F(JahresuebersichtE2eTest, ATerminalTooSmallForTheOverviewGetsTheNotice) {
  TmuxSession s(dir_.path(), "/O", 25);
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();
  NewDatabase(s, "klein");
  ExamWithGrade(s, 3, "10032027", "2.00", "Algebra");
  AskOverview(s, "", false);
  Answer(s, "mindestens 80 x 30 Zeichen.", {"Escape"});
  ASSERT_TRUE(s.WaitForGone("mindestens 80 x 30 Zeichen.")) << s.Screen();
  EXPECT_EQ(s.Screen().find("Kalender des"), std::string::npos) << s.Screen();
  Answer(s, "mindestens 80 x 30 Zeichen nötig.", {"Escape"});
  InBrowser(s);
  EXPECT_FALSE(fs::exists(printout_));
  LeaveBrowser(s);
  EndFromMenu(s);
}

}  // namespace
}  // namespace termello::e2e
