// The names screen: where window, headers, numbers, prompts and fields stand (25 and 50 lines,
// colour and monochrome), that the fields change the tables directly, the colour choice wrapping
// at both ends, Esc keeping what was stored before, and F1 on topic 53.
#include <gtest/gtest.h>

#include <string>

#include "platform/bios_keys.hpp"
#include "platform/cp437.hpp"
#include "records/names_tables.hpp"
#include "shell/display_settings.hpp"
#include "shell/edit_names.hpp"
#include "shell/main_menu.hpp"
#include "shell_fixture.hpp"
#include "toolkit/colours.hpp"
#include "toolkit/event_source.hpp"
#include "toolkit/screen.hpp"

namespace termello::shell {
namespace {

namespace key = platform::key;
using testing::ShellFixture;
using testing::Snapshot;

class EditNamesTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    files_.WriteFile("Termello.hlp",
                     "TERMELLO-HILFE 1\n@@ 53 Namensmaske\nThema dreiundfuenfzig.\n"
                     "@@ 99 Allgemeine Hilfe\nThema neunundneunzig.\n");
    session.records.names = records::BuiltInNames();
  }
  void TearDown() override {
    session.records.names = records::BuiltInNames();
    ShellFixture::TearDown();
  }
  // n times the key.
  void Keys(platform::KeyCode k, int n) {
    for (int i = 0; i < n; ++i) Term().Key(k);
  }
};

// Screen positions of window-relative column x and line y on a screen whose window starts at top.
struct At {
  int top;
  int X(int x) const { return 5 + x - 1; }
  int Y(int y) const { return top + y - 1; }
};

// Window columns 1 to 64 of an entry line: the number ending in column 3, the subject in 5..24,
// ">" in 28, the teacher in 30..49, ">" in 53, the colour in 55..64.
std::string Row(std::string number, std::string fach, std::string lehrer, std::string farbe) {
  fach.resize(20, ' ');
  lehrer.resize(20, ' ');
  farbe.resize(10, ' ');
  return " " + number + " " + fach + "   > " + lehrer + "   > " + farbe;
}

void ExpectLayout(const Snapshot& s, int rows, bool colour) {
  const toolkit::Rect r = NamesWindowRect(rows);
  const At at{r.y1};
  // Frame ╒╘╕╛══││ one cell around the inside.
  EXPECT_EQ(s.At(r.x1 - 1, r.y1 - 1).ch, 0xD5) << s.Dump();
  EXPECT_EQ(s.At(r.x2 + 1, r.y1 - 1).ch, 0xB8);
  EXPECT_EQ(s.At(r.x1 - 1, r.y2 + 1).ch, 0xD4);
  EXPECT_EQ(s.At(r.x2 + 1, r.y2 + 1).ch, 0xBE);
  EXPECT_EQ(s.At(r.x1 - 1, r.y1).ch, 0xB3);
  EXPECT_EQ(s.At(r.x1 + 1, r.y2 + 1).ch, 0xCD);
  EXPECT_NE(s.Line(r.y1 - 1).find(" > Fächer/Termine <    > Lehrer/Firma(Ort) <    > Farbe < "),
            std::string::npos) << s.Dump();
  EXPECT_NE(s.Line(r.y2 + 1).find(" Maske mit STRG + ENTER abschließen ! "), std::string::npos)
      << s.Dump();
  // Entries 1 to 20 on window lines 2 to 21; the numbers end in column 3.
  EXPECT_EQ(s.Text(at.X(1), at.Y(2), 64), Row(" 1", "Deutsch", "Lehrer1", "Rot")) << s.Dump();
  EXPECT_EQ(s.Text(at.X(1), at.Y(9), 64),
            Row(" 8", "Gemeinschaftskunde", "Lehrer8", "Unsichtbar")) << s.Dump();
  EXPECT_EQ(s.Text(at.X(1), at.Y(21), 64), Row("20", "Frei6", "Lehrer20", "Unsichtbar")) << s.Dump();
  EXPECT_EQ(s.Text(at.X(1), at.Y(1), 60), std::string(60, ' '));
  EXPECT_EQ(s.Text(at.X(1), at.Y(22), 60), std::string(60, ' '));
  // The first subject field is the one being edited; the others show in the field colour.
  const toolkit::EntryColours& c = toolkit::StandardEntryColours();
  const auto pick = [colour](const toolkit::ColourPair& p) { return colour ? p.colour : p.mono; };
  EXPECT_EQ(s.At(at.X(5), at.Y(2)).attr, pick(c.activeField));
  EXPECT_EQ(s.At(at.X(30), at.Y(2)).attr, pick(c.field));
  EXPECT_EQ(s.At(at.X(55), at.Y(21)).attr, pick(c.field));
  EXPECT_EQ(s.At(at.X(28), at.Y(2)).attr, pick(c.prompt));
  EXPECT_EQ(s.At(at.X(3), at.Y(2)).attr, pick(c.prompt));
}

TEST_F(EditNamesTest, LayoutIn25LinesColourAndMono) {
  for (bool colour : {true, false}) {
    Install(25, colour);
    Term().Key(key::kCtrlEnter);
    EditNames(session);
    EXPECT_EQ(NamesWindowRect(25), (toolkit::Rect{5, 2, 75, 23}));
    ExpectLayout(Shot(0), 25, colour);
    EXPECT_FALSE(toolkit::Input().MouseShown());
  }
}

TEST_F(EditNamesTest, LayoutIn50Lines) {
  Install(50, true);
  ASSERT_TRUE(toolkit::TheScreen().SetRows(50));
  Term().Key(key::kCtrlEnter);
  EditNames(session);
  EXPECT_EQ(NamesWindowRect(50), (toolkit::Rect{5, 14, 75, 36}));
  ExpectLayout(Shot(0), 50, true);
}

TEST_F(EditNamesTest, FieldsChangeTheTablesDirectly) {
  Term().Type("Latein").Key(key::kTab).Type("Frau Meier").Key(key::kTab).Type("-");
  Term().Key(key::kTab).Type("Informatik und Technik").Key(key::kCtrlEnter);  // 22 typed
  EditNames(session);
  const records::NamesTables& n = session.records.names;
  EXPECT_EQ(records::FachName(session.records.names, 1), "Latein");
  EXPECT_EQ(records::LehrerName(session.records.names, 1), "Frau Meier");
  EXPECT_EQ(n.farben[1], 0);  // Rot, one down: Unsichtbar
  EXPECT_EQ(records::FachName(session.records.names, 2), "Informatik und Techn");  // 20 characters, whole
  EXPECT_EQ(records::LehrerName(session.records.names, 2), "Lehrer2");
  EXPECT_EQ(records::FachName(session.records.names, 0), "?");
  // An entry nobody touched keeps its bytes.
  EXPECT_EQ(n.fach[3].raw, records::BuiltInNames().fach[3].raw);
}

TEST_F(EditNamesTest, ColourChoiceWrapsAtBothEnds) {
  // Up from the first field wraps to the last one, colour 20 (Unsichtbar): down gives Violett.
  Term().Key(key::kUp).Type("-");
  // Field 20 is the colour of entry 7 (Violett): up gives Unsichtbar; the screen shows it.
  Keys(key::kDown, 21);
  Term().Type("+").Key(key::kCtrlEnter);
  EditNames(session);
  EXPECT_EQ(session.records.names.farben[20], 7);
  EXPECT_EQ(session.records.names.farben[7], 0);
  const At at{NamesWindowRect(25).y1};
  EXPECT_EQ(Shot(2).Text(at.X(55), at.Y(21), 10), "Violett   ") << Shot(2).Dump();
  EXPECT_EQ(Term().snapshots.back().Text(at.X(55), at.Y(8), 10), "Unsichtbar");
}

TEST_F(EditNamesTest, EscKeepsWhatWasStoredBefore) {
  Term().Type("Latein").Key(key::kTab).Type("X").Key(key::kEsc);
  EditNames(session);
  EXPECT_EQ(records::FachName(session.records.names, 1), "Latein");
  EXPECT_EQ(records::LehrerName(session.records.names, 1), "Lehrer1");
}

TEST_F(EditNamesTest, F1ShowsTopic53AndTheScreenGoesOn) {
  Term().Key(key::kTab).Key(key::kF1).Key(key::kEsc).Type("Herr Kurz").Key(key::kCtrlEnter);
  EditNames(session);
  EXPECT_NE(Shot(2).Dump().find("Thema dreiundfuenfzig."), std::string::npos) << Shot(2).Dump();
  EXPECT_EQ(records::LehrerName(session.records.names, 1), "Herr Kurz");
  // The window is gone afterwards.
  EXPECT_EQ(toolkit::TheScreen().At(4, 1).ch, ' ');
}

TEST_F(EditNamesTest, MenuCommandWritesTheNamesFileAfterTheScreen) {
  SetColourDisplay(session, toolkit::kColourOn);
  // Subject 3 becomes "Latein", the colour of subject 8 one up (Rot).
  Keys(key::kDown, 6);
  Term().Type("Latein");
  Keys(key::kDown, 17);
  Term().Type("+").Key(key::kCtrlEnter);
  DoMenuCommand(session, kCmdNames);
  const std::string f = files_.ReadFile("Termello.loc").value_or("");
  ASSERT_EQ(f.size(), 905u);
  EXPECT_EQ(f[0], 1);
  EXPECT_EQ(f.substr(2 + 3 * 21, 21), std::string("\x06Latein") + std::string(14, '\0'));
  EXPECT_EQ(f.substr(2 + 4 * 21, 7), "\x06Physik");
  EXPECT_EQ(f[884 + 8], 1);
  EXPECT_EQ(f[884 + 7], 7);
  SetColourDisplay(session, toolkit::kColourAutomatic);
}

}  // namespace
}  // namespace termello::shell
