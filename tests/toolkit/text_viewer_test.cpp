// The text buffer (line ends, tabs, memory budget, search) and the viewer on the headless screen
// (scrolling, long lines, search and search again, its two messages).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/bios_keys.hpp"
#include "platform/cp437.hpp"
#include "platform/heap_budget.hpp"
#include "toolkit/screen_fixture.hpp"
#include "toolkit/status.hpp"
#include "toolkit/text_viewer.hpp"

namespace termello::toolkit {
namespace {

namespace fs = std::filesystem;
namespace key = platform::key;
using platform::Cp437;
using Load = TextBuffer::Load;

// Both CR LF and a bare LF end a line, and tabs fill up to the next multiple of 8: "ab" gets six
// blanks before the c. MaxWidth counts the expanded text, here 8 + 4 = 12.
TEST(TextBuffer, LineEndsAndTabs) {
  TextBuffer b;
  ASSERT_EQ(b.LoadBytes("eins\r\nzwei\n\tdrei\nab\tc", 1000), Load::kOk);
  EXPECT_EQ(b.Lines(), (std::vector<std::string>{"eins", "zwei", "        drei", "ab      c"}));
  EXPECT_EQ(b.MaxWidth(), 12);
  EXPECT_FALSE(b.Truncated());
  EXPECT_EQ(b.LoadBytes("", 1000), Load::kEmpty);
}

TEST(TextBuffer, KeepsWhatFitsTheBudgetAndCountsItAgainstTheHeap) {
  const std::size_t free = platform::Heap().Free();
  {
    TextBuffer b;
    // Each line costs its length + 2: "aaaa" 6, "bbbb" 6, "cccc" would pass 15.
    ASSERT_EQ(b.LoadBytes("aaaa\nbbbb\ncccc\n", 15), Load::kOk);
    EXPECT_EQ(b.LineCount(), 2);
    EXPECT_TRUE(b.Truncated());
    EXPECT_EQ(platform::Heap().Free(), free - 12);
    // Not even the first line fits, as it costs 6 of the 3 allowed. The failed load also gives
    // back the 12 bytes of the earlier text, as the next check shows.
    EXPECT_EQ(b.LoadBytes("aaaa\n", 3), Load::kNoMemory);
    EXPECT_EQ(platform::Heap().Free(), free);
  }
  // The buffer held nothing when it was destroyed, so a second release would show up here.
  EXPECT_EQ(platform::Heap().Free(), free);
}

// Positions are line and column, both from 0. The search includes the start position and runs to
// the end of the text without wrapping to the top. Upper and lower case umlauts match, and an
// empty needle finds nothing.
TEST(TextBuffer, FindIgnoresCaseFromAPosition) {
  TextBuffer b;
  ASSERT_EQ(b.LoadBytes(Cp437("Über alles\nder MÜLLER und\nmüller\n").str(), 1000), Load::kOk);
  const auto needle = Cp437("müller").str();
  EXPECT_EQ(b.Find(needle, {0, 0}), (TextBuffer::Position{1, 4}));
  // Starting one column after the match at {1, 4} is how a caller gets to the next one.
  EXPECT_EQ(b.Find(needle, {1, 5}), (TextBuffer::Position{2, 0}));
  EXPECT_FALSE(b.Find(needle, {2, 1}).has_value());
  EXPECT_EQ(b.Find(Cp437("ÜBER").str(), {0, 0}), (TextBuffer::Position{0, 0}));
  EXPECT_FALSE(b.Find("", {0, 0}).has_value());
}

// The viewer over a 40-line file with one long line, inside columns 2..79, lines 4..23.
class TextViewerTest : public testing::ScreenFixture {
 protected:
  void SetUp() override {
    // The base class comes first because it installs the terminal and screen that the viewer works
    // on.
    ScreenFixture::SetUp();
    // The process number keeps test processes that run at the same time out of each other's files.
    dir_ = fs::temp_directory_path() / ("text_viewer_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    std::string text;
    for (int i = 1; i <= 40; ++i) text += "Zeile " + std::to_string(i) + "\r\n";
    text[text.find("Zeile 5")] = 'z';
    // The long line becomes index 0, so "Zeile n" stands at line index n. It has 100 + 4 = 104
    // characters, more than the 78 columns inside the window.
    text.insert(0, std::string(100, '-') + "ENDE\n");
    Write("Text.doc", text);
    ASSERT_EQ(viewer.Init(Rect{2, 4, 79, 23}, true), status::kOk);
    viewer.SetHeader(" > Info < ");
    // The hook keeps a copy of the screen whenever it differs from the last one kept, so messages
    // that are gone when Show returns can still be checked. It must return whether input is
    // waiting, as tests that install their own hook also do.
    viewer.Commands().hooks.keyPressed = [this] {
      std::string screen = Dump();
      if (shots.empty() || shots.back() != screen) shots.push_back(screen);
      return Input().EventWaiting();
    };
  }
  void TearDown() override {
    fs::remove_all(dir_);
    ScreenFixture::TearDown();
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    // Binary mode keeps the line ends exactly as given on each platform.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return (dir_ / name).string();
  }
  std::string Path(const std::string& name) { return (dir_ / name).string(); }
  bool Shown(const std::string& utf8) const {
    return std::any_of(shots.begin(), shots.end(),
                       [&](const std::string& s) { return s.find(utf8) != std::string::npos; });
  }
  TextViewer viewer;
  std::vector<std::string> shots;
  fs::path dir_;
};

TEST_F(TextViewerTest, ScrollsByLinePageAndEnds) {
  Term().Key(key::kDown).Key(key::kPgDn).Key(key::kEnd).Key(key::kUp).Key(key::kHome).Key(key::kEsc);
  std::vector<int> tops;
  viewer.Commands().hooks.keyPressed = [&] {
    // Only changes of the top line are recorded. PgDn already reaches 21, so End adds no entry of
    // its own.
    if (tops.empty() || tops.back() != viewer.Top()) tops.push_back(viewer.Top());
    return Input().EventWaiting();
  };
  EXPECT_EQ(viewer.Show(Path("Text.doc"), 100000), Load::kOk);
  // 41 lines, 20 shown: the last page starts at line 21.
  EXPECT_EQ(tops, (std::vector<int>{0, 1, 21, 20, 0}));
  EXPECT_FALSE(viewer.Win().Shown());
}

TEST_F(TextViewerTest, LeftAndRightMoveTheOffsetOfLongLines) {
  Term().Key(key::kRight).Key(key::kRight).Key(key::kLeft).Key(key::kRight).Key(key::kEsc);
  std::string line1;
  viewer.Commands().hooks.keyPressed = [&] {
    line1 = Utf8(2, 5, 6);  // line index 1 at the inside's second line
    return Input().EventWaiting();
  };
  viewer.Show(Path("Text.doc"), 100000);
  // Two steps right, one left and one right leave 2, which cuts "Ze" from "Zeile 1". The offset
  // can still be read after the viewer has closed.
  EXPECT_EQ(viewer.Offset(), 2);
  EXPECT_EQ(line1, "ile 1 ");
  // The offset stops where the longest line (104 characters) ends in the 78 columns.
  Term();
  // 40 steps are more than the 26 possible, so the limit is surely reached.
  for (int i = 0; i < 40; ++i) Term().Key(key::kRight);
  Term().Key(key::kEsc);
  // Run shows the text already in the buffer; the file is not loaded again.
  viewer.Run();
  EXPECT_EQ(viewer.Offset(), 104 - 78);
}

TEST_F(TextViewerTest, SearchFindsIgnoringCaseAndF3FindsTheNext) {
  Term()
      .Key(key::Ctrl('F')).Type("ZEILE 3").Key(key::kEnter)  // line 3 (index 3)
      .Key(key::F(3))                                         // "Zeile 30" on line index 30
      .Key(key::kEsc);
  std::vector<int> tops;
  viewer.Commands().hooks.keyPressed = [&] {
    tops.push_back(viewer.Top());
    return Input().EventWaiting();
  };
  viewer.Show(Path("Text.doc"), 100000);
  EXPECT_EQ(tops.back(), 21);  // line 30 brought into view: the last page
  EXPECT_EQ(viewer.Top(), 21);
}

TEST_F(TextViewerTest, SearchHighlightsTheMatch) {
  Term().Key(key::Ctrl('F')).Type("zeile 7").Key(key::kEnter).Idle(1).Key(key::kEsc);
  std::uint8_t matchAttr = 0, plainAttr = 0;
  std::string found;
  viewer.Commands().hooks.keyPressed = [&] {
    // Line index 7 ("Zeile 7") stands on screen line 4 + 7.
    found = Utf8(2, 11, 7);
    // Both attributes come from the same column, one on the match and one on the line below it.
    // The test asks only that they differ, not for certain colours.
    matchAttr = Attr(2, 11);
    plainAttr = Attr(2, 12);
    return Input().EventWaiting();
  };
  viewer.Show(Path("Text.doc"), 100000);
  EXPECT_EQ(found, "Zeile 7");
  EXPECT_NE(matchAttr, plainAttr);
}

TEST_F(TextViewerTest, SearchWithoutMatchSaysSo) {
  // The first Enter starts the search, the second answers the message, and Esc leaves the viewer.
  Term().Key(key::Ctrl('F')).Type("nirgends").Key(key::kEnter).Key(key::kEnter).Key(key::kEsc);
  viewer.Show(Path("Text.doc"), 100000);
  EXPECT_TRUE(Shown("Text nicht gefunden"));
}

TEST_F(TextViewerTest, MissingAndEmptyFilesGiveTheirMessages) {
  const std::vector<platform::Cell> before = TheScreen().Cells();
  Term().Key(key::kEnter);
  EXPECT_EQ(viewer.Show(Path("Fehlt.doc"), 100000), Load::kCannotOpen);
  EXPECT_TRUE(Shown("Datei kann nicht geöffnet werden"));
  // The message has to put back the cells it covered.
  EXPECT_EQ(TheScreen().Cells(), before);

  // Without this, screens from the missing file would also count in the checks below.
  shots.clear();
  Write("Leer.txt", "");
  Term().Key(key::kSpace);
  EXPECT_EQ(viewer.Show(Path("Leer.txt"), 100000), Load::kEmpty);
  EXPECT_TRUE(Shown("Datei ist leer"));
  EXPECT_FALSE(Shown("> Info <"));  // the viewer never opened
}

TEST_F(TextViewerTest, AFileLargerThanTheBudgetIsShownAsFarAsItFits) {
  Term().Key(key::kEsc);
  // The long line costs 104 + 2 = 106 and each "Zeile n" here 7 + 2 = 9. Four of those bring the
  // sum to 142, and a fifth would make 151, so the load stops early and still counts as kOk.
  EXPECT_EQ(viewer.Show(Path("Text.doc"), 150), Load::kOk);
  EXPECT_TRUE(viewer.Buffer().Truncated());
  EXPECT_GT(viewer.Buffer().LineCount(), 1);
  EXPECT_LT(viewer.Buffer().LineCount(), 41);
}

}  // namespace
}  // namespace termello::toolkit
