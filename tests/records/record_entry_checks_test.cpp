// The entry screen's plausibility hints (which, when, how often) and the order of its required
// fields.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/cp437.hpp"
#include "records/record_entry_checks.hpp"

namespace termello::records {
namespace {

using platform::Cp437;

// A complete exam on a Monday that gives no hint as it stands, so a test changes just the field it
// is about. The grade stays empty, and the year is left to the defaults.
TerminSatz Exam() {
  TerminSatz t = NewTerminSatz("21.12.2026", false);
  t.SetFach(3);
  t.SetTestTyp(1);
  t.SetGewichtung(1);
  t.SetZeitraum(2);
  t.SetWunschNote(2.0L);
  return t;
}

// Sets the two fields an appointment needs besides its date. It has no goal and no weighting,
// which the required-field check accepts for an appointment.
TerminSatz Appointment() {
  TerminSatz t = NewTerminSatz("21.12.2026", true);
  t.SetFach(3);
  t.SetZeitraum(2);
  return t;
}

// Copies the views into strings so that they compare with the expected lists and print readably on
// a failure.
std::vector<std::string> Texts(const std::vector<std::string_view>& v) {
  return {v.begin(), v.end()};
}

TEST(PlausibilityHints, EachFieldRuleOnItsOwnField) {
  // The hints come in code page 437 while this source is UTF-8, so the expected texts are
  // converted; otherwise those with umlauts would not match.
  const std::string sunday = Cp437("^ Findet der Test an einem Sonntag statt ?");
  const std::string tipfehler = Cp437("^ Haben Sie keinen Tipfehler gemacht ?");
  const std::string schlecht = Cp437("^ Sind Sie wirklich so schlecht ?");
  const std::string schaffen = Cp437("^ Können Sie das wirklich schaffen ?");
  const std::string aktien = Cp437("^ Stehen die Aktien so schlecht ?");
  const std::string soviel = Cp437("^ Brauchen Sie für diesen Test soviel Vorbereitung ?");
  const std::string clever = Cp437("^ So wenig Vorbereitung für die Prüfung ?^^ Sie sind sehr clever !");
  const std::string stark = Cp437("^ Zählt dieser Test so stark ?");
  const std::string wenig = Cp437("^ Zählt die Prüfung so wenig ?");
  struct Case {
    const char* what;
    // The number of the field being left. The table covers 3 date, 4 grade, 9 weighting, 10 period
    // and 11 goal, and uses 6 to show that another field does not bring up the date's hint.
    int field;
    std::function<void(TerminSatz&)> set;
    bool appointment;
    // Empty when no hint may appear.
    std::vector<std::string> hints;
  };
  // Many rows stand in pairs on both sides of a limit: a Kurztest draws the hint at 3 weeks but
  // not at 2, a Prüfung at 2 but not at 3; a Kurztest at weight 4 but not 3, a Prüfung at 3 but
  // not 4. Grades and goals are rounded before the test, so 1.2 counts as 1 and 5.5 as 6. Mündlich
  // counts as a short test for exams only, while a Kurztest does so for appointments too.
  const std::vector<Case> cases = {
      {"exam on a Sunday", 3, [](TerminSatz& t) { t.SetDatum("20.12.2026"); }, false, {sunday}},
      {"appointment on a Sunday", 3, [](TerminSatz& t) { t.SetDatum("20.12.2026"); }, true, {}},
      {"exam on a Monday", 3, [](TerminSatz&) {}, false, {}},
      {"Sunday date, another field left", 6, [](TerminSatz& t) { t.SetDatum("20.12.2026"); }, false, {}},
      {"grade 1.2 rounds to 1", 4, [](TerminSatz& t) { t.SetNote(1.2L); }, false, {tipfehler}},
      {"grade 1.5 rounds to the even 2", 4, [](TerminSatz& t) { t.SetNote(1.5L); }, false, {}},
      {"grade 0.6 rounds to 1", 4, [](TerminSatz& t) { t.SetNote(0.6L); }, false, {tipfehler}},
      {"grade 5.5 rounds to 6", 4, [](TerminSatz& t) { t.SetNote(5.5L); }, false, {schlecht}},
      {"grade 6.0", 4, [](TerminSatz& t) { t.SetNote(6.0L); }, false, {schlecht}},
      {"no grade", 4, [](TerminSatz&) {}, false, {}},
      {"appointment grade 1", 4, [](TerminSatz& t) { t.SetNote(1.0L); }, true, {}},
      {"goal 1.0", 11, [](TerminSatz& t) { t.SetWunschNote(1.0L); }, false, {schaffen}},
      {"goal 2.5 rounds to 2", 11, [](TerminSatz& t) { t.SetWunschNote(2.5L); }, false, {}},
      {"goal 6.0", 11, [](TerminSatz& t) { t.SetWunschNote(6.0L); }, false, {aktien}},
      {"Kurztest 3 weeks", 10, [](TerminSatz& t) { t.SetTestTyp(2); t.SetZeitraum(3); }, false, {soviel}},
      {"Kurztest appointment 3 weeks", 10, [](TerminSatz& t) { t.SetTestTyp(2); t.SetZeitraum(3); }, true, {soviel}},
      {"Mündlich exam 3 weeks", 10, [](TerminSatz& t) { t.SetTestTyp(3); t.SetZeitraum(3); }, false, {soviel}},
      {"Mündlich appointment 3 weeks", 10, [](TerminSatz& t) { t.SetTestTyp(3); t.SetZeitraum(3); }, true, {}},
      {"Kurztest 2 weeks", 10, [](TerminSatz& t) { t.SetTestTyp(2); t.SetZeitraum(2); }, false, {}},
      {"Prüfung 2 weeks", 10, [](TerminSatz& t) { t.SetTestTyp(4); t.SetZeitraum(2); }, false, {clever}},
      {"Prüfung 3 weeks", 10, [](TerminSatz& t) { t.SetTestTyp(4); t.SetZeitraum(3); }, false, {}},
      {"Kurztest vierfach", 9, [](TerminSatz& t) { t.SetTestTyp(2); t.SetGewichtung(4); }, false, {stark}},
      {"Kurztest dreifach", 9, [](TerminSatz& t) { t.SetTestTyp(2); t.SetGewichtung(3); }, false, {}},
      {"Prüfung dreifach", 9, [](TerminSatz& t) { t.SetTestTyp(4); t.SetGewichtung(3); }, false, {wenig}},
      {"Prüfung vierfach", 9, [](TerminSatz& t) { t.SetTestTyp(4); t.SetGewichtung(4); }, false, {}},
      {"Prüfung appointment dreifach", 9, [](TerminSatz& t) { t.SetTestTyp(4); t.SetGewichtung(3); }, true, {}},
  };
  for (const Case& c : cases) {
    // A new record for each row, so no setting carries over from the row before.
    TerminSatz t = c.appointment ? Appointment() : Exam();
    c.set(t);
    // New flags too: a hint already given in an earlier row would otherwise be held back in a
    // later one with the same text.
    OnceFlags flags;
    EXPECT_EQ(Texts(PlausibilityHints(c.field, t, flags)), c.hints) << c.what;
  }
}

// The caller owns the flags and passes them to each call; they are what makes a hint appear once.
// The Sunday hint does not depend on them.
TEST(PlausibilityHints, OnceOnlyExceptTheSunday) {
  OnceFlags flags;
  TerminSatz t = Exam();
  t.SetNote(1.2L);
  EXPECT_EQ(PlausibilityHints(4, t, flags).size(), 1u);
  // 1.3 is another value but also rounds to 1, so it meets the flag that 1.2 has set.
  t.SetNote(1.3L);
  EXPECT_TRUE(PlausibilityHints(4, t, flags).empty());
  // The "6" row has a flag of its own.
  t.SetNote(6.0L);
  EXPECT_EQ(PlausibilityHints(4, t, flags).size(), 1u);
  EXPECT_TRUE(PlausibilityHints(4, t, flags).empty());

  t.SetDatum("20.12.2026");
  // Three calls in a row with the same flags still give the hint, because a Sunday is worth asking
  // about each time the date field is left.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(PlausibilityHints(3, t, flags).size(), 1u) << i;

  // Clearing the flags (a new opening of the screen) gives the hints again.
  flags.Clear();
  // The hint for a rounded 1 was used up by 1.2 above, so its return proves that Clear worked.
  t.SetNote(1.0L);
  EXPECT_EQ(PlausibilityHints(4, t, flags).size(), 1u);
}

TEST(PlausibilityHints, BothRowsOfAFieldAreTestedInTurn) {
  // A Mündlich exam counts as a short test; as it is no Prüfung only the first row can hold, so
  // the second row's flag stays free for a later Prüfung.
  OnceFlags flags;
  TerminSatz t = Exam();
  t.SetTestTyp(3);
  // Weight 5 is above the limit for a short test and sets the flag of the first row.
  t.SetGewichtung(5);
  EXPECT_EQ(PlausibilityHints(9, t, flags).size(), 1u);
  t.SetTestTyp(4);
  // Weight 1 is below the limit for a Prüfung. One hint here means that the flag set above did not
  // block the second row; the repeat then finds both flags used.
  t.SetGewichtung(1);
  EXPECT_EQ(PlausibilityHints(9, t, flags).size(), 1u);
  EXPECT_TRUE(PlausibilityHints(9, t, flags).empty());
}

// The result is the number of the first empty required field, in the order 1, 2, 3, 8, 9, 10, 11,
// or -1 if nothing is missing. With several empty, the lowest wins: weighting and goal missing
// gives 9. The screen can thus lead the user through the gaps from top to bottom.
TEST(MissingRequiredField, FirstMissingInItsOrder) {
  struct Case {
    const char* what;
    std::function<void(TerminSatz&)> clear;
    bool appointment;
    // The expected field number, -1 for a complete record.
    int missing;
  };
  const std::vector<Case> cases = {
      {"complete exam", [](TerminSatz&) {}, false, -1},
      {"no subject", [](TerminSatz& t) { t.SetFach(0); }, false, 1},
      {"no subject and no date: subject first", [](TerminSatz& t) { t.SetFach(0); t.SetDatum(""); }, false, 1},
      {"no year", [](TerminSatz& t) { t.SetJahrNr(0); }, false, 2},
      {"no date", [](TerminSatz& t) { t.SetDatum(""); }, false, 3},
      {"no test type", [](TerminSatz& t) { t.SetTestTyp(0); }, false, 8},
      {"no weighting", [](TerminSatz& t) { t.SetGewichtung(0); }, false, 9},
      {"no period", [](TerminSatz& t) { t.SetZeitraum(0); }, false, 10},
      {"no goal", [](TerminSatz& t) { t.SetWunschNote(0); }, false, 11},
      {"weighting and goal: weighting first", [](TerminSatz& t) { t.SetGewichtung(0); t.SetWunschNote(0); }, false, 9},
      // An appointment needs only subject, date and period.
      {"appointment without the exam fields",
       [](TerminSatz& t) { t.SetJahrNr(0); t.SetTestTyp(0); t.SetGewichtung(0); t.SetWunschNote(0); }, true, -1},
      {"appointment without period", [](TerminSatz& t) { t.SetZeitraum(0); }, true, 10},
      {"appointment without date", [](TerminSatz& t) { t.SetDatum(""); }, true, 3},
  };
  for (const Case& c : cases) {
    // The starting record is complete for its kind, so the field cleared below is the only reason
    // for a refusal.
    TerminSatz t = c.appointment ? Appointment() : Exam();
    c.clear(t);
    EXPECT_EQ(MissingRequiredField(t), c.missing) << c.what;
  }
}

TEST(MissingRequiredField, NewRecordDefaultsAreRefused) {
  // The defaults leave subject, weighting and period as placeholders the check refuses.
  EXPECT_EQ(MissingRequiredField(NewTerminSatz("", false)), 1);
  TerminSatz t = NewTerminSatz("", false);
  t.SetFach(1);
  // With the subject set, the next gap is 8 and not 2 or 3. So a record made with an empty date
  // argument still gets a usable date and year from the defaults.
  EXPECT_EQ(MissingRequiredField(t), 8);
  t.SetTestTyp(1);
  // The test type is now set and 9 follows, so the default weighting does not count as a choice by
  // the user.
  EXPECT_EQ(MissingRequiredField(t), 9);
}

}  // namespace
}  // namespace termello::records
