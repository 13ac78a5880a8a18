// The question and hint boxes: their answers to each key, their place on the screen, and that
// they leave the screen as they found it.
#include <gtest/gtest.h>

#include <vector>

#include "platform/bios_keys.hpp"
#include "platform/cp437.hpp"
#include "shell/date_time_line.hpp"
#include "shell/file_routines.hpp"
#include "shell/message_boxes.hpp"
#include "shell/session.hpp"
#include "shell_fixture.hpp"

namespace termello::shell {
namespace {

namespace key = platform::key;
using testing::ShellFixture;

platform::KeyCode K(char c) { return platform::KeyForChar(static_cast<std::uint8_t>(c)); }

struct AnswerCase {
  const char* name;
  bool jaPreselected;
  std::vector<platform::KeyCode> keys;
  bool answer;
};

class AskYesNoKeys : public ShellFixture, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AskYesNoKeys, GiveTheAnswer) {
  const AnswerCase& c = GetParam();
  for (platform::KeyCode k : c.keys) Term().Key(k);
  EXPECT_EQ(AskYesNo(session, 0, platform::Cp437("^ Frage ?"), c.jaPreselected, 29), toolkit::AnswerOf(c.answer));
  EXPECT_TRUE(Term().ScriptDone());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, AskYesNoKeys,
    ::testing::Values(AnswerCase{"SmallJ", false, {K('j')}, true},
                      AnswerCase{"CapitalJ", false, {K('J')}, true},
                      AnswerCase{"SmallN", true, {K('n')}, false},
                      AnswerCase{"CapitalN", true, {K('N')}, false},
                      AnswerCase{"EscIsNeinAlsoWithJaPreselected", true, {key::kEsc}, false},
                      AnswerCase{"EnterTakesJa", true, {key::kEnter}, true},
                      AnswerCase{"EnterTakesNein", false, {key::kEnter}, false},
                      AnswerCase{"TabMovesToNein", true, {key::kTab, key::kEnter}, false},
                      AnswerCase{"LeftMovesToJa", false, {key::kLeft, key::kEnter}, true},
                      AnswerCase{"ShiftTabMovesToJa", false, {key::kShiftTab, key::kEnter}, true},
                      AnswerCase{"RightMovesToNein", true, {key::kRight, key::kEnter}, false},
                      // The letters answer whatever is highlighted.
                      AnswerCase{"JAfterMovingToNein", true, {key::kTab, K('j')}, true},
                      AnswerCase{"OtherKeysAreIgnored", true, {K('x'), key::F(2), K('n')}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellFixture, QuestionBoxSitsWhereTheLayoutPutsItAndGoesAway) {
  DateTimeLine(session);
  const std::string before = Dump();
  Term().Key(K('n'));
  (void)AskYesNo(session, 0, platform::Cp437("^ Wollen Sie Termello beenden ?"), true, 29);  // only the box counts
  const auto& s = Shot(0);
  // Inside 25..56 x 11..15, frame one cell around, title on the top frame line.
  EXPECT_NE(s.Line(10).find(" !! ABFRAGE !! "), std::string::npos) << s.Dump();
  EXPECT_EQ(s.Text(25, 13, 30), " Wollen Sie Termello beenden ?") << s.Dump();
  EXPECT_EQ(s.Text(25, 12, 32), std::string(32, ' '));
  // The answer bar on the bottom frame line from column 25 + Round(13 / 2) = 31.
  EXPECT_EQ(s.Text(31, 16, 18), "  JA   NEIN   ??  ") << s.Dump();
  // JA highlighted (preselected), NEIN not.
  EXPECT_NE(s.At(31, 16).attr, s.At(37, 16).attr);
  // The bottom text lies under the bar, so the frame runs on unbroken on both sides of it.
  EXPECT_EQ(s.At(30, 16).ch, 0xCD) << s.Dump();
  EXPECT_EQ(s.At(49, 16).ch, 0xCD) << s.Dump();
  EXPECT_EQ(Dump(), before);
}

TEST_F(ShellFixture, NeinPreselectedHighlightsNein) {
  Term().Key(key::kEsc);
  (void)AskYesNo(session, 0, platform::Cp437("Frage"), false, 29);  // only the box counts
  const auto& s = Shot(0);
  const int x = 30 + 1;  // narrow box 30..50: bar at 30 + Round(2 / 2)
  EXPECT_EQ(s.Text(x, 15, 18), "  JA   NEIN   ??  ") << s.Dump();
  EXPECT_NE(s.At(x, 15).attr, s.At(x + 6, 15).attr);
}

TEST_F(ShellFixture, HintClosesOnlyOnEsc) {
  Term().Key(key::kEnter).Key(K('j')).Key(K('J')).Key(K('n')).Key(K('N')).Key(key::kEsc);
  DateTimeLine(session);
  const std::string before = Dump();
  ShowHint(session, 0, platform::Cp437("^ Datei fehlt"));
  EXPECT_TRUE(Term().ScriptDone());
  // Still open when the last ignored key came, with title and bottom text.
  const auto& s = Shot(5);
  EXPECT_NE(s.Line(10).find(" !! HINWEIS !! "), std::string::npos) << s.Dump();
  EXPECT_NE(s.Line(16).find(" ESC "), std::string::npos) << s.Dump();
  EXPECT_NE(s.Line(13).find(" Datei fehlt"), std::string::npos) << s.Dump();
  EXPECT_EQ(Dump(), before);
}

TEST_F(ShellFixture, HintKeepsTheDateLineRunning) {
  Term().Idle(30).Key(key::kEsc);
  ShowHint(session, 0, platform::Cp437("Warten"));
  EXPECT_EQ(Utf8(1, 25, 16), "Datum 22-12-2026");
}

// The date line shows the session's clock, not the platform's.
TEST_F(ShellFixture, TheDateLineShowsTheSessionsClock) {
  testing::FixedClock later;
  later.SleepMs(3600 * 1000);
  Session own;
  own.records.clock = &later;
  Term().Key(key::kEsc);
  ShowHint(own, 0, platform::Cp437("Warten"));
  EXPECT_EQ(Utf8(68, 25, 13), "Zeit 10:05:03") << Dump();
  EXPECT_EQ(clock_.Now().hour, 9);
}

}  // namespace
}  // namespace termello::shell

namespace termello::shell {
namespace {

// A long file name in a box shows its end inside the frame, "..." before it: the frame of the
// box's line stays whole and the text after the name is still there.
struct LongLineCase {
  const char* what;
  void (*show)(Session& session);
  const char* shownEnd;  // what the box's line ends with inside the frame
};

const std::string kDeepName =
    "/home/schueler/Dokumente/Schule und Freizeit 2026/ein recht langer Ordnername/Klasse 7b/klasse.opt";

class LongBoxLines : public ShellFixture, public ::testing::WithParamInterface<LongLineCase> {};

TEST_P(LongBoxLines, EndInsideTheFrame) {
  const LongLineCase& c = GetParam();
  Term().Key(key::kEsc);
  c.show(session);
  const testing::Snapshot& s = Shot(0);
  int row = 0;
  for (int y = 1; y <= s.rows && row == 0; ++y)
    if (s.Text(10, y, 61).find(c.shownEnd) != std::string::npos) row = y;
  ASSERT_NE(row, 0) << s.Dump();
  constexpr std::uint8_t kDoubleBar = 0xBA;
  EXPECT_EQ(s.At(9, row).ch, kDoubleBar) << s.Dump();
  EXPECT_EQ(s.At(71, row).ch, kDoubleBar) << s.Dump();
  EXPECT_NE(s.Text(10, row, 61).find("..."), std::string::npos) << s.Dump();
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LongBoxLines,
    ::testing::Values(
        LongLineCase{"AFileThatCannotBeOpened", [](Session& session) { FileOpenHint(session, kDeepName); },
                     "Klasse 7b/klasse.opt konnte NICHT"},
        LongLineCase{"ADatabaseThatExists",
                     [](Session& session) {
                       (void)AskYesNo(session, 0,
                                      NameInLine(platform::Cp437("^ Datenbank: "), kDeepName,
                                                 platform::Cp437(" besteht schon !^^ Überschreiben ?")),
                                      false, 63);  // Esc: the answer is not what is shown
                     },
                     "Klasse 7b/klasse.opt besteht schon !"},
        // Any other line too long for the widest box.
        LongLineCase{"AnyLongLine", [](Session& session) { ShowHint(session, 0, std::string(100, 'a') + "ENDE^kurz"); }, "aaaENDE"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace termello::shell
