// Running commands: COMSPEC gets "/C" and the command as two arguments, unparsed; a program
// that cannot be started is a DOS error, a program's own exit code is not.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/posix_command_interpreter.hpp"
#include "support/recording_command_interpreter.hpp"
#include "temp_dir.hpp"

namespace termello::platform {
namespace {

// Sets or clears COMSPEC for one test and puts the old value back.
class ComspecScope {
 public:
  explicit ComspecScope(const std::optional<std::string>& value) {
    if (const char* old = std::getenv("COMSPEC")) old_ = old;
    if (value) {
      ::setenv("COMSPEC", value->c_str(), 1);
    } else {
      ::unsetenv("COMSPEC");
    }
  }
  ~ComspecScope() {
    if (old_) {
      ::setenv("COMSPEC", old_->c_str(), 1);
    } else {
      ::unsetenv("COMSPEC");
    }
  }
  ComspecScope(const ComspecScope&) = delete;
  ComspecScope& operator=(const ComspecScope&) = delete;

 private:
  std::optional<std::string> old_;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class CommandInterpreterTest : public ::testing::Test {
 protected:
  // A COMSPEC stand-in (in a directory whose name has a blank, which no shell may split) that
  // writes each of its arguments on a line and ends with exit code 3.
  std::string MakeRecorder() {
    const std::string dir = dir_ / "Command Dir";
    ::mkdir(dir.c_str(), 0755);
    const std::string script = dir + "/comspec sh";
    std::ofstream out(script);
    out << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << (dir_ / "args")
        << "'\nexit 3\n";
    out.close();
    ::chmod(script.c_str(), 0755);
    return script;
  }
  testing::TempDir dir_;
  PosixCommandInterpreter ci_;
};

TEST_F(CommandInterpreterTest, PassesSlashCAndTheCommandToComspec) {
  ComspecScope scope(MakeRecorder());
  EXPECT_EQ(ci_.Run("TMLTitel.EXE a  'b c' $HOME"), dos::kOk);  // exit code 3 is no DOS error
  EXPECT_EQ(Slurp(dir_ / "args"), "/C\nTMLTitel.EXE a  'b c' $HOME\n");
}

TEST_F(CommandInterpreterTest, MissingComspecProgramIsFileNotFound) {
  ComspecScope scope(dir_ / "no such shell");
  EXPECT_EQ(ci_.Run("TMLTitel.EXE"), dos::kFileNotFound);
}

TEST_F(CommandInterpreterTest, ComspecThatIsNoProgramIsRefused) {
  const std::string plain = dir_ / "plain.txt";
  std::ofstream(plain) << "text\n";
  ::chmod(plain.c_str(), 0644);
  ComspecScope scope(plain);
  EXPECT_EQ(ci_.Run("x"), dos::kAccessDenied);
}

TEST_F(CommandInterpreterTest, WithoutComspecTheShellRunsTheCommand) {
  ComspecScope scope(std::nullopt);
  const std::string out = dir_ / "out";
  EXPECT_EQ(ci_.Run("echo hallo > '" + out + "'; exit 7"), dos::kOk);
  EXPECT_EQ(Slurp(out), "hallo\n");
}

TEST(RecordingCommandInterpreter, RecordsAndAnswersWithTheSetCode) {
  RecordingCommandInterpreter rec;
  SetCommandInterpreter(&rec);
  EXPECT_EQ(TheCommandInterpreter().Run("TMLTitel.EXE"), dos::kOk);
  rec.SetResult(dos::kFileNotFound);
  EXPECT_EQ(TheCommandInterpreter().Run("dir"), dos::kFileNotFound);
  SetCommandInterpreter(nullptr);
  ASSERT_EQ(rec.Commands().size(), 2u);
  EXPECT_EQ(rec.Commands()[0], "TMLTitel.EXE");
  EXPECT_EQ(rec.Commands()[1], "dir");
  EXPECT_NE(&TheCommandInterpreter(), &rec);
}

}  // namespace
}  // namespace termello::platform
