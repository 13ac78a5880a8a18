// The help window on the headless screen: topic with its title, the paging indicator's parts,
// scrolling, the topic index with its indicator, cross-references followed, the screen restored.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/bios_keys.hpp"
#include "platform/cp437.hpp"
#include "toolkit/help_window.hpp"
#include "toolkit/screen_fixture.hpp"
#include "toolkit/status.hpp"

namespace termello::toolkit {
namespace {

namespace fs = std::filesystem;
namespace key = platform::key;
using platform::Cp437;

// The shell's rectangle on 25 lines: columns 9..72, lines 8..17 (frame on 7 and 18).
constexpr Rect kInside{9, 8, 72, 17};
// The frame lines lie just outside kInside, at y1 - 1 and y2 + 1, and have to move with it.
constexpr int kTop = 7, kBottom = 18;

// Sized for the 10 text lines of kInside: topic 1 fits whole, topic 2 has 25 lines and must
// scroll, and 14 topics are too many for the index to show at once. Topics 2 and 3 must exist, as
// a reference to a missing topic makes the reader refuse the file.
std::string HelpText() {
  std::string s = "TERMELLO-HILFE 1\n@@ 1 Erstes Thema\nKurz. Siehe {Langes Thema|2}\nund {Drei|3}.\n";
  s += "@@ 2 Langes Thema\n";
  for (int i = 1; i <= 25; ++i) s += "Zeile " + std::to_string(i) + "\n";
  for (int n = 3; n <= 14; ++n) s += "@@ " + std::to_string(n) + " Thema " + std::to_string(n) + "\nText\n";
  return s;
}

// Each test queues its keys first and then calls Show, which returns only when Esc leaves the
// help. What happened in between is read afterwards from snaps, which the polling hook fills, so
// the script must end with enough Esc keys or the wait for more input aborts the test.
class HelpWindowTest : public testing::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    // The process id keeps test processes that run side by side from sharing one file.
    path_ = fs::temp_directory_path() / ("help_window_test_" + std::to_string(::getpid()) + ".hlp");
    std::ofstream(path_, std::ios::binary) << HelpText();
    ASSERT_EQ(help.Init(kInside, path_.string()), status::kOk);
    help.SetPagingParts("PgUp", "/", "PgDn");
    help.SetIndexHeader(" Hilfe Topic Index ");
    help.SetMoreIndicator(" || weitere ");
    // Every poll records the frame lines, so tests see each state the help went through.
    help.Commands().hooks.keyPressed = [this] {
      const std::string top = Line(kTop), bottom = Line(kBottom), first = Line(kInside.y1);
      // Many polls see the same picture; only a change adds a snapshot, so snaps[1] is the state
      // after the first key that altered one of these three lines.
      if (snaps.empty() || snaps.back().top != top || snaps.back().bottom != bottom ||
          snaps.back().first != first)
        snaps.push_back({top, bottom, first});
      // The hook stands in for the check for input, so it has to hand on the real answer or the
      // scripted keys would go unnoticed.
      return Input().EventWaiting();
    };
  }
  void TearDown() override {
    fs::remove(path_);
    ScreenFixture::TearDown();
  }
  struct Snap {
    std::string top, bottom, first;
  };
  // Both parts must occur in the same snapshot. An empty string is found in any line, so "" leaves
  // the bottom line open.
  bool Seen(const std::string& top, const std::string& bottomPart) const {
    return std::any_of(snaps.begin(), snaps.end(), [&](const Snap& s) {
      return s.top.find(top) != std::string::npos && s.bottom.find(bottomPart) != std::string::npos;
    });
  }
  HelpWindow help;
  std::vector<Snap> snaps;
  fs::path path_;
};

TEST_F(HelpWindowTest, PagingIndicatorShowsOnlyTheUsefulParts) {
  // The arguments say whether there is text above and below; the separator appears only when both
  // parts do.
  EXPECT_EQ(help.PagingIndicator(false, true), " PgDn ");
  EXPECT_EQ(help.PagingIndicator(true, true), " PgUp/PgDn ");
  EXPECT_EQ(help.PagingIndicator(true, false), " PgUp ");
  EXPECT_EQ(help.PagingIndicator(false, false), "");
}

TEST_F(HelpWindowTest, TopicWithTitleScrollsAndShowsWhereMoreTextIs) {
  // The first line shown goes 1, 11, 16: a page is 10 lines, but the second stops at 25 - 10 + 1 =
  // 16 so that the window stays full.
  Term().Key(key::kPgDn).Key(key::kPgDn).Key(key::kPgUp).Key(key::kHome).Key(key::kDown).Key(key::kEsc);
  help.Show(2);
  ASSERT_FALSE(snaps.empty());
  EXPECT_NE(snaps[0].top.find(" Langes Thema "), std::string::npos) << snaps[0].top;
  EXPECT_NE(snaps[0].bottom.find(" PgDn "), std::string::npos) << snaps[0].bottom;
  EXPECT_EQ(snaps[0].bottom.find("PgUp"), std::string::npos);
  // The blank after the number keeps "Zeile 10" to "Zeile 19" from matching.
  EXPECT_NE(snaps[0].first.find("Zeile 1 "), std::string::npos);
  // After one page: text above and below.
  EXPECT_NE(snaps[1].bottom.find(" PgUp/PgDn "), std::string::npos) << snaps[1].bottom;
  EXPECT_NE(snaps[1].first.find("Zeile 11"), std::string::npos);
  // At the end (25 lines, 10 shown: line 16 first): only PgUp.
  EXPECT_NE(snaps[2].bottom.find(" PgUp "), std::string::npos) << snaps[2].bottom;
  EXPECT_EQ(snaps[2].bottom.find("PgDn"), std::string::npos);
  EXPECT_NE(snaps[2].first.find("Zeile 16"), std::string::npos);
  EXPECT_NE(snaps.back().first.find("Zeile 2 "), std::string::npos);  // Home, then Down
}

TEST_F(HelpWindowTest, ShortTopicHasNoPagingIndicatorAndRefsAreHighlighted) {
  Term().Key(key::kEsc);
  help.Show(1);
  ASSERT_FALSE(snaps.empty());
  EXPECT_EQ(snaps[0].bottom.find("Pg"), std::string::npos);
  // "Langes Thema" starts at column 2 + 12 of the inside; the first reference is selected.
  const std::uint8_t body = help.Win().Attrs().body;
  EXPECT_NE(Attr(kInside.x1 + 13, kInside.y1), body);
}

TEST_F(HelpWindowTest, EnterFollowsTheHighlightedReferenceAndTabMovesOn) {
  // Tab moves from the first reference (topic 2) to the second (topic 3). A single Esc then ends
  // Show, even though a reference was followed.
  Term().Key(key::kTab).Key(key::kEnter).Key(key::kEsc);
  help.Show(1);
  EXPECT_TRUE(Seen(" Erstes Thema ", ""));
  EXPECT_TRUE(Seen(" Thema 3 ", "")) << snaps.back().top;
  EXPECT_FALSE(Seen(" Langes Thema ", ""));
}

TEST_F(HelpWindowTest, ArrowKeysMoveBetweenReferencesWhenTheTextFits) {
  // Down and Up cancel out, so Enter opens the first reference again.
  Term().Key(key::kDown).Key(key::kUp).Key(key::kEnter).Key(key::kEsc);
  help.Show(1);
  EXPECT_TRUE(Seen(" Langes Thema ", ""));
}

TEST_F(HelpWindowTest, IndexListsTitlesWithItsIndicatorAndOpensTheChoice) {
  // Two steps down from the entry of topic 1 reach topic 3.
  Term().Key(key::kF1).Key(key::kDown).Key(key::kDown).Key(key::kEnter).Key(key::kEsc);
  help.Show(1);
  EXPECT_TRUE(Seen(" Hilfe Topic Index ", " || weitere "));
  EXPECT_TRUE(Seen(" Thema 3 ", ""));
}

TEST_F(HelpWindowTest, EscInTheIndexGoesBackToTheTopicAndUnknownTopicsShowTheIndex) {
  // The first Esc closes only the index and the second leaves the help, which gives at least three
  // states: topic, index, topic.
  Term().Key(key::kAltF1).Key(key::kEsc).Key(key::kEsc);
  help.Show(2);
  ASSERT_GE(snaps.size(), 3u);
  EXPECT_NE(snaps.back().top.find(" Langes Thema "), std::string::npos);

  // Without this, front() would still be a state of the first Show.
  snaps.clear();
  Term().Key(key::kEnd).Key(key::kEnter).Key(key::kEsc);
  help.Show(4711);
  EXPECT_NE(snaps.front().top.find(" Hilfe Topic Index "), std::string::npos);
  EXPECT_NE(snaps.back().top.find(" Thema 14 "), std::string::npos);
}

TEST_F(HelpWindowTest, LeavingRestoresTheScreenBelow) {
  // Fills the screen with a character and colour unlike the help's, so that any cell left behind
  // shows up in the comparison.
  TheScreen().Fill(Rect{1, 1, 80, 25}, 'x', 0x47);
  // A copy, since the screen's own cells change while the help is open.
  const std::vector<platform::Cell> before = TheScreen().Cells();
  Term().Key(key::kEsc);
  help.Show(1);
  EXPECT_EQ(TheScreen().Cells(), before);
}

TEST_F(HelpWindowTest, InitReportsAMissingFile) {
  HelpWindow other;
  EXPECT_EQ(other.Init(kInside, (fs::temp_directory_path() / "gibt_es_nicht.hlp").string()),
            status::kFileNotFound);
}

}  // namespace
}  // namespace termello::toolkit
