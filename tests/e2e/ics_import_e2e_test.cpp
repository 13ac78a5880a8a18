// termello-ics import as a user runs it, the date fixed at 22.12.2026 and the zone Europe/Berlin:
// files written by real producers (calcurse, Python's icalendar) into a new database; the round
// trip through the export into an empty database; and the import beside a planner that has the
// database open on a shared folder (/N), which then shows the records, with a second import that
// adds nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ics_test_database.hpp"
#include "planner_steps.hpp"
#include "records/names_tables.hpp"
#include "tmux_session.hpp"

namespace termello::e2e {
namespace {

struct Result {
  int code = -1;
  std::string out;
  std::string err;
};

// termello-ics with `args` (shell words) in `dir`.
Result Tool(const std::string& dir, const std::string& args) {
  const std::string binary = BinaryDir() + "/src/shell/termello-ics";
  Result r;
  r.code = RunCommand("cd " + ShellQuote(dir) +
                      " && export TZ=Europe/Berlin ASAN_OPTIONS=verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
                      " && " + AtFixedDate() + ShellQuote(binary) + " " + args + " > out.txt 2> err.txt");
  r.out = FileContents(dir + "/out.txt");
  r.err = FileContents(dir + "/err.txt");
  return r;
}

void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The lines of each VEVENT that the import must carry over, one text per event, in file order.
std::vector<std::string> EventFacts(const std::string& ics) {
  std::vector<std::string> events;
  std::istringstream in(ics);
  std::string line, current;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "BEGIN:VEVENT") current.clear();
    for (const char* name : {"DTSTART", "SUMMARY:", "CATEGORIES:", "TRIGGER:"})
      if (line.rfind(name, 0) == 0) current += line + "|";
    if (line == "END:VEVENT") events.push_back(current);
  }
  return events;
}

class IcsImportE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(work_.ok());
  }
  std::string Path(const std::string& name) const { return work_.path() + "/" + name; }

  WorkDir work_;
};

TEST_F(IcsImportE2eTest, AFileWrittenByCalcurse) {
  if (RunCommand("command -v calcurse >/dev/null") != 0) GTEST_SKIP() << "calcurse is not installed (scripts/install-deps.sh test)";
  // An all-day exam, a timed appointment and a weekly test with one week left out, in calcurse's
  // own file, exported by calcurse.
  ASSERT_EQ(RunCommand("mkdir -p " + ShellQuote(Path("cc"))), 0);
  WriteFile(Path("cc/apts"),
            "01/15/2027 [1] Mathe Klausur Bruchrechnung\n"
            "01/20/2027 @ 18:30 -> 01/20/2027 @ 20:00 |Elternabend Deutsch\n"
            "01/11/2027 [1] {1W -> 02/01/2027 !01/18/2027} Bio Test\n");
  ASSERT_EQ(RunCommand("cd " + ShellQuote(work_.path()) + " && HOME=" + ShellQuote(Path("cc")) + " calcurse -C cc -D cc -xical > cc.ics"), 0);
  analyses::testing::MakeIcsDatabase(Path("klasse"), {});
  const Result r = Tool(work_.path(), "import --dry-run cc.ics klasse");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "neu: 11.01.2027 Klausur Biologie (Test), 1 Woche(n)\n"
            "neu: 25.01.2027 Klausur Biologie (Test), 1 Woche(n)\n"
            "neu: 01.02.2027 Klausur Biologie (Test), 1 Woche(n)\n"
            "neu: 15.01.2027 Klausur Mathe: Bruchrechnung (Test), 1 Woche(n)\n"
            "neu: 20.01.2027 Termin Deutsch: Elternabend, 1 Woche(n)\n"
            "5 Termine gelesen, 5 neu gespeichert, 0 schon vorhanden, 0 ohne Fach (Probelauf: nichts gespeichert)\n")
      << FileContents(Path("cc.ics"));
}

TEST_F(IcsImportE2eTest, AFileWrittenByPythonsIcalendar) {
  if (RunCommand("/usr/bin/python3 -c 'import icalendar' 2>/dev/null") != 0)
    GTEST_SKIP() << "python3-icalendar is not installed (scripts/install-deps.sh test)";
  WriteFile(Path("make.py"),
            "from icalendar import Calendar, Event, Alarm\n"
            "from datetime import date, datetime, timedelta\n"
            "cal = Calendar(); cal.add('prodid', '-//Schule//Plan//DE'); cal.add('version', '2.0')\n"
            "e = Event(); e.add('uid', 'p1'); e.add('dtstart', date(2027, 2, 3))\n"
            "e.add('summary', 'Physik Schulaufgabe: Optik; Linsen, Licht')\n"
            "a = Alarm(); a.add('action', 'DISPLAY'); a.add('description', 'Lernen')\n"
            "a.add('trigger', timedelta(weeks=-2)); e.add_component(a); cal.add_component(e)\n"
            "e = Event(); e.add('uid', 'p2'); e.add('summary', 'Kurztest'); e.add('categories', ['Chemie'])\n"
            "e.add('dtstart', datetime(2027, 3, 4, 18, 30), parameters={'TZID': 'America/New_York'})\n"
            "cal.add_component(e)\n"
            "e = Event(); e.add('uid', 'p3'); e.add('summary', 'Wandertag'); e.add('dtstart', date(2027, 5, 12))\n"
            "cal.add_component(e)\n"
            "open('py.ics', 'wb').write(cal.to_ical())\n");
  ASSERT_EQ(RunCommand("cd " + ShellQuote(work_.path()) + " && /usr/bin/python3 make.py"), 0);
  analyses::testing::MakeIcsDatabase(Path("klasse"), {});
  const Result r = Tool(work_.path(), "import py.ics klasse");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "3 Termine gelesen, 2 neu gespeichert, 0 schon vorhanden, 1 ohne Fach\n");
  EXPECT_EQ(r.err, "termello-ics: ohne Fach, nicht gespeichert: 12.05.2027 Wandertag\n");
  const Result exported = Tool(work_.path(), "klasse -");
  ASSERT_EQ(exported.code, 0) << exported.err;
  EXPECT_EQ(EventFacts(exported.out),
            (std::vector<std::string>{
                "DTSTART;VALUE=DATE:20270203|SUMMARY:Physik: Optik\\; Linsen\\, Licht|CATEGORIES:Klausur|TRIGGER:-P2W|",
                // 18:30 in New York is 00:30 the next day in Berlin.
                "DTSTART;VALUE=DATE:20270305|SUMMARY:Chemie|CATEGORIES:Klausur|TRIGGER:-P1W|"}))
      << exported.out;
}

TEST_F(IcsImportE2eTest, TheRoundTripThroughTheExportGivesTheSameEvents) {
  // The test database of the export's tests, with its own names in Termello.loc beside it.
  analyses::testing::MakeIcsDatabase(Path("plan"), analyses::testing::IcsTestRecords());
  const auto image = records::EncodeNamesFile({}, analyses::testing::IcsTestNames());
  WriteFile(Path("Termello.loc"), std::string(image.begin(), image.end()));
  analyses::testing::MakeIcsDatabase(Path("leer"), {});
  ASSERT_EQ(Tool(work_.path(), "plan plan.ics").code, 0);
  const Result first = Tool(work_.path(), "import plan.ics leer");
  EXPECT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(first.out, "3 Termine gelesen, 3 neu gespeichert, 0 schon vorhanden, 0 ohne Fach\n");
  ASSERT_EQ(Tool(work_.path(), "leer leer.ics").code, 0);
  const std::vector<std::string> before = EventFacts(FileContents(Path("plan.ics")));
  EXPECT_EQ(before.size(), 3u);
  EXPECT_EQ(EventFacts(FileContents(Path("leer.ics"))), before) << FileContents(Path("leer.ics"));
  const Result again = Tool(work_.path(), "import plan.ics leer");
  EXPECT_EQ(again.out, "3 Termine gelesen, 0 neu gespeichert, 3 schon vorhanden, 0 ohne Fach\n");
}

TEST_F(IcsImportE2eTest, BesideAPlannerOnASharedFolderThatThenShowsTheRecords) {
  TmuxSession s(work_.path(), "/N", 25);
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();
  NewDatabase(s, "klasse");
  WriteFile(Path("plan.ics"),
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Schule//Plan//DE\r\n"
            "BEGIN:VEVENT\r\nUID:1\r\nDTSTART;VALUE=DATE:20270115\r\nSUMMARY:M Klassenarbeit Terme\r\n"
            "END:VEVENT\r\n"
            "BEGIN:VEVENT\r\nUID:2\r\nDTSTART:20270119T071500Z\r\nSUMMARY:Ph Kurztest Optik\r\nEND:VEVENT\r\n"
            "END:VCALENDAR\r\n");
  const Result first = Tool(work_.path(), "import /N plan.ics klasse");
  EXPECT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(first.out, "2 Termine gelesen, 2 neu gespeichert, 0 schon vorhanden, 0 ohne Fach\n");
  const Result second = Tool(work_.path(), "import /N plan.ics klasse");
  EXPECT_EQ(second.out, "2 Termine gelesen, 0 neu gespeichert, 2 schon vorhanden, 0 ohne Fach\n");

  // The planner hears of the other station's changes and shows the records.
  s.Keys({"Home"});
  ASSERT_TRUE(s.WaitFor("Mathe               15.01.2027")) << s.Screen();
  ASSERT_TRUE(s.WaitFor("Physik              19.01.2027")) << s.Screen();
  LeaveBrowser(s);
  EndFromMenu(s);
}

}  // namespace
}  // namespace termello::e2e
