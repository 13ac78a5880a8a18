// Help on Termello.hlp: where the window stands, topic 0 as 99, "?" in a question, and the hints
// and the end of the run when the help file cannot serve.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/bios_keys.hpp"
#include "platform/cp437.hpp"
#include "shell/help_window.hpp"
#include "shell/input_boxes.hpp"
#include "shell/message_boxes.hpp"
#include "shell/program_exit.hpp"
#include "shell/session.hpp"
#include "shell/date_time_line.hpp"
#include "shell_fixture.hpp"

namespace termello::shell {
namespace {

namespace key = platform::key;
using testing::ShellFixture;
// Help is opened directly by topic or from inside a question, with keys scripted in advance and
// one snapshot looked at for each wait. The first tests cover the window's place and the return to
// the question; the HelpEnd cases then take the help file away or damage it and follow the failure
// from the hint to the exit code. The cast to an unsigned byte keeps characters above 127 from
// turning negative where char is signed.
platform::KeyCode K(char c) { return platform::KeyForChar(static_cast<std::uint8_t>(c)); }

// Status 18220 leaves 8220 after the modulo and so gets the format hint. A status without a text
// of its own, such as 5, falls to the general hint, which appends the number.
TEST(HelpFailureHint, StatusDecidesTheHint) {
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
  // Puts something on the screen first, so that the comparison at the end shows that closing the
  // help restores what was there.
  DateTimeLine(session);
  const std::string before = Dump();
  ShowHelpTopic(session, 0);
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
  ASSERT_TRUE(toolkit::TheScreen().SetRows(50));
  Term().Key(key::kEsc);
  ShowHelpTopic(session, 29);
  const auto& s = Shot(0);
  // Round(42 / 2) = 21: inside lines 21..29.
  EXPECT_NE(s.Line(20).find(" Programm beenden "), std::string::npos) << s.Dump();
  EXPECT_NE(s.Line(21).find("Thema neunundzwanzig."), std::string::npos) << s.Dump();
  // Bottom left corner, one line below the last inside line, 29.
  EXPECT_EQ(s.At(8, 30).ch, 0xC0);
}

TEST_F(ShellFixture, QuestionMarkOpensTheQuestionsTopicAndTheQuestionGoesOn) {
  // Each key has its snapshot: Shot(0) is the question at "?", Shot(1) the help at Esc, Shot(2)
  // the question again at "j". The help takes the Esc for itself, so the question stays open.
  Term().Key(K('?')).Key(key::kEsc).Key(K('j'));
  EXPECT_EQ(AskYesNo(session, 0, platform::Cp437("^ Wollen Sie Termello beenden ?"), false, 29), toolkit::Answer::kJa);
  EXPECT_TRUE(Term().ScriptDone());
  EXPECT_NE(Shot(1).Dump().find("Thema neunundzwanzig."), std::string::npos) << Shot(1).Dump();
  // Back in the question after the help.
  EXPECT_NE(Shot(2).Line(13).find("Wollen Sie Termello beenden ?"), std::string::npos)
      << Shot(2).Dump();
}

TEST_F(ShellFixture, EnterOnTheHelpItemOpensHelpToo) {
  // Tab moves to the help item and Enter opens it, so the help is the third wait, Shot(2), one
  // later than with "?".
  Term().Key(key::kTab).Key(key::kEnter).Key(key::kEsc).Key(K('n'));
  EXPECT_EQ(AskYesNo(session, 0, platform::Cp437("Frage"), false, 49), toolkit::Answer::kNein);
  EXPECT_NE(Shot(2).Dump().find("Thema neunundvierzig."), std::string::npos) << Shot(2).Dump();
}

// A help file that cannot serve: its hint, and the end asked for with exit code 1, which main
// carries out once the screens are left; the question it was wanted for has no answer, and a
// text box none either.
struct HelpEndCase {
  const char* what;
  const char* helpFile;  // nullptr: none on the disk
  // A plain function pointer, which the lambdas below convert to only because they capture
  // nothing; the session therefore comes as an argument.
  void (*run)(Session& session);
  const char* hint;
};

class HelpEnd : public ShellFixture, public ::testing::WithParamInterface<HelpEndCase> {};

TEST_P(HelpEnd, TheHintThenTheEndOfTheRunWithExitCode1) {
  const HelpEndCase& c = GetParam();
  if (c.helpFile == nullptr) files_.Remove("Termello.hlp");
  else EXPECT_EQ(files_.WriteFile("Termello.hlp", c.helpFile), 0);
  // A session of its own keeps the request to end the run out of the fixture's session. It starts
  // without a clock, so it borrows the fixture's.
  Session own;
  own.records.clock = &clock_;
  // The only key, and it closes the hint. A question that went on asking afterwards would find no
  // key left.
  Term().Key(key::kEsc);
  c.run(own);
  EXPECT_TRUE(Term().ScriptDone());
  EXPECT_NE(Shot(0).Dump().find(c.hint), std::string::npos) << Shot(0).Dump();
  ASSERT_TRUE(EndAskedFor(own));
  std::ostringstream errors;
  EXPECT_EQ(EndOfRun(own, errors), 1);
  // The user has already read the reason in the hint, so nothing is repeated on the error stream.
  EXPECT_EQ(errors.str(), "");
  // The failed opening must leave no user counted and no window behind.
  EXPECT_EQ(own.help.users, 0);
  EXPECT_EQ(own.help.window, nullptr);
}

constexpr const char* kMissing = "Hilfedatei Termello.hlp NICHT gefunden !";
constexpr const char* kDamaged = "Hilfedatei Termello.hlp hat UNGÜLTIGES Format !";

INSTANTIATE_TEST_SUITE_P(
    Screens, HelpEnd,
    ::testing::Values(
        HelpEndCase{"QuestionWithoutHelpFile", nullptr,
                    [](Session& session) {
                      EXPECT_EQ(AskYesNo(session, 0, platform::Cp437("Frage"), true, 29), toolkit::Answer::kNone);
                    },
                    kMissing},
        HelpEndCase{"QuestionWithDamagedHelpFile", "kein Hilfeformat\n",
                    [](Session& session) {
                      EXPECT_EQ(AskYesNo(session, 0, platform::Cp437("Frage"), false, 29), toolkit::Answer::kNone);
                    },
                    kDamaged},
        HelpEndCase{"HelpTopicWithDamagedHelpFile", "kein Hilfeformat\n",
                    [](Session& session) { ShowHelpTopic(session, 29); }, kDamaged},
        HelpEndCase{"TextBoxWithoutHelpFile", nullptr,
                    [](Session& session) {
                      // A text box returns a string, so a single backslash stands for no answer,
                      // where a question returns kNone.
                      EXPECT_EQ(AskText(session, 0, platform::Cp437(" T "), platform::Cp437(" B "), ">", 29), "\\");
                    },
                    kMissing}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace termello::shell
