// Names as Linux has them, with the real TERMELLO: a name keeps its spelling from the command
// line, the chooser and the recent list to the files; a database's other files take its data
// file's spelling; an opening by the exact name reads no folder; a name outside code page 437
// is shown readable and opens its own file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "isam/fileblock.hpp"
#include "isam/test_engine.hpp"
#include "planner_steps.hpp"
#include "platform/dos_name.hpp"
#include "platform/heap_budget.hpp"
#include "records/termin_file.hpp"
#include "records/termin_satz.hpp"
#include "tmux_session.hpp"
#include "records/test_workspace.hpp"

namespace termello::e2e {
namespace {

namespace fs = std::filesystem;

// A database made by the engine in `folder` under the name `name` as the disk spells it (its
// files "<name>.DAT" and "<name>.IX"), with two records due on the tests' date, their topics
// `themen`; the data file then renamed to `dataFile`.
bool MakeDatabase(const fs::path& folder, const std::string& name, const std::string& themen,
                  const std::string& dataFile) {
  isam::TestEngine engine;
  if (isam::EngineInit(engine, 0, static_cast<std::int32_t>(platform::Heap().Free()) - 500000, 13) != 0) return false;
  bool ok = true;
  {
    // The program spells names in CP437 where it can (dos_name.hpp).
    const std::string engineName = platform::ProgramSpelling((folder / name).string());
    isam::Fileblock fb(engine, records::TerminFileSetup("DB", engineName, records::TestWorkspace().names));
    ok = records::DefineTerminKeys(fb) == 0 &&
         fb.SetRetryQuestion([](std::string_view, std::uint8_t) { return true; }, 1) == 0;
    for (const char* datum : {"23.12.2026", "28.12.2026"}) {
      records::TerminSatz t = records::NewTerminSatz(datum, false);
      t.SetZeitraum(2);
      t.SetFach(1);
      t.SetThemen(themen);
      ok = ok && fb.ClearRecord() == 0;
      records::ToStored(t, fb.Record());
      ok = ok && fb.AddRecord() == 0;
    }
  }
  ok = isam::EngineExit(engine) == 0 && ok;
  std::error_code e;
  if (dataFile != name + ".DAT") fs::rename(folder / (name + ".DAT"), folder / dataFile, e);
  return ok && !e;
}

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
  return out;
}

// TERMELLO in dir with no terminal, standard output and error into out.txt and err.txt;
// `runner` goes in front of the program.
int RunForScript(const std::string& dir, const std::string& args, const std::string& runner = "") {
  const std::string binary = BinaryDir() + "/src/shell/TERMELLO";
  return RunCommand("cd " + ShellQuote(dir) +
                    " && export ASAN_OPTIONS=verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
                    " && " + runner + " " + AtFixedDate() + ShellQuote(binary) + " " + args +
                    " > out.txt 2> err.txt < /dev/null");
}

class NamesOnDiskE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(dir_.ok());
  }
  fs::path Dir() const { return fs::path(dir_.path()); }
  std::string Out() const { return FileContents(dir_.path() + "/out.txt"); }
  WorkDir dir_;
};

// Info mode upper-cased the name, found "klasse.dat" only by matching without regard to case and
// made its dialog file as "KLASSE.DIA" beside it.
TEST_F(NamesOnDiskE2eTest, InfoOpensTheNameAsTypedAndMakesNoFileInAnotherSpelling) {
  ASSERT_TRUE(MakeDatabase(Dir(), "klasse", "Vokabeln", "klasse.dat"));
  ASSERT_EQ(RunForScript(dir_.path(), "/O Info:klasse.dat"), 0) << FileContents(dir_.path() + "/err.txt");
  EXPECT_NE(Out().find("Vokabeln"), std::string::npos) << Out();
  for (const std::string& n : Names(Dir())) EXPECT_FALSE(n.starts_with("KLASSE")) << n;
}

// Two databases whose names differ only in case are two databases: each name opens its own.
TEST_F(NamesOnDiskE2eTest, TwoNamesDifferingOnlyInCaseOpenEachTheirOwnFile) {
  // Made apart: a new name beside one that differs only in case would find that one.
  fs::create_directory(Dir() / "a");
  fs::create_directory(Dir() / "b");
  ASSERT_TRUE(MakeDatabase(Dir() / "a", "klasse", "klein", "klasse.dat"));
  ASSERT_TRUE(MakeDatabase(Dir() / "b", "KLASSE", "GROSS", "KLASSE.DAT"));
  for (const std::string n : {"klasse.dat", "klasse.IX", "KLASSE.DAT", "KLASSE.IX"})
    fs::rename(Dir() / (n.starts_with('k') ? "a" : "b") / n, Dir() / n);

  ASSERT_EQ(RunForScript(dir_.path(), "/O Info:klasse.dat"), 0);
  EXPECT_NE(Out().find("klein"), std::string::npos) << Out();
  EXPECT_EQ(Out().find("GROSS"), std::string::npos) << Out();
  ASSERT_EQ(RunForScript(dir_.path(), "/O Info:KLASSE.DAT"), 0);
  EXPECT_NE(Out().find("GROSS"), std::string::npos) << Out();
  EXPECT_EQ(Out().find("klein"), std::string::npos) << Out();
}

// A name typed in another case, as DOS users do, still finds the database in its folder; the
// index its first opening builds and the dialog file take the data file's spelling.
TEST_F(NamesOnDiskE2eTest, ANameTypedInAnotherCaseFindsItsFileAndTheNewFilesTakeItsSpelling) {
  const fs::path plan = Dir() / "Plan A";
  fs::create_directory(plan);
  fs::copy_file(Dir() / "Start.dat", plan / "Klasse 1.Dat");
  // The index is missing: the run for a script builds it.
  ASSERT_EQ(RunForScript(dir_.path(), "/O " + ShellQuote("Info:" + (plan / "KLASSE 1.DAT").string())), 0)
      << FileContents(dir_.path() + "/err.txt");
  const std::set<std::string> names = Names(plan);
  EXPECT_TRUE(names.contains("Klasse 1.IX"));
  for (const std::string& n : names) EXPECT_TRUE(n.starts_with("Klasse 1.")) << n;
}

// The opening of an existing database by its exact name looks its files up by name: it read
// every folder on the way several times (52 directory reads for one run) to match without regard
// to case.
TEST_F(NamesOnDiskE2eTest, AnOpeningByTheExactNameReadsNoFolder) {
  if (RunCommand("command -v strace >/dev/null") != 0) GTEST_SKIP() << "strace missing";
  if (RunCommand("strace -qq -o /dev/null true") != 0) GTEST_SKIP() << "strace cannot trace here";
  const fs::path plan = Dir() / "Schule 2026" / "Klasse 7b";
  fs::create_directories(plan);
  ASSERT_TRUE(MakeDatabase(plan, "Pr\xC3\xBC" "fungen", "Vokabeln", "Pr\xC3\xBC" "fungen.Dat"));
  const std::string args = "/O " + ShellQuote("Info:" + (plan / "Pr\xC3\xBC" "fungen.Dat").string());
  // The first opening makes the dialog file; from then on every file is there as named.
  ASSERT_EQ(RunForScript(dir_.path(), args), 0) << FileContents(dir_.path() + "/err.txt");
  const std::string log = dir_.path() + "/strace.txt";
  // The leak check of a sanitizer build cannot run under a tracer.
  const std::string tracer = "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -f -qq -o " +
                             ShellQuote(log) + " -e trace=getdents64,getdents env";
  ASSERT_EQ(RunForScript(dir_.path(), args, tracer), 0) << FileContents(dir_.path() + "/err.txt");
  EXPECT_NE(Out().find("Vokabeln"), std::string::npos) << Out();
  EXPECT_EQ(FileContents(log), "");
}

// "–" has no CP437 byte. The chooser showed the name as "Pr├╝fungen ΓÇô Halbjahr.Dat"; now it
// shows it readable, and choosing it, and later its entry in the recent list, opens that file
// with its records; LastDBs.Txt keeps the disk's bytes and no other file is made.
TEST_F(NamesOnDiskE2eTest, ANameOutsideCp437IsShownReadableAndOpensItsOwnFile) {
  const std::string name = "Pr\xC3\xBC" "fungen \xE2\x80\x93 Halbjahr";
  ASSERT_TRUE(MakeDatabase(Dir(), name, "Vokabeln", name + ".Dat"));
  {
    std::ofstream opt(Dir() / (name + ".opt"), std::ios::binary);
    opt << "Auswahl=J\r\nVorgabe=K\r\n";
  }
  const std::set<std::string> before = Names(Dir());
  TmuxSession s(dir_.path(), "/O", 25);
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();

  // Vorhandene: [..], the database, Start.dat.
  s.Keys({"D", "Down", "Enter"});
  ASSERT_TRUE(s.WaitFor("Pr\xC3\xBC" "fungen - Halbjahr.Dat")) << s.Screen();
  s.Keys({"Down", "Enter"});
  Answer(s, "Datenbank im SaveModus bearbeiten ?", {"n"});
  ASSERT_TRUE(s.WaitFor("28.12.2026")) << s.Screen();
  EXPECT_NE(s.Screen().find("PR\xC3\x9C" "FUNGEN - HALBJAHR"), std::string::npos) << s.Screen();
  EXPECT_EQ(s.Screen().find("01.01.1980"), std::string::npos) << s.Screen();  // no placeholder
  LeaveBrowser(s);
  const std::string full = (fs::canonical(Dir()) / (name + ".Dat")).string();
  EXPECT_EQ(FileContents(dir_.path() + "/LastDBs.Txt"), "*A\r\n" + full + "\r\n*E\r\n");

  // Zuletzt...: the entry in capitals, readable; it opens the same file.
  s.Keys({"D", "Down", "Down", "Enter"});
  ASSERT_TRUE(s.WaitFor("> Zuletzt... <")) << s.Screen();
  EXPECT_NE(s.Screen().find("HALBJAHR.DAT"), std::string::npos) << s.Screen();
  s.Keys({"Enter"});
  Answer(s, "Datenbank im SaveModus bearbeiten ?", {"n"});
  ASSERT_TRUE(s.WaitFor("28.12.2026")) << s.Screen();
  LeaveBrowser(s);

  // Only the files an opening makes beside the database, and the recent list.
  std::set<std::string> made;
  for (const std::string& n : Names(Dir()))
    if (!before.contains(n)) made.insert(n);
  EXPECT_EQ(made, (std::set<std::string>{name + ".DIA", "LastDBs.Txt"}));
}

}  // namespace
}  // namespace termello::e2e
