// Help on Termello.hlp: where the window stands, topic 0 as 99, "?" in a question, and the hints
// and exit code when the help file cannot serve.
#include <gtest/gtest.h>

#include "platform/bios_keys.hpp"
#include "platform/cp437.hpp"
#include "shell/help_window.hpp"
#include "shell/message_boxes.hpp"
#include "shell/date_time_line.hpp"
#include "shell_fixture.hpp"

namespace termello::shell {
namespace {

namespace key = platform::key;
using testing::ShellFixture;
// Help is driven by keys queued beforehand, and the checks read the snapshots taken along the way.
// Shot(n) is the screen as it stood when key n, counted from 0, was read, so its index follows
// from the key sequence. The help text comes from the fixture's Termello.hlp, which the last two
// tests remove or overwrite to reach the exits.
platform::KeyCode K(char c) { return platform::KeyForChar(static_cast<std::uint8_t>(c)); }

TEST(HelpFailureHint, StatusDecidesTheHint) {
  // Status 5 has no wording of its own: the general text is shown with the number appended.
  struct C { int status; const char* hint; } cases[] = {
      {2, "^ Hilfedatei Termello.hlp NICHT gefunden !"},
      {8220, "^ Hilfedatei Termello.hlp hat UNGÜLTIGES Format !"},
      {18220, "^ Hilfedatei Termello.hlp hat UNGÜLTIGES Format !"},  // taken modulo 10000
      {8, "^ Unzureichender Speicher"},
      {5, "^ Initialisierungsfehler für Hilfe ! 5"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::Cp437ToUtf8(HelpFailureHint(c.status)), c.hint) << c.status;
}

TEST_F(ShellFixture, TopicZeroShowsTheGeneralTopicCentred) {
  Term().Key(key::kEsc);
  // Puts something on the screen first, so that the final comparison proves the help window
  // restored what it covered.
  DateTimeLine();
  const std::string before = Dump();
  ShowHelpTopic(0);
  const auto& s = Shot(0);
  // Inside columns 9..72, lines Round(17 / 2) = 8 .. 25 - 8; the frame one cell around.
  EXPECT_NE(s.Line(7).find(" Allgemeine Hilfe "), std::string::npos) << s.Dump();
  EXPECT_NE(s.Line(8).find("Thema neunundneunzig."), std::string::npos) << s.Dump();
  EXPECT_EQ(s.At(8, 7).ch, 0xDA);
  EXPECT_EQ(s.At(73, 18).ch, 0xD9);
  EXPECT_EQ(Dump(), before);
}

TEST_F(ShellFixture, HelpOnFiftyLinesIsCentredVertically) {
  Install(50, true);
  // Install only provides a terminal with room for 50 lines; the screen itself is switched here.
  // The test stops if that is refused, as the positions below hold for 50 lines only.
  ASSERT_TRUE(toolkit::TheScreen().SetRows(50));
  Term().Key(key::kEsc);
  ShowHelpTopic(29);
  const auto& s = Shot(0);
  // Round(42 / 2) = 21: inside lines 21..29.
  EXPECT_NE(s.Line(20).find(" Programm beenden "), std::string::npos) << s.Dump();
  EXPECT_NE(s.Line(21).find("Thema neunundzwanzig."), std::string::npos) << s.Dump();
  EXPECT_EQ(s.At(8, 30).ch, 0xC0);
}

TEST_F(ShellFixture, QuestionMarkOpensTheQuestionsTopicAndTheQuestionGoesOn) {
  // Esc closes just the help window, and j then answers the question. Had Esc reached the
  // question, it would have counted as no.
  Term().Key(K('?')).Key(key::kEsc).Key(K('j'));
  EXPECT_TRUE(AskYesNo(0, platform::Cp437("^ Wollen Sie Termello beenden ?"), false, 29));
  EXPECT_TRUE(Term().ScriptDone());
  EXPECT_NE(Shot(1).Dump().find("Thema neunundzwanzig."), std::string::npos) << Shot(1).Dump();
  // Back in the question after the help.
  EXPECT_NE(Shot(2).Line(13).find("Wollen Sie Termello beenden ?"), std::string::npos)
      << Shot(2).Dump();
}

TEST_F(ShellFixture, EnterOnTheHelpItemOpensHelpToo) {
  // Tab moves from the answers to the help item, so the help is open when the third key is read,
  // hence Shot(2).
  Term().Key(key::kTab).Key(key::kEnter).Key(key::kEsc).Key(K('n'));
  EXPECT_FALSE(AskYesNo(0, platform::Cp437("Frage"), false, 49));
  EXPECT_NE(Shot(2).Dump().find("Thema neunundvierzig."), std::string::npos) << Shot(2).Dump();
}

using HelpDeathTest = ShellFixture;

TEST_F(HelpDeathTest, MissingHelpFileEndsTheProgramAfterItsHint) {
  files_.Remove("Termello.hlp");
  Term().Key(key::kEsc);
  // No help key is queued, only the Esc for the hint, so with true as third argument the question
  // needs the help file before it takes an answer. EXPECT_EXIT runs the call in a child process;
  // the empty pattern matches any error output, so only exit code 1 is checked.
  EXPECT_EXIT(AskYesNo(0, platform::Cp437("Frage"), true, 29), ::testing::ExitedWithCode(1), "");
}

TEST_F(HelpDeathTest, DamagedHelpFileEndsTheProgramAfterItsHint) {
  // The file can be opened but lacks the TERMELLO-HILFE line, so this is the format failure, not
  // the missing file.
  EXPECT_EQ(files_.WriteFile("Termello.hlp", "kein Hilfeformat\n"), 0);
  Term().Key(key::kEsc);
  EXPECT_EXIT(
      {
        ShowHelpTopic(29);
        // Not reached: the hint was shown and the program ended.
      },
      ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace termello::shell
