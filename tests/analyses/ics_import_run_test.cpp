// The import from the command line to the records in a real database (made with the engine in
// the test's folder): the summary and what is stored, a second import that adds nothing, the dry
// run, the ways of opening (single user, station, SaveModus), the exit codes and their messages,
// and broken files that never end in a crash nor store half a record.
#include "analyses/ics_import_run.hpp"
#include "isam/test_engine.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analyses/ics_database.hpp"
#include "ics_test_database.hpp"
#include "isam/dialog_file.hpp"
#include "isam/file_names.hpp"
#include "platform/cp437.hpp"
#include "support/manual_clock.hpp"
#include "platform/test_directory.hpp"
#include "records/termin_file.hpp"
#include "toolkit/picture_convert.hpp"

namespace termello::analyses {
namespace {

using platform::Cp437;

// Each of the three events takes a different way through the import: the first names a subject and
// the word Klausur and becomes an exam, the second gives its subject only as "D" and becomes an
// appointment, the third names no subject and is refused unless --fach supplies one. The summaries
// expected below count on exactly this split.
constexpr const char* kPlan =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Schule//Plan//DE\r\n"
    "BEGIN:VEVENT\r\nUID:1\r\nDTSTART;VALUE=DATE:20270115\r\nSUMMARY:Mathe Klausur Brüche\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:2\r\nDTSTART;VALUE=DATE:20270120\r\nSUMMARY:D Elternabend\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:3\r\nDTSTART;VALUE=DATE:20270121\r\nSUMMARY:Wandertag\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

struct ImportRun {
  // Differs from the codes 0, 1 and 2 the tests expect, so a run whose code was not set cannot
  // pass for one of them.
  int code = -1;
  std::string out;  // lines joined by LF, CP437
  std::string err;
};

// Binary mode keeps the CRLF and any odd byte as given. The temporary stream is closed at the end
// of the statement, so the import that follows reads the complete file. An existing file of that
// name is replaced, which the test with the damaged index relies on.
void WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

class IcsImportRunTest : public ::testing::Test {
 protected:
  // Both the process's clock and, by default, the one handed to the import are clock_, set to
  // 22.12.2026, so the school year is 2026/27 and holds the dates of kPlan. The database starts
  // with no record but the placeholder.
  void SetUp() override {
    platform::DateTime today;
    today.year = 2026, today.month = 12, today.day = 22, today.hour = 10;
    clock_.Set(today);
    platform::SetClock(&clock_);
    testing::MakeIcsDatabase("plan", {});
    WriteFile("plan.ics", kPlan);
  }
  // The process holds a bare pointer to a member of this fixture, so it has to be taken back
  // before the fixture is destroyed.
  void TearDown() override { platform::SetClock(nullptr); }

  // With the fixture's clock unless `given` names another.
  ImportRun Import(const std::vector<std::string>& args, const std::string& stdinBytes = {},
                   platform::Clock* given = nullptr) {
    // The callbacks write into r by reference, and io.in points at the local stream; both outlive
    // the call of RunIcsImport. Lines arrive without their end, so the LF added here is what the
    // expected texts contain.
    ImportRun r;
    std::istringstream in(stdinBytes);
    IcsImportIo io;
    io.out = [&r](std::string_view line) { r.out += std::string(line) + "\n"; };
    io.err = [&r](std::string_view line) { r.err += std::string(line) + "\n"; };
    io.in = &in;
    // Only the clock of the import is exchanged; the process's clock remains the fixture's. A date
    // taken from the wrong one therefore shows up in the result.
    r.code = RunIcsImport(args, io, given != nullptr ? *given : clock_);
    return r;
  }

  // The records after the placeholder, as "dd.mm.yyyy Fach Themen Kind".
  std::vector<std::string> Stored() {
    // The database is read back with the export's reader and an engine of its own, so the tests
    // see what is on disk and not what the import reported.
    isam::TestEngine engine;
    const IcsRead read = ReadDatabaseForIcs(engine, "plan", clock_);
    EXPECT_EQ(read.failure, IcsReadFailure::kNone);
    std::vector<std::string> out;
    const records::NamesTables names = records::BuiltInNames();
    // Record 0 is the placeholder. If the reading fails and gives no records, the loop does not
    // run: the caller gets an empty list along with the failure noted above.
    for (std::size_t i = 1; i < read.records.size(); ++i) {
      const records::TerminSatz t = records::FromStored(read.records[i].data(), {});
      // The kind is taken from the stored bytes, not from the unpacked record: T for an
      // appointment, K for everything else, as in "20.01.2027 Deutsch Elternabend T".
      out.push_back(t.Datum() + " " + names.fach[t.Fach()].str() + " " + t.Themen() +
                    (records::IsStoredTermin(read.records[i].data()) ? " T" : " K"));
    }
    return out;
  }

  termello::testing::TestDirectory dir_{"icsimport"};
  platform::ManualClock clock_;
};

// The three counts after the number read add up to it: 2 + 0 + 1 = 3 at first, 0 + 2 + 1 the
// second time, 1 + 2 + 0 with --fach. An event without a subject is no error; the code stays 0 and
// the event is named on standard error.
TEST_F(IcsImportRunTest, StoresTheNewEventsAndASecondImportAddsNothing) {
  const ImportRun first = Import({"plan.ics", "plan"});
  EXPECT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(first.out, "3 Termine gelesen, 2 neu gespeichert, 0 schon vorhanden, 1 ohne Fach\n");
  EXPECT_EQ(first.err, "ohne Fach, nicht gespeichert: 21.01.2027 Wandertag\n");
  // The topics are what remains of the summary once the subject and the word Klausur are taken
  // out: "Mathe Klausur Brüche" leaves "Brüche". The umlaut is compared in CP437, the form in
  // which the record holds it.
  const std::vector<std::string> want = {Cp437("15.01.2027 Mathe Brüche K").str(), "20.01.2027 Deutsch Elternabend T"};
  EXPECT_EQ(Stored(), want);

  const ImportRun second = Import({"plan.ics", "plan"});
  EXPECT_EQ(second.code, 0) << second.err;
  EXPECT_EQ(second.out, "3 Termine gelesen, 0 neu gespeichert, 2 schon vorhanden, 1 ohne Fach\n");
  EXPECT_EQ(Stored(), want);

  // --fach takes in the event without a subject; the others are there already.
  const ImportRun third = Import({"--fach", "Sport", "plan.ics", "plan"});
  EXPECT_EQ(third.out, "3 Termine gelesen, 1 neu gespeichert, 2 schon vorhanden, 0 ohne Fach\n");
  // The new record is the last one by date as well as by the order of storing, so back() finds it
  // either way.
  EXPECT_EQ(Stored().back(), "21.01.2027 Sport Wandertag T");
}

// Without --von and --bis a series is expanded over the school year (1 August to 31 July) around
// today, the date of the clock the import is given; the process's clock (the fixture's,
// 22.12.2026) says another.
TEST_F(IcsImportRunTest, ASeriesIsExpandedOverTheSchoolYearOfTheGivenClock) {
  // COUNT=5 from 01.10.2025 gives one day each October up to 2029, so exactly one occurrence falls
  // into each school year tried below.
  const std::string yearly =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Schule//Plan//DE\r\n"
      "BEGIN:VEVENT\r\nUID:s\r\nDTSTART;VALUE=DATE:20251001\r\nRRULE:FREQ=YEARLY;COUNT=5\r\n"
      "SUMMARY:Mathe Klausur Terme\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  struct Case {
    platform::DateTime today;
    const char* stored;
  };
  // The last number is the weekday, with 0 for Sunday. The first two cases lie on either side of
  // the change of school year. The fixture's own date would also give 01.10.2026, so it is the
  // second and third case that tell the two clocks apart.
  const Case cases[] = {
      {{2027, 7, 31, 12, 0, 0, 0, 6}, "01.10.2026"},  // the last day of the school year 2026/27
      {{2027, 8, 1, 12, 0, 0, 0, 0}, "01.10.2027"},   // the first of the next
      {{2029, 9, 1, 12, 0, 0, 0, 6}, "01.10.2029"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    platform::ManualClock given(c.today);
    // The dry run leaves the shared database empty, so no case finds the occurrence of an earlier
    // one. The "-" makes the import read the calendar from the given stream.
    const ImportRun r = Import({"--dry-run", "-", "plan"}, yearly, &given);
    EXPECT_EQ(r.code, 0) << r.err;
    // Only the first line is compared, the one announcing the record; the summary line follows it.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
              std::string("neu: ") + c.stored + " Klausur Mathe: Terme (Test), 1 Woche(n)");
  }
}

TEST_F(IcsImportRunTest, TheDryRunShowsWhatWouldBeStoredAndStoresNothing) {
  // The added event repeats the day, subject and topics of the first under another UID. It must
  // count as already there although a dry run has stored nothing, so events are compared with
  // earlier ones of the same file too, and not by their UID: 2 new + 1 present + 1 without a
  // subject = 4.
  std::string twice = kPlan;
  const std::string event = "BEGIN:VEVENT\r\nUID:9\r\nDTSTART;VALUE=DATE:20270115\r\nSUMMARY:Mathe Klausur Brüche\r\nEND:VEVENT\r\n";
  twice.insert(twice.find("END:VCALENDAR"), event);
  const ImportRun r = Import({"--dry-run", "-", "plan"}, twice);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, Cp437("neu: 15.01.2027 Klausur Mathe: Brüche (Test), 1 Woche(n)\n"
                         "neu: 20.01.2027 Termin Deutsch: Elternabend, 1 Woche(n)\n"
                         "4 Termine gelesen, 2 neu gespeichert, 1 schon vorhanden, 1 ohne Fach "
                         "(Probelauf: nichts gespeichert)\n")
                       .str());
  EXPECT_EQ(Stored(), std::vector<std::string>{});
}

struct OpenCase {
  const char* name;
  std::vector<std::string> options;
  bool network;  // the planner had the database open with /N
  // The layout the dialog file must have once the import is over: the one it had before.
  isam::DialogOnDisk after;
};

// Each parameter runs as a test of its own with a fresh fixture, so no mode sees the database
// another one has changed.
class IcsImportOpenTest : public IcsImportRunTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(IcsImportOpenTest, StoresAsTheDatabaseIsUsed) {
  if (GetParam().network) {
    // A station's visit lays the dialog file out for the network's stations.
    WriteFile("once.ics", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    // The calendar has no events, so this visit changes the layout but adds no record, and the
    // counts expected below hold for the network cases too.
    ASSERT_EQ(Import({"/N", "once.ics", "plan"}).code, 0);
  }
  std::vector<std::string> args = GetParam().options;
  args.insert(args.end(), {"plan.ics", "plan"});
  const ImportRun r = Import(args);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "3 Termine gelesen, 2 neu gespeichert, 0 schon vorhanden, 1 ohne Fach\n");
  // The records are read before the dialog file is probed, so the check below covers the reading
  // as well as the import: neither may change the layout.
  EXPECT_EQ(Stored().size(), 2u);
  EXPECT_EQ(isam::ProbeDialogFile(platform::Files(), isam::NamesOf("plan").dialog, static_cast<int>(records::kTerminKeys.size())),
            GetParam().after);
}

// The last case gives --savemodus without /N on a database laid out for stations, and the import
// must still leave it in that layout.
INSTANTIATE_TEST_SUITE_P(
    Modes, IcsImportOpenTest,
    ::testing::Values(OpenCase{"SingleUser", {}, false, isam::DialogOnDisk::kSingleUser},
                      OpenCase{"SingleUserInSaveModus", {"--savemodus"}, false, isam::DialogOnDisk::kSingleUser},
                      OpenCase{"Station", {"/N"}, true, isam::DialogOnDisk::kStations},
                      OpenCase{"StationInSaveModus", {"--savemodus"}, true, isam::DialogOnDisk::kStations}),
    [](const auto& info) { return std::string(info.param.name); });

struct ExitCase {
  const char* name;
  std::vector<std::string> args;
  int code;
  // Searched for as a substring. Output is CP437 and this source is not, so the parts are cut off
  // before an umlaut, as in "unvollst".
  std::string message;  // a part of standard error
};

class IcsImportExitTest : public IcsImportRunTest, public ::testing::WithParamInterface<ExitCase> {};

// The helper files are written for every case, needed or not. The second line of bad.tab has no
// "=", which is why the error must name Zeile 2. Whatever the reason for ending, "plan" must still
// be without records.
TEST_P(IcsImportExitTest, EndsWithItsCodeAndSaysWhy) {
  WriteFile("text.ics", "Mathe am 15.01.2027\n");
  WriteFile("bad.tab", "Astro = Frei1\nAstro\n");
  const ImportRun r = Import(GetParam().args);
  EXPECT_EQ(r.code, GetParam().code) << r.err;
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
  EXPECT_EQ(Stored(), std::vector<std::string>{});
}

// Code 2 stands for a command line or an input file that cannot be used, code 1 for the database.
// RangeBackwards also mixes the two ways of writing a date: 2027-02-01 is after 01.01.2027, so the
// range is refused and not the format.
INSTANTIATE_TEST_SUITE_P(
    Codes, IcsImportExitTest,
    ::testing::Values(
        ExitCase{"NoArguments", {}, 2, "iCalendar-Datei und Datenbank angeben"},
        ExitCase{"NoDatabase", {"plan.ics"}, 2, "iCalendar-Datei und Datenbank angeben"},
        ExitCase{"TooMany", {"plan.ics", "plan", "more"}, 2, "zu viele Argumente"},
        ExitCase{"UnknownOption", {"--alles", "plan.ics", "plan"}, 2, "unbekannte oder unvollst"},
        ExitCase{"OptionWithoutValue", {"plan.ics", "plan", "--wochen"}, 2, "unbekannte oder unvollst"},
        ExitCase{"WeeksOutOfRange", {"--wochen", "0", "plan.ics", "plan"}, 2, "--wochen braucht"},
        ExitCase{"BadDate", {"--von=31.02.2027", "plan.ics", "plan"}, 2, "--von: 31.02.2027"},
        ExitCase{"RangeBackwards", {"--von", "2027-02-01", "--bis", "01.01.2027", "plan.ics", "plan"}, 2, "nach --bis"},
        ExitCase{"MissingFile", {"fehlt.ics", "plan"}, 2, "kann nicht gelesen werden: fehlt.ics"},
        ExitCase{"NotICalendar", {"text.ics", "plan"}, 2, "keine iCalendar-Datei: text.ics"},
        ExitCase{"UnknownFallbackSubject", {"--fach", "Astronomie", "plan.ics", "plan"}, 2, "--fach: kein Fach"},
        ExitCase{"BadSubjectTable", {"--faecher", "bad.tab", "plan.ics", "plan"}, 2, "bad.tab, Zeile 2"},
        ExitCase{"MissingDatabase", {"plan.ics", "anderer"}, 1, "Datenbank nicht gefunden: anderer"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IcsImportRunTest, ADatabaseThatCannotBeUsedEndsWithCodeOne) {
  // An index that cannot be read: the import rebuilds nothing, that is the planner's.
  WriteFile(isam::NamesOf("plan").index, "kein Index");
  const ImportRun r = Import({"plan.ics", "plan"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("die Datenbank kann nicht benutzt werden: plan"), std::string::npos) << r.err;
  // No summary may appear, since a count would suggest that the events had been dealt with.
  EXPECT_EQ(r.out, "");
}

std::string Repeated(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Broken files: exit code 2, or the events that could be read stored whole and the rest counted.
std::vector<std::pair<std::string, std::string>> BrokenFiles() {
  const std::string head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
  const std::string event = "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20270115\r\nSUMMARY:Mathe Test\r\nEND:VEVENT\r\n";
  // The seed is fixed and the generator's sequence is laid down by the C++ standard, so a failure
  // comes back with the same bytes on the next run.
  std::mt19937 random(24);
  std::string binary(4096, '\0');
  for (char& c : binary) c = static_cast<char>(random() % 255 + 1);  // no zero byte: libical sees it all
  // The zero byte is added as a string of length one, because a literal "\0" would end at once and
  // add nothing. There is a whole event on either side of it.
  std::string withZero = head + event + std::string(1, '\0') + event + "END:VCALENDAR\r\n";
  return {
      {"Empty", ""},
      {"Garbage", "\x01\x02 hallo welt \xff\xfe"},
      {"WithoutItsEnd", head + event},
      {"OnlyTheEnd", "END:VCALENDAR\r\n"},
      {"BinaryInsideACalendar", head + binary + "\r\nEND:VCALENDAR\r\n"},
      {"AZeroByte", withZero},
      {"AHugeLine", head + "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20270115\r\nSUMMARY:Mathe Test " +
                        std::string(300'000, 'x') + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"},
      {"AnEventThatNeverEnds", head + "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20270115\r\nSUMMARY:Mathe Test\r\n"
                                       "END:VCALENDAR\r\n"},
      {"NestedWithoutEnds", head + Repeated("BEGIN:VEVENT\r\n", 500) + "END:VCALENDAR\r\n"},
      {"ABrokenRule", head + "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20270115\r\nRRULE:FREQ=SOMETIMES;COUNT=x\r\n"
                              "SUMMARY:Mathe Test\r\nEND:VEVENT\r\n" + event + "END:VCALENDAR\r\n"},
      {"ARuleOfSecondsWithoutEnd", head + "BEGIN:VEVENT\r\nDTSTART:20270731T214000Z\r\nRRULE:FREQ=SECONDLY\r\n"
                                          "SUMMARY:Mathe Test\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"},
      {"YearsOutOfRange", head + "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:99991231\r\nSUMMARY:Mathe Test\r\nEND:VEVENT\r\n"
                                 "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:00000101\r\nSUMMARY:Mathe Test\r\nEND:VEVENT\r\n"
                                 "END:VCALENDAR\r\n"},
      {"ABrokenZone", head + "BEGIN:VTIMEZONE\r\nTZID:X\r\nBEGIN:STANDARD\r\nTZOFFSETTO:kaputt\r\nEND:STANDARD\r\n"
                             "END:VTIMEZONE\r\nBEGIN:VEVENT\r\nDTSTART;TZID=X:20270115T080000\r\nSUMMARY:Mathe Test\r\n"
                             "END:VEVENT\r\nEND:VCALENDAR\r\n"},
      {"CutInAProperty", head + event + "BEGIN:VEVENT\r\nDTSTART;VALUE=DA"},
  };
}

// All files go into the same database, one after the other, so the check after each file also
// covers the records left by those before it.
TEST_F(IcsImportRunTest, BrokenFilesEndWithCodeTwoOrStoreOnlyWholeRecords) {
  for (const auto& [name, bytes] : BrokenFiles()) {
    SCOPED_TRACE(name);
    const ImportRun r = Import({"-", "plan"}, bytes);
    // Code 1 would mean that the database itself had become unusable; the remaining files would
    // then show nothing, so the test stops here.
    ASSERT_TRUE(r.code == 0 || r.code == 2) << r.code << " " << r.err;
    if (r.code == 2) {
      // Code 2 is also used for wrong arguments, so the message has to show that the file was the
      // reason.
      EXPECT_NE(r.err.find("keine iCalendar-Datei"), std::string::npos) << r.err;
      continue;
    }
    // Every record there is a whole one: a date the planner reads, its subject, its kind marker.
    isam::TestEngine engine;
    const IcsRead read = ReadDatabaseForIcs(engine, "plan", clock_);
    ASSERT_EQ(read.failure, IcsReadFailure::kNone);
    for (std::size_t i = 1; i < read.records.size(); ++i) {
      const records::TerminSatz t = records::FromStored(read.records[i].data(), {});
      EXPECT_TRUE(toolkit::DateTextToDayNumber(t.Datum()).has_value()) << t.Datum();
      // The events in these files that have a summary begin with "Mathe", number 3 of the built-in
      // subjects, and contain the word Test, which makes them exams. Another subject or an
      // appointment would mean that a damaged event had been stored.
      EXPECT_EQ(t.Fach(), 3);
      EXPECT_FALSE(records::IsStoredTermin(read.records[i].data()));
    }
  }
}

}  // namespace
}  // namespace termello::analyses
