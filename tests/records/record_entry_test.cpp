// The record entry screen on the headless screen: the full and the search form at their
// positions for an exam and an appointment, hidden and protected fields per kind, the field help
// line, the title in read-only mode, the memo window, and the input loop's edge cases driven by
// key scripts. The shell's boxes are doubles that record what they were asked to show (and the
// screen at that moment).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/bios_keys.hpp"
#include "platform/cp437.hpp"
#include "platform/heap_budget.hpp"
#include "support/manual_clock.hpp"
#include "records/names_tables.hpp"
#include "records/record_entry.hpp"
#include "records/record_entry_env.hpp"
#include "records/workspace.hpp"
#include "toolkit/screen_fixture.hpp"
#include "records/test_workspace.hpp"

namespace termello::records {
namespace {

namespace key = platform::key;
using platform::Cp437;

// The screen at one moment.
struct Shot {
  std::vector<platform::Cell> cells;
  int rows = 0;
  platform::Cell At(int x, int y) const { return cells[(y - 1) * 80 + (x - 1)]; }
  std::string Text(int x, int y, int n) const {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(At(x + i, y).ch);
    return platform::Cp437ToUtf8(s);
  }
  std::uint8_t Attr(int x, int y) const { return At(x, y).attr; }
  std::string Line(int y) const { return Text(1, y, 80); }
  std::string Dump() const {
    std::string out;
    for (int y = 1; y <= rows; ++y) out += Line(y) + "\n";
    return out;
  }
};

Shot TakeShot() { return {toolkit::TheScreen().Cells(), toolkit::TheScreen().Rows()}; }

class RecordEntryTest : public termello::testing::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    platform::DateTime today;
    today.year = 2026, today.month = 12, today.day = 22, today.hour = 9;
    clock_.Set(today);
    platform::SetClock(&clock_);
    records::TestWorkspace().clock = &clock_;
    saved_ = records::TestWorkspace().entry;
    records::TestWorkspace().names = BuiltInNames();
    EntryDialogs& d = records::TestWorkspace().entry.dialogs;
    d = {};
    d.askYesNo = [this](std::string_view text, bool, int) {
      questions.emplace_back(text);
      return toolkit::AnswerOf(kindAnswer);
    };
    d.showHint = [this](std::string_view text) {
      hints.push_back(platform::Cp437ToUtf8(text));
      hintShots.push_back(TakeShot());
    };
    d.fieldErrorHint = [this](std::string_view m) { fieldErrors.push_back(platform::Cp437ToUtf8(m)); };
    d.showHelpTopic = [this](int topic) {
      helpTopics.push_back(topic);
      helpShots.push_back(TakeShot());
    };
    records::TestWorkspace().entry.kind = KindOptions{'J', 'K'};
  }
  void TearDown() override {
    records::TestWorkspace().entry = saved_;
    records::TestWorkspace().clock = nullptr;
    platform::SetClock(nullptr);
    ScreenFixture::TearDown();
  }

  static TerminSatz Exam(std::string_view datum = "10.11.2026") {
    TerminSatz t = NewTerminSatz(datum, false);
    t.SetSatzNr(17);
    t.SetFach(3);
    t.SetLehrer(3);
    t.SetFarbe(3);
    t.SetJahrNr(2);
    t.SetNote(0);
    t.SetThemen("Bruchrechnen");
    t.SetHilfsmittel("Taschenrechner");
    t.SetTestTyp(2);
    t.SetGewichtung(3);
    t.SetZeitraum(2);
    t.SetWunschNote(2.0L);
    return t;
  }
  static TerminSatz Appointment() {
    TerminSatz t = NewTerminSatz("24.12.2026", true);
    t.SetSatzNr(5);
    t.SetFach(14);
    t.SetLehrer(14);
    t.SetFarbe(14);
    t.SetThemen("Turnier");
    t.SetHilfsmittel(kTerminMarker);
    t.SetZeitraum(1);
    return t;
  }

  int Edit(TerminSatz& t, bool readOnly = false) {
    return RecordEntry(records::TestWorkspace(), true, t, TitleEdit(), readOnly, false, "");
  }
  int New(TerminSatz& t, std::string_view date = "") {
    return RecordEntry(records::TestWorkspace(), false, t, TitleNew(), false, false, date);
  }
  int Search(TerminSatz& t) { return RecordEntry(records::TestWorkspace(), false, t, TitleSearch(), false, true, ""); }

  // Window inside columns 5..75, rows 5..20: a form position (row, column) on the screen.
  static int X(int col) { return col + 4; }
  static int Y(int row) { return row + 4; }

  platform::ManualClock clock_;
  std::vector<std::string> questions;
  std::vector<std::string> hints;
  std::vector<Shot> hintShots;
  std::vector<std::string> fieldErrors;
  std::vector<int> helpTopics;
  std::vector<Shot> helpShots;
  bool kindAnswer = true;

 private:
  EntryEnvironment saved_;
};

const std::string kTipfehler = "^ Haben Sie keinen Tipfehler gemacht ?";
const std::string kSunday = "^ Findet der Test an einem Sonntag statt ?";
const std::string kMissing = "^ Feld mit Eingabezwang wurde NICHT eingegeben !";

TEST_F(RecordEntryTest, FullFormOfAnExam) {
  TerminSatz t = Exam("24.12.2026");
  Term().Key(key::kF1).Key(key::kEsc);
  EXPECT_EQ(Edit(t), 0);
  ASSERT_EQ(helpShots.size(), 1u);
  const Shot& s = helpShots[0];
  // Frame one cell around the inside, title and bottom text centred on it.
  EXPECT_EQ(s.Text(4, 4, 1), "╔") << s.Dump();
  EXPECT_EQ(s.Text(76, 21, 1), "╝") << s.Dump();
  EXPECT_NE(s.Line(4).find(" > Edit < "), std::string::npos) << s.Dump();
  EXPECT_NE(s.Line(21).find(" Maske mit STRG + ENTER abschließen ! "), std::string::npos);

  struct Item {
    int row, col;
    std::string text;
  } items[] = {
      {1, 31, "» Klausur «"},
      {2, 3, "Fach-Bez.:"},   {2, 14, "Mathe"},
      {4, 3, "Jahr-Nr. :"},   {4, 14, "2"},
      {6, 3, "Datum    :"},   {6, 14, "24.12.2026"},
      {8, 3, "Note     :"},   {8, 14, "0.00"},  // no grade yet
      {11, 3, "Lehrer :"},    {11, 14, "Lehrer3"},
      {13, 3, "Themen   :"},  {13, 14, "Bruchrechnen"},
      {15, 3, "Hilfsmtl.:"},  {15, 14, "Taschenrechner"},
      {2, 46, "Test-Typ  :"}, {2, 58, "Kurztest"},
      {4, 46, "Gewichtung:"}, {4, 58, "dreifach"},
      {6, 46, "Lernzeitr.:"}, {6, 58, "2 Woche(n)"},
      {8, 46, "WunschNote:"}, {8, 58, "2.00"},
      {11, 46, "Kommentare:"}, {11, 58, "»"},
      {13, 46, "Farbe     :"}, {13, 58, "HellBlau"},
      {15, 46, "Satz-Nr   :"}, {15, 58, "17  "},
  };
  for (const Item& i : items)
    EXPECT_EQ(s.Text(X(i.col), Y(i.row), static_cast<int>(platform::Utf8ToCp437(i.text).size())),
              i.text)
        << i.row << "," << i.col << "\n" << s.Dump();

  // The cursor starts in the subject (the kind field is protected); its help line is on row 24.
  EXPECT_EQ(helpTopics[0], 1);
  EXPECT_EQ(s.Line(24), platform::Cp437ToUtf8(
                            std::string(Cp437(" Bezeichnung des Fachs mit Leertaste bzw. +/- auswählen")) +
                            std::string(80 - 55, ' ')));
  for (int x = 1; x <= 80; ++x) ASSERT_EQ(s.Attr(x, 24), 0x1E) << x;
  // Fields white on cyan; the grade of a test still to come white on red.
  EXPECT_EQ(s.Attr(X(14), Y(4)), 0x3F);
  EXPECT_EQ(s.Attr(X(58), Y(15)), 0x3F);
  EXPECT_EQ(s.Attr(X(14), Y(8)), 0x4F);
}

TEST_F(RecordEntryTest, FullFormOfAnAppointmentHidesTheExamFields) {
  TerminSatz t = Appointment();
  Term().Key(key::kF1).Key(key::kEsc);
  EXPECT_EQ(Edit(t), 0);
  ASSERT_EQ(helpShots.size(), 1u);
  const Shot& s = helpShots[0];
  EXPECT_EQ(s.Text(X(31), Y(1), 10), "» Termin  ") << s.Dump();
  EXPECT_EQ(s.Text(X(3), Y(2), 8), "Tm.Bez.:");
  EXPECT_EQ(s.Text(X(14), Y(2), 5), "Sport");
  EXPECT_EQ(s.Text(X(46), Y(6), 22), "Warnzeitr.: 1 Woche(n)");
  EXPECT_EQ(s.Text(X(14), Y(13), 7), "Turnier");
  // Hidden: neither prompt nor field of 2, 4, 5, 7, 8, 9, 11.
  for (auto [row, col] : {std::pair{4, 3}, {8, 3}, {11, 3}, {15, 3}, {2, 46}, {4, 46}, {8, 46}})
    EXPECT_EQ(s.Text(X(col), Y(row), 22), std::string(22, ' ')) << row << "," << col << "\n"
                                                                << s.Dump();
  // Still shown: subject, date, topics, period, memo, colour and number.
  EXPECT_EQ(s.Text(X(14), Y(6), 10), "24.12.2026");
  EXPECT_EQ(s.Text(X(58), Y(11), 1), "»");
  EXPECT_EQ(s.Text(X(58), Y(15), 4), "5   ");
  // An appointment's date does not colour a grade field it does not show.
  EXPECT_EQ(s.Attr(X(14), Y(8)), s.Attr(X(13), Y(8)));
}

TEST_F(RecordEntryTest, ProtectedAndHiddenFieldsAreNeverEntered) {
  // Tab through the whole exam form and back: the help line shows every field the cursor
  // enters; 0, 5, 13 and 14 are never among them.
  TerminSatz t = Exam();
  for (int i = 0; i < 12; ++i) Term().Key(key::kF1).Key(key::kTab);
  Term().Key(key::kEsc);
  Edit(t);
  EXPECT_EQ(helpTopics, (std::vector<int>{1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 1}));

  helpTopics.clear();
  TerminSatz a = Appointment();
  for (int i = 0; i < 6; ++i) Term().Key(key::kF1).Key(key::kShiftTab);
  Term().Key(key::kEsc);
  Edit(a);
  EXPECT_EQ(helpTopics, (std::vector<int>{1, 12, 10, 6, 3, 1}));
}

TEST_F(RecordEntryTest, EveryFieldWritesItsHelpLine) {
  TerminSatz t = Exam();
  for (int i = 0; i < 11; ++i) Term().Key(key::kF1).Key(key::kTab);
  Term().Key(key::kEsc);
  Edit(t);
  const std::vector<std::pair<int, std::string>> lines = {
      {1, " Bezeichnung des Fachs mit Leertaste bzw. +/- auswählen"},
      {2, " Jahres-Nummer eingeben"},
      {3, " Datum an dem der Test statt findet eingeben"},
      {4, " Note die erreicht wurde eingeben "},
      {6, " Themen eingeben die im Test vorkommen"},
      {7, " Hilfsmittel die erlaubt sind angeben z.B. Taschenrechner"},
      {8, " Type des Tests mit Leertaste bzw. +/- auswählen"},
      {9, " Gewichtung des Tests mit Leertaste bzw. +/- auswählen (Schnitt!)"},
      {10, " Lern-/Warn-Zeitraum in Wochen eingeben"},
      {11, " Geplante Note eingeben"},
      {12, " Kommentare zum Test eingeben"},
  };
  ASSERT_EQ(helpShots.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string expected = lines[i].second;
    expected.resize(80 + (expected.size() - platform::Utf8ToCp437(expected).size()), ' ');
    EXPECT_EQ(helpShots[i].Line(24), expected) << lines[i].first;
  }
}

TEST_F(RecordEntryTest, ReadOnlyTitleAndNoAcceptance) {
  TerminSatz t = Exam();
  const TerminSatz before = t;
  Term().Type("x").Key(key::kCtrlEnter);  // the user may change fields, but not store them
  EXPECT_EQ(Edit(t, true), 0);
  EXPECT_EQ(t.bytes, before.bytes);
  ASSERT_EQ(hints.size(), 1u);
  EXPECT_EQ(hints[0], "Nur Lese-Modus,^^ KEINE Änderungen möglich !");
  EXPECT_NE(hintShots[0].Line(4).find(" > Edit  / Nur Lese-Modus !< "), std::string::npos)
      << hintShots[0].Dump();
}

TEST_F(RecordEntryTest, SubjectChoiceSetsTeacherAndColour) {
  TerminSatz t = Exam();
  Term().Key(key::kSpace).Key(key::kF1).Key(key::kCtrlEnter);
  EXPECT_EQ(Edit(t), 1);
  const Shot& s = helpShots.at(0);
  EXPECT_EQ(s.Text(X(14), Y(2), 6), "Physik") << s.Dump();
  EXPECT_EQ(s.Text(X(14), Y(11), 7), "Lehrer4");
  EXPECT_EQ(s.Text(X(58), Y(13), 4), "Gelb");
  EXPECT_EQ(t.Fach(), 4);
  EXPECT_EQ(t.Lehrer(), 4);
  EXPECT_EQ(t.Farbe(), 4);
}

TEST_F(RecordEntryTest, SearchFormPositions) {
  struct Case {
    KindOptions kind;
    bool grade;
  } cases[] = {{{'J', 'T'}, true}, {{'N', 'K'}, true}, {{'N', 'T'}, false}};
  for (const Case& c : cases) {
    records::TestWorkspace().entry.kind = c.kind;
    helpShots.clear();
    TerminSatz t;
    Term().Key(key::kF1).Key(key::kEsc);
    EXPECT_EQ(Search(t), 0);
    const Shot& s = helpShots.at(0);
    EXPECT_NE(s.Line(4).find(" > Suchen < "), std::string::npos) << s.Dump();
    EXPECT_EQ(s.Text(X(20), Y(6), 10), "Fach-Bez.:") << s.Dump();
    EXPECT_EQ(s.Text(X(31), Y(6), 1), "?");
    EXPECT_EQ(s.Text(X(20), Y(8), 21), "Datum    : 01.01.1980");
    EXPECT_EQ(s.Text(X(20), Y(10), 10), c.grade ? "Note     :" : "          ") << s.Dump();
    // No kind field, no other field.
    EXPECT_EQ(s.Text(X(22), Y(1), 20), std::string(20, ' '));
    EXPECT_EQ(s.Text(X(3), Y(2), 10), std::string(10, ' '));
  }
}

TEST_F(RecordEntryTest, SearchRunsNoChecksAndNoFieldMessages) {
  TerminSatz t;
  // An impossible date is refused silently; cleared, the empty date is a search criterion too.
  Term().Key(key::kTab).Type("32").Key(key::kTab).Key(key::Ctrl('Y')).Key(key::kCtrlEnter);
  EXPECT_EQ(Search(t), 1);
  EXPECT_TRUE(hints.empty());
  EXPECT_TRUE(fieldErrors.empty());
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(t.Fach(), 0);
  EXPECT_EQ(t.Datum(), "");
}

TEST_F(RecordEntryTest, FieldErrorsGoToTheErrorHint) {
  TerminSatz t = Exam();
  Term().Key(key::kTab).Key(key::kTab).Type("32").Key(key::kTab).Key(key::kEsc);
  EXPECT_EQ(Edit(t), 0);
  ASSERT_EQ(fieldErrors.size(), 1u);
  EXPECT_EQ(fieldErrors[0], "Ungültiges Datum");
}

TEST_F(RecordEntryTest, MemoWindowAndItsStatus) {
  TerminSatz t = Exam();
  // Shift+Tab from the subject wraps to the memo field; Enter opens the memo.
  Term().Key(key::kShiftTab).Key(key::kEnter).Type("abc").Key(key::kF1).Key(key::kEsc)
      .Key(key::kF1).Key(key::kCtrlEnter);
  EXPECT_EQ(Edit(t), 1);
  ASSERT_EQ(helpShots.size(), 2u);
  const Shot& m = helpShots[0];
  // Inside columns 9..72, rows 7..18; the frame one cell around it.
  EXPECT_NE(m.Line(6).find(" Bemerkungen "), std::string::npos) << m.Dump();
  EXPECT_EQ(m.Text(9, 7, 3), "abc") << m.Dump();
  EXPECT_EQ(m.Text(27, 19, 29), " Zeile: 1   Spalte: 4     2% ") << m.Dump();
  EXPECT_EQ(m.Text(1, 24, 44), " Drücken Sie <Esc>, zum Beenden der Eingaben") << m.Dump();
  EXPECT_EQ(m.Attr(2, 24), 0x1E);
  EXPECT_EQ(helpTopics[0], 12);
  // Back in the form the cursor is on the memo field again; the memo line is gone.
  EXPECT_EQ(helpTopics[1], 12);
  EXPECT_EQ(helpShots[1].Text(2, 24, 8), "Kommenta");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(t.Kommentare()), 4), "abc\x1A");
}

TEST_F(RecordEntryTest, EditCasesOfTheInputLoop) {
  struct Case {
    const char* what;
    std::function<void(platform::HeadlessTerminal&)> keys;
    int result;
    std::vector<std::string> hints;
    std::function<void(const TerminSatz&)> check;
  };
  const std::vector<Case> cases = {
      {"first grade in an edit: grade-goal message, no plausibility hint",
       [](auto& k) { k.Key(key::kTab).Key(key::kTab).Key(key::kTab).Type("1.0").Key(key::kCtrlEnter); },
       1,
       {"^ Spizenmäßig !^^ Besser kann es nicht mehr werden !"},
       [](const TerminSatz& t) { EXPECT_EQ(t.Note(), 1.0L); }},
      {"Esc after the memo returns 0, the memo pass took the record over",
       [](auto& k) { k.Key(key::kShiftTab).Key(key::kEnter).Type("x").Key(key::kEsc).Key(key::kEsc); },
       0,
       {},
       [](const TerminSatz& t) { EXPECT_EQ(t.Kommentare()[0], 'x'); }},
      {"Alt+B takes the record over and goes on",
       [](auto& k) { k.Key(key::kSpace).Key(key::Alt('B')).Key(key::kEsc); },
       0,
       {},
       [](const TerminSatz& t) { EXPECT_EQ(t.Fach(), 4); }},
      {"Ctrl+PgDn checks the required fields",
       [](auto& k) { k.Key(key::kTab).Key(key::kTab).Key(key::Ctrl('Y')).Key(key::kCtrlPgDn)
                         .Type("01022027").Key(key::kCtrlPgDn).Key(key::kEsc); },
       0,
       {kMissing},
       [](const TerminSatz& t) { EXPECT_EQ(t.Datum(), "01.02.2027"); }},
      {"Ctrl+K Ctrl+D accepts",
       [](auto& k) { k.Key(key::kSpace).Key(key::Ctrl('K')).Key(key::Ctrl('D')); },
       1,
       {},
       [](const TerminSatz& t) { EXPECT_EQ(t.Fach(), 4); }},
      {"Ctrl+K Q accepts",
       [](auto& k) { k.Key(key::kSpace).Key(key::Ctrl('K')).Type("q"); },
       1,
       {},
       [](const TerminSatz& t) { EXPECT_EQ(t.Fach(), 4); }},
      {"Esc keeps the caller's record",
       [](auto& k) { k.Key(key::kSpace).Key(key::kEsc); },
       0,
       {},
       [](const TerminSatz& t) { EXPECT_EQ(t.Fach(), 3); }},
  };
  for (const Case& c : cases) {
    InstallTerminal(25, true);
    hints.clear();
    TerminSatz t = Exam();
    c.keys(Term());
    EXPECT_EQ(Edit(t), c.result) << c.what;
    EXPECT_EQ(hints, c.hints) << c.what;
    c.check(t);
  }
}

TEST_F(RecordEntryTest, NewExamGradeHintOnceAndSundayEachTime) {
  TerminSatz t;
  // Subject, year, date: a Sunday; back to the date and on again; grade 1.2, back, 1.3.
  Term().Key(key::kSpace).Key(key::kTab).Key(key::kTab).Type("20122026").Key(key::kTab)
      .Key(key::kShiftTab).Key(key::kTab).Type("1.2").Key(key::kTab).Key(key::kShiftTab)
      .Type("1.3").Key(key::kTab).Key(key::kEsc);
  EXPECT_EQ(New(t), 0);
  EXPECT_EQ(questions.size(), 1u);
  EXPECT_EQ(hints, (std::vector<std::string>{kSunday, kSunday, kTipfehler}));
}

TEST_F(RecordEntryTest, NewAppointmentOnASundayAndWithoutExamFields) {
  kindAnswer = false;  // "Klausur anlegen ?" Nein: an appointment
  TerminSatz t;
  Term().Key(key::kSpace).Key(key::kTab).Type("20122026").Key(key::kTab).Type("Arzt")
      .Key(key::kTab).Type("2").Key(key::kCtrlEnter);
  EXPECT_EQ(New(t), 1);
  EXPECT_TRUE(hints.empty());
  EXPECT_TRUE(t.IstTermin());
  EXPECT_EQ(t.Hilfsmittel(), kTerminMarker);
  EXPECT_EQ(t.Themen(), "Arzt");
  EXPECT_EQ(t.Datum(), "20.12.2026");
  EXPECT_EQ(t.Zeitraum(), 2);
  EXPECT_EQ(t.TestTyp(), 1);
  EXPECT_EQ(t.WunschNote(), 0);
}

TEST_F(RecordEntryTest, RequiredFieldsInOrderMoveTheCursor) {
  TerminSatz t;
  // Each Ctrl+Enter reports the next missing field and puts the cursor on it; the key after it
  // fills exactly that field.
  Term().Key(key::kCtrlEnter).Key(key::kSpace)   // 1 Fach
      .Key(key::kCtrlEnter).Key(key::kSpace)     // 8 TestTyp
      .Key(key::kCtrlEnter).Key(key::kSpace)     // 9 Gewichtung
      .Key(key::kCtrlEnter).Type("3")            // 10 Zeitraum
      .Key(key::kCtrlEnter).Type("2")            // 11 WunschNote
      .Key(key::kCtrlEnter);
  EXPECT_EQ(New(t, "15.01.2027"), 1);
  EXPECT_EQ(hints, std::vector<std::string>(5, kMissing));
  EXPECT_EQ(t.Fach(), 1);
  EXPECT_EQ(t.Lehrer(), 1);
  EXPECT_EQ(t.Farbe(), 1);
  EXPECT_EQ(t.JahrNr(), 1);
  EXPECT_EQ(t.Datum(), "15.01.2027");
  EXPECT_EQ(t.TestTyp(), 1);
  EXPECT_EQ(t.Gewichtung(), 1);
  EXPECT_EQ(t.Zeitraum(), 3);
  EXPECT_EQ(t.WunschNote(), 2.0L);
  EXPECT_FALSE(t.IstTermin());
}

TEST_F(RecordEntryTest, NoKindQuestionWhenTheDatabaseHoldsOneKind) {
  records::TestWorkspace().entry.kind = KindOptions{'N', 'K'};
  TerminSatz t;
  Term().Key(key::kF1).Key(key::kEsc);
  EXPECT_EQ(New(t), 0);
  EXPECT_TRUE(questions.empty());
  const Shot& s = helpShots.at(0);
  EXPECT_EQ(s.Text(X(3), Y(2), 10), "Fach-Bez.:") << s.Dump();
  // The kind field is hidden, and a new record's grade has the normal colour.
  EXPECT_EQ(s.Text(X(22), Y(1), 20), std::string(20, ' '));
  EXPECT_EQ(s.Attr(X(14), Y(8)), 0x3F);
}

TEST_F(RecordEntryTest, FiftyLinesMoveWindowMemoAndHelpLine) {
  InstallTerminal(50, true);
  ASSERT_TRUE(toolkit::TheScreen().SetRows(50));
  TerminSatz t = Exam();
  Term().Key(key::kF1).Key(key::kShiftTab).Key(key::kEnter).Key(key::kF1).Key(key::kEsc)
      .Key(key::kEsc);
  Edit(t);
  ASSERT_EQ(helpShots.size(), 2u);
  // The form's inside rows 17..33, its frame on 16 and 34; the help line on row 49.
  EXPECT_NE(helpShots[0].Line(16).find(" > Edit < "), std::string::npos) << helpShots[0].Dump();
  EXPECT_EQ(helpShots[0].Text(X(3), 16 + 2, 10), "Fach-Bez.:") << helpShots[0].Dump();
  EXPECT_EQ(helpShots[0].Text(2, 49, 11), "Bezeichnung");
  // The memo's inside rows 20..30.
  EXPECT_NE(helpShots[1].Line(19).find(" Bemerkungen "), std::string::npos) << helpShots[1].Dump();
  EXPECT_EQ(helpShots[1].Text(27, 31, 7), " Zeile:") << helpShots[1].Dump();
}

TEST_F(RecordEntryTest, MonochromeHelpLineAndDueGrade) {
  InstallTerminal(25, false);
  TerminSatz t = Exam("22.12.2026");  // today counts as still to come
  Term().Key(key::kF1).Key(key::kEsc);
  Edit(t);
  const Shot& s = helpShots.at(0);
  EXPECT_EQ(s.Attr(1, 24), 0x07);
  EXPECT_EQ(s.Attr(X(14), Y(8)), 0x7F);
  EXPECT_EQ(s.Attr(X(14), Y(4)), 0x07);
}

}  // namespace
}  // namespace termello::records

namespace termello::records {
namespace {

// The process goes on: the screen gives up after its hint and leaves the exit code for main,
// and a later request (the browser that cannot go on either) does not change it.
TEST_F(RecordEntryTest, NoMemoryForTheWindowsGivesUpAndAsksForTheProgramsEnd) {
  Workspace own;
  own.entry = records::TestWorkspace().entry;
  {
    // Leave too little of the heap for the memo window's save buffer.
    platform::HeapReservation all(platform::Heap().Free() - 100);
    TerminSatz t;
    EXPECT_EQ(RecordEntry(own, false, t, TitleEdit(), false, false, ""), 0);
  }
  ASSERT_FALSE(hints.empty());
  EXPECT_EQ(hints.back().rfind("^ Unzureichender Speicher", 0), 0u) << hints.back();
  EXPECT_EQ(own.programEnd, std::optional<int>(1));
  EnvAskForEnd(own, 0);
  EXPECT_EQ(own.programEnd, std::optional<int>(1));
}

}  // namespace
}  // namespace termello::records
