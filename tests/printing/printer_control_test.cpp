// The start of a printout: the ready test's bytes, the Deskjet sequences for every answer, the
// abort loop on a printer that is not ready, and the real targets (a file, a command, a failing
// command).
#include "printing/printer_control.hpp"

#include <gtest/gtest.h>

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
  // Each sequence appears alone and with the others. The last case answers Nein between two Ja, so
  // the middle sequence must drop out without moving its neighbours.
  for (const Case c : {Case{false, false, false}, Case{true, false, false}, Case{false, true, false},
                       Case{false, false, true}, Case{true, true, true}, Case{true, false, true}}) {
    ScriptedPrinting p;
    // The answers are used up in order: PreparePrinter takes the first, AskPrintLayout the other
    // two.
    p.answers = {c.init, c.landscape, c.compressed};
    ASSERT_FALSE(PreparePrinter(*p.env));
    AskPrintLayout(*p.env);
    ASSERT_TRUE(p.env->channel.End());
    std::string expected = "\n\b";
    if (c.init) expected += kInit;
    if (c.landscape) expected += kLandscape;
    if (c.compressed) expected += kCompressed;
    EXPECT_EQ(p.printer->bytes, expected) << c.init << c.landscape << c.compressed;
    // All three questions come in the same order whatever the answers; the fixture records each as
    // its text, a "|" and the topic number.
    EXPECT_EQ(p.asked, (std::vector<std::string>{"^ Drucker (bei HP Deskjets) initialisieren ?|62",
                                                 "^ Querdruck (bei HP Deskjets) aktivieren ?|60",
                                                 "^ Komprimierter Druck (bei HP Deskjets) aktivieren ?|61"}));
    // The layout sequences belong to the job that the ready test opened, not to a second one.
    EXPECT_EQ(p.printer->jobs.size(), 1u);
  }
}

TEST(PreparePrinterTest, MatchesTheGoldenReadyTestAndInitialisation) {
  ScriptedPrinting p;
  p.answers = {true, true, true};
  ASSERT_FALSE(PreparePrinter(*p.env));
  AskPrintLayout(*p.env);
  ASSERT_TRUE(p.env->channel.End());
  // Read with GoldenFile and not through ExpectGolden, so TERMELLO_UPDATE_GOLDEN does not rewrite
  // this file.
  EXPECT_EQ(p.printer->bytes, termello::testing::GoldenFile("prepare_all_ja.prn"));
}

TEST(PreparePrinterTest, TwoPrintoutsEachStartWithTheirOwnLineFeedAndJob) {
  ScriptedPrinting p;
  p.answers = {false, false};
  for (int i = 0; i < 2; ++i) {
    ASSERT_FALSE(PreparePrinter(*p.env));
    ASSERT_TRUE(p.env->channel.End());
  }
  EXPECT_EQ(p.printer->jobs, (std::vector<std::string>{"\n\b", "\n\b"}));
}

TEST(PreparePrinterTest, APrinterThatIsNotReadyAlternatesHintAndQuestionUntilJa) {
  ScriptedPrinting p;
  p.printer->refuseOpen = true;
  // Each Nein tries the printer again and each failed try gives one hint and one question: Nein,
  // Nein, Ja makes three of both. The initialisation question is never reached.
  p.answers = {false, false, true};
  EXPECT_TRUE(PreparePrinter(*p.env));
  EXPECT_EQ(p.hints, std::vector<std::string>(3, std::string(kNotReadyHint)));
  EXPECT_EQ(p.asked, std::vector<std::string>(3, "^ Ausdruck abbrechen ?|52"));
  EXPECT_FALSE(p.env->channel.IsOpen());
}

TEST(PreparePrinterTest, APrinterThatRefusesTheTestBytesIsNotReady) {
  ScriptedPrinting p;
  // Opening succeeds here and the first write fails, so the printer must also be closed again
  // before the hint counts as the end of the try.
  p.printer->failWrite = 1;
  p.answers = {true};
  EXPECT_TRUE(PreparePrinter(*p.env));
  EXPECT_EQ(p.hints, std::vector<std::string>{std::string(kNotReadyHint)});
  EXPECT_FALSE(p.printer->open);
}

TEST(PrinterChannelTest, TheUtf8FormConvertsTextAndLeavesTheSequencesOut) {
  ScriptedPrinting p(true);
  p.answers = {true, true, true};
  ASSERT_FALSE(PreparePrinter(*p.env));
  AskPrintLayout(*p.env);
  p.env->channel.Line("\xCD\xCD F\x84" "cher \xFB #");
  p.env->channel.FormFeed();
  ASSERT_TRUE(p.env->channel.End());
  // Despite three Ja answers no escape sequence appears, and the ready test shrinks from "\n\b" to
  // "\n". The bytes CD, 84 and FB become their Unicode characters, while the line end and the form
  // feed stay.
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
  // Cannot be opened; a command that has already ended with status 1.
  for (const std::string& target : {std::string("no/such/dir/out.prn"), std::string("|exit 1")}) {
    PrinterChannel channel(platform::PrinterSettings{target, false});
    EXPECT_FALSE(channel.Begin()) << target;
    EXPECT_FALSE(channel.IsOpen()) << target;
  }
  // A command that reads the whole job and then reports failure.
  PrinterChannel late(platform::PrinterSettings{"|cat >/dev/null; exit 1", false});
  ASSERT_TRUE(late.Begin());
  late.Line("Zeile");
  // The command took every byte, so only its exit status, known once End has waited for it, can
  // show the failure.
  EXPECT_FALSE(late.End());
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
