// termello-ics beside the real planner: TERMELLO runs in tmux (date fixed at 22.12.2026) and sits
// in the record browser of its new database while the export reads it: with /N as a station of
// its own, with /O as a single user (every change the planner stored ended with its files
// committed under a DirtyFlag of 0, so the export needs no reading of the data file alone). A
// record the planner stores next is in the following export, and the planner goes on and ends
// normally after both.
#include <gtest/gtest.h>

#include <string>

#include "planner_steps.hpp"
#include "tmux_session.hpp"

namespace termello::e2e {
namespace {

// The export of `db` in `dir`, at the tests' date; its exit code, the file in *ics.
int Export(const std::string& dir, const std::string& db, std::string* ics, std::string* err) {
  const std::string binary = BinaryDir() + "/src/shell/termello-ics";
  const int code = RunCommand("cd " + ShellQuote(dir) +
                              " && export ASAN_OPTIONS=verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
                              " && " + AtFixedDate() + ShellQuote(binary) + " /N " + ShellQuote(db) +
                              " out.ics 2> err.txt");
  *ics = FileContents(dir + "/out.ics");
  *err = FileContents(dir + "/err.txt");
  return code;
}

class IcsE2eTest : public ::testing::TestWithParam<const char*> {};

TEST_P(IcsE2eTest, ExportsBesideAPlannerThatHasTheDatabaseOpen) {
  if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
  WorkDir work;
  ASSERT_TRUE(work.ok());
  TmuxSession s(work.path(), GetParam(), 25);
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();
  NewDatabase(s, "klasse");
  ExamWithGrade(s, 3, "15.01.2027", "2.5", "Bruch");

  std::string ics, err;
  ASSERT_EQ(Export(work.path(), "klasse", &ics, &err), 0) << err;
  EXPECT_NE(ics.find("SUMMARY:Mathe: Bruch\r\n"), std::string::npos) << ics;
  EXPECT_NE(ics.find("DTSTART;VALUE=DATE:20270115\r\n"), std::string::npos) << ics;
  EXPECT_NE(ics.find("Note: 2.50"), std::string::npos) << ics;
  EXPECT_NE(ics.find("TRIGGER:-P1W\r\n"), std::string::npos) << ics;
  EXPECT_EQ(ics.find("19800101"), std::string::npos) << "the placeholder record is no event\n" << ics;
  EXPECT_NE(ics.find("DTSTAMP:20261222T"), std::string::npos) << ics;
  const bool fromDataFile = err.find("aus der Datendatei gelesen") != std::string::npos;
  EXPECT_FALSE(fromDataFile) << err;

  // The planner stores another exam after the export: the next one has both.
  ExamWithGrade(s, 4, "20.01.2027", "3", "Optik");
  ASSERT_EQ(Export(work.path(), "klasse", &ics, &err), 0) << err;
  EXPECT_NE(ics.find("SUMMARY:Mathe: Bruch\r\n"), std::string::npos) << ics;
  EXPECT_NE(ics.find("SUMMARY:Physik: Optik\r\n"), std::string::npos) << ics;

  LeaveBrowser(s);
  EndFromMenu(s);
}

INSTANTIATE_TEST_SUITE_P(Modes, IcsE2eTest, ::testing::Values("/N", "/O"),
                         [](const auto& info) { return std::string(info.param[1] == 'N' ? "Network" : "SingleUser"); });

}  // namespace
}  // namespace termello::e2e
