// The status window in the real program: a new user opens a new database, presses F8 in the
// record browser and sees the true capacity and free space of the disk the working directory is
// on (in a unit where the bytes do not fit nine places), the engine's figures and the database's
// line; Esc goes back to the browser.
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "planner_steps.hpp"
#include "tmux_session.hpp"

namespace termello::e2e {
namespace {

// A figure as the window shows it, back in bytes: "123456789", "476940 MB". The unit's size
// comes with it, since a figure in units is rounded down to whole units.
struct Shown {
  std::uint64_t bytes = 0;
  std::uint64_t unit = 1;
};

std::optional<Shown> ParseFigure(const std::string& field) {
  std::istringstream in(field);
  std::uint64_t number = 0;
  if (!(in >> number)) return std::nullopt;
  std::string unit;
  in >> unit;
  const std::vector<std::string> units = {"", "KB", "MB", "GB", "TB", "PB"};
  std::uint64_t size = 1;
  for (const std::string& u : units) {
    if (u == unit) return Shown{number * size, size};
    size *= 1024;
  }
  return std::nullopt;
}

// The real figure lies in [shown, shown + one unit), give or take what others write meanwhile.
void ExpectFigure(const std::string& field, std::uint64_t actual, std::uint64_t tolerance, const char* what) {
  const std::optional<Shown> shown = ParseFigure(field);
  ASSERT_TRUE(shown.has_value()) << what << ": \"" << field << "\"";
  EXPECT_LE(shown->bytes, actual + tolerance) << what << ": \"" << field << "\" for " << actual;
  EXPECT_GE(shown->bytes + shown->unit + tolerance, actual) << what << ": \"" << field << "\" for " << actual;
}

TEST(StatusWindowE2eTest, F8InTheBrowserShowsTheTrueDiskFiguresAndEscGoesBack) {
  if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
  WorkDir dir;
  ASSERT_TRUE(dir.ok());
  TmuxSession s(dir.path(), "/O", 25);
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();
  NewDatabase(s, "status");

  s.Keys({"F8"});
  ASSERT_TRUE(s.WaitFor("S T A T U S")) << s.Screen();
  ASSERT_TRUE(s.WaitFor("Bytes/Satz")) << s.Screen();
  struct statvfs v {};
  ASSERT_EQ(::statvfs(dir.path().c_str(), &v), 0);
  const std::uint64_t unit = v.f_frsize != 0 ? v.f_frsize : v.f_bsize;
  const std::uint64_t total = std::uint64_t{v.f_blocks} * unit;
  const std::uint64_t free = std::uint64_t{v.f_bavail} * unit;

  const std::vector<std::string> lines = s.Lines();
  ASSERT_EQ(lines.size(), 25u);
  // The inside starts on line (25 - 14) div 2 = 5 and at column 2: prompts on line 6, figures
  // on line 7, the one fileblock on line 10. (Lines here are UTF-8; lines 6 and 7 are ASCII
  // between the frame's two "║" of three bytes each.)
  const std::string& prompts = lines[5];
  const std::string& figures = lines[6];
  ASSERT_NE(prompts.find("Gesamt     Frei       Free     Heap    EMS    Netzwerk"), std::string::npos)
      << s.Screen();
  const std::size_t gesamt = prompts.find("Gesamt");
  ASSERT_GE(figures.size(), gesamt + 56) << s.Screen();
  // Others write to this disk while the test runs: the free space may move a little.
  const std::uint64_t moving = total / 50;
  ExpectFigure(figures.substr(gesamt, 9), total, 0, "Gesamt");
  ExpectFigure(figures.substr(gesamt + 11, 9), free, moving, "Frei");
  EXPECT_EQ(figures.substr(gesamt + 46, 5), "NoNet") << s.Screen();
  // The heap figure: the 16 MiB budget less the page buffer and what the program holds.
  const std::optional<Shown> heap = ParseFigure(figures.substr(gesamt + 22, 8));
  ASSERT_TRUE(heap.has_value()) << s.Screen();
  EXPECT_GT(heap->bytes, 14u * 1024 * 1024) << s.Screen();
  EXPECT_LT(heap->bytes, 16u * 1024 * 1024) << s.Screen();

  // The browser put its placeholder record into the empty database: one record used.
  const std::string& entry = lines[9];
  EXPECT_NE(entry.find("STATUS                    1          0           238        N     N     J"),
            std::string::npos)
      << s.Screen();
  EXPECT_EQ(lines[10].find("STATUS"), std::string::npos) << s.Screen();

  s.Keys({"Escape"});
  ASSERT_TRUE(s.WaitForGone("S T A T U S")) << s.Screen();
  InBrowser(s);
  LeaveBrowser(s);
  EndFromMenu(s);
}

}  // namespace
}  // namespace termello::e2e
