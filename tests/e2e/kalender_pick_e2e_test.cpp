// The day picker in the real program on a 30-line terminal: a new user enters two exams, opens the
// annual overview (Alt+F10) with the periods marked, chooses March with Tab and a free day in it
// with the cursor keys, enters a Kurztest for it and sees the day in its colour at once; then
// edits an exam's day and moves the exam to another date, whose cell takes the colour while the
// periods are shaded again from the records. The year printed afterwards is the year as the
// overview opened it. The browser is back on its own key and shows the changed records.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "planner_steps.hpp"
#include "screen_row.hpp"
#include "tmux_session.hpp"

namespace termello::e2e {
namespace {

namespace fs = std::filesystem;

class KalenderPickE2eTest : public PrintingToFileTest {};

TEST_F(KalenderPickE2eTest, AFreeDayGetsATestAndAnExamMovesToAnotherDay) {
  TmuxSession s(dir_.path(), "/O", 30);
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();
  NewDatabase(s, "picker");
  ExamWithGrade(s, 3, "10032027", "2.00", "Algebra");
  ExamWithGrade(s, 1, "20052027", "3.00", "Goethe");

  AskOverview(s, "2027", true);
  ASSERT_TRUE(s.WaitFor("Kalender des Jahres 2027")) << s.Screen();
  // After a moment the title line becomes the picker's prompt.
  Answer(s, "> Edit mit ENTER / Weiter mit ESC !    <", {"Enter"});
  Answer(s, "Wählen Sie den Monat mit Tab/ShTab + ENTER !", {"Tab", "Tab", "Enter"});
  // March 2027 begins on a Monday: from the 1st two weeks right and two days down is Wednesday
  // the 17th, on screen row 6 at column 46 (10 March at 43, 24 March at 49).
  Answer(s, "Wählen Sie den Tag mit den Cursortasten + ENTER !", {"Right", "Right", "Down", "Down"});
  ScreenRow before = RowOf(s, 6);
  ASSERT_EQ(before.text.substr(40, 11), " 3 10 17 24") << s.Screen();
  // 3 March lies in the learning period of the exam of 10 March.
  const std::string exam = before.styles[43], free = before.styles[49], period = before.styles[41];
  ASSERT_NE(exam, free);
  ASSERT_NE(period, free);
  s.Keys({"Enter"});

  // A Kurztest in English (line 2) for the day: its date is already in the entry screen.
  Answer(s, "Klausur anlegen ?", {"j"});
  ASSERT_TRUE(s.WaitFor("> NEU <")) << s.Screen();
  ASSERT_TRUE(s.WaitFor("17.03.2027")) << s.Screen();
  std::vector<std::string> k = Times(2, "Space");
  Add(k, {"Tab", "Tab", "Tab", "Tab"});  // Jahr-Nr., the date as given, no grade yet
  Add(k, Typed("Vokabeln"));
  Add(k, {"Tab", "Tab", "Space", "Space", "Tab", "Space", "Tab", "1", "Tab"});  // Kurztest, einfach, 1 week
  Add(k, Typed("2.00"));
  Fill(s, "> NEU <", k);
  ASSERT_TRUE(s.WaitForGone("> NEU <")) << s.Screen();
  // Month picking starts again at once, on March.
  ASSERT_TRUE(s.WaitFor("Wählen Sie den Monat mit Tab/ShTab + ENTER !")) << s.Screen();
  ScreenRow after = RowOf(s, 6);
  ASSERT_EQ(after.text.substr(40, 11), " 3 10 17 24") << s.Screen();
  EXPECT_NE(after.styles[46], free) << s.Screen();
  EXPECT_NE(after.styles[46], exam);
  EXPECT_EQ(after.styles[47], after.styles[46]);
  EXPECT_EQ(after.styles[43], exam);
  EXPECT_EQ(after.styles[49], free);

  // The exam of 10 March moves to Monday 15 March (row 4, column 43).
  s.Keys({"Enter"});
  Answer(s, "Wählen Sie den Tag mit den Cursortasten + ENTER !", {"Right", "Down", "Down", "Enter"});
  ASSERT_TRUE(s.WaitFor("> Edit <")) << s.Screen();
  ASSERT_TRUE(s.WaitFor("Algebra")) << s.Screen();
  k = Times(2, "Tab");
  Add(k, Typed("15032027"));
  Fill(s, "> Edit <", k);
  Answer(s, "Datensatz KOPIEREN ?", {"n"});
  ASSERT_TRUE(s.WaitForGone("> Edit <")) << s.Screen();
  ASSERT_TRUE(s.WaitFor("Wählen Sie den Monat mit Tab/ShTab + ENTER !")) << s.Screen();
  after = RowOf(s, 6);
  const ScreenRow monday = RowOf(s, 4);
  ASSERT_EQ(monday.text.substr(40, 11), " 1  8 15 22") << s.Screen();
  EXPECT_EQ(monday.styles[46], exam) << s.Screen();
  // The day it left lies in the periods of the moved exam and of the new Kurztest: shaded, as the
  // records give it.
  EXPECT_NE(after.styles[43], exam) << s.Screen();
  EXPECT_EQ(after.styles[43], period);

  s.Keys({"Escape"});
  Answer(s, "> Edit mit ENTER / Weiter mit ESC !    <", {"Escape"});
  Answer(s, "Jahresübersicht auf dem Drucker ausgeben ?", {"j"});
  Answer(s, "initialisieren ?", {"n"});
  Answer(s, "Querdruck", {"n"});
  Answer(s, "Komprimierter Druck", {"n"});
  InBrowser(s);
  // The printout shows the year as the overview opened it.
  const std::string job = FileContents(printout_.string());
  EXPECT_NE(job.find("Test-Termine des Jahres 2027"), std::string::npos) << job;
  EXPECT_NE(job.find("10*3"), std::string::npos) << job;
  EXPECT_EQ(job.find("17+2"), std::string::npos) << job;
  EXPECT_EQ(job.find("15*3"), std::string::npos) << job;
  // The browser lists the records of the picker in date order, its status line unchanged.
  ASSERT_TRUE(s.WaitFor("17.03.2027")) << s.Screen();
  const std::string screen = s.Screen();
  EXPECT_NE(screen.find("Sortiert nach Datum + Satz-Nr."), std::string::npos) << screen;
  const std::size_t moved = screen.find("15.03.2027"), added = screen.find("17.03.2027"),
                    goethe = screen.find("20.05.2027");
  ASSERT_NE(moved, std::string::npos) << screen;
  ASSERT_NE(added, std::string::npos) << screen;
  ASSERT_NE(goethe, std::string::npos) << screen;
  EXPECT_LT(moved, added);
  EXPECT_LT(added, goethe);
  EXPECT_EQ(screen.find("10.03.2027"), std::string::npos) << screen;
  LeaveBrowser(s);
  EndFromMenu(s);
}

}  // namespace
}  // namespace termello::e2e
