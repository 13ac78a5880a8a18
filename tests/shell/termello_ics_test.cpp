// termello-ics as a program, run as its own process on databases made with the real engine in a
// scratch folder: the usage and the wrong arguments, databases that cannot be read (refused with
// exit code 2 and nothing written beside them), the export to a file and to standard output with
// the names file beside the database, DTSTAMP in UTC, and the export in network mode beside a
// station of this test process that holds the read lock, the write lock, or changes a record.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "analyses/ics_database.hpp"
#include "analyses/ics_export.hpp"
#include "analyses/ics_output.hpp"
#include "analyses/ics_test_database.hpp"
#include "isam/fileblock.hpp"
#include "isam/object_errors.hpp"
#include "isam/test_engine.hpp"
#include "support/manual_clock.hpp"
#include "platform/cp437.hpp"
#include "platform/heap_budget.hpp"
#include "platform/test_directory.hpp"
#include "records/names_tables.hpp"
#include "records/termin_file.hpp"
#include "shell/shell_globals.hpp"
#include "test_session.hpp"

namespace termello::shell {
namespace {

namespace fs = std::filesystem;
using analyses::testing::IcsExam;
using analyses::testing::IcsTestNames;
using analyses::testing::IcsTestRecords;
using analyses::testing::MakeIcsDatabase;

std::string Program() {
  const char* dir = std::getenv("TERMELLO_BINARY_DIR");
  return dir == nullptr ? std::string() : std::string(dir) + "/src/shell/termello-ics";
}

std::string Contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

void WriteNames(const fs::path& p, const records::NamesTables& names) {
  const auto image = records::EncodeNamesFile({}, names);
  WriteFile(p, std::string(image.begin(), image.end()));
}

struct Outcome {
  int code = -1;
  std::string out;
  std::string err;
};

class TermelloIcsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Program().empty()) GTEST_SKIP() << "run through CTest (TERMELLO_BINARY_DIR)";
  }
  // Runs the program with `args` (shell words) in the test's folder.
  Outcome Ics(const std::string& args, const std::string& env = "") {
    const std::string command =
        "cd '" + dir_.path().string() + "' && " + env + " '" + Program() + "' " + args + " >.out 2>.err";
    const int status = std::system(command.c_str());
    Outcome r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Contents(dir_.path() / ".out");
    r.err = Contents(dir_.path() / ".err");
    fs::remove(dir_.path() / ".out");
    fs::remove(dir_.path() / ".err");
    return r;
  }
  // Every file of the folder with its contents.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir_.path()))
      if (e.is_regular_file()) files[fs::relative(e.path(), dir_.path()).string()] = Contents(e.path());
    return files;
  }

  termello::testing::TestDirectory dir_{"termello-ics"};
};

// The golden file of the analyses' test with the export's own DTSTAMP.
std::string GoldenWithStampOf(const std::string& exported) {
  std::smatch m;
  const std::regex stamp("DTSTAMP:([0-9T]+Z)\r\n");
  EXPECT_TRUE(std::regex_search(exported, m, stamp)) << exported;
  const std::string golden = Contents(fs::path(TERMELLO_ICS_GOLDEN));
  return std::regex_replace(golden, stamp, "DTSTAMP:" + m[1].str() + "\r\n");
}

struct ArgumentCase {
  const char* args;
  int code;
  const char* out;  // a text standard output holds ("" = it is empty)
  const char* err;  // a text standard error holds ("" = it is empty)
};

TEST_F(TermelloIcsTest, TheUsageAndWrongArguments) {
  const ArgumentCase cases[] = {
      {"--help", 0, "Aufruf: termello-ics [/N | --netz] DATENBANK [AUSGABE.ics]", ""},
      {"plan --help", 0, "Termello.loc neben der", ""},
      {"", 2, "", "termello-ics: keine Datenbank angegeben"},
      {"--netz", 2, "", "keine Datenbank angegeben"},
      {"--bunt plan", 2, "", "termello-ics: unbekannte Option: --bunt"},
      {"-x plan", 2, "", "unbekannte Option: -x"},
      {"plan a.ics b.ics", 2, "", "termello-ics: zu viele Argumente"},
      {"fehlt", 2, "", "termello-ics: Datenbank nicht gefunden: fehlt"},
      {"/N fehlt.dat", 2, "", "Datenbank nicht gefunden: fehlt.dat"},
      {"'Gr\xC3\xB6\xC3\x9F""e'", 2, "", "Datenbank nicht gefunden: Gr\xC3\xB6\xC3\x9F""e"},  // UTF-8 back out
  };
  for (const ArgumentCase& c : cases) {
    const Outcome r = Ics(c.args);
    EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.err;
    if (*c.out == '\0') EXPECT_EQ(r.out, "") << c.args;
    else EXPECT_NE(r.out.find(c.out), std::string::npos) << c.args << "\n" << r.out;
    if (*c.err == '\0') EXPECT_EQ(r.err, "") << c.args;
    else EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
  }
}

struct DamageCase {
  const char* name;
  void (*damage)(const fs::path& dir);
};

// Databases the export cannot read: refused with exit code 2 and a message naming the database,
// and not one byte changed, made or left behind (no index rebuilt, no dump file, no journal
// undone, no output file).
TEST_F(TermelloIcsTest, ADatabaseThatCannotBeReadIsRefusedAndLeftAsItWas) {
  const DamageCase cases[] = {
      {"an empty data file", [](const fs::path& d) { fs::resize_file(d / "plan.DAT", 0); }},
      {"a data file of nothing but garbage", [](const fs::path& d) { WriteFile(d / "plan.DAT", std::string(700, 'x')); }},
      {"a journal left by a crash", [](const fs::path& d) { WriteFile(d / "plan.DIA", std::string("\0\xE8\x03", 3) + std::string(40, '\0')); }},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(dir_.path())) fs::remove_all(e.path());
    MakeIcsDatabase("plan", IcsTestRecords());
    c.damage(dir_.path());
    const auto before = Files();
    for (const char* mode : {"", "/N "}) {
      const Outcome r = Ics(std::string(mode) + "plan out.ics");
      EXPECT_EQ(r.code, 2) << mode << r.err;
      EXPECT_NE(r.err.find("termello-ics: die Datenbank kann nicht"), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(" werden: plan"), std::string::npos) << r.err;
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(Files(), before) << mode;
    }
  }
}

// An index the engine will not use read-only: the export needs none, so it reads the records
// from the data file alone, says so, and changes nothing. The DirtyFlag is what a single user's
// planner keeps set while it has the database open.
TEST_F(TermelloIcsTest, AnIndexThatCannotBeUsedIsPassedOverForTheDataFile) {
  const DamageCase cases[] = {
      {"the DirtyFlag of a planner at work", [](const fs::path& d) {
         std::fstream f(d / "plan.DAT", std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(20);
         f.put('\1');
       }},
      {"no index", [](const fs::path& d) { fs::remove(d / "plan.IX"); }},
      {"an index cut short", [](const fs::path& d) { fs::resize_file(d / "plan.IX", 100); }},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(dir_.path())) fs::remove_all(e.path());
    MakeIcsDatabase("plan", IcsTestRecords());
    WriteNames(dir_.path() / "Termello.loc", IcsTestNames());
    c.damage(dir_.path());
    const auto before = Files();
    const Outcome r = Ics("plan");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, GoldenWithStampOf(r.out));
    EXPECT_NE(r.err.find("aus der Datendatei gelesen"), std::string::npos) << r.err;
    EXPECT_EQ(Files(), before);
  }
}

// Termello.loc beside the database wins over the one in the current directory; the output to a
// file and to standard output are the same bytes, those of the golden file; the database's name
// in the UIDs is the disk's spelling, however it was typed.
TEST_F(TermelloIcsTest, ExportsWithTheNamesBesideTheDatabaseToAFileOrStandardOutput) {
  fs::create_directory(dir_.path() / "db");
  fs::current_path(dir_.path() / "db");
  MakeIcsDatabase("plan", IcsTestRecords());
  fs::current_path(dir_.path());
  WriteNames(dir_.path() / "db" / "termello.LOC", IcsTestNames());
  records::NamesTables here = records::BuiltInNames();
  here.fach[1].assign("Falsch");
  WriteNames(dir_.path() / "Termello.loc", here);

  const Outcome toFile = Ics("db/plan aus.ics");
  ASSERT_EQ(toFile.code, 0) << toFile.err;
  EXPECT_EQ(toFile.out, "");
  EXPECT_EQ(toFile.err, "termello-ics: 1 Satz ohne g\xC3\xBCltiges Datum \xC3\xBC" "bergangen\n");
  const std::string file = Contents(dir_.path() / "aus.ics");
  EXPECT_EQ(file, GoldenWithStampOf(file));

  const Outcome toStdout = Ics("DB/PLAN.dat");
  ASSERT_EQ(toStdout.code, 0) << toStdout.err;
  EXPECT_EQ(toStdout.out, GoldenWithStampOf(toStdout.out));
  const Outcome dash = Ics("--netz db/Plan.Dat -");
  ASSERT_EQ(dash.code, 0) << dash.err;
  EXPECT_EQ(dash.out, GoldenWithStampOf(dash.out));

  // Without a names file beside it, the current directory's; without either, the built-in one.
  fs::remove(dir_.path() / "db" / "termello.LOC");
  EXPECT_NE(Ics("db/plan").out.find("SUMMARY:Falsch: Er\xC3\xB6rterung\r\n"), std::string::npos);
  fs::remove(dir_.path() / "Termello.loc");
  EXPECT_NE(Ics("db/plan").out.find("SUMMARY:Deutsch: Er\xC3\xB6rterung\r\n"), std::string::npos);
  EXPECT_NE(Ics("db/plan").out.find("Lehrer: Lehrer1\\n"), std::string::npos);
}

// A calendar of many pieces (the program writes it while it reads the records): the same bytes
// to a file and to standard output, and those the export makes of the records in one string.
TEST_F(TermelloIcsTest, ACalendarOfManyPiecesIsTheWholeCalendarToAFileAndToStandardOutput) {
  // Made by one user without a network, which is quick for many records.
  isam::TestEngine engine;
  ASSERT_EQ(isam::EngineInit(engine, 0, static_cast<std::int32_t>(platform::Heap().Free()) - 500000, 13), 0);
  {
    isam::Fileblock fb(engine, records::TerminFileSetup("GROSS", "gross", shell::testing::TestSession().records.names));
    ASSERT_EQ(records::DefineTerminKeys(fb), 0);
    ASSERT_EQ(fb.SetRetryQuestion([](std::string_view, std::uint8_t) { return true; }, 1), 0);
    for (int i = 0; i < 150; ++i)
      for (const records::TerminSatz& t : IcsTestRecords()) {
        ASSERT_EQ(fb.ClearRecord(), 0);
        records::ToStored(t, fb.Record());
        ASSERT_EQ(fb.AddRecord(), 0);
      }
  }
  ASSERT_EQ(isam::EngineExit(engine), 0);
  const Outcome toFile = Ics("gross gross.ics");
  ASSERT_EQ(toFile.code, 0) << toFile.err;
  const std::string file = Contents(dir_.path() / "gross.ics");
  ASSERT_GT(file.size(), 2 * analyses::kIcsPieceBytes);
  const Outcome toStdout = Ics("gross");
  ASSERT_EQ(toStdout.code, 0) << toStdout.err;

  const std::regex stamp("DTSTAMP:(\\d{4})(\\d\\d)(\\d\\d)T(\\d\\d)(\\d\\d)(\\d\\d)Z");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(file, m, stamp));
  analyses::IcsCalendarInfo info;
  info.databaseName = "gross";
  info.version = std::string(ShellGlobals().VersionText.view());
  info.stampUtc.year = std::stoi(m[1]), info.stampUtc.month = std::stoi(m[2]), info.stampUtc.day = std::stoi(m[3]);
  info.stampUtc.hour = std::stoi(m[4]), info.stampUtc.minute = std::stoi(m[5]), info.stampUtc.second = std::stoi(m[6]);
  platform::ManualClock clock;  // a clean database: nothing is waited for
  const analyses::IcsRead read = analyses::ReadDatabaseForIcs(engine, "gross", clock);
  ASSERT_EQ(read.failure, analyses::IcsReadFailure::kNone);
  const std::string whole = analyses::IcsCalendar(read.records, info, records::BuiltInNames());
  EXPECT_EQ(file, whole);
  // The second export may run a second later: its stamp is its own time.
  EXPECT_EQ(std::regex_replace(toStdout.out, stamp, m.str(0)), whole);
}

// A database kept in SaveModus; and its dialog file cut to the filler byte, as a change that
// ended before its first journal record leaves it: nothing to undo, read after the wait for a
// station that might be working, and left so.
TEST_F(TermelloIcsTest, ExportsADatabaseKeptInSaveModus) {
  MakeIcsDatabase("plan", IcsTestRecords(), true);
  WriteNames(dir_.path() / "Termello.loc", IcsTestNames());
  for (const bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "filler byte only" : "as the planner left it");
    if (cut) fs::resize_file(dir_.path() / "plan.DIA", 1);
    const auto before = Files();
    const Outcome r = Ics("plan");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, GoldenWithStampOf(r.out));
    EXPECT_EQ(Files(), before);
  }
}

TEST_F(TermelloIcsTest, AnOutputThatCannotBeWrittenIsAFailure) {
  MakeIcsDatabase("plan", IcsTestRecords());
  const Outcome r = Ics("plan kein/ordner/aus.ics");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("termello-ics: die Ausgabe kann nicht geschrieben werden: kein/ordner/aus.ics"),
            std::string::npos)
      << r.err;
  fs::create_directory(dir_.path() / "ordner");
  const Outcome folder = Ics("plan ordner");
  EXPECT_EQ(folder.code, 2) << folder.err;
  EXPECT_TRUE(fs::is_empty(dir_.path() / "ordner"));
}

// DTSTAMP is the time of the export in UTC, also where the local time is another.
TEST_F(TermelloIcsTest, TheStampIsTheTimeOfTheExportInUtc) {
  if (!fs::exists("/usr/share/zoneinfo/America/New_York")) GTEST_SKIP() << "no time zone data";
  MakeIcsDatabase("plan", IcsTestRecords());
  const std::time_t before = std::time(nullptr);
  const Outcome r = Ics("plan", "TZ=America/New_York");
  const std::time_t after = std::time(nullptr);
  ASSERT_EQ(r.code, 0) << r.err;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.out, m, std::regex("DTSTAMP:(\\d{8}T\\d{6}Z)\r\n")));
  auto stampOf = [](std::time_t t) {
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return std::string(text);
  };
  EXPECT_GE(m[1].str(), stampOf(before));
  EXPECT_LE(m[1].str(), stampOf(after));
}

// A station of this process on the database in network mode, as a running planner is.
class Station {
 public:
  Station() {
    engine_.SetStopHandler([] {});
    engine_.SetDumpSink([](std::string_view) {});
    started_ = isam::EngineInit(engine_, 1, static_cast<std::int32_t>(platform::Heap().Free()) - 500000, 13) == 0;
    isam::FileblockSetup setup = records::TerminFileSetup("PLAN", "plan", shell::testing::TestSession().records.names);
    setup.net = true;
    fb_ = std::make_unique<isam::Fileblock>(engine_, std::move(setup));
    ok_ = started_ && records::DefineTerminKeys(*fb_) == 0 &&
          fb_->SetRetryQuestion([](std::string_view, std::uint8_t) { return false; }, 1) == 0 && fb_->FileLen() > 1 &&
          fb_->Shared();
  }
  ~Station() {
    fb_.reset();
    if (started_) (void)isam::EngineExit(engine_);  // tear-down
    engine_.SetStopHandler({});
    engine_.SetDumpSink({});
  }
  bool ok() const { return ok_; }
  isam::Fileblock& fb() { return *fb_; }

 private:
  isam::TestEngine engine_;
  bool started_ = false;
  bool ok_ = false;
  std::unique_ptr<isam::Fileblock> fb_;
};

TEST_F(TermelloIcsTest, InNetworkModeItReadsBesideAStationAndWaitsOnlyForAWriter) {
  MakeIcsDatabase("plan", IcsTestRecords());
  Station station;
  ASSERT_TRUE(station.ok());

  // Readers do not exclude each other.
  ASSERT_EQ(station.fb().ReadLockFileBlock(), 0);
  const Outcome beside = Ics("/N plan");
  EXPECT_EQ(beside.code, 0) << beside.err;
  EXPECT_NE(beside.out.find("UID:plan-4@termello\r\n"), std::string::npos);
  ASSERT_EQ(station.fb().UnlockFileBlock(), 0);

  // A writer in the middle of a change: the export waits its while and gives up, rather than
  // reading half of the change.
  ASSERT_EQ(station.fb().LockFileBlock(), 0);
  const auto start = std::chrono::steady_clock::now();
  const Outcome blocked = Ics("/n plan out.ics");
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(blocked.code, 2);
  EXPECT_NE(blocked.err.find("termello-ics: die Datenbank ist von einer anderen Station gesperrt: plan"),
            std::string::npos)
      << blocked.err;
  EXPECT_FALSE(fs::exists(dir_.path() / "out.ics"));
  EXPECT_GE(waited, std::chrono::milliseconds(700));
  ASSERT_EQ(station.fb().UnlockFileBlock(), 0);

  // The station's change is in the next export, once its write lock has ended.
  ASSERT_EQ(station.fb().ClearRecord(), 0);
  records::ToStored(IcsExam(5, "01.03.2026", 0, "Titration", 1, 1), station.fb().Record());
  ASSERT_EQ(station.fb().AddRecord(), 0);
  const Outcome after = Ics("--netz plan");
  EXPECT_EQ(after.code, 0) << after.err;
  EXPECT_NE(after.out.find("UID:plan-6@termello\r\n"), std::string::npos) << after.out;
  EXPECT_NE(after.out.find("SUMMARY:Chemie: Titration\r\n"), std::string::npos);

  // And the station goes on working after the exports.
  ASSERT_EQ(station.fb().ReadRecord(6), 0);
  ASSERT_EQ(station.fb().DeleteRecord(0), 0);
  EXPECT_EQ(Ics("/N plan").out.find("plan-6@"), std::string::npos);
}

}  // namespace
}  // namespace termello::shell
