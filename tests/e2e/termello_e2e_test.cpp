// TERMELLO in a real terminal: start in a fresh working directory, the menu and its submenus, the
// INFO and ReadMe texts, help from a question, the clock, and the end through ENDE with the
// terminal given back as it was. Also the command line as a shell sees it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/cp437.hpp"
#include "tmux_session.hpp"

namespace termello::e2e {
namespace {

constexpr const char* kMenuHeader = " >> Termello Version 1.4 P << ";

std::string Binary() { return BinaryDir() + "/src/shell/TERMELLO"; }

// The first line of a shipped text with some letters on it, as the terminal shows it (UTF-8).
std::string FirstTextLine(const std::string& name) {
  std::ifstream in(BinaryDir() + "/data/" + name, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos || line.size() - start < 4) continue;
    line = line.substr(start, 40);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return platform::Cp437ToUtf8(line);
  }
  return "";
}

// The title of a help topic in the shipped help file ("@@ N Title"), as UTF-8.
std::string HelpTitle(int topic) {
  std::ifstream in(BinaryDir() + "/data/Termello.hlp", std::ios::binary);
  std::string line;
  const std::string head = "@@ " + std::to_string(topic) + " ";
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(head, 0) == 0) return platform::Cp437ToUtf8(line.substr(head.size()));
  }
  return "";
}

class E2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(dir_.ok()) << "working directory not prepared";
  }

  // Starts the planner and waits for its menu.
  std::unique_ptr<TmuxSession> Start(int rows = 25, const std::string& args = "/O") {
    auto s = std::make_unique<TmuxSession>(dir_.path(), args, rows);
    EXPECT_TRUE(s->started());
    EXPECT_TRUE(s->WaitFor(kMenuHeader)) << s->Screen();
    return s;
  }

  // ENDE, Ja: the program ends with exit code 0 and leaves the terminal as it found it.
  void EndWithJa(TmuxSession& s) {
    s.Keys({"E"});
    ASSERT_TRUE(s.WaitFor("Wollen Sie Termello beenden ?")) << s.Screen();
    s.Keys({"j"});
    const auto code = s.WaitForExit();
    ASSERT_TRUE(code.has_value()) << s.Screen();
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(s.PaneFormat("#{alternate_on}"), "0");
    EXPECT_EQ(s.PaneFormat("#{cursor_flag}"), "1");
    const std::string stty = s.SttyAfterExit();
    EXPECT_NE(stty.find(" icanon"), std::string::npos) << stty;
    EXPECT_EQ(stty.find("-icanon"), std::string::npos) << stty;
    EXPECT_EQ(stty.find("-echo "), std::string::npos) << stty;
  }

  WorkDir dir_;
};

TEST_F(E2eTest, MenuAppearsWithDateAndEndsThroughEndeJa) {
  auto s = Start();
  const auto lines = s->Lines();
  ASSERT_GE(lines.size(), 25u);
  EXPECT_NE(lines[0].find(kMenuHeader), std::string::npos);
  for (const char* item : {" Datenbanken ", " Fächer/Termine ", " INFO ", " KONFIG ", " ENDE "})
    EXPECT_NE(lines[1].find(item), std::string::npos) << item << "\n" << s->Screen();
  EXPECT_EQ(lines[24].rfind("Datum 22-12-2026", 0), 0u) << lines[24];
  EXPECT_NE(lines[24].find("Zeit 09:0"), std::string::npos) << lines[24];
  EndWithJa(*s);
}

TEST_F(E2eTest, NeinToEndeAndEscKeepTheMenu) {
  auto s = Start();
  s->Keys({"E"});
  ASSERT_TRUE(s->WaitFor("!! ABFRAGE !!")) << s->Screen();
  s->Keys({"n"});
  ASSERT_TRUE(s->WaitForGone("!! ABFRAGE !!")) << s->Screen();
  s->Keys({"Escape"});
  // Esc in a question is Nein as well.
  s->Keys({"E"});
  ASSERT_TRUE(s->WaitFor("!! ABFRAGE !!")) << s->Screen();
  s->Keys({"Escape"});
  ASSERT_TRUE(s->WaitForGone("!! ABFRAGE !!")) << s->Screen();
  EXPECT_NE(s->Screen().find(kMenuHeader), std::string::npos);
  EndWithJa(*s);
}

TEST_F(E2eTest, SubmenusOpenWithTheirItemsAndHelpLine) {
  auto s = Start();
  s->Keys({"D"});
  ASSERT_TRUE(s->WaitFor(" Zuletzt... ")) << s->Screen();
  EXPECT_NE(s->Screen().find(" Vorhandene "), std::string::npos);
  s->Keys({"Escape"});
  ASSERT_TRUE(s->WaitForGone(" Zuletzt... ")) << s->Screen();
  s->Keys({"Escape"});
  s->Keys({"K"});
  ASSERT_TRUE(s->WaitFor(" ReadMe.txt")) << s->Screen();
  for (const char* item : {" Monitor ", " 25 Zeilen ", " 28 Zeilen ", " 30 Zeilen ", " 50 Zeilen ",
                           " Zeit "})
    EXPECT_NE(s->Screen().find(item), std::string::npos) << item;
  s->Keys({"Escape"});
  s->Keys({"Escape"});
  EndWithJa(*s);
}

TEST_F(E2eTest, InfoShowsTermelloDoc) {
  auto s = Start();
  s->Keys({"I"});
  ASSERT_TRUE(s->WaitFor(" > Info zu Termello < ")) << s->Screen();
  const std::string first = FirstTextLine("Termello.doc");
  if (!first.empty()) {
    EXPECT_TRUE(s->WaitFor(first)) << first << "\n" << s->Screen();
  }
  s->Keys({"Escape"});
  ASSERT_TRUE(s->WaitForGone(" > Info zu Termello < ")) << s->Screen();
  EndWithJa(*s);
}

TEST_F(E2eTest, KonfigReadMeShowsTheReadMeText) {
  auto s = Start();
  s->Keys({"K"});
  ASSERT_TRUE(s->WaitFor(" ReadMe.txt")) << s->Screen();
  s->Keys({"R"});
  ASSERT_TRUE(s->WaitFor(" > Info zu Termello < ")) << s->Screen();
  const std::string first = FirstTextLine("ReadMe.Txt");
  if (!first.empty()) {
    EXPECT_TRUE(s->WaitFor(first)) << first << "\n" << s->Screen();
  }
  s->Keys({"Escape"});
  ASSERT_TRUE(s->WaitForGone(" > Info zu Termello < ")) << s->Screen();
  EndWithJa(*s);
}

TEST_F(E2eTest, QuestionMarkInAQuestionOpensItsHelpAndTheQuestionGoesOn) {
  const std::string title = HelpTitle(29);
  ASSERT_FALSE(title.empty()) << "help topic 29 missing in the shipped help file";
  auto s = Start();
  s->Keys({"E"});
  ASSERT_TRUE(s->WaitFor(" !! ABFRAGE !! ")) << s->Screen();
  s->Keys({"?"});
  // The help window on topic 29 covers the question; its title is the window's header.
  ASSERT_TRUE(s->WaitFor(" " + title + " ")) << s->Screen();
  EXPECT_EQ(s->Screen().find(" !! ABFRAGE !! "), std::string::npos) << s->Screen();
  s->Keys({"Escape"});
  // Back in the question, which goes on.
  ASSERT_TRUE(s->WaitFor(" !! ABFRAGE !! ")) << s->Screen();
  s->Keys({"j"});
  const auto code = s->WaitForExit();
  ASSERT_TRUE(code.has_value()) << s->Screen();
  EXPECT_EQ(*code, 0);
}

TEST_F(E2eTest, ClockRunsUntilAKey) {
  auto s = Start();
  s->Keys({"K"});
  ASSERT_TRUE(s->WaitFor(" Zeit ")) << s->Screen();
  s->Keys({"Z"});
  ASSERT_TRUE(s->WaitFor(" > Countdown läuft ... < ")) << s->Screen();
  // The first second sounds the tone with the count; any key after it ends the clock.
  s->Keys({"x"});
  ASSERT_TRUE(s->WaitForGone(" > Countdown läuft ... < ", 30000)) << s->Screen();
  EndWithJa(*s);
}

TEST_F(E2eTest, FiftyLinesOnATallTerminal) {
  auto s = Start(50);
  // The planner starts with 25 lines; KONFIG / 50 Zeilen switches to 50.
  EXPECT_EQ(s->Lines()[24].rfind("Datum 22-12-2026", 0), 0u) << s->Screen();
  s->Keys({"K"});
  ASSERT_TRUE(s->WaitFor(" 50 Zeilen ")) << s->Screen();
  s->Keys({"5"});
  (void)s->WaitUntil([&](const std::string&) {  // the checks below say what is missing
    const std::vector<std::string> now = s->Lines();
    return now.size() >= 50 && now[49].rfind("Datum 22-12-2026", 0) == 0;
  });
  const std::vector<std::string> lines = s->Lines();
  ASSERT_GE(lines.size(), 50u);
  EXPECT_EQ(lines[49].rfind("Datum 22-12-2026", 0), 0u) << s->Screen();
  s->Keys({"E"});
  ASSERT_TRUE(s->WaitFor("Wollen Sie Termello beenden ?")) << s->Screen();
  // A two-line question spans lines 23 to 27 on 50 lines: its text is on line 25.
  EXPECT_NE(s->Lines()[24].find("Wollen Sie Termello beenden ?"), std::string::npos) << s->Screen();
  s->Keys({"j"});
  const auto code = s->WaitForExit();
  ASSERT_TRUE(code.has_value()) << s->Screen();
  EXPECT_EQ(*code, 0);
  EXPECT_EQ(s->PaneFormat("#{alternate_on}"), "0");
}

TEST_F(E2eTest, CommandLineErrorPrintsUsageAndExitCode1) {
  std::string out;
  EXPECT_EQ(RunCommand(ShellQuote(Binary()) + " /X", &out), 1);
  EXPECT_NE(out.find("Der Parameter Netz muß angegeben werden"), std::string::npos) << out;
  EXPECT_EQ(RunCommand(ShellQuote(Binary()) + " </dev/null", &out), 1);
  EXPECT_EQ(out.rfind("\nTermello Version 1.4 P\n", 0), 0u) << out;
}

// Without its help file the first question cannot be put: its hint, and after Esc the program
// ends with exit code 1 and gives the terminal back as it found it.
TEST_F(E2eTest, AQuestionWithoutTheHelpFileEndsTheRunWithExitCode1) {
  std::filesystem::remove(dir_.path() + "/Termello.hlp");
  auto s = Start();
  s->Keys({"E"});
  ASSERT_TRUE(s->WaitFor("Hilfedatei Termello.hlp NICHT gefunden !")) << s->Screen();
  s->Keys({"Escape"});
  const auto code = s->WaitForExit();
  ASSERT_TRUE(code.has_value()) << s->Screen();
  EXPECT_EQ(*code, 1);
  EXPECT_EQ(s->PaneFormat("#{alternate_on}"), "0");
  EXPECT_EQ(s->Screen().find("Wollen Sie Termello beenden ?"), std::string::npos) << s->Screen();
}

// In a terminal (the output of a script is another matter: info_due_e2e_test.cpp).
TEST_F(E2eTest, InfoModeWithoutTheDatabaseEndsWithExitCode0) {
  TmuxSession s(dir_.path(), "/O Info:nichtda.dat", 25);
  ASSERT_TRUE(s.started());
  const auto code = s.WaitForExit();
  ASSERT_TRUE(code.has_value()) << s.Screen();
  EXPECT_EQ(*code, 0);
  EXPECT_EQ(s.Lines()[0], "Termello aktuelle Termine abfragen ...") << s.Screen();
  EXPECT_EQ(s.Screen().find("Datenbank"), std::string::npos) << s.Screen();
}

}  // namespace
}  // namespace termello::e2e
