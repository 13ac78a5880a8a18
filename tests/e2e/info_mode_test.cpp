// Info mode in a real terminal: TERMELLO /O Info:DBName opens the database it names (path and
// extension as given, in the spelling typed), answers the engine's question for the missing index of a new
// database, and ends with exit code 0 and the terminal given back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tmux_session.hpp"

namespace termello::e2e {
namespace {

namespace fs = std::filesystem;

// A database in a folder of its own, named in lower case as the name is typed. The folder
// is deep (more than 120 characters), with blanks and umlauts as the disk spells them in UTF-8: a
// name cut to 79 characters, or a blank dropped, named another file and Info mode found nothing.
struct InfoFolder {
  const char* what;
  const char* folder;
};

class InfoModeFolderE2eTest : public ::testing::TestWithParam<InfoFolder> {};

TEST_P(InfoModeFolderE2eTest, OpensTheNamedDatabaseBuildsItsIndexAndEnds) {
  if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
  WorkDir dir;
  ASSERT_TRUE(dir.ok());
  const fs::path plan = fs::path(dir.path()) / GetParam().folder;
  fs::create_directories(plan);
  fs::copy_file(fs::path(dir.path()) / "Start.dat", plan / "klasse.dat");

  TmuxSession s(dir.path(), "/O " + ShellQuote("Info:" + (plan / "klasse.dat").string()), 25);
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.WaitFor("Neuaufbau ?")) << s.Screen();
  s.Keys({"j"});
  const auto code = s.WaitForExit();
  ASSERT_TRUE(code.has_value()) << s.Screen();
  EXPECT_EQ(*code, 0);
  EXPECT_EQ(s.PaneFormat("#{alternate_on}"), "0");
  // The index was built beside the data file, not in the working directory.
  bool index = false;
  for (const auto& e : fs::directory_iterator(plan))
    if (e.path().extension() == ".IX" || e.path().extension() == ".ix") index = true;
  EXPECT_TRUE(index);
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_NE(e.path().extension(), ".IX") << e.path();
}

INSTANTIATE_TEST_SUITE_P(
    Folders, InfoModeFolderE2eTest,
    ::testing::Values(InfoFolder{"Plain", "plan"},
                      InfoFolder{"DeepWithBlanksAndUmlauts",
                                 "Dokumente des Sch\xC3\xBClers/Schule und Freizeit 2026/"
                                 "ein recht langer Ordnername f\xC3\xBCr die Termine/Klasse 7b"},
                      // "€" has no CP437 byte: the name keeps the disk's spelling.
                      InfoFolder{"ACharacterWithoutACp437Byte", "Kasse 5\xE2\x82\xAC"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace termello::e2e

namespace termello::e2e {
namespace {

// Nein to the rebuild question: the database cannot be used. The hint says so, and the program
// ends with exit code 1 for the script that started it, with the terminal given back; no dump,
// since nothing went wrong in the engine.
TEST(InfoModeE2eTest, NeinToTheRebuildEndsWithExitCode1AndNoDump) {
  if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
  WorkDir dir;
  ASSERT_TRUE(dir.ok());
  fs::copy_file(fs::path(dir.path()) / "Start.dat", fs::path(dir.path()) / "KLASSE.DAT");

  TmuxSession s(dir.path(), "/O Info:KLASSE.DAT", 25);
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.WaitFor("Neuaufbau ?")) << s.Screen();
  s.Keys({"n"});
  ASSERT_TRUE(s.WaitFor("Datenbank NICHT benutzt werden !")) << s.Screen();
  s.Keys({"Escape"});
  const auto code = s.WaitForExit();
  ASSERT_TRUE(code.has_value()) << s.Screen();
  EXPECT_EQ(*code, 1);
  EXPECT_EQ(s.PaneFormat("#{alternate_on}"), "0");
  EXPECT_EQ(s.Screen().find("Err:"), std::string::npos) << s.Screen();
  EXPECT_FALSE(fs::exists(fs::path(dir.path()) / "IFDErr.Dmp"));
}

// The engine's stop (here its start refusing /M) ends the program with exit code 1 and its dump,
// which the user reads on the terminal given back (not over the planner's screen) and in
// IFDErr.Dmp; nothing is torn down twice on the way out.
TEST(InfoModeE2eTest, TheEngineStopEndsWithExitCode1AndTheDumpOnTheRestoredTerminal) {
  if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
  WorkDir dir;
  ASSERT_TRUE(dir.ok());
  fs::copy_file(fs::path(dir.path()) / "Start.dat", fs::path(dir.path()) / "KLASSE.DAT");

  TmuxSession s(dir.path(), "/M Info:KLASSE.DAT", 25);
  ASSERT_TRUE(s.started());
  const auto code = s.WaitForExit();
  ASSERT_TRUE(code.has_value()) << s.Screen();
  EXPECT_EQ(*code, 1);
  EXPECT_EQ(s.PaneFormat("#{alternate_on}"), "0");
  EXPECT_NE(s.Screen().find("Err: 27"), std::string::npos) << s.Screen();
  EXPECT_TRUE(fs::exists(fs::path(dir.path()) / "IFDErr.Dmp"));
}

}  // namespace
}  // namespace termello::e2e
