// Info mode on a database with due records, run as a user and as a login script would run it
// (date fixed at 22.12.2026): in a terminal the window lists them until a key; with standard
// output going to a file the file gets the plain UTF-8 lines and nothing else, the terminal is
// never touched, and failures are told on standard error with exit code 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "isam/fileblock.hpp"
#include "isam/test_engine.hpp"
#include "platform/cp437.hpp"
#include "platform/heap_budget.hpp"
#include "records/termin_file.hpp"
#include "records/termin_satz.hpp"
#include "tmux_session.hpp"
#include "records/test_workspace.hpp"

namespace termello::e2e {
namespace {

namespace fs = std::filesystem;

// KLASSE.DAT with its index in dir: one record past, two due, all of subject line 1.
bool MakeDatabase(const std::string& dir) {
  isam::TestEngine engine;
  if (isam::EngineInit(engine, 0, static_cast<std::int32_t>(platform::Heap().Free()) - 500000, 13) != 0) return false;
  bool ok = true;
  {
    isam::Fileblock fb(engine, records::TerminFileSetup("KLASSE", dir + "/KLASSE", records::TestWorkspace().names));
    ok = records::DefineTerminKeys(fb) == 0 &&
         fb.SetRetryQuestion([](std::string_view, std::uint8_t) { return true; }, 1) == 0;
    struct Rec {
      const char* datum;
      std::uint8_t zeitraum;
      const char* themen;
    };
    for (const Rec& r : {Rec{"21.12.2026", 9, "vorbei"}, Rec{"23.12.2026", 1, "Grammatik"},
                         Rec{"05.01.2027", 2, "Übersetzung"}}) {
      records::TerminSatz t = records::NewTerminSatz(r.datum, false);
      t.SetZeitraum(r.zeitraum);
      t.SetFach(1);
      t.SetThemen(platform::Utf8ToCp437(r.themen));
      ok = ok && fb.ClearRecord() == 0;
      records::ToStored(t, fb.Record());
      ok = ok && fb.AddRecord() == 0;
    }
  }
  return isam::EngineExit(engine) == 0 && ok;
}

// The shell command that runs TERMELLO in dir, no terminal at all; `tail` redirects its output.
std::string ScriptCommand(const std::string& dir, const std::string& args, const std::string& tail) {
  const std::string binary = BinaryDir() + "/src/shell/TERMELLO";
  return "cd " + ShellQuote(dir) +
         " && export ASAN_OPTIONS=verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
         " && " + AtFixedDate() + ShellQuote(binary) + " " + args + " " + tail;
}

// TERMELLO with standard output and standard error in files.
int RunForScript(const std::string& dir, const std::string& args) {
  return RunCommand(ScriptCommand(dir, args, "> out.txt 2> err.txt < /dev/null"));
}

TEST(InfoDueE2eTest, InATerminalTheWindowListsTheDueRecordsUntilAKey) {
  if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
  WorkDir dir;
  ASSERT_TRUE(dir.ok());
  ASSERT_TRUE(MakeDatabase(dir.path()));
  TmuxSession s(dir.path(), "/O Info:KLASSE.DAT", 25);
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.WaitFor("> Aktuelle Termine <")) << s.Screen();
  ASSERT_TRUE(s.WaitFor("23.12.2026")) << s.Screen();
  const std::string screen = s.Screen();
  EXPECT_NE(screen.find("Grammatik"), std::string::npos) << screen;
  EXPECT_NE(screen.find("05.01.2027"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("vorbei"), std::string::npos) << screen;
  EXPECT_LT(screen.find("23.12.2026"), screen.find("05.01.2027")) << screen;
  s.Keys({"Enter"});
  const auto code = s.WaitForExit();
  ASSERT_TRUE(code.has_value()) << s.Screen();
  EXPECT_EQ(*code, 0);
  EXPECT_EQ(s.PaneFormat("#{alternate_on}"), "0");
}

TEST(InfoDueE2eTest, WithItsOutputInAFileTheFileGetsThePlainLines) {
  if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
  WorkDir dir;
  ASSERT_TRUE(dir.ok());
  ASSERT_TRUE(MakeDatabase(dir.path()));
  EXPECT_EQ(RunForScript(dir.path(), "/O Info:KLASSE.DAT"), 0);
  const std::string out = FileContents(dir.path() + "/out.txt");
  // Date, the subject name in a column of 20, the topics; in record-number order.
  ASSERT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
  EXPECT_EQ(out.substr(0, 12), "23.12.2026  ") << out;
  EXPECT_EQ(out.substr(32, 12), "  Grammatik\n") << out;
  EXPECT_NE(out.find("05.01.2027  "), std::string::npos) << out;
  EXPECT_NE(out.find("  Übersetzung\n"), std::string::npos) << out;
  EXPECT_EQ(FileContents(dir.path() + "/err.txt"), "");
  EXPECT_FALSE(fs::exists(fs::path(dir.path()) / "IFDErr.Dmp"));
}

// Output that goes nowhere must fail the script's `|| echo Fehler`: a full disk, and a pipe whose
// reader has already gone (the program starts after the reader has ended).
struct LostOutput {
  const char* what;
  const char* before;  // shell text before the command
  const char* after;   // and after it; the command's exit code ends up in code.txt
};

class InfoLostOutputE2eTest : public ::testing::TestWithParam<LostOutput> {};

TEST_P(InfoLostOutputE2eTest, EndsWithExitCode1AndSaysSoOnStandardError) {
  if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
  WorkDir dir;
  ASSERT_TRUE(dir.ok());
  ASSERT_TRUE(MakeDatabase(dir.path()));
  const LostOutput& c = GetParam();
  const std::string run = ScriptCommand(dir.path(), "/O Info:KLASSE.DAT", "2> err.txt < /dev/null");
  (void)RunCommand(std::string(c.before) + run + c.after);  // the shell's own code is not the program's
  EXPECT_EQ(FileContents(dir.path() + "/code.txt"), "1\n");
  EXPECT_EQ(FileContents(dir.path() + "/err.txt"), "Fehler: die Ausgabe konnte nicht geschrieben werden\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InfoLostOutputE2eTest,
    ::testing::Values(LostOutput{"AFullDisk", "(", " > /dev/full; echo $? > code.txt)"},
                      LostOutput{"AClosedPipe", "(sleep 0.3; ", "; echo $? > code.txt) | true; sleep 0.1; wait"}),
    [](const auto& info) { return std::string(info.param.what); });

struct ScriptFailure {
  const char* what;
  const char* dataFile;  // written into the work dir with the bytes below (none: nothing)
  const char* bytes;
  const char* args;
  const char* stderrStart;
};

class InfoScriptFailureE2eTest : public ::testing::TestWithParam<ScriptFailure> {};

TEST_P(InfoScriptFailureE2eTest, TellsItOnStandardErrorWithExitCode1) {
  if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
  WorkDir dir;
  ASSERT_TRUE(dir.ok());
  const ScriptFailure& c = GetParam();
  if (c.dataFile != nullptr) {
    std::FILE* f = std::fopen((dir.path() + "/" + c.dataFile).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(c.bytes, f);
    std::fclose(f);
  }
  EXPECT_EQ(RunForScript(dir.path(), c.args), 1);
  EXPECT_EQ(FileContents(dir.path() + "/out.txt"), "");
  const std::string err = FileContents(dir.path() + "/err.txt");
  EXPECT_EQ(err.substr(0, std::string(c.stderrStart).size()), c.stderrStart) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InfoScriptFailureE2eTest,
    ::testing::Values(ScriptFailure{"NoSuchDatabase", nullptr, "", "/O Info:fehlt.dat",
                                    "Datenbank nicht gefunden: fehlt.dat\n"},
                      ScriptFailure{"NoNameAtAll", nullptr, "", "/O Info:", "Datenbank nicht gefunden: \n"},
                      // Not a data file: the engine's stop, its number first, its dump after.
                      ScriptFailure{"NotADataFile", "KAPUTT.DAT", "garbage", "/O Info:KAPUTT.DAT", "Fehler: "}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace termello::e2e
