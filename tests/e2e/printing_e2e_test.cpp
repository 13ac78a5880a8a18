// Printing in the real program with the printer set to a file: a new user enters grades, opens
// the averages (F10), reads them and prints them; then prints the list sorted by date between two
// dates (F6). The file receives one job per printout, in CP437 with CR LF line ends. A spooler gets
// no job from a list that prints nothing, and what a failing spooler says shows in the printer
// hint, never on the planner's screen outside it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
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

// The planner started with the printer target given.
class PrinterTargetE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(dir_.ok());
  }
  std::unique_ptr<TmuxSession> Start(const std::string& target) {
    EXPECT_EQ(::setenv("TERMELLO_PRINTER", target.c_str(), 1), 0);
    auto s = std::make_unique<TmuxSession>(dir_.path(), "/O", 25);
    ::unsetenv("TERMELLO_PRINTER");
    return s;
  }
  std::string Path(const std::string& name) const { return (fs::path(dir_.path()) / name).string(); }

  WorkDir dir_;
};

// A spooler program that does not exist: the printer is not ready, the hint says why, the shell's
// own complaint never shows; the user gives up and nothing is printed.
TEST_F(PrinterTargetE2eTest, AMissingSpoolerIsNotReadyAndSaysSoInTheHint) {
  const auto s = Start("|nosuchspooler -o raw");
  ASSERT_TRUE(s->started());
  ASSERT_TRUE(s->WaitFor(kMenuHeader)) << s->Screen();
  NewDatabase(*s, "noten");
  s->Keys({"F6"});
  ASSERT_TRUE(s->WaitFor("Drucker ist NICHT bereit !")) << s->Screen();
  EXPECT_TRUE(s->WaitFor("nosuchspooler: nicht gefunden")) << s->Screen();
  EXPECT_EQ(s->Screen().find("not found"), std::string::npos) << s->Screen();
  s->Keys({"Escape"});
  Answer(*s, "Ausdruck abbrechen ?", {"j"});
  InBrowser(*s);
  EXPECT_EQ(s->Screen().find("not found"), std::string::npos) << s->Screen();
  LeaveBrowser(*s);
  EndFromMenu(*s);
}

// A spooler that takes the job and refuses it, as lp does for a queue that accepts no jobs: the
// first line of its message is in the printer error hint, and nothing of it stays on the screen.
TEST_F(PrinterTargetE2eTest, ASpoolerThatRefusesTheJobShowsItsMessageInTheHintOnly) {
  const auto s = Start(
      "|cat >/dev/null; echo 'lp: Destination \"klasse\" is not accepting jobs.' >&2; echo zweite Zeile >&2; exit 1");
  ASSERT_TRUE(s->started());
  ASSERT_TRUE(s->WaitFor(kMenuHeader)) << s->Screen();
  NewDatabase(*s, "noten");
  ExamWithGrade(*s, 3, "15012027", "2.00", "Algebra");
  s->Keys({"F6"});
  Answer(*s, "initialisieren ?", {"n"});
  Answer(*s, "Ausgabe auf dem Drucker ?", {"j"});
  Answer(*s, " Von ... ", {"Enter"});
  Answer(*s, " Bis ... ", {"Enter"});
  Answer(*s, "Querdruck", {"n"});
  Answer(*s, "Komprimierter Druck", {"n"});
  ASSERT_TRUE(s->WaitFor("Druckerfehler !")) << s->Screen();
  const std::string hint = s->Screen();
  EXPECT_NE(hint.find("lp: Destination \"klasse\" is not accepting jobs."), std::string::npos) << hint;
  EXPECT_EQ(hint.find("zweite Zeile"), std::string::npos) << hint;
  s->Keys({"Escape"});
  InBrowser(*s);
  const std::string after = s->Screen();
  EXPECT_EQ(after.find("lp: "), std::string::npos) << after;
  EXPECT_EQ(after.find("zweite Zeile"), std::string::npos) << after;
  LeaveBrowser(*s);
  EndFromMenu(*s);
}

// Nein to the output, Esc in a bound box and a range without records print nothing: the spooler
// is never started, so a queue gets no job; a list that prints is its first and only job.
TEST_F(PrinterTargetE2eTest, AListThatPrintsNothingMakesNoJob) {
  const std::string runs = Path("Auftraege.txt");
  const std::string printout = Path("Ausdruck.prn");
  const auto s = Start("|echo Auftrag >> " + ShellQuote(runs) + "; cat >> " + ShellQuote(printout));
  ASSERT_TRUE(s->started());
  ASSERT_TRUE(s->WaitFor(kMenuHeader)) << s->Screen();
  NewDatabase(*s, "noten");
  ExamWithGrade(*s, 3, "15012027", "2.00", "Algebra");
  const auto start = [&] {
    s->Keys({"F6"});
    Answer(*s, "initialisieren ?", {"n"});
  };
  start();
  Answer(*s, "Ausgabe auf dem Drucker ?", {"n"});
  InBrowser(*s);
  start();
  Answer(*s, "Ausgabe auf dem Drucker ?", {"j"});
  Answer(*s, " Von ... ", {"Escape"});
  InBrowser(*s);
  start();
  Answer(*s, "Ausgabe auf dem Drucker ?", {"j"});
  Answer(*s, " Von ... ", {"Enter"});
  Answer(*s, " Bis ... ", {"Escape"});
  InBrowser(*s);
  start();
  Answer(*s, "Ausgabe auf dem Drucker ?", {"j"});
  Answer(*s, " Von ... ", Typed("2030"));
  s->Keys({"Enter"});
  Answer(*s, " Bis ... ", {"Enter"});
  Answer(*s, "Querdruck", {"n"});
  Answer(*s, "Komprimierter Druck", {"n"});
  Answer(*s, "Keine Daten vorhanden !", {"Escape"});
  InBrowser(*s);
  EXPECT_FALSE(fs::exists(runs)) << FileContents(runs);
  EXPECT_FALSE(fs::exists(printout));

  start();
  Answer(*s, "Ausgabe auf dem Drucker ?", {"j"});
  Answer(*s, " Von ... ", {"Enter"});
  Answer(*s, " Bis ... ", {"Enter"});
  Answer(*s, "Querdruck", {"n"});
  Answer(*s, "Komprimierter Druck", {"n"});
  InBrowser(*s);
  EXPECT_EQ(FileContents(runs), "Auftrag\n");
  EXPECT_NE(FileContents(printout).find("Algebra"), std::string::npos);
  LeaveBrowser(*s);
  EndFromMenu(*s);
}

INSTANTIATE_TEST_SUITE_P(Targets, PrintingE2eTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Command" : "File"); });

}  // namespace
}  // namespace termello::e2e
