// The start of a printout: the ready test's bytes, the Deskjet sequences for every answer, the
// abort loop on a printer that is not ready, a printout that prints nothing (no job), and the real
// targets (a file, a command, a failing command and what it writes to its standard error).
#include "printing/printer_control.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/test_directory.hpp"
#include "print_fixture.hpp"

namespace termello::printing {
namespace {

using termello::testing::ScriptedPrinting;

constexpr std::string_view kInit = "\x1b(10U\x1b&l26A\x1b&l0O\x1b(s10H";
// The literal is split before the 9 because a hex escape takes every hex digit that follows:
// "\x1b9" would be one value too large for a char.
constexpr std::string_view kLandscape = "\x1b&l1O\x1b" "9\x1b(s10H";
constexpr std::string_view kCompressed = "\x1b(s15H";

TEST(PreparePrinterTest, SendsTheTestBytesAndTheSequencesOfEveryAnswer) {
  struct Case {
    bool init, landscape, compressed;
  };
  for (const Case c : {Case{false, false, false}, Case{true, false, false}, Case{false, true, false},
                       Case{false, false, true}, Case{true, true, true}, Case{true, false, true}}) {
    ScriptedPrinting p;
    p.answers = {c.init, c.landscape, c.compressed};
    ASSERT_FALSE(PreparePrinter(*p.env));
    ASSERT_FALSE(AskPrintLayout(*p.env));
    p.env->channel.Line("Kopf");
    ASSERT_TRUE(p.env->channel.End());
    std::string expected = "\n\b";
    if (c.init) expected += kInit;
    if (c.landscape) expected += kLandscape;
    if (c.compressed) expected += kCompressed;
    expected += "Kopf\r\n";
    EXPECT_EQ(p.printer->bytes, expected) << c.init << c.landscape << c.compressed;
    EXPECT_EQ(p.asked, (std::vector<std::string>{"^ Drucker (bei HP Deskjets) initialisieren ?|62",
                                                 "^ Querdruck (bei HP Deskjets) aktivieren ?|60",
                                                 "^ Komprimierter Druck (bei HP Deskjets) aktivieren ?|61"}));
    EXPECT_EQ(p.printer->jobs.size(), 1u);
  }
}

TEST(PreparePrinterTest, MatchesTheGoldenReadyTestAndInitialisation) {
  ScriptedPrinting p;
  p.answers = {true, true, true};
  ASSERT_FALSE(PreparePrinter(*p.env));
  ASSERT_FALSE(AskPrintLayout(*p.env));
  p.env->channel.Text("");
  ASSERT_TRUE(p.env->channel.End());
  EXPECT_EQ(p.printer->bytes, termello::testing::GoldenFile("prepare_all_ja.prn"));
}

TEST(PreparePrinterTest, TwoPrintoutsEachStartWithTheirOwnLineFeedAndJob) {
  ScriptedPrinting p;
  p.answers = {false, false};
  for (int i = 0; i < 2; ++i) {
    ASSERT_FALSE(PreparePrinter(*p.env));
    p.env->channel.FormFeed();
    ASSERT_TRUE(p.env->channel.End());
  }
  EXPECT_EQ(p.printer->jobs, (std::vector<std::string>{"\n\b\f", "\n\b\f"}));
}

TEST(PreparePrinterTest, APrinterThatIsNotReadyAlternatesHintAndQuestionUntilJa) {
  ScriptedPrinting p;
  p.printer->notReady = true;
  p.printer->errorLine = "nosuchspooler: nicht gefunden";
  p.answers = {false, false, true};
  EXPECT_TRUE(PreparePrinter(*p.env));
  EXPECT_EQ(p.hints, std::vector<std::string>(3, std::string(kNotReadyHint) + "^ nosuchspooler: nicht gefunden"));
  EXPECT_EQ(p.asked, std::vector<std::string>(3, "^ Ausdruck abbrechen ?|52"));
  EXPECT_FALSE(p.env->channel.IsOpen());
  EXPECT_EQ(p.printer->opens, 0);
}

// A question about the job that cannot be put has no answer: the printout gives up, and the job
// the ready test opened goes without a page.
TEST(PreparePrinterTest, AQuestionThatCannotBePutGivesUpTheJob) {
  struct Case {
    const char* what;
    int unasked;  // the question (1 = first) that cannot be put
    bool prepared;  // PreparePrinter got through
  };
  for (const Case c : {Case{"initialise", 1, false}, Case{"landscape", 2, true}, Case{"compressed", 3, true}}) {
    SCOPED_TRACE(c.what);
    ScriptedPrinting p;
    int asked = 0;
    p.env->dialogs.askYesNo = [&](std::string_view, bool, int) {
      return ++asked == c.unasked ? toolkit::Answer::kNone : toolkit::Answer::kJa;
    };
    const bool gaveUp = PreparePrinter(*p.env) || AskPrintLayout(*p.env);
    EXPECT_TRUE(gaveUp);
    EXPECT_EQ(asked, c.unasked);
    EXPECT_EQ(asked > 1, c.prepared);
    EXPECT_FALSE(p.env->channel.IsOpen());
    EXPECT_EQ(p.printer->opens, 0);
    EXPECT_TRUE(p.printer->jobs.empty());
  }
}

// The test bytes and the sequences wait for the printout's first text: without one there is no
// job; a target that was ready but cannot open when the text comes fails the job.
TEST(PrinterChannelTest, TheJobStartsWithTheFirstText) {
  ScriptedPrinting p;
  p.answers = {true, true, true};
  ASSERT_FALSE(PreparePrinter(*p.env));
  ASSERT_FALSE(AskPrintLayout(*p.env));
  EXPECT_TRUE(p.env->channel.IsOpen());
  EXPECT_FALSE(p.env->channel.Started());
  EXPECT_TRUE(p.env->channel.End());
  EXPECT_EQ(p.printer->opens, 0);
  EXPECT_TRUE(p.printer->bytes.empty());

  p.printer->refuseOpen = true;
  p.answers = {false};
  ASSERT_FALSE(PreparePrinter(*p.env));
  p.env->channel.Line("Kopf");
  EXPECT_TRUE(p.env->channel.Failed());
  EXPECT_FALSE(FinishPrintout(*p.env));
  EXPECT_EQ(p.hints, std::vector<std::string>{std::string(kPrinterErrorHint)});
}

TEST(PrinterChannelTest, TheUtf8FormConvertsTextAndLeavesTheSequencesOut) {
  ScriptedPrinting p(true);
  p.answers = {true, true, true};
  ASSERT_FALSE(PreparePrinter(*p.env));
  ASSERT_FALSE(AskPrintLayout(*p.env));
  p.env->channel.Line("\xCD\xCD F\x84" "cher \xFB #");
  p.env->channel.FormFeed();
  ASSERT_TRUE(p.env->channel.End());
  EXPECT_EQ(p.printer->bytes, "\n\u2550\u2550 F\u00e4cher \u221a #\r\n\f");
}

// The real targets of the platform, through the channel.
class PrinterTargetTest : public ::testing::Test {
 protected:
  std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // A member, so it is made anew for each test while that test's name is known. It changes the
  // working directory, which is why the tests can use bare file names.
  termello::testing::TestDirectory dir_{"printer_target"};
};

TEST_F(PrinterTargetTest, AFileIsAppendedToJobByJob) {
  const std::string file = std::string("out.prn");
  PrinterChannel channel(platform::PrinterSettings{file, false});
  for (const char* text : {"eins", "zwei"}) {
    ASSERT_TRUE(channel.Begin());
    channel.Line(text);
    ASSERT_TRUE(channel.End());
  }
  // The second Begin must open the file for appending; truncating it would leave only
  // "\n\bzwei\r\n".
  EXPECT_EQ(ReadAll(file), "\n\beins\r\n\n\bzwei\r\n");
}

TEST_F(PrinterTargetTest, ACommandGetsTheJobOnItsStandardInput) {
  const std::string file = std::string("cmd.prn");
  // The leading "|" makes the rest a shell command, run in the test's directory.
  PrinterChannel channel(platform::PrinterSettings{"|cat > '" + file + "'", false});
  ASSERT_TRUE(channel.Begin());
  channel.Line("Zeile");
  ASSERT_TRUE(channel.End());
  EXPECT_EQ(ReadAll(file), "\n\bZeile\r\n");
}

TEST_F(PrinterTargetTest, TargetsThatCannotTakeAJobAreNotReadyOrFailTheJob) {
  // Cannot be opened; a program the shell cannot find, also behind an assignment.
  for (const std::string& target :
       {std::string("no/such/dir/out.prn"), std::string("|nosuchspooler -o raw"), std::string("|LANG=C nosuchspooler")}) {
    PrinterChannel channel(platform::PrinterSettings{target, false});
    EXPECT_FALSE(channel.Begin()) << target;
    EXPECT_FALSE(channel.IsOpen()) << target;
  }
  // Commands that start and then report failure: at once, or after reading the whole job.
  for (const std::string& target : {std::string("|exit 1"), std::string("|cat >/dev/null; exit 1")}) {
    PrinterChannel channel(platform::PrinterSettings{target, false});
    ASSERT_TRUE(channel.Begin()) << target;
    channel.Line("Zeile");
    EXPECT_FALSE(channel.End()) << target;
  }
}

// A spooler runs only for a printout that prints: the ready test and an unprinted printout leave
// no trace, neither the command's output nor a file.
TEST_F(PrinterTargetTest, TheReadyTestAndAnUnprintedPrintoutStartNoCommandAndMakeNoFile) {
  for (const std::string& target : {std::string("|cat > spool.prn"), std::string("new.prn")}) {
    PrinterChannel channel(platform::PrinterSettings{target, false});
    ASSERT_TRUE(channel.Begin()) << target;
    channel.Control("\x1b(s15H");
    EXPECT_TRUE(channel.End()) << target;
  }
  EXPECT_FALSE(std::filesystem::exists("spool.prn"));
  EXPECT_FALSE(std::filesystem::exists("new.prn"));
}

// What a failing spooler writes to its standard error never reaches the program's own (the
// terminal); its first line is kept for the hint.
TEST_F(PrinterTargetTest, ACommandsErrorOutputIsKeptNotShown) {
  const int saved = ::dup(STDERR_FILENO);
  ASSERT_GE(saved, 0);
  std::FILE* caught = std::tmpfile();
  ASSERT_NE(caught, nullptr);
  ASSERT_GE(::dup2(::fileno(caught), STDERR_FILENO), 0);
  struct Case {
    std::string target, first;
  };
  const std::vector<Case> cases = {
      {"|cat >/dev/null; echo 'lp: Destination \"klasse\" is not accepting jobs.' >&2; echo zwei >&2; exit 1",
       "lp: Destination \"klasse\" is not accepting jobs."},
      {"|nosuchspooler", "nosuchspooler: nicht gefunden"},
  };
  std::vector<std::string> reported;
  for (const Case& c : cases) {
    PrinterChannel channel(platform::PrinterSettings{c.target, false});
    if (channel.Begin()) {
      channel.Line("Zeile");
      (void)channel.End();  // the failure itself is another test's
    }
    reported.push_back(channel.ErrorLine());
  }
  // A job that went through reports nothing.
  PrinterChannel fine(platform::PrinterSettings{"|cat >/dev/null", false});
  ASSERT_TRUE(fine.Begin());
  fine.Line("Zeile");
  EXPECT_TRUE(fine.End());
  reported.push_back(fine.ErrorLine());
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  struct stat st {};
  ASSERT_EQ(::fstat(::fileno(caught), &st), 0);
  EXPECT_EQ(st.st_size, 0) << "the command wrote onto the program's standard error";
  std::fclose(caught);
  EXPECT_EQ(reported, (std::vector<std::string>{cases[0].first, cases[1].first, ""}));
}

TEST_F(PrinterTargetTest, ACommandThatStopsReadingGivesAWriteErrorNotTheEndOfTheProgram) {
  // head takes just the two ready bytes, and the sleep keeps the command alive long enough for
  // Begin to succeed.
  PrinterChannel channel(platform::PrinterSettings{"|head -c 2 >/dev/null; sleep 0.2", false});
  ASSERT_TRUE(channel.Begin());
  const std::string block(1 << 16, 'x');
  // Up to 64 blocks of 64 KiB, 4 MiB in all, overfill the pipe, so a write meets the closed
  // reading end. The limit ends the loop even if no failure is reported.
  for (int i = 0; i < 64 && !channel.Failed(); ++i) channel.Text(block);
  EXPECT_TRUE(channel.Failed());
  EXPECT_FALSE(channel.End());
}

}  // namespace
}  // namespace termello::printing
