// pcx_to_ppm on the shipped title picture and on a refused one.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/temp_dir.hpp"

namespace termello::titleviewer {
namespace {

std::string BinaryDir() {
  const char* dir = std::getenv("TERMELLO_BINARY_DIR");
  return dir ? dir : "";
}

// One word for the shell, whatever the path holds (blanks, quotes).
std::string Quoted(const std::string& word) {
  std::string q = "'";
  for (const char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs the program with its arguments; its exit code, what it wrote to standard error in *errors.
int RunTool(const std::vector<std::string>& argv, std::string* errors) {
  std::string command;
  for (const std::string& a : argv) command += Quoted(a) + " ";
  command += "2>&1 >/dev/null";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  char buf[512];
  std::size_t n;
  errors->clear();
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) errors->append(buf, n);
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class PcxToPpmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (BinaryDir().empty()) GTEST_SKIP() << "TERMELLO_BINARY_DIR not set (run through CTest)";
  }
  std::string Tool() const { return BinaryDir() + "/tools/pcx_to_ppm"; }
  platform::testing::TempDir dir_{"termello-pcx"};
};

TEST_F(PcxToPpmTest, TheShippedPictureFillsTheScreenInItsOwnColours) {
  std::string errors;
  ASSERT_EQ(RunTool({Tool(), BinaryDir() + "/data/TMLTitel.PCX", dir_ / "title.ppm"}, &errors), 0) << errors;
  const std::string ppm = Contents(dir_ / "title.ppm");
  const std::string header = "P6\n320 200\n255\n";
  ASSERT_EQ(ppm.size(), header.size() + 320u * 200u * 3u);
  EXPECT_EQ(ppm.substr(0, header.size()), header);
  const auto pixel = [&](int x, int y) {
    const std::size_t at = header.size() + (static_cast<std::size_t>(y) * 320 + x) * 3;
    return std::array<int, 3>{static_cast<unsigned char>(ppm[at]), static_cast<unsigned char>(ppm[at + 1]),
                              static_cast<unsigned char>(ppm[at + 2])};
  };
  // The sky's top colour (16, 34, 96) through the 6-bit DAC: (4, 8, 24) widened.
  EXPECT_EQ(pixel(0, 0), (std::array<int, 3>{16, 32, 97}));
  EXPECT_EQ(pixel(319, 0), pixel(0, 0));
  // The bottom right is no longer the top colour: the whole height is drawn.
  EXPECT_NE(pixel(0, 199), pixel(0, 0));
}

TEST_F(PcxToPpmTest, ARefusedPictureGivesExitCode2AndItsStatus) {
  std::ofstream(dir_ / "bad.pcx", std::ios::binary) << std::string("\x0A\x05\x01\x18", 4) << std::string(124, '\0');
  std::string errors;
  EXPECT_EQ(RunTool({Tool(), dir_ / "bad.pcx", dir_ / "bad.ppm"}, &errors), 2);
  EXPECT_NE(errors.find("status 3"), std::string::npos) << errors;
  EXPECT_TRUE(Contents(dir_ / "bad.ppm").empty());
  EXPECT_EQ(RunTool({Tool(), dir_ / "missing.pcx", dir_ / "bad.ppm"}, &errors), 2);
  EXPECT_EQ(RunTool({Tool(), "only-one-argument"}, &errors), 2);
  EXPECT_NE(errors.find("usage"), std::string::npos) << errors;
}

}  // namespace
}  // namespace termello::titleviewer
