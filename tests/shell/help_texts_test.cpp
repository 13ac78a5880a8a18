// The shipped help says what the program does where the two once parted: the status window's
// byte figures in units, and the rebuild, which keeps every record's number.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/cp437.hpp"
#include "shell/status_window_figure.hpp"
#include "toolkit/help_file.hpp"
#include "toolkit/status.hpp"

namespace termello::shell {
namespace {

namespace fs = std::filesystem;

// A topic's text as one line (UTF-8), so that a phrase broken over two lines is found.
std::string TopicText(const toolkit::HelpTopic& t) {
  std::string text = t.title;
  for (const std::string& l : t.lines) text += " " + l;
  return platform::Cp437ToUtf8(text);
}

struct HelpCase {
  const char* what;
  std::uint16_t topic;
  std::vector<std::string> says;
  std::vector<std::string> never;
};

class ShippedHelpTexts : public ::testing::TestWithParam<HelpCase> {};

TEST_P(ShippedHelpTexts, SayWhatTheProgramDoes) {
  const char* bin = std::getenv("TERMELLO_BINARY_DIR");
  if (bin == nullptr) GTEST_SKIP() << "TERMELLO_BINARY_DIR not set";
  const fs::path p = fs::path(bin) / "data" / "Termello.hlp";
  if (!fs::exists(p)) GTEST_SKIP() << "help file not built";
  toolkit::HelpFile help;
  ASSERT_EQ(help.Open(p.string()), toolkit::status::kOk);
  const HelpCase& c = GetParam();
  const toolkit::HelpTopic* t = help.Find(c.topic);
  ASSERT_NE(t, nullptr);
  const std::string text = TopicText(*t);
  for (const std::string& s : c.says) EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
  for (const std::string& s : c.never) EXPECT_EQ(text.find(s), std::string::npos) << s << "\n" << text;
}

// The unit the window gives a disk of 500 GB in its field of nine digits.
std::string DiskUnit() {
  const std::string shown = FigureText(std::int64_t{500} << 30, 9);
  return shown.substr(shown.find(' ') + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Topics, ShippedHelpTexts,
    ::testing::Values(HelpCase{"DiskTotal", 32, {DiskUnit(), "476940 MB"}, {"Laufwerks in Bytes"}},
                      HelpCase{"DiskFree", 33, {DiskUnit()}, {"Laufwerk in Bytes"}},
                      HelpCase{"FreeHeap", 34, {DiskUnit()}, {"Arbeitsspeicher in Bytes"}},
                      HelpCase{"Rebuild", 26, {"behält seine Nummer", "NAME.MSG"}, {"neu nummeriert"}},
                      HelpCase{"RecordNumber", 14, {"seine Nummer"}, {"nummeriert die Sätze neu"}}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace termello::shell
