// The names screen in a real terminal: the first start without Termello.loc shows its hint, a
// subject name and a colour edited on the names screen are in Termello.loc at their offsets after
// the screen and after ENDE, and the second start reads them back without a hint.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "planner_steps.hpp"
#include "tmux_session.hpp"

namespace termello::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNamesHint = "Datei: Termello.loc konnte NICHT geöffnet werden !";
constexpr const char* kNamesHeader = " > Fächer/Termine <    > Lehrer/Firma(Ort) <    > Farbe < ";

std::string Contents(const fs::path& p) { return FileContents(p.string()); }

class NamesE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(dir_.ok()) << "working directory not prepared";
  }
  fs::path LocFile() const { return fs::path(dir_.path()) / "Termello.loc"; }
  // The subject entry i of a names file: length byte and characters.
  static std::string Fach(const std::string& f, int i) {
    const std::size_t off = 2 + 21 * static_cast<std::size_t>(i);
    return f.substr(off + 1, static_cast<unsigned char>(f[off]));
  }
  void ExpectEdited(const std::string& f) {
    ASSERT_EQ(f.size(), 905u);
    // The shorter name leaves the last character of "Deutsch" behind its length, as the table
    // holds it.
    EXPECT_EQ(f.substr(2 + 21, 21), std::string("\x06Lateinh") + std::string(13, '\0'));
    EXPECT_EQ(Fach(f, 2), "English");
    EXPECT_EQ(f[884 + 1], 2);  // Rot, one up: Schwarz
    EXPECT_EQ(f[884 + 2], 2);
    EXPECT_EQ(f[1], 0);
    // A first start that never chose keeps what the terminal showed.
    EXPECT_EQ(f[0], std::getenv("NO_COLOR") ? 0 : 1);
  }

  WorkDir dir_;
};

TEST_F(NamesE2eTest, EditedNameAndColourReachTermelloLoc) {
  // A working directory ships with Termello.loc; without it the first start shows the hint.
  ASSERT_TRUE(fs::exists(LocFile()));
  fs::remove(LocFile());
  {
    TmuxSession s(dir_.path(), "/O", 25);
    ASSERT_TRUE(s.started());
    ASSERT_TRUE(s.WaitFor(kNamesHint)) << s.Screen();
    s.Keys({"Escape"});
    ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();

    s.Keys({"F"});
    ASSERT_TRUE(s.WaitFor(kNamesHeader)) << s.Screen();
    EXPECT_TRUE(s.WaitFor(" 1 Deutsch")) << s.Screen();
    s.Keys({"L", "a", "t", "e", "i", "n", "Tab", "Tab", "+", "C-j"});
    ASSERT_TRUE(s.WaitForGone(kNamesHeader)) << s.Screen();
    ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();
    ExpectEdited(Contents(LocFile()));
    EndFromMenu(s);
  }
  ExpectEdited(Contents(LocFile()));

  // The second start finds the file: no hint, and the names screen shows what was stored.
  TmuxSession s(dir_.path(), "/O", 25);
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();
  EXPECT_EQ(s.Screen().find("Termello.loc konnte"), std::string::npos) << s.Screen();
  s.Keys({"F"});
  ASSERT_TRUE(s.WaitFor(" 1 Latein")) << s.Screen();
  EXPECT_NE(s.Screen().find("> Schwarz"), std::string::npos) << s.Screen();
  s.Keys({"Escape"});
  ASSERT_TRUE(s.WaitForGone(kNamesHeader)) << s.Screen();
  EndFromMenu(s);
  ExpectEdited(Contents(LocFile()));
}

}  // namespace
}  // namespace termello::e2e
