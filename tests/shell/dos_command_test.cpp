// The command interpreter call and the title viewer's start check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bios_keys.hpp"
#include "platform/command_interpreter.hpp"
#include "shell/dos_command.hpp"
#include "shell_fixture.hpp"

namespace termello::shell {
namespace {

using testing::ShellFixture;

// Commands from RunTitle and RunDosCommand end in a recorder that stores each string and returns a
// preset DOS error, so no child process starts. The fixture installs it for each test; the tests
// then compare the stored commands, the terminal's suspend count and the hint on the screen.
class RecordingInterpreter : public platform::CommandInterpreter {
 public:
  platform::DosError Run(std::string_view command) override {
    // Copied into a string, because the view need not outlive the call.
    commands.emplace_back(command);
    return result;
  }
  std::vector<std::string> commands;
  platform::DosError result = platform::dos::kOk;
};

class DosCommandTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    platform::SetCommandInterpreter(&interpreter_);
  }
  void TearDown() override {
    // The platform holds a bare pointer to interpreter_, so it is taken back before the fixture
    // and its member are destroyed.
    platform::SetCommandInterpreter(nullptr);
    ShellFixture::TearDown();
  }
  RecordingInterpreter interpreter_;
};

TEST_F(DosCommandTest, TitleViewerRunsOnlyWithBothFiles) {
  struct C {
    std::vector<const char*> files;
    std::vector<std::string> commands;
  } cases[] = {
      {{"TMLTitel.PCX", "TMLTitel"}, {"./TMLTitel"}},
      {{"tmltitel.pcx", "TMLTITEL.EXE"}, {"./TMLTITEL.EXE"}},  // found without regard to case
      {{"TMLTitel.PCX"}, {}},
      {{"TMLTitel"}, {}},
      {{"TMLTitel.EXE"}, {}},
  };
  for (const auto& c : cases) {
    // Leftovers would spoil the next row: a TMLTITEL.EXE still there would give the row with only
    // the picture a command.
    for (const char* f : {"TMLTitel.PCX", "TMLTitel", "TMLTitel.EXE"}) files_.Remove(f);
    for (const char* f : c.files) EXPECT_EQ(files_.WriteFile(f, "x"), 0);
    interpreter_.commands.clear();
    RunTitle(session);
    EXPECT_EQ(interpreter_.commands, c.commands) << c.files.size();
  }
}

TEST_F(DosCommandTest, CommandIsCutAndTheTerminalLentToTheChild) {
  RunDosCommand(session, std::string(100, 'c'));
  ASSERT_EQ(interpreter_.commands.size(), 1u);
  EXPECT_EQ(interpreter_.commands[0], std::string(79, 'c'));
  EXPECT_EQ(Term().Suspends(), 1);
}

TEST_F(DosCommandTest, DosErrorIsShownInAHint) {
  interpreter_.result = platform::dos::kFileNotFound;
  // Queued before the call, because the hint waits for its key inside RunDosCommand; Shot(0) is
  // the screen at that wait.
  Term().Key(platform::key::kEsc);
  EXPECT_EQ(RunDosCommand(session, "./TMLTitel"), platform::dos::kFileNotFound);
  EXPECT_NE(Shot(0).Dump().find("DOS - Fehler: 2"), std::string::npos) << Shot(0).Dump();
}

TEST_F(DosCommandTest, ErrorBeforeAnyScreenWaitsForTheScreen) {
  toolkit::Uninstall();  // start-up: no terminal yet
  interpreter_.result = platform::dos::kAccessDenied;
  // With no screen to draw on, the error is kept in the session until ShowPendingHint.
  RunDosCommand(session, "./TMLTitel");
  Install(25, true);
  Term().Key(platform::key::kEsc);
  ShowPendingHint(session);
  EXPECT_NE(Shot(0).Dump().find("DOS - Fehler: 5"), std::string::npos) << Shot(0).Dump();
  ShowPendingHint(session);  // once only: no key is left for a second box
  EXPECT_TRUE(Term().ScriptDone());
}

}  // namespace
}  // namespace termello::shell
