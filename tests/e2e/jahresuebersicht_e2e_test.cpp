// The annual overview in the real program on a 30-line terminal: a new user enters an exam with
// a week of preparation, opens Alt+F10 for its year with the periods marked, sees the exam's
// day and its period week in colours of their own, leaves with Esc and prints the year to a file
// in which the day carries its marker (subject line 3, Mathe).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "planner_steps.hpp"
#include "tmux_session.hpp"

namespace termello::e2e {
namespace {

namespace fs = std::filesystem;

struct Cell {
  std::string text;   // one character, UTF-8
  std::string style;  // the escape sequences that set its colours since the last reset
};

// The cells of one captured row, by column (1-based).
std::vector<Cell> Cells(const std::string& row) {
  std::vector<Cell> cells(1);
  std::string current;
  for (std::size_t i = 0; i < row.size();) {
    if (row[i] == '\x1b') {
      const std::size_t end = row.find('m', i);
      if (end == std::string::npos) break;
      const std::string sgr = row.substr(i, end + 1 - i);
      current = sgr == "\x1b[0m" || sgr == "\x1b[m" ? std::string() : current + sgr;
      i = end + 1;
      continue;
    }
    // A UTF-8 character is one cell.
    const std::size_t start = i++;
    while (i < row.size() && (static_cast<unsigned char>(row[i]) & 0xC0) == 0x80) ++i;
    cells.push_back({row.substr(start, i - start), current});
  }
  return cells;
}

std::vector<std::string> Rows(const std::string& capture) {
  std::vector<std::string> rows;
  std::stringstream in(capture);
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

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
  const std::vector<std::string> rows = Rows(s.ScreenWithAttributes());
  ASSERT_GE(rows.size(), 29u) << s.Screen();
  const std::vector<Cell> cells = Cells(rows[5]);
  ASSERT_GE(cells.size(), 50u) << s.Screen();
  const auto text = [&](int x, int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t += cells[static_cast<std::size_t>(x + i)].text;
    return t;
  };
  ASSERT_EQ(text(40, 11), " 3 10 17 24") << s.Screen();
  const std::string& exam = cells[43].style;
  const std::string& period = cells[41].style;  // 3 March
  const std::string& free = cells[46].style;    // 17 March
  EXPECT_NE(exam, free);
  EXPECT_NE(period, free);
  EXPECT_NE(period, exam);
  EXPECT_EQ(cells[44].style, exam);
  EXPECT_EQ(cells[49].style, free);  // 24 March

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
