// Database files the user may not write (a read-only share, a CD, chmod 444), in a real terminal,
// as an ordinary user: the tests run as root here, where the system would let a write through,
// so the planner runs under setpriv as the unprivileged user 65534 then. /O says that the
// database can only be read and shows it, refusing changes; ReadOnly mode shows it without that
// hint; Info mode lists it for a script. No engine stop, no dump, the files untouched.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "planner_steps.hpp"
#include "tmux_session.hpp"

namespace termello::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kReadOnlyHint = "Die Datenbank kann nur gelesen werden !";

// The words that run the planner as an ordinary user; empty when this already is one. Nothing
// when root cannot drop its rights here.
std::optional<std::string> OrdinaryUser() {
  if (::geteuid() != 0) return std::string();
  if (RunCommand("setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null") != 0) return std::nullopt;
  return std::string("setpriv --reuid=65534 --regid=65534 --clear-groups");
}

class ReadOnlyE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
    runner_ = OrdinaryUser();
    if (!runner_) GTEST_SKIP() << "no way to run the planner as an ordinary user";
    ASSERT_TRUE(dir_.ok());
    {
      TmuxSession s(dir_.path(), "/O", 25);
      ASSERT_TRUE(s.started());
      ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();
      NewDatabase(s, "klasse");
      LeaveBrowser(s);
      EndFromMenu(s);
    }
    // The database's files may only be read; the folder and the program's own files stay
    // writable for the user, as a home folder would be beside a read-only share.
    for (const auto& e : fs::directory_iterator(dir_.path())) {
      const std::string name = e.path().filename().string();
      const bool database = name.rfind("klasse.", 0) == 0 && name != "klasse.opt";
      ::chmod(e.path().c_str(), database ? 0444 : 0666);
      if (database) files_[name] = FileContents(e.path().string());
    }
    ::chmod(dir_.path().c_str(), 0777);
    ASSERT_EQ(files_.size(), 3u);  // data, index, dialog file
  }
  void ExpectUntouched() {
    for (const auto& [name, bytes] : files_) EXPECT_EQ(FileContents(dir_.path() + "/" + name), bytes) << name;
    EXPECT_FALSE(fs::exists(dir_.path() + "/IFDErr.Dmp"));
  }

  WorkDir dir_;
  std::optional<std::string> runner_;
  std::map<std::string, std::string> files_;
};

TEST_F(ReadOnlyE2eTest, SlashOSaysTheDatabaseCanOnlyBeReadAndShowsItWithoutChanges) {
  TmuxSession s(dir_.path(), "/O", 25, *runner_, TmuxSession::Clock::kRealDate);
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();
  s.Keys({"D", "Down", "Enter"});
  Answer(s, "Start.dat", {"Down", "Enter"});
  Answer(s, kReadOnlyHint, {"Escape"});
  ASSERT_TRUE(s.WaitFor("Sortiert nach")) << s.Screen();
  EXPECT_EQ(s.Screen().find("SaveModus"), std::string::npos);
  s.Keys({"F2"});
  Answer(s, "KEINE Änderungen möglich !", {"Escape"});
  s.Keys({"F9"});
  Answer(s, "KEINE Änderungen möglich !", {"Escape"});
  LeaveBrowser(s);
  EndFromMenu(s);
  EXPECT_EQ(s.Screen().find("Err:"), std::string::npos) << s.Screen();
  ExpectUntouched();
}

TEST_F(ReadOnlyE2eTest, ReadOnlyModeShowsItAndInfoModeListsIt) {
  {
    TmuxSession s(dir_.path(), "/O ReadOnly", 25, *runner_, TmuxSession::Clock::kRealDate);
    ASSERT_TRUE(s.started());
    ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();
    s.Keys({"D", "Down", "Enter"});
    Answer(s, "Start.dat", {"Down", "Enter"});
    ASSERT_TRUE(s.WaitFor("Sortiert nach")) << s.Screen();
    EXPECT_EQ(s.Screen().find(kReadOnlyHint), std::string::npos);
    LeaveBrowser(s);
    EndFromMenu(s);
  }
  std::string out;
  const std::string planner = ShellQuote(BinaryDir() + "/src/shell/TERMELLO");
  const int status = RunCommand(
      "cd " + ShellQuote(dir_.path()) + " && " + *runner_ + " " + planner + " /O Info:klasse.Dat </dev/null 2>&1", &out);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out.find("Fehler"), std::string::npos) << out;
  ExpectUntouched();
}

}  // namespace
}  // namespace termello::e2e
