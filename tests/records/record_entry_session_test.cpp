// The entry screen's copies and input-loop steps without a screen: the opening (defaults, kind
// question), the grade-goal message of a first grade, the take-over of each exit and read-only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.hpp"
#include "records/record_entry_env.hpp"
#include "records/record_entry_session.hpp"
#include "records/test_workspace.hpp"

namespace termello::records {
namespace {

using platform::Cp437;

// Records the kind questions and answers them as scripted.
class SessionTest : public ::testing::Test {
 protected:
  // The lambda captures this and reads answer only when a question comes, so a test can change the
  // reply between sessions without installing the dialog again. As the workspace outlives the
  // fixture, the saved environment has to go back before the fixture is destroyed.
  void SetUp() override {
    saved_ = records::TestWorkspace().entry;
    records::TestWorkspace().entry.dialogs = {};
    records::TestWorkspace().entry.dialogs.askYesNo = [this](std::string_view text, bool ja, int topic) {
      questions.push_back({std::string(text), ja, topic});
      return toolkit::AnswerOf(answer);
    };
  }
  void TearDown() override { records::TestWorkspace().entry = saved_; }

  // The defaults describe a writable form that is no search, starts from default values instead of
  // the caller's record and has no default date.
  static EntryParams Params(std::string_view title, bool load = false, bool readOnly = false,
                            bool search = false, std::string date = "") {
    EntryParams p;
    p.loadFromCaller = load;
    p.title = std::string(title);
    p.readOnly = readOnly;
    p.search = search;
    p.defaultDate = std::move(date);
    return p;
  }

  // The text is an owned copy, because the dialog receives only a view and the tests compare it
  // after the call has returned.
  struct Question {
    std::string text;
    bool ja;
    int topic;
  };
  std::vector<Question> questions;
  bool answer = true;

 private:
  EntryEnvironment saved_;
};

// The mark goes in front of the closing "<", so " > Edit < " becomes " > Edit  / Nur Lese-Modus !<
// ".
TEST_F(SessionTest, TitlesAndTheReadOnlyMark) {
  EXPECT_EQ(WindowTitle(TitleNew(), false), " > NEU < ");
  EXPECT_EQ(WindowTitle(TitleEdit(), true), " > Edit  / Nur Lese-Modus !< ");
  EXPECT_EQ(WindowTitle(TitleSearch(), true), " > Suchen  / Nur Lese-Modus !< ");
}

// With auswahl 'J' the question is asked and its answer alone decides the kind; vorgabe merely
// preselects the button. In the third row 'T' preselects Nein, yet the answer Ja still gives an
// exam.
TEST_F(SessionTest, KindOfANewRecord) {
  struct Case {
    char auswahl, vorgabe;
    bool answer;
    // jaPreselected counts only where asked is true; the rows without a question hold false there
    // and it is not compared.
    bool asked, jaPreselected, termin;
  } cases[] = {
      {'J', 'K', true, true, true, false},
      {'J', 'K', false, true, true, true},
      {'J', 'T', true, true, false, false},
      {'J', 'T', false, true, false, true},
      {'N', 'K', false, false, false, false},  // no question: Vorgabe decides
      {'N', 'T', true, false, false, true},
  };
  for (const Case& c : cases) {
    // The constructor itself asks the question, so the list must be emptied and the answer set
    // before the session is built.
    questions.clear();
    answer = c.answer;
    EntrySession s(records::TestWorkspace(), Params(TitleNew()), TerminSatz{}, KindOptions{c.auswahl, c.vorgabe});
    const std::string what = std::string(1, c.auswahl) + c.vorgabe + (c.answer ? " Ja" : " Nein");
    // This has to be an ASSERT: with an empty list the access to questions[0] below would be out
    // of range.
    ASSERT_EQ(questions.size(), c.asked ? 1u : 0u) << what;
    if (c.asked) {
      EXPECT_EQ(questions[0].text, Cp437("^ Klausur anlegen ?^^(sonst Termin)").str());
      EXPECT_EQ(questions[0].ja, c.jaPreselected) << what;
      EXPECT_EQ(questions[0].topic, 65);
    }
    EXPECT_EQ(s.Base().IstTermin(), c.termin) << what;
    // An appointment starts with test type 1, an exam with 0.
    EXPECT_EQ(s.Base().TestTyp(), c.termin ? 1 : 0) << what;
    EXPECT_TRUE(s.IsNew());
  }
}

// The caller's record carries a subject and a comment byte so that a copy is recognisable. All
// three sessions receive it, but only the one with loadFromCaller may show its contents.
TEST_F(SessionTest, OpeningFromDefaultsOrFromTheCaller) {
  TerminSatz caller = NewTerminSatz("05.03.1999", false);
  caller.SetFach(4);
  caller.Kommentare()[0] = 'x';

  EntrySession edit(records::TestWorkspace(), Params(TitleEdit(), true), caller, KindOptions{});
  EXPECT_EQ(edit.Base().bytes, caller.bytes);
  EXPECT_FALSE(edit.IsNew());
  EXPECT_TRUE(questions.empty());  // only a new screen asks

  EntrySession fresh(records::TestWorkspace(), Params(TitleNew(), false, false, false, "24.12.2026"), caller, KindOptions{});
  EXPECT_EQ(fresh.Base().Datum(), "24.12.2026");
  EXPECT_EQ(fresh.Base().Fach(), 0);
  EXPECT_EQ(fresh.Base().Kommentare()[0], 0);

  EntrySession search(records::TestWorkspace(), Params(TitleSearch(), false, false, true), caller, KindOptions{});
  // The default date passed here is empty, so this is the search form's own starting date and not
  // the caller's 05.03.1999.
  EXPECT_EQ(search.Base().Datum(), "01.01.1980");
  EXPECT_FALSE(search.IsNew());
}

// The message needs all of these together: no grade (0) before the pass, a grade after it, an exit
// by kAccept or kTakeOver, and no search.
TEST_F(SessionTest, FirstGradeGivesTheGradeGoalMessage) {
  struct Case {
    const char* what;
    long double before, after;
    EntryExit exit;
    bool search;
    bool message;
  } cases[] = {
      {"first grade, accepted", 0, 2.0L, EntryExit::kAccept, false, true},
      {"first grade, Alt+B", 0, 2.0L, EntryExit::kTakeOver, false, true},
      {"first grade, Esc", 0, 2.0L, EntryExit::kEsc, false, false},
      {"first grade, memo command", 0, 2.0L, EntryExit::kMemo, false, false},
      {"first grade while searching", 0, 2.0L, EntryExit::kAccept, true, false},
      {"grade changed", 3.0L, 2.0L, EntryExit::kAccept, false, false},
      {"still no grade", 0, 0, EntryExit::kAccept, false, false},
  };
  for (const Case& c : cases) {
    TerminSatz caller = NewTerminSatz("05.03.1999", false);
    // The planned grade equals the one entered later, a difference of 0, which selects the plain
    // "goal reached" text.
    caller.SetWunschNote(2.0L);
    caller.SetNote(c.before);
    EntrySession s(records::TestWorkspace(), Params(c.search ? TitleSearch() : TitleEdit(), true, false, c.search), caller,
                   KindOptions{});
    // BeginPass must come before the change, since it refills the edit copy from the base copy and
    // would overwrite a grade set earlier.
    s.BeginPass();
    s.Edit().SetNote(c.after);
    const std::string_view m = s.EndFields(c.exit);
    EXPECT_EQ(!m.empty(), c.message) << c.what;
    if (c.message) {
      EXPECT_EQ(m, Cp437("^ Noten-Ziel erreicht !^^ Weiter so !").view()) << c.what;
    }
  }
}

// The memo exit stays silent although the grade is already entered, and the message must survive
// into the next pass, which itself begins with grade 2.0. Planned 3.0 against 2.0 is one whole
// grade better, hence the other text.
TEST_F(SessionTest, AFirstGradeBeforeTheMemoIsGreetedWhenTheFormEnds) {
  TerminSatz caller = NewTerminSatz("05.03.1999", false);
  caller.SetWunschNote(3.0L);
  EntrySession s(records::TestWorkspace(), Params(TitleEdit(), true), caller, KindOptions{});
  s.BeginPass();
  s.Edit().SetNote(2.0L);
  EXPECT_TRUE(s.EndFields(EntryExit::kMemo).empty());
  s.TakeOver(EntryExit::kMemo, caller);
  s.BeginPass();
  EXPECT_EQ(s.EndFields(EntryExit::kAccept),
            Cp437("^ Super !^^ eine ganze Note besser als geplant !^^ Es geht steil nach oben !").view());
  // And only once: the pass after that starts with a grade.
  s.TakeOver(EntryExit::kTakeOver, caller);
  s.BeginPass();
  EXPECT_TRUE(s.EndFields(EntryExit::kAccept).empty());
}

// Fields are changed in the edit copy. After Esc the base copy must be untouched, and the next
// BeginPass must discard the abandoned text.
TEST_F(SessionTest, EscKeepsTheEditsOutOfTheBaseCopy) {
  TerminSatz caller = NewTerminSatz("05.03.1999", false);
  EntrySession s(records::TestWorkspace(), Params(TitleEdit(), true), caller, KindOptions{});
  s.BeginPass();
  s.Edit().SetThemen("Bruchrechnen");
  s.EndFields(EntryExit::kEsc);
  EXPECT_EQ(s.Base().Themen(), "");
  s.BeginPass();
  EXPECT_EQ(s.Edit().Themen(), "");
}

// Each row plays one complete pass: BeginPass, a change, EndFields, TakeOver. In read-only mode
// kAccept ends the form with the hint, while kTakeOver and kMemo go on without one; the caller's
// record stays as it was in each of these cases.
TEST_F(SessionTest, TakeOverByExit) {
  struct Case {
    EntryExit exit;
    bool readOnly;
    int result;
    // goOn means that the form continues with another pass. handedOver is the test's own
    // expectation that the change reached the caller's record.
    bool hint, goOn, handedOver;
  } cases[] = {
      {EntryExit::kAccept, false, 1, false, false, true},
      {EntryExit::kTakeOver, false, 1, false, true, true},
      {EntryExit::kFirst, false, 1, false, true, true},
      {EntryExit::kLast, false, 1, false, true, true},
      {EntryExit::kMemo, false, 1, false, true, true},
      {EntryExit::kEsc, false, 0, false, false, false},
      {EntryExit::kDone, false, 0, false, false, false},
      {EntryExit::kAccept, true, 0, true, false, false},
      {EntryExit::kTakeOver, true, 0, false, true, false},
      {EntryExit::kMemo, true, 0, false, true, false},
      {EntryExit::kEsc, true, 0, false, false, false},
  };
  for (const Case& c : cases) {
    TerminSatz caller = NewTerminSatz("05.03.1999", true);
    // Comparing all bytes with this copy also catches a stray write to a field other than the
    // topics.
    const TerminSatz before = caller;
    EntrySession s(records::TestWorkspace(), Params(TitleEdit(), true, c.readOnly), caller, KindOptions{});
    s.BeginPass();
    s.Edit().SetThemen("Zahnarzt");
    s.EndFields(c.exit);
    const TakeOverResult r = s.TakeOver(c.exit, caller);
    const std::string what = std::to_string(static_cast<int>(c.exit)) + (c.readOnly ? " ro" : "");
    EXPECT_EQ(r.result, c.result) << what;
    EXPECT_EQ(r.readOnlyHint, c.hint) << what;
    EXPECT_EQ(r.goOn, c.goOn) << what;
    EXPECT_EQ(s.Result(), c.result) << what;
    if (c.handedOver) {
      EXPECT_EQ(caller.Themen(), "Zahnarzt") << what;
      // The kind marker goes with the hand-over.
      EXPECT_EQ(caller.Hilfsmittel(), kTerminMarker) << what;
    } else {
      EXPECT_EQ(caller.bytes, before.bytes) << what;
    }
  }
}

// The result belongs to the last pass. A 0 therefore does not mean that the caller's record is
// unchanged, because the memo pass before it has already handed its data over.
TEST_F(SessionTest, EscAfterTheMemoPassReturnsZero) {
  TerminSatz caller = NewTerminSatz("05.03.1999", false);
  caller.SetFach(2);
  EntrySession s(records::TestWorkspace(), Params(TitleEdit(), true), caller, KindOptions{});
  s.BeginPass();
  s.EndFields(EntryExit::kMemo);
  // This write sits between EndFields and TakeOver on purpose: TakeOver has to hand over the base
  // copy as it stands after the memo, not as the fields left it.
  s.Base().Kommentare()[0] = 'K';  // the memo edits the base copy
  EXPECT_EQ(s.TakeOver(EntryExit::kMemo, caller).result, 1);
  EXPECT_EQ(caller.Kommentare()[0], 'K');  // taken over meanwhile
  s.BeginPass();
  s.EndFields(EntryExit::kEsc);
  const TakeOverResult r = s.TakeOver(EntryExit::kEsc, caller);
  EXPECT_FALSE(r.goOn);
  EXPECT_EQ(s.Result(), 0);
}

// The record is an exam that carries the appointment marker as its aids text. The take-over
// replaces it with "-", except when the topics read "chk", where the marker stays.
TEST_F(SessionTest, AnExamLosesAForeignMarkerUnlessItsTopicsAreChk) {
  for (const char* themen : {"Algebra", "chk"}) {
    TerminSatz caller = NewTerminSatz("05.03.1999", false);
    caller.SetHilfsmittel(kTerminMarker);
    caller.SetThemen(themen);
    EntrySession s(records::TestWorkspace(), Params(TitleEdit(), true), caller, KindOptions{});
    s.BeginPass();
    s.EndFields(EntryExit::kAccept);
    s.TakeOver(EntryExit::kAccept, caller);
    EXPECT_EQ(caller.Hilfsmittel(), std::string(themen) == "chk" ? std::string(kTerminMarker) : "-")
        << themen;
  }
}

}  // namespace
}  // namespace termello::records
