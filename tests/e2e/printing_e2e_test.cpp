// Printing in the real program with the printer set to a file: a new user enters grades, opens
// the averages (F10), reads them and prints them; then prints the list sorted by date between two
// dates (F6). The file receives one job per printout, in CP437 with CR LF line ends.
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

// The printer as a file, and as a command (a spooler) that writes the job to that file.
class PrintingE2eTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(dir_.ok());
    printout_ = fs::path(dir_.path()) / "Ausdruck.prn";
    const std::string target = GetParam() ? "|cat >> " + ShellQuote(printout_.string()) : printout_.string();
    // The tmux server of the session, and so the program, inherits the printer target.
    ASSERT_EQ(::setenv("TERMELLO_PRINTER", target.c_str(), 1), 0);
  }
  void TearDown() override { ::unsetenv("TERMELLO_PRINTER"); }

  WorkDir dir_;
  fs::path printout_;
};

TEST_P(PrintingE2eTest, ANewUserReadsAndPrintsTheAveragesAndADateRangeList) {
  TmuxSession s(dir_.path(), "/O", 25);
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();
  NewDatabase(s, "noten");
  ExamWithGrade(s, 3, "15012027", "2.00", "Algebra");
  ExamWithGrade(s, 3, "20022027", "3.00", "Geometrie");
  ExamWithGrade(s, 6, "25012027", "1.50", "Zellen");

  // The averages of year 1 on the screen, then on the printer.
  s.Keys({"F10"});
  Answer(s, "(1-9) >", {"Enter"});
  ASSERT_TRUE(s.WaitFor("Gesamtschnitt:")) << s.Screen();
  EXPECT_TRUE(s.WaitFor("=  2.50")) << s.Screen();  // Mathe: (2 + 3) / 2
  EXPECT_TRUE(s.WaitFor("=  1.50")) << s.Screen();
  s.Keys({"Enter"});
  Answer(s, "Die Schnitte auf dem Drucker ausgeben ?", {"j"});
  Answer(s, "initialisieren ?", {"n"});
  InBrowser(s);
  {
    const std::string job = FileContents(printout_.string());
    EXPECT_EQ(job.substr(0, 2), "\n\b") << "the ready test";
    EXPECT_NE(job.find("Durchschnitte im Jahr-Nr. 1"), std::string::npos) << job;
    EXPECT_NE(job.find("Gesamtschnitt:"), std::string::npos) << job;
    EXPECT_NE(job.find("\r\n"), std::string::npos);
    EXPECT_NE(job.find('\f'), std::string::npos);
  }

  // The list sorted by date from January to January 2027: the two January exams only.
  const std::size_t before = FileContents(printout_.string()).size();
  s.Keys({"F6"});
  Answer(s, "initialisieren ?", {"n"});
  Answer(s, "Ausgabe auf dem Drucker ?", {"j"});
  Answer(s, " Von ... ", Typed("2027.01.01"));
  s.Keys({"Enter"});
  Answer(s, " Bis ... ", Typed("2027.01.31"));
  s.Keys({"Enter"});
  Answer(s, "Querdruck", {"n"});
  Answer(s, "Komprimierter Druck", {"n"});
  InBrowser(s);
  const std::string list = FileContents(printout_.string()).substr(before);
  EXPECT_NE(list.find("15.01.2027"), std::string::npos) << list;
  EXPECT_NE(list.find("25.01.2027"), std::string::npos) << list;
  EXPECT_EQ(list.find("20.02.2027"), std::string::npos) << list;
  LeaveBrowser(s);
  EndFromMenu(s);
}

// A spooler that fails at once: the printer is not ready, the user gives up, nothing is printed.
TEST(PrintingFailureE2eTest, AFailingTargetIsNotReadyAndThePrintoutCanBeGivenUp) {
  if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
  WorkDir dir;
  ASSERT_TRUE(dir.ok());
  ASSERT_EQ(::setenv("TERMELLO_PRINTER", "|exit 1", 1), 0);
  TmuxSession s(dir.path(), "/O", 25);
  ::unsetenv("TERMELLO_PRINTER");
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();
  NewDatabase(s, "noten");
  s.Keys({"F6"});
  Answer(s, "Drucker ist NICHT bereit !", {"Escape"});
  Answer(s, "Ausdruck abbrechen ?", {"j"});
  InBrowser(s);
  LeaveBrowser(s);
  EndFromMenu(s);
}

INSTANTIATE_TEST_SUITE_P(Targets, PrintingE2eTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Command" : "File"); });

}  // namespace
}  // namespace termello::e2e
