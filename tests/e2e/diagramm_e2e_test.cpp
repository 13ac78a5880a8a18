// The grade diagram in the real program on an 80 x 30 terminal, the printer set to a file: a new
// user enters three graded exams of two subjects, opens the diagram (Shift+F10) for year 1 with the
// short tests, sees the page with its bars and prints it; the screen comes back to the browser.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "planner_steps.hpp"
#include "tmux_session.hpp"

namespace termello::e2e {
namespace {

namespace fs = std::filesystem;

TEST(DiagrammE2eTest, ANewUserSeesAndPrintsTheGradeDiagramOnThirtyLines) {
  if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
  WorkDir dir;
  ASSERT_TRUE(dir.ok());
  const fs::path printout = fs::path(dir.path()) / "Diagramm.prn";
  ASSERT_EQ(::setenv("TERMELLO_PRINTER", printout.string().c_str(), 1), 0);
  TmuxSession s(dir.path(), "/O", 30);
  ::unsetenv("TERMELLO_PRINTER");
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();
  NewDatabase(s, "noten");
  ExamWithGrade(s, 3, "15012027", "3.00");
  ExamWithGrade(s, 3, "20022027", "1.50");
  ExamWithGrade(s, 6, "25012027", "2.50");

  s.Keys({"S-F10"});
  Answer(s, "(1-9) >", {"Enter"});
  Answer(s, "Sollen auch Kurztests anzeigt werden ?", {"j"});
  ASSERT_TRUE(s.WaitFor("Seite 1")) << s.Screen();
  const std::vector<std::string> lines = s.Lines();
  ASSERT_EQ(lines.size(), 30u);
  EXPECT_NE(lines[2].find("1"), std::string::npos) << s.Screen();  // the scale
  EXPECT_NE(lines[4].find(" 1. ███ 1.5"), std::string::npos) << s.Screen();
  EXPECT_NE(lines[7].find(" 2. ██████ 3.0"), std::string::npos) << s.Screen();
  EXPECT_NE(lines[27].find("Wunsch-Note"), std::string::npos) << s.Screen();
  s.Keys({"Enter"});
  Answer(s, "Diagramm-Seite ausdrucken ?", {"j"});
  Answer(s, "initialisieren ?", {"n"});
  // Page 2 holds subject 6.
  ASSERT_TRUE(s.WaitFor("Seite 2")) << s.Screen();
  s.Keys({"Enter"});
  Answer(s, "Diagramm-Seite ausdrucken ?", {"n"});
  InBrowser(s);
  const std::string job = FileContents(printout.string());
  EXPECT_NE(job.find("Diagramm f\x81r Jahr-Nr. 1   Seite 1"), std::string::npos) << job;
  EXPECT_EQ(job.find("Seite 2"), std::string::npos) << job;
  LeaveBrowser(s);
  EndFromMenu(s);
}

}  // namespace
}  // namespace termello::e2e
