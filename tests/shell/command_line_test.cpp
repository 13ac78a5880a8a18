// The command line: which parameter lists are accepted and what they set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/command_line.hpp"

namespace termello::shell {
namespace {

struct Case {
  std::vector<std::string_view> args;
  bool ok;
  int netMode;
  bool readOnly;
  bool info;
  std::string infoName;
};

Case Bad(std::vector<std::string_view> args) { return {std::move(args), false, 0, false, false, ""}; }
Case Good(std::vector<std::string_view> args, int net, bool readOnly = false, bool info = false,
          std::string name = "") {
  return {std::move(args), true, net, readOnly, info, std::move(name)};
}

class CommandLineTest : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineTest, SetsTheGlobalsOrRefuses) {
  const Case& c = GetParam();
  ShellGlobals g;
  ASSERT_EQ(ParseCommandLine(c.args, g), c.ok);
  if (!c.ok) return;
  EXPECT_EQ(g.NetMode, c.netMode);
  EXPECT_EQ(g.ReadOnlyMode, c.readOnly);
  EXPECT_EQ(g.InfoMode, c.info);
  EXPECT_EQ(g.InfoDbName, c.infoName);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(
        Bad({}),                       // no parameter
        Bad({"O"}),                    // no slash
        Bad({"/X"}),                   // unknown letter
        Bad({"/"}),                    // a slash alone
        Bad({""}),                     // an empty first parameter
        Good({"/O"}, 0),
        Good({"/o"}, 0),
        Good({"/N"}, 1),
        Good({"/Novell"}, 1),            // only the letter after the slash counts
        Good({"/NOEMS"}, 1),             // ... so /NOEMS first selects Novell
        Good({"/m"}, 2),                 // accepted here; the engine refuses it later
        Good({"/O", "readonly"}, 0, true),
        Good({"/N", "ReadOnly"}, 1, true),
        // The name reaches the files as typed: upper-cased it named another file on Linux.
        Good({"/O", "Info:c:\\plan\\klasse.dat"}, 0, false, true, "c:\\plan\\klasse.dat"),
        Good({"/O", "INFO:Klasse 1.Dat"}, 0, false, true, "Klasse 1.Dat"),
        Good({"/O", "info:"}, 0, false, true, ""),  // Info mode with an empty name
        Good({"/O", "/noems"}, 0),
        Good({"/O", "/NOEMS", "ReadOnly"}, 0),      // the third parameter is ignored
        Bad({"/O", "READONLYX"}),
        Bad({"/O", "INFO"}),           // no colon
        Bad({"/O", "/NOEMSX"}),
        Bad({"/O", "x"}),
        Bad({"/O", ""})));

// A database in a deep folder: the name cut to 79 characters named another file, so a login
// script's Info mode found nothing and ended silently.
TEST(CommandLine, InfoNameIsKeptWhole) {
  const std::string folder = "/home/schueler/dokumente/schule und freizeit/" + std::string(100, 'a');
  const std::string arg = "Info:" + folder + "/plan.dat";
  const std::vector<std::string_view> args = {"/O", arg};
  ShellGlobals g;
  ASSERT_TRUE(ParseCommandLine(args, g));
  EXPECT_EQ(g.InfoDbName, folder + "/plan.dat");
}

}  // namespace
}  // namespace termello::shell
