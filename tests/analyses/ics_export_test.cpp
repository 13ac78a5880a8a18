// The iCalendar export of a small database made with the real engine: the whole file against its
// golden bytes, the RFC's line rules on it, a strict parser (Python's icalendar) reading back the
// texts as they were, the wait for a journal, and the parts of an event: which records get none,
// the UID, the summary and the description of each kind.
#include "analyses/ics_export.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "screen_golden.hpp"
#include "analyses/ics_database.hpp"
#include "ics_line_rules.hpp"
#include "ics_test_database.hpp"
#include "isam/file_names.hpp"
#include "platform/cp437.hpp"
#include "platform/test_directory.hpp"
#include "support/manual_clock.hpp"

namespace termello::analyses {
namespace {

using platform::Cp437;
using testing::LineRuleViolations;
using testing::Unfolded;

IcsCalendarInfo Info(const std::string& db = "plan") {
  IcsCalendarInfo info;
  info.databaseName = db;
  info.version = "Version 1.4 P";
  info.stampUtc.year = 2025, info.stampUtc.month = 12, info.stampUtc.day = 25;
  info.stampUtc.hour = 9, info.stampUtc.minute = 30, info.stampUtc.second = 5;
  return info;
}

class IcsExportTest : public ::testing::Test {
 protected:
  // The test database's file as the export writes it.
  std::string Exported() {
    testing::MakeIcsDatabase("plan", testing::IcsTestRecords());
    isam::TestEngine engine;  // the export's own, as termello-ics builds it
    const IcsRead read = ReadDatabaseForIcs(engine, "plan", clock_);
    EXPECT_EQ(read.failure, IcsReadFailure::kNone) << read.number;
    EXPECT_EQ(read.records.size(), 5u);
    return IcsCalendar(read.records, Info(), testing::IcsTestNames());
  }

  termello::testing::TestDirectory dir_{"ics"};
  platform::ManualClock clock_{platform::DateTime{2026, 12, 22, 10, 0, 0, 0, 2}};
};

TEST_F(IcsExportTest, TheFileOfASmallDatabaseIsByteForByteTheGoldenOne) {
  termello::testing::ExpectGoldenText(Exported(), "ics_plan.ics");
}

// The export as the program makes it: the records streamed from the reading into the writer, one
// event at a time, give the golden bytes too; an action that ends the reading stops it there.
TEST_F(IcsExportTest, TheFileWrittenWhileTheRecordsAreReadIsTheWholeFile) {
  const std::string whole = Exported();
  const IcsCalendarInfo info = Info();
  const records::NamesTables names = testing::IcsTestNames();
  const IcsWriter writer(info, names);
  std::string streamed;
  writer.Head(streamed);
  int undated = 0;
  isam::TestEngine engine;
  const IcsRead read = ReadDatabaseForIcs(engine, "plan", clock_, [&](const StoredRecord& r) {
    undated += writer.Event(streamed, r.data()) == IcsSkip::kNoDate;
    return true;
  });
  ASSERT_EQ(read.failure, IcsReadFailure::kNone) << read.number;
  EXPECT_FALSE(read.stopped);
  EXPECT_TRUE(read.records.empty());  // nothing kept
  IcsWriter::End(streamed);
  EXPECT_EQ(streamed, whole);
  EXPECT_EQ(undated, 1);

  int seen = 0;
  const IcsRead stopped = ReadDatabaseForIcs(engine, "plan", clock_, [&seen](const StoredRecord&) { return ++seen < 2; });
  EXPECT_EQ(stopped.failure, IcsReadFailure::kNone);
  EXPECT_TRUE(stopped.stopped);
  EXPECT_EQ(seen, 2);
}

// A journal a crash left is waited for, in case it is a station's change in SaveModus that ends
// soon, and then refused; the waits go by the clock the reading is given, so here no time passes.
TEST_F(IcsExportTest, AJournalIsWaitedForByTheGivenClockAndThenRefused) {
  testing::MakeIcsDatabase("plan", testing::IcsTestRecords());
  std::ofstream(isam::NamesOf("plan").dialog, std::ios::binary) << std::string("\0\xE8\x03", 3) + std::string(40, '\0');
  isam::TestEngine engine;
  const std::uint64_t before = clock_.MonotonicMs();
  const IcsRead read = ReadDatabaseForIcs(engine, "plan", clock_);
  EXPECT_EQ(read.failure, IcsReadFailure::kJournal);
  EXPECT_EQ(clock_.MonotonicMs() - before, 5u * 500u);
}

TEST_F(IcsExportTest, TheFileKeepsTheLineRules) {
  const std::string file = Exported();
  EXPECT_EQ(LineRuleViolations(file), std::vector<std::string>{});
  // The long comment really was folded, and only where the rules allow.
  const std::vector<std::string> lines = Unfolded(file);
  EXPECT_LT(lines.size(), static_cast<std::size_t>(std::count(file.begin(), file.end(), '\n')));
  EXPECT_EQ(lines.front(), "BEGIN:VCALENDAR");
  EXPECT_EQ(lines.back(), "END:VCALENDAR");
}

// Python's icalendar package (Debian python3-icalendar) reads the file without a warning or an
// error and gives back every text unescaped and unfolded, with the days and alarms meant.
TEST_F(IcsExportTest, AStrictParserReadsBackWhatWasExported) {
  if (std::system("/usr/bin/python3 -c 'import icalendar' 2>/dev/null") != 0)
    GTEST_SKIP() << "python3-icalendar is not installed (scripts/install-deps.sh test)";
  {
    std::ofstream(dir_.path() / "plan.ics", std::ios::binary) << Exported();
    std::ofstream(dir_.path() / "check.py") << R"PY(
import json, sys, warnings
warnings.simplefilter("error")
import icalendar
with open(sys.argv[1], "rb") as f:
    cal = icalendar.Calendar.from_ical(f.read())
errors = [(c.name, c.errors) for c in cal.walk() if getattr(c, "errors", None)]
if errors:
    print("ERRORS", errors)
    sys.exit(1)
out = {"version": str(cal["VERSION"]), "prodid": str(cal["PRODID"]), "events": []}
for ev in cal.walk("VEVENT"):
    out["events"].append({
        "uid": str(ev["UID"]),
        "start": ev.decoded("DTSTART").isoformat(),
        "end": ev.decoded("DTEND").isoformat(),
        "summary": str(ev["SUMMARY"]),
        "description": str(ev.get("DESCRIPTION", "")),
        "alarms": [[str(a["ACTION"]), str(a["DESCRIPTION"]), str(a.decoded("TRIGGER"))] for a in ev.walk("VALARM")],
    })
print(json.dumps(out, ensure_ascii=False, sort_keys=True))
)PY";
  }
  const std::string command = "/usr/bin/python3 -W error check.py plan.ics > parsed.json 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(dir_.path() / "parsed.json");
  std::ostringstream parsed;
  parsed << in.rdbuf();
  ASSERT_EQ(status, 0) << parsed.str();
  const std::string expected =
      R"({"events": [)"
      R"({"alarms": [["DISPLAY", "Vorbereitung beginnt", "-14 days, 0:00:00"]], )"
      R"("description": "Test-Typ: Test\nNote: 2.50\nLehrer: Frau Müller\nHilfsmittel: Duden\n)"
      R"(Gliederung üben; Zitate, Belege und Einleitung prüfen\n)"
      R"(S. 45-60 (Lektüre): Ä Ö Ü ß \\ bitte\nStift", )"
      R"("end": "2026-01-16", "start": "2026-01-15", "summary": "Deutsch: Erörterung", "uid": "plan-2@termello"}, )"
      R"({"alarms": [], "description": "Firma(Ort): Schule, Aula", "end": "2026-01-21", "start": "2026-01-20", )"
      R"("summary": "Elternabend: Raum 12", "uid": "plan-3@termello"}, )"
      R"({"alarms": [["DISPLAY", "Vorbereitung beginnt", "-21 days, 0:00:00"]], )"
      R"("description": "Test-Typ: Prüfung\nLehrer: Lehrer4", "end": "2026-02-04", "start": "2026-02-03", )"
      R"("summary": "Physik: Optik", "uid": "plan-4@termello"}], )"
      R"("prodid": "-//Termello//Termello Version 1.4 P//DE", "version": "2.0"})"
      "\n";
  EXPECT_EQ(parsed.str(), expected);
}

struct SkipCase {
  const char* name;
  const char* datum;
  std::uint8_t fach;
  const char* themen;
  std::uint8_t zeitraum;
  IcsSkip skip;
};

TEST(IcsEvent, RecordsWithoutADayOrWithNothingInThemGetNoEvent) {
  const SkipCase cases[] = {
      {"an exam", "15.01.2026", 1, "Optik", 1, IcsSkip::kNone},
      {"no subject but topics", "15.01.2026", 0, "Optik", 0, IcsSkip::kNone},
      {"no subject but a period", "15.01.2026", 0, "", 1, IcsSkip::kNone},
      {"the placeholder", "01.01.1980", 0, "", 0, IcsSkip::kPlaceholder},
      {"a day outside its month", "31.02.2026", 1, "Optik", 1, IcsSkip::kNoDate},
      {"an empty date", "", 1, "Optik", 1, IcsSkip::kNoDate},
      {"not a date", "Weihnachten", 1, "Optik", 1, IcsSkip::kNoDate},
      {"the calendar's last day has no day after", "31.12.9999", 1, "Optik", 1, IcsSkip::kNoDate},
      {"the day before it has", "30.12.9999", 1, "Optik", 1, IcsSkip::kNone},
  };
  for (const SkipCase& c : cases) {
    records::TerminSatz t = testing::IcsExam(c.fach, c.datum, 0, c.themen, 1, c.zeitraum);
    StoredRecord s{};
    records::ToStored(t, s.data());
    EXPECT_EQ(SkipReason(s.data()), c.skip) << c.name;
    EXPECT_EQ(IcsEvent(s.data(), Info(), records::BuiltInNames()).empty(), c.skip != IcsSkip::kNone) << c.name;
  }
}

TEST(IcsEvent, TheUidNamesTheDatabaseWhateverItsSpellingAndTheRecord) {
  EXPECT_EQ(IcsUid("plan", 7), "plan-7@termello");
  EXPECT_EQ(IcsUid("PLAN", 7), "plan-7@termello");  // DOS names: one database in any case
  EXPECT_EQ(IcsUid("Klasse 10b", 12), "klasse%2010b-12@termello");
  EXPECT_EQ(IcsUid(Cp437("Übung"), 1), "%C3%9Cbung-1@termello");
  EXPECT_EQ(IcsUid("a.b_c-d", 1), "a.b_c%2Dd-1@termello");  // the "-" before the number is unique
  EXPECT_NE(IcsUid("plan", 12), IcsUid("plan1", 2));
}

// An exam's dates on a leap day and at the year's end, the day after as the end.
TEST(IcsEvent, AnAllDayEventEndsTheDayAfter) {
  const struct {
    const char* datum;
    const char* start;
    const char* end;
  } cases[] = {
      {"28.02.2028", "DTSTART;VALUE=DATE:20280228\r\n", "DTEND;VALUE=DATE:20280229\r\n"},
      {"29.02.2028", "DTSTART;VALUE=DATE:20280229\r\n", "DTEND;VALUE=DATE:20280301\r\n"},
      {"31.12.2025", "DTSTART;VALUE=DATE:20251231\r\n", "DTEND;VALUE=DATE:20260101\r\n"},
      {" 1. 5.2026", "DTSTART;VALUE=DATE:20260501\r\n", "DTEND;VALUE=DATE:20260502\r\n"},
  };
  for (const auto& c : cases) {
    StoredRecord s{};
    records::ToStored(testing::IcsExam(1, c.datum, 0, "x", 1, 1), s.data());
    const std::string event = IcsEvent(s.data(), Info(), records::BuiltInNames());
    EXPECT_NE(event.find(c.start), std::string::npos) << c.datum << "\n" << event;
    EXPECT_NE(event.find(c.end), std::string::npos) << c.datum << "\n" << event;
  }
}

TEST(IcsEvent, TheDescriptionLeavesOutWhatWasNotChosen) {
  records::NamesTables names = records::BuiltInNames();
  StoredRecord s{};
  // No test type, no teacher, no grade, no aids, no comment: nothing to describe.
  records::TerminSatz bare = testing::IcsExam(3, "15.01.2026", 0, "", 0, 0);
  bare.SetLehrer(0);
  records::ToStored(bare, s.data());
  EXPECT_EQ(IcsSummary(s.data(), names), "Mathe");
  EXPECT_EQ(IcsDescription(s.data(), names), "");
  const std::string event = IcsEvent(s.data(), Info(), names);
  EXPECT_EQ(event.find("DESCRIPTION"), std::string::npos) << event;
  EXPECT_EQ(event.find("VALARM"), std::string::npos) << event;  // no period, no alarm
  EXPECT_NE(event.find("CATEGORIES:Klausur\r\n"), std::string::npos) << event;

  // A grade of exactly 6 and one below 1 are written with their two decimals.
  for (const auto& [note, text] : {std::pair{6.0L, "Note: 6.00"}, std::pair{0.75L, "Note: 0.75"}}) {
    records::TerminSatz graded = testing::IcsExam(3, "15.01.2026", note, "", 0, 1);
    graded.SetLehrer(0);
    s.fill(0);
    records::ToStored(graded, s.data());
    EXPECT_EQ(IcsDescription(s.data(), names), text);
  }
}

TEST(IcsEvent, AnAppointmentHasNoGradeNoTestTypeAndNoAlarmWhateverItsBytesHold) {
  records::TerminSatz t = testing::IcsAppointment(2, "15.01.2026", "Zahnarzt; Dr. X", 3);
  t.SetNote(2.0L);  // not a field of an appointment
  t.SetTestTyp(1);
  StoredRecord s{};
  records::ToStored(t, s.data());
  const records::NamesTables names = records::BuiltInNames();
  EXPECT_EQ(IcsDescription(s.data(), names), "Firma(Ort): Lehrer2");
  const std::string event = IcsEvent(s.data(), Info(), names);
  EXPECT_NE(event.find("SUMMARY:English: Zahnarzt\\; Dr. X\r\n"), std::string::npos) << event;
  EXPECT_NE(event.find("CATEGORIES:Termin\r\n"), std::string::npos) << event;
  EXPECT_EQ(event.find("VALARM"), std::string::npos) << event;
}

// The kind is the exact marker, as in the lists and analyses: a marker with blanks is an exam.
TEST(IcsEvent, OnlyTheExactMarkerMakesAnAppointment) {
  records::TerminSatz t = testing::IcsExam(2, "15.01.2026", 0, "x", 1, 2);
  t.SetHilfsmittel(" ***Termin*** ");
  StoredRecord s{};
  records::ToStored(t, s.data());
  const std::string event = IcsEvent(s.data(), Info(), records::BuiltInNames());
  EXPECT_NE(event.find("CATEGORIES:Klausur\r\n"), std::string::npos) << event;
  EXPECT_NE(event.find("TRIGGER:-P2W\r\n"), std::string::npos) << event;
}

TEST(IcsCalendar, AnEmptyDatabaseIsACalendarWithoutEvents) {
  const std::string file = IcsCalendar({}, Info("Leer"), records::BuiltInNames());
  EXPECT_EQ(file,
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Termello//Termello Version 1.4 P//DE\r\n"
            "CALSCALE:GREGORIAN\r\nMETHOD:PUBLISH\r\nX-WR-CALNAME:Leer\r\nEND:VCALENDAR\r\n");
}

}  // namespace
}  // namespace termello::analyses
