// A database whose index the user does not let the planner rebuild, in a real terminal: the
// planner says that it cannot be used and goes back to its menu, where it ends only through ENDE
// (exit code 0); no dump, no index, nothing left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "planner_steps.hpp"
#include "tmux_session.hpp"

namespace termello::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUnusable = "Datenbank NICHT benutzt werden !";

TEST(UnusableDatabaseE2eTest, NeinToTheRebuildGoesBackToTheMenuAndOnlyEndeEndsTheProgram) {
  if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
  WorkDir dir;
  ASSERT_TRUE(dir.ok());
  TmuxSession s(dir.path(), "/O", 25);
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();

  s.Keys({"D", "Enter"});
  Answer(s, "> Neue Datenbank <", {"k", "l", "a", "s", "s", "e", "Enter"});
  Answer(s, "Wollen Sie wählbar Klausuren und Termine", {"j"});
  Answer(s, "Vorauswahl auf Klausur ?", {"n"});
  Answer(s, "Datenbank im SaveModus bearbeiten ?", {"n"});
  Answer(s, "KLASSE Index defekt, gelöscht oder ungültig. Neuaufbau ?", {"n"});
  Answer(s, kUnusable, {"Escape"});
  ASSERT_TRUE(s.WaitForGone(kUnusable)) << s.Screen();
  BackInMenu(s);
  EXPECT_EQ(s.Screen().find("Err:"), std::string::npos) << s.Screen();
  EXPECT_EQ(s.Screen().find("Sortiert nach"), std::string::npos) << s.Screen();

  EndFromMenu(s);
  EXPECT_EQ(s.Screen().find("Err:"), std::string::npos) << s.Screen();
  for (const auto& e : fs::directory_iterator(dir.path())) {
    EXPECT_NE(e.path().filename(), "IFDErr.Dmp");
    EXPECT_NE(e.path().extension(), ".IX") << e.path();
  }
}

}  // namespace
}  // namespace termello::e2e
