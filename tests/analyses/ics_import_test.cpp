// The import's golden table: small iCalendar texts and the records they must give (date, kind,
// subject, test type, topic, weeks), read through libical with the local zone Europe/Berlin, and
// the subject matching with its short forms and the user's table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "analyses/ics_import_events.hpp"
#include "analyses/ics_import_record.hpp"
#include "analyses/ics_import_subjects.hpp"
#include "platform/cp437.hpp"
#include "records/record_entry_names.hpp"
#include "toolkit/picture_convert.hpp"

namespace termello::analyses {
namespace {

using platform::Cp437;

// The zone the local dates are taken in while a test runs.
class BerlinTime {
 public:
  // Changes TZ for the whole process, since setenv and tzset know no narrower scope. The former
  // value is saved first, and tzset must follow setenv so that the C library takes up the new
  // zone.
  BerlinTime() {
    // The text is copied into a string here because getenv points into the environment, which the
    // setenv below may overwrite.
    if (const char* tz = std::getenv("TZ")) old_ = tz;
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
  }
  // Gives the next test in the same process the zone it would have had without this one. tzset
  // comes last, as it reads what was just restored.
  ~BerlinTime() {
    if (old_) ::setenv("TZ", old_->c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }
  // A copy would restore TZ a second time, when its own scope ends, and could undo a zone set in
  // between.
  BerlinTime(const BerlinTime&) = delete;
  BerlinTime& operator=(const BerlinTime&) = delete;

 private:
  // Empty means that TZ was not set at all. That differs from a TZ set to an empty text, so the
  // destructor unsets the variable instead of writing an empty value.
  std::optional<std::string> old_;
};

// The order is day, month, year, so Day(1, 8, 2026) is 1 August 2026.
std::int32_t Day(int d, int m, int y) { return toolkit::DayNumber({d, m, y}); }

// A calendar around the given lines, with CRLF line ends unless `lf`.
std::string Cal(const std::string& body, bool lf = false) {
  // END:VCALENDAR is joined on directly, so a body must close its own last line with a line feed,
  // or the two would run together.
  std::string text = "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Schule//Plan//DE\n" + body + "END:VCALENDAR\n";
  if (lf) return text;
  std::string crlf;
  for (const char c : text) {
    // Bodies are written with bare line feeds; one that already held CRLF would get a second CR.
    // The escaped line break of iCalendar, a backslash and an n, is two ordinary characters here
    // and passes unchanged.
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

// Each record as "dd.mm.yyyy Kind Fach Typ [Themen] Nw" in UTF-8 (Typ only for an exam).
std::vector<std::string> Records(const std::string& ics, const IcsSubjectTable& user = {}, std::size_t fallback = 0) {
  // The school year that bounds recurring events: a yearly rule begun in 2020 gives just 1 January
  // 2027. A single event is not cut off by it, as the case of 10 January 2029 shows.
  const IcsDayRange range{Day(1, 8, 2026), Day(31, 7, 2027), false};
  const IcsEvents events = ReadIcsEvents(ics, range);
  const records::NamesTables names = records::BuiltInNames();
  // The rules hold pointers to the names and the user's table, so both must outlive them. A
  // fallback of 0 means no fallback subject. The last value is the number of weeks for an event
  // without a usable alarm, hence the "1w" in most golden lines.
  const IcsRecordRules rules{&names, &user, fallback, 1};
  std::vector<std::string> out;
  // The loops below still run after this line. The golden cases expect this text alone, so a
  // rejected file must also give no events and no count of undated ones.
  if (!events.calendar) out.push_back("not iCalendar");
  for (const IcsImportEvent& e : events.events) {
    // Without a value no subject was found and there was no fallback. The event still gets a line
    // in its place, so a lost event shows in the comparison.
    const std::optional<records::TerminSatz> r = RecordOfEvent(e, rules);
    if (!r) {
      out.push_back("no subject: " + e.summary);
      continue;
    }
    std::string line = r->Datum() + " " + std::string(records::KindName(r->IstTermin())) + " " +
                       names.fach[r->Fach()].str();
    if (!r->IstTermin()) line += " " + std::string(records::TestTypName(r->TestTyp()));
    line += " [" + r->Themen() + "] " + std::to_string(r->Zeitraum()) + "w";
    // The names and topics are CP437 bytes while the expected texts are UTF-8, so the finished
    // line is converted once; the ASCII brackets and digits stay the same.
    out.push_back(platform::Cp437ToUtf8(line));
  }
  // Undated events are known by their number only, not by their place in the file. Their lines
  // therefore come last, even when the dated event stands behind them, as d3 does after d1 and d2.
  for (int i = 0; i < events.withoutDate; ++i) out.push_back("without date");
  return out;
}

// A zone of its own name, so that only the file's VTIMEZONE can resolve it (US Eastern rules).
constexpr const char* kEasternZone =
    "BEGIN:VTIMEZONE\nTZID:Schulzeit Ost\n"
    "BEGIN:STANDARD\nDTSTART:20071104T020000\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\n"
    "TZOFFSETFROM:-0400\nTZOFFSETTO:-0500\nEND:STANDARD\n"
    "BEGIN:DAYLIGHT\nDTSTART:20070311T020000\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\n"
    "TZOFFSETFROM:-0500\nTZOFFSETTO:-0400\nEND:DAYLIGHT\nEND:VTIMEZONE\n";

struct GoldenCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits, without
  // blanks or hyphens.
  const char* name;
  std::string ics;
  // Compared as a whole, so order and number count as well as the texts.
  std::vector<std::string> records;
};

// Some dates and weeks worked out: 23:30 UTC on 15 January is 00:30 on the 16th in Berlin. COUNT=4
// from 11 January means the 11th, 18th, 25th and 1 February; the EXDATE takes out the 18th and no
// fifth date fills the gap. An alarm 10 days ahead is 10/7 weeks, rounded up to 2; one of 12 weeks
// is held at 9; one related to the event's end is not used and leaves the default of 1.
std::vector<GoldenCase> GoldenCases() {
  // In the subject cases a single letter counts only as a capital: "Test in D" is Deutsch, "Test
  // in d" finds nothing. Words that are neither subject nor test type remain as the topic, so "in"
  // and "Gk" appear in brackets. For "Gk Exam" the subject comes from the second category, Rel,
  // after Schule has matched none.
  return {
      {"AllDayExamWithItsSubjectInCategories",
       Cal("BEGIN:VEVENT\nUID:a1\nDTSTART;VALUE=DATE:20270115\nSUMMARY:Klausur Bruchrechnung\nCATEGORIES:Mathe\n"
           "END:VEVENT\n"),
       {"15.01.2027 Klausur Mathe Test [Bruchrechnung] 1w"}},
      {"UtcTimeLateInTheEveningIsTheNextLocalDay",
       Cal("BEGIN:VEVENT\nUID:a2\nDTSTART:20270115T233000Z\nSUMMARY:Deutsch Test Erörterung\nEND:VEVENT\n"),
       {"16.01.2027 Klausur Deutsch Test [Erörterung] 1w"}},
      {"FloatingTimeKeepsItsDate",
       Cal("BEGIN:VEVENT\nUID:a3\nDTSTART:20270120T233000\nSUMMARY:Physik Kurztest Optik\nEND:VEVENT\n"),
       {"20.01.2027 Klausur Physik Kurztest [Optik] 1w"}},
      {"TzidTimesAcrossBothChangesToSummerTime",
       // 18:30 in the file's zone: 00:30 the next day in Berlin while both have winter time, 23:30
       // the same day once only the file's zone has summer time, 00:30 the next day again after
       // Berlin's change on 28 March.
       Cal(std::string(kEasternZone) +
           "BEGIN:VEVENT\nUID:a4\nDTSTART;TZID=Schulzeit Ost:20270304T183000\nRRULE:FREQ=WEEKLY;COUNT=5\n"
           "SUMMARY:Ch Kurztest\nEND:VEVENT\n"),
       {"05.03.2027 Klausur Chemie Kurztest [] 1w", "12.03.2027 Klausur Chemie Kurztest [] 1w",
        "18.03.2027 Klausur Chemie Kurztest [] 1w", "25.03.2027 Klausur Chemie Kurztest [] 1w",
        "02.04.2027 Klausur Chemie Kurztest [] 1w"}},
      {"WeeklyRuleWithAnExdate",
       Cal("BEGIN:VEVENT\nUID:a5\nDTSTART;VALUE=DATE:20270111\nRRULE:FREQ=WEEKLY;COUNT=4\n"
           "EXDATE;VALUE=DATE:20270118\nSUMMARY:Bio Vokabeltest\nEND:VEVENT\n"),
       {"11.01.2027 Termin Biologie [Vokabeltest] 1w", "25.01.2027 Termin Biologie [Vokabeltest] 1w",
        "01.02.2027 Termin Biologie [Vokabeltest] 1w"}},
      {"TimedWeeklyRuleWithATimedExdateAndAnRdate",
       Cal("BEGIN:VEVENT\nUID:a6\nDTSTART;TZID=Europe/Berlin:20270301T080000\nRRULE:FREQ=WEEKLY;COUNT=3\n"
           "EXDATE;TZID=Europe/Berlin:20270308T080000\nRDATE;TZID=Europe/Berlin:20270320T080000\n"
           "SUMMARY:Sp Prüfung Ausdauer\nEND:VEVENT\n"),
       {"01.03.2027 Klausur Sport Prüfung [Ausdauer] 1w", "15.03.2027 Klausur Sport Prüfung [Ausdauer] 1w",
        "20.03.2027 Klausur Sport Prüfung [Ausdauer] 1w"}},
      {"AnEndlessRuleIsExpandedOverTheRangeOnly",
       Cal("BEGIN:VEVENT\nUID:a7\nDTSTART;VALUE=DATE:20200101\nRRULE:FREQ=YEARLY\nSUMMARY:Mu Konzert\nEND:VEVENT\n"),
       {"01.01.2027 Termin Musik [Konzert] 1w"}},
      {"AMovedOccurrenceReplacesItsPlaceInTheSeries",
       Cal("BEGIN:VEVENT\nUID:a8\nDTSTART;VALUE=DATE:20270104\nRRULE:FREQ=WEEKLY;COUNT=2\nSUMMARY:Ek Test\n"
           "END:VEVENT\n"
           "BEGIN:VEVENT\nUID:a8\nRECURRENCE-ID;VALUE=DATE:20270111\nDTSTART;VALUE=DATE:20270113\n"
           "SUMMARY:Ek Test verschoben\nEND:VEVENT\n"),
       {"04.01.2027 Klausur Erdkunde Test [] 1w", "13.01.2027 Klausur Erdkunde Test [verschoben] 1w"}},
      {"FoldedAndEscapedTextWithLfLineEnds",
       Cal("BEGIN:VEVENT\nUID:a9\nDTSTART;VALUE=DATE:20270201\nSUMMARY:E Schulaufgabe Voka\n beln\\, Gram\n"
           " matik \\; Unit 3\nEND:VEVENT\n",
           true),
       {"01.02.2027 Klausur English Test [Vokabeln, Grammatik] 1w"}},
      {"TopicFromTheDescriptionWhenTheSummaryHasNone",
       Cal("BEGIN:VEVENT\nUID:b1\nDTSTART;VALUE=DATE:20270202\nSUMMARY:Geschichte Klassenarbeit\n"
           "DESCRIPTION:Weimarer Republik\\nKapitel 4 und 5\nEND:VEVENT\n"),
       {"02.02.2027 Klausur Geschichte Test [Weimarer Republik] 1w"}},
      {"TheAlarmGivesTheWeeksRoundedUp",
       Cal("BEGIN:VEVENT\nUID:b2\nDTSTART;VALUE=DATE:20270301\nSUMMARY:Mathe Ex\nBEGIN:VALARM\nACTION:DISPLAY\n"
           "DESCRIPTION:x\nTRIGGER:-P10D\nEND:VALARM\nEND:VEVENT\n"
           "BEGIN:VEVENT\nUID:b3\nDTSTART;VALUE=DATE:20270302\nSUMMARY:Mathe Stegreifaufgabe\nBEGIN:VALARM\n"
           "ACTION:DISPLAY\nDESCRIPTION:x\nTRIGGER;RELATED=END:-P3W\nEND:VALARM\nEND:VEVENT\n"
           "BEGIN:VEVENT\nUID:b4\nDTSTART;VALUE=DATE:20270303\nSUMMARY:Mathe Klausur\nBEGIN:VALARM\n"
           "ACTION:DISPLAY\nDESCRIPTION:x\nTRIGGER:-P12W\nEND:VALARM\nEND:VEVENT\n"),
       {"01.03.2027 Klausur Mathe Kurztest [] 2w", "02.03.2027 Klausur Mathe Kurztest [] 1w",
        "03.03.2027 Klausur Mathe Test [] 9w"}},
      {"TheExportsOwnForm",
       Cal("BEGIN:VEVENT\nUID:plan-4@termello\nDTSTART;VALUE=DATE:20270203\nDTEND;VALUE=DATE:20270204\n"
           "SUMMARY:Bildende Kunst: Perspektive\nDESCRIPTION:Test-Typ: Mündlich\\nLehrer: Lehrer12\n"
           "CATEGORIES:Klausur\nBEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:Vorbereitung beginnt\nTRIGGER:-P3W\n"
           "END:VALARM\nEND:VEVENT\n"
           "BEGIN:VEVENT\nUID:plan-5@termello\nDTSTART;VALUE=DATE:20270204\nSUMMARY:Religion: Elternabend\n"
           "CATEGORIES:Termin\nEND:VEVENT\n"),
       {"03.02.2027 Klausur Bildende Kunst Mündlich [Perspektive] 3w", "04.02.2027 Termin Religion [Elternabend] 1w"}},
      {"SubjectByTheBeginningOfItsNameAndByShortForms",
       Cal("BEGIN:VEVENT\nUID:c1\nDTSTART;VALUE=DATE:20270301\nSUMMARY:Wirtschaftsk. Test\nEND:VEVENT\n"
           "BEGIN:VEVENT\nUID:c2\nDTSTART;VALUE=DATE:20270302\nSUMMARY:Test Ph Mechanik\nEND:VEVENT\n"
           "BEGIN:VEVENT\nUID:c3\nDTSTART;VALUE=DATE:20270303\nSUMMARY:Test in D\nEND:VEVENT\n"
           "BEGIN:VEVENT\nUID:c4\nDTSTART;VALUE=DATE:20270304\nSUMMARY:Test in d\nEND:VEVENT\n"
           "BEGIN:VEVENT\nUID:c5\nDTSTART;VALUE=DATE:20270305\nSUMMARY:Gk Exam\nCATEGORIES:Schule,Rel\n"
           "END:VEVENT\n"),
       {"01.03.2027 Klausur Wirtschaftskunde Test [] 1w", "02.03.2027 Klausur Physik Test [Mechanik] 1w",
        "03.03.2027 Klausur Deutsch Test [in] 1w", "no subject: Test in d",
        "05.03.2027 Klausur Religion Test [Gk] 1w"}},
      {"AnEventWithoutDtstartIsSkippedAndCounted",
       Cal("BEGIN:VEVENT\nUID:d1\nSUMMARY:Mathe Klausur\nEND:VEVENT\n"
           "BEGIN:VEVENT\nUID:d2\nDTSTART:nonsense\nSUMMARY:Mathe Klausur\nEND:VEVENT\n"
           "BEGIN:VEVENT\nUID:d3\nDTSTART;VALUE=DATE:20270310\nSUMMARY:Mathe Klausur\nEND:VEVENT\n"),
       {"10.03.2027 Klausur Mathe Test [] 1w", "without date", "without date"}},
      {"SingleEventsOutsideTheSchoolYearAreTaken",
       Cal("BEGIN:VEVENT\nUID:e1\nDTSTART;VALUE=DATE:20290110\nSUMMARY:Mathe Klausur\nEND:VEVENT\n"),
       {"10.01.2029 Klausur Mathe Test [] 1w"}},
      {"AFileThatIsNotICalendar", "Termine:\nMathe 15.01.2027\n", {"not iCalendar"}},
      {"AFileWithoutItsEnd", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:20270101\r\nEND:VEVENT\r\n",
       {"not iCalendar"}},
  };
}

// Holds no state of its own; the zone is set inside the test body, so it lasts exactly as long as
// one case.
class IcsImportGoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(IcsImportGoldenTest, GivesItsRecords) {
  // Must stand before the call of Records, where the local dates are worked out, and must have a
  // name: an unnamed temporary would restore the old zone at the end of this line.
  const BerlinTime berlin;
  EXPECT_EQ(Records(GetParam().ics), GetParam().records);
}

INSTANTIATE_TEST_SUITE_P(Cases, IcsImportGoldenTest, ::testing::ValuesIn(GoldenCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IcsImportSubjectsTest, TheUsersTableAndTheFallbackSubject) {
  const BerlinTime berlin;
  // The text mixes what a table typed by hand may hold: a comment, an empty line, both kinds of
  // line end, and blanks on one or both sides of the equals sign.
  const IcsSubjectTableRead read = ParseSubjectTable("# eigene Kurzformen\n\nAstro = Frei1\r\nNwT= Physik\n");
  // 0 stands for no bad line, as lines are counted from 1. The test stops here otherwise, since
  // the results below depend on the whole table.
  ASSERT_EQ(read.badLine, 0);
  const std::string ics =
      Cal("BEGIN:VEVENT\nUID:f1\nDTSTART;VALUE=DATE:20270401\nSUMMARY:astro Test Sterne\nEND:VEVENT\n"
          "BEGIN:VEVENT\nUID:f2\nDTSTART;VALUE=DATE:20270402\nSUMMARY:NWT Klausur\nEND:VEVENT\n"
          "BEGIN:VEVENT\nUID:f3\nDTSTART;VALUE=DATE:20270403\nSUMMARY:Wandertag\nEND:VEVENT\n");
  // Case does not matter for these longer short forms: "astro" finds Astro and "NWT" finds NwT.
  // Wandertag matches nothing, and the fallback is 0.
  EXPECT_EQ(Records(ics, read.table),
            (std::vector<std::string>{"01.04.2027 Klausur Frei1 Test [Sterne] 1w",
                                      "02.04.2027 Klausur Physik Test [] 1w", "no subject: Wandertag"}));
  // Subject 14 is Sport in the built-in names. The fallback reaches only the event that had no
  // subject; the other two keep theirs. Wandertag has no word for a test, so it becomes a Termin
  // with the whole summary as its topic.
  EXPECT_EQ(Records(ics, read.table, 14),
            (std::vector<std::string>{"01.04.2027 Klausur Frei1 Test [Sterne] 1w",
                                      "02.04.2027 Klausur Physik Test [] 1w", "03.04.2027 Termin Sport [Wandertag] 1w"}));
}

TEST(IcsImportSubjectsTest, ABadLineOfTheUsersTableIsNamed) {
  // The second line has no equals sign; the good line before it does not hide the error.
  EXPECT_EQ(ParseSubjectTable("Astro = Frei1\nAstro Frei1\n").badLine, 2);
  // An empty side is an error too, first the short form and then, below, the subject.
  EXPECT_EQ(ParseSubjectTable("= Frei1\n").badLine, 1);
  EXPECT_EQ(ParseSubjectTable("Astro =\n").badLine, 1);
}

TEST(IcsImportSubjectsTest, CaseIsFoldedForUmlautsToo) {
  records::NamesTables names = records::BuiltInNames();
  // Slot 15 gets a name with an umlaut for this test. In CP437 the small and capital ö are single
  // bytes outside ASCII, so folding the ASCII letters alone would not make the two spellings
  // equal.
  names.fach[15].assign(Cp437("Französisch"));
  EXPECT_EQ(MatchSubject(Cp437("FRANZÖSISCH"), names, {}), 15u);
  EXPECT_EQ(MatchSubject(Cp437("franz"), names, {}), 15u);
  EXPECT_EQ(MatchSubject("F", names, {}), 15u);
  EXPECT_EQ(MatchSubject("Fra", names, {}), 15u);
  // 0 is the answer for no match. Three letters, as in "Fra" above, are enough for the beginning
  // of a name.
  EXPECT_EQ(MatchSubject("Fz", names, {}), 0u) << "two letters are no beginning of a name";
}

TEST(IcsImportRecordTest, TheRecordHasTheDefaultsOfANewOneAndTheKindMarker) {
  const BerlinTime berlin;
  const IcsDayRange range{Day(1, 8, 2026), Day(31, 7, 2027), false};
  const IcsEvents events = ReadIcsEvents(
      Cal("BEGIN:VEVENT\nUID:g1\nDTSTART;VALUE=DATE:20270115\nSUMMARY:Physik Klausur Optik\n"
          "DESCRIPTION:Test-Typ: Prüfung\\nHilfsmittel: Formelsammlung\\nLinsen\\, Spiegel\nEND:VEVENT\n"
          "BEGIN:VEVENT\nUID:g2\nDTSTART;VALUE=DATE:20270116\nSUMMARY:Musik Konzert\nEND:VEVENT\n"),
      range);
  // Both events are taken by index below, so the test must stop here if one is lacking.
  ASSERT_EQ(events.events.size(), 2u);
  const records::NamesTables names = records::BuiltInNames();
  const IcsSubjectTable user;
  // The weeks are 4 here, unlike the 1 in Records, so that the check of Zeitraum shows the value
  // coming from the rules.
  const IcsRecordRules rules{&names, &user, 0, 4};
  // Dereferenced without a check, which needs a subject to be found: Physik here and Musik below
  // are both built-in names.
  const records::TerminSatz exam = *RecordOfEvent(events.events[0], rules);
  EXPECT_EQ(exam.JahrNr(), 1);
  EXPECT_EQ(exam.Lehrer(), 4);
  EXPECT_EQ(exam.Farbe(), 4);
  EXPECT_EQ(exam.Gewichtung(), 0);
  // The summary's Klausur alone would give the type Test, as in the golden cases; the line
  // "Test-Typ: Prüfung" overrides it.
  EXPECT_EQ(exam.TestTyp(), 4) << "the description's test type holds over the kind word's";
  EXPECT_EQ(exam.Zeitraum(), 4) << "--wochen without an alarm";
  // The description's line for the aids goes to its own field and, like the one for the test type,
  // is left out of the comment memo checked next.
  EXPECT_EQ(exam.Hilfsmittel(), "Formelsammlung");
  // The memo is a byte buffer, so the length is given: 15 characters of text and the 1A that
  // closes it make 16. The escaped comma has lost its backslash.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(exam.Kommentare()), 16), "Linsen, Spiegel\x1A");
  const records::TerminSatz termin = *RecordOfEvent(events.events[1], rules);
  EXPECT_TRUE(termin.IstTermin());
  // A Termin carries the marker in the field where an exam keeps its aids, so that field cannot be
  // read as aids without asking for the kind first.
  EXPECT_EQ(termin.Hilfsmittel(), records::kTerminMarker);
  // The type is filled in even for a Termin, where it has no meaning; Records prints it for exams
  // only.
  EXPECT_EQ(termin.TestTyp(), 1);
}

}  // namespace
}  // namespace termello::analyses
