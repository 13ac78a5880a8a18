// Steps through the planner's screens that several end-to-end tests take the same way.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tmux_session.hpp"

namespace termello::e2e {

inline constexpr const char* kMenuHeader = " >> Termello Version 1.4 P << ";

// Waits for a text, then answers with the keys.
inline void Answer(TmuxSession& s, const std::string& text, const std::vector<std::string>& keys) {
  ASSERT_TRUE(s.WaitFor(text)) << text << "\n" << s.Screen();
  s.Keys(keys);
}

// The main menu is back and no question is open.
inline void BackInMenu(TmuxSession& s) {
  ASSERT_TRUE(s.WaitForGone("!! ABFRAGE !!")) << s.Screen();
  ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();
}

// From the record browser to the main menu: Esc, and Ja to its question.
inline void LeaveBrowser(TmuxSession& s) {
  Answer(s, "Sortiert nach", {"Escape"});
  Answer(s, "Zurück zum Hauptmenü ?", {"j"});
  BackInMenu(s);
}

// Text typed character by character (blanks as the Space key).
inline std::vector<std::string> Typed(const std::string& text) {
  std::vector<std::string> keys;
  for (const char c : text) keys.push_back(c == ' ' ? "Space" : std::string(1, c));
  return keys;
}
inline std::vector<std::string> Times(int n, const std::string& key) { return std::vector<std::string>(n, key); }
inline void Add(std::vector<std::string>& to, const std::vector<std::string>& keys) {
  to.insert(to.end(), keys.begin(), keys.end());
}

// The entry screen is up, then the keys, then Ctrl+K Ctrl+D.
inline void Fill(TmuxSession& s, const std::string& title, const std::vector<std::string>& keys) {
  ASSERT_TRUE(s.WaitFor(title)) << s.Screen();
  s.Keys(keys);
  s.Keys({"C-k", "C-d"});
}

// Back in the record browser: no entry screen and no question open.
inline void InBrowser(TmuxSession& s) {
  ASSERT_TRUE(s.WaitForGone("> NEU <")) << s.Screen();
  ASSERT_TRUE(s.WaitForGone("> Edit <")) << s.Screen();
  ASSERT_TRUE(s.WaitForGone("!! ABFRAGE !!")) << s.Screen();
  ASSERT_TRUE(s.WaitFor("Sortiert nach")) << s.Screen();
}

// An exam of subject line `fach` (Space steps through the list) on a date with a grade and the
// same planned grade, weighted once with one week of preparation; the grade-goal message that
// its storing shows is closed, and the browser is up again.
inline void ExamWithGrade(TmuxSession& s, int fach, const std::string& date, const std::string& grade,
                          const std::string& themen = "Stoff") {
  s.Keys({"F2"});
  Answer(s, "Klausur anlegen ?", {"j"});
  std::vector<std::string> k = Times(fach, "Space");
  Add(k, {"Tab", "Tab"});  // Jahr-Nr. stays 1
  Add(k, Typed(date));
  Add(k, {"Tab"});
  Add(k, Typed(grade));
  Add(k, {"Tab"});
  Add(k, Typed(themen));
  Add(k, {"Tab", "Tab", "Space", "Tab", "Space", "Tab", "1", "Tab"});  // Test, einfach, 1 week
  Add(k, Typed(grade));                                               // the grade wished for
  Fill(s, "> NEU <", k);
  Answer(s, "Noten-Ziel erreicht !", {"Escape"});
  InBrowser(s);
}

// A new database NAME with both kinds, exams first, without SaveModus: the record browser is up.
inline void NewDatabase(TmuxSession& s, const std::string& name) {
  s.Keys({"D", "Enter"});
  Answer(s, "> Neue Datenbank <", Typed(name));
  s.Keys({"Enter"});
  Answer(s, "Wollen Sie wählbar Klausuren und Termine", {"j"});
  Answer(s, "Vorauswahl auf Klausur ?", {"j"});
  Answer(s, "Datenbank im SaveModus bearbeiten ?", {"n"});
  Answer(s, "Index defekt, gelöscht oder ungültig. Neuaufbau ?", {"j"});
  ASSERT_TRUE(s.WaitFor("Sortiert nach")) << s.Screen();
}

// Ende from the main menu and Ja: the program ends with exit code 0.
inline void EndFromMenu(TmuxSession& s) {
  s.Keys({"E"});
  Answer(s, "Wollen Sie Termello beenden ?", {"j"});
  const auto code = s.WaitForExit();
  ASSERT_TRUE(code.has_value()) << s.Screen();
  EXPECT_EQ(*code, 0);
}

// Alt+F10 in the record browser: the year box takes `year` (empty: the year it offers), the
// period question is answered; what comes next (the calendar, or the too-small notice) is the
// caller's.
inline void AskOverview(TmuxSession& s, const std::string& year, bool periods) {
  s.Keys({"M-F10"});
  Answer(s, " > Jahr < ", Typed(year));
  s.Keys({"Enter"});
  Answer(s, "Lern-/Warn-Zeitraum kennzeichnen ?", {periods ? "j" : "n"});
}

// A test in a working directory of its own whose printouts go to the file printout_ there.
class PrintingToFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(dir_.ok());
    printout_ = std::filesystem::path(dir_.path()) / "Jahr.prn";
    ASSERT_EQ(::setenv("TERMELLO_PRINTER", printout_.string().c_str(), 1), 0);
  }
  void TearDown() override { ::unsetenv("TERMELLO_PRINTER"); }

  WorkDir dir_;
  std::filesystem::path printout_;
};

}  // namespace termello::e2e
