// The input boxes: their results, "\" after Esc, where the field stands, and that the file-name
// box gives the character classes back.
#include <gtest/gtest.h>

#include "platform/bios_keys.hpp"
#include "platform/cp437.hpp"
#include "shell/input_boxes.hpp"
#include "shell_fixture.hpp"
#include "toolkit/picture.hpp"

namespace termello::shell {
namespace {

namespace key = platform::key;
using testing::ShellFixture;
using platform::Cp437;

std::string FileName(Session& session) {
  return AskFileName(session, 0, Cp437(" > Neue Datenbank < "), Cp437(" ANLEGEN "), Cp437(">"), 13, 32);
}

TEST_F(ShellFixture, FileNameBoxJoinsNameAndExtension) {
  struct C { const char* typed; const char* result; } cases[] = {
      {"plan\r", "plan.DAT"},
      {"ab\ttxt\r", "ab.txt"},        // Tab moves to the extension; the first key replaces "DAT"
      {"ab.txt\r", "ab.txt.DAT"},      // a Linux name may hold points of its own
      {"klasse 9\r", "klasse 9.DAT"},  // blanks inside stay, surrounding ones go
      {"\x81\x84\x94\r", "\x81\x84\x94.DAT"},  // ü ä ö
      // The whole name, past the 8 columns of the field.
      {"Klasse 10b Pr\x81" "fungen\r", "Klasse 10b Pr\x81" "fungen.DAT"},
      {"\x8E\x99\x9A\xE1 (2026-27) #1, Abi's & 50%!\r", "\x8E\x99\x9A\xE1 (2026-27) #1, Abi's & 50%!.DAT"},  // ÄÖÜß
      // Refused at typing: what the program reads as a folder or a drive.
      {"a/b\\c:de\r", "abcde.DAT"},
  };
  for (const auto& c : cases) {
    Install(25, true);
    Term().Type(c.typed);
    EXPECT_EQ(FileName(session), c.result) << c.typed;
  }
}

TEST_F(ShellFixture, DotFromTheKeyboardIsPartOfTheName) {
  // A terminal gives "." with the scan code of its key, 0x342E, not the bare character.
  Term().Type("ab").Key(0x342E).Type("txt\r");
  EXPECT_EQ(FileName(session), "ab.txt.DAT");
}

TEST_F(ShellFixture, TheNameScrollsInTheBoxesWidth) {
  // "Klasse 10b Prüfungen", then Home, then End again.
  Term().Type("Klasse 10b Pr\x81" "fungen").Key(key::kHome).Key(key::kEnd).Key(key::kEnter);
  EXPECT_EQ(FileName(session), "Klasse 10b Pr\x81" "fungen.DAT");
  const std::size_t typed = 20;
  // The field's 8 columns from column 33, the "." and the extension stay where they were.
  EXPECT_EQ(Shot(typed).Text(33, 12, 12), "üfungen .DAT") << Shot(typed).Dump();
  EXPECT_EQ(Shot(typed + 1).Text(33, 12, 12), "Klasse 1.DAT") << Shot(typed + 1).Dump();
  EXPECT_EQ(Shot(typed + 2).Text(33, 12, 12), "üfungen .DAT") << Shot(typed + 2).Dump();
  EXPECT_EQ(Shot(typed).Line(10), Shot(0).Line(10));  // the frame keeps its width
}

TEST_F(ShellFixture, TheNameTakes255BytesOnDisk) {
  // 127 umlauts are 254 bytes on disk: one more byte fits, another umlaut does not.
  Term().Type(std::string(127, '\x84') + "\x84" + "x" + "y\r");
  EXPECT_EQ(FileName(session), std::string(127, '\x84') + "x.DAT");
  Term().Type(std::string(300, 'k') + "\r");
  EXPECT_EQ(FileName(session), std::string(255, 'k') + ".DAT");
}

TEST_F(ShellFixture, FileNameBoxStandsAndLeavesAsItShould) {
  Term().Type("x").Key(key::kEsc);
  EXPECT_EQ(FileName(session), "\\");
  // " ANLEGEN " and 12 characters: W = 20, inside 29..51 x 11..14.
  const auto& s = Shot(0);
  EXPECT_NE(s.Line(10).find(" > Neue Datenbank < "), std::string::npos) << s.Dump();
  EXPECT_NE(s.Line(15).find(" ANLEGEN "), std::string::npos) << s.Dump();
  EXPECT_EQ(s.Text(29, 12, 3), "  >") << s.Dump();
  // The field at x1 + prompt length + 3, the "." after 8 characters, the extension after it.
  EXPECT_EQ(s.Text(41, 12, 4), ".DAT") << s.Dump();
}

TEST_F(ShellFixture, FileNameBoxRestoresTheCharacterClasses) {
  const toolkit::CharClasses before = toolkit::SaveCharClasses();
  Term().Type("a\r");
  FileName(session);
  EXPECT_TRUE(toolkit::PictureClasses() == before);
  // So the number box accepts digits only again.
  EXPECT_FALSE(toolkit::PictureClasses().Accepts('9', 'x'));
}

TEST_F(ShellFixture, TextBoxTurnsLettersIntoCapitals) {
  Term().Type("abc 1\r");
  EXPECT_EQ(AskText(session, 0, Cp437(" Von ... "), Cp437(" Bereich "), Cp437("> "), 45), "ABC 1");
  Term().Key(key::kEsc);
  EXPECT_EQ(AskText(session, 0, Cp437(" Von ... "), Cp437(" Bereich "), Cp437("> "), 45), "\\");
}

TEST_F(ShellFixture, NumberBoxStartsWithTheDefault) {
  Term().Key(key::kEnter);
  EXPECT_EQ(AskNumber(session, 0, Cp437(" > Schnitte < "), Cp437(" Jahr-Nr. "), Cp437("(1-9) > "), 1, 50), "1");
  Term().Type("7\r");
  EXPECT_EQ(AskNumber(session, 0, Cp437(" > Schnitte < "), Cp437(" Jahr-Nr. "), Cp437("(1-9) > "), 1, 50), "7");
  Term().Key(key::kEsc);
  EXPECT_EQ(AskNumber(session, 0, Cp437(" > Schnitte < "), Cp437(" Jahr-Nr. "), Cp437("(1-9) > "), 1, 50), "\\");
}

TEST_F(ShellFixture, F1InTheTextBoxShowsItsTopic) {
  Term().Key(key::kF1).Key(key::kEsc).Key(key::kEnter);
  AskText(session, 0, Cp437(" Von ... "), Cp437(" Bereich "), Cp437("> "), 49);
  EXPECT_NE(Shot(1).Dump().find("Thema neunundvierzig."), std::string::npos) << Shot(1).Dump();
}

TEST_F(ShellFixture, FieldErrorHintShowsTheMessageUnlessSwitchedOff) {
  Term().Key(key::kEsc);
  FieldErrorHint(session, Cp437("Feld muß eingegeben werden"));
  EXPECT_NE(Shot(0).Dump().find(" Feld muß eingegeben werden"), std::string::npos) << Shot(0).Dump();
  SetFieldMessages(session, false);
  FieldErrorHint(session, Cp437("Ungültiges Datum"));  // no box: the script has no key left for one
  SetFieldMessages(session, true);
  EXPECT_TRUE(Term().ScriptDone());
}

}  // namespace
}  // namespace termello::shell
