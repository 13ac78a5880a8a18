// The grade diagram command on a headless screen over a real appointment file: the questions and
// their help topics, one page on 30 lines as the user sees it while the key is awaited (frame,
// bars in the subject colour, names, legend), the screen and line mode given back, the page
// printed on request, pages without a slot passed over, the silent early returns, and a terminal
// that cannot grow to the lines the diagram needs.
#include "analyses/diagramm_command.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analyses/appointment_file_test.hpp"
#include "analyses/diagramm_page.hpp"
#include "platform/cp437.hpp"
#include "support/headless_terminal.hpp"
#include "print_fixture.hpp"
#include "records/names_tables.hpp"
#include "toolkit/colours.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/window.hpp"
#include "records/test_workspace.hpp"

namespace termello::analyses {
namespace {

// One graded test to store. The defaults are year 1 and type 1, so {7, 4.0L, 3.0L, 1, 2} is
// subject 7, grade 4.0, wished grade 3.0, year 1, type 2.
struct Exam {
  int fach;
  long double note, wunsch;
  int jahr = 1;
  int typ = 1;
};

// A test stores its records with Add, scripts the yes/no answers in print_ and then calls Run
// once. The callbacks Run installs record questions, windows and screen contents in the members,
// which the test compares afterwards.
class DiagrammCommandTest : public termello::testing::AppointmentFileTest {
 protected:
  void SetUp() override {
    // The names belong to the workspace shared by the tests, so TearDown puts them back. They are
    // replaced before the base SetUp because that hands them to the file setup.
    savedNames_ = records::TestWorkspace().names;
    records::TestWorkspace().names = records::BuiltInNames();
    // With one colour for all subjects, the attribute expected for a bar does not depend on its
    // subject.
    for (std::size_t f = 1; f < records::kNameCount; ++f) records::TestWorkspace().names.farben[f] = 1;  // Rot
    AppointmentFileTest::SetUp();
  }
  void TearDown() override {
    toolkit::Uninstall();
    toolkit::SetColourDisplay(toolkit::kColourAutomatic);
    records::TestWorkspace().names = savedNames_;
    AppointmentFileTest::TearDown();
  }

  // A failed ASSERT leaves only this helper; the calling test goes on with the records stored so
  // far.
  void Add(const std::vector<Exam>& exams) {
    for (const Exam& e : exams) {
      records::TerminSatz t;
      t.SetFach(static_cast<std::uint8_t>(e.fach));
      t.SetFarbe(static_cast<std::uint8_t>(e.fach));
      t.SetJahrNr(static_cast<std::uint8_t>(e.jahr));
      t.SetDatum("01.02.1996");
      t.SetNote(e.note);
      t.SetWunschNote(e.wunsch);
      t.SetTestTyp(static_cast<std::uint8_t>(e.typ));
      t.SetGewichtung(1);
      // The fileblock's record buffer is reused in each round, so it is cleared before the next
      // record is written into it.
      ASSERT_EQ(fb_->ClearRecord(), 0);
      records::ToStored(t, fb_->Record());
      ASSERT_EQ(fb_->AddRecord(), 0);
    }
  }

  // Runs the command on a terminal of `terminalRows` with the year answer given.
  void Run(int terminalRows, const std::string& year, records::KindOptions kind = {}) {
    // The assignment destroys the terminal of an earlier run, so a second Run in one test needs
    // TearDown first, which uninstalls the screen. The screen starts with 25 lines whatever
    // terminalRows is; only the command asks for more.
    term_ = std::make_unique<platform::HeadlessTerminal>(terminalRows, 80, true);
    toolkit::Install(*term_, 25);
    toolkit::SetColourDisplay(toolkit::kColourOn);
    toolkit::Screen& s = toolkit::TheScreen();
    // Marker text below everything the command draws; reading it back later proves that the screen
    // was restored.
    s.WriteText(1, 1, "unter dem Diagramm", 0x07);
    DiagrammScreen screen;
    screen.askNumber = [&](std::string_view title, std::string_view bottom, std::string_view prompt,
                           std::uint8_t def, int topic) {
      // One string for each question, such as "... > 1|50" for default 1 and help topic 50.
      // to_string turns the byte into digits, where appending it directly would add a character.
      asked_.push_back(std::string(title) + std::string(bottom) + std::string(prompt) + std::to_string(def) +
                       "|" + std::to_string(topic));
      return year;
    };
    screen.openWaitWindow = [&](int kind, int x1, int y1, int x2, int y2, std::string_view title) {
      opened_.push_back(kind);
      // Kind 3 only saves the cells and draws nothing. It returns before title_ is set, so title_
      // keeps the heading of the window that is really drawn.
      if (kind == 3) {
        under_ = s.Save(toolkit::Rect{x1, y1, x2, y2});
        return 0;
      }
      title_ = platform::Cp437ToUtf8(title);
      const int status = window_.Init(toolkit::Rect{x1, y1, x2, y2}, toolkit::kDoubleFrame,
                                      toolkit::StandardWindowColours());
      if (status == 0) window_.Draw();
      return status;
    };
    screen.closeWaitWindow = [&](int kind) {
      closed_.push_back(kind);
      if (kind == 3) s.Restore(under_);
      else window_.Erase();
    };
    screen.setLines = [&](int lines) { return s.SetRows(lines); };
    screen.restoreLines = [&] { (void)s.SetRows(25); };  // the test's previous mode
    // The cells are copied while the key is awaited, because the command has taken the page back
    // by the time it returns. The number of shots is therefore the number of key waits.
    screen.waitKey = [&] { shots_.push_back(s.Cells()); };
    Diagramm(*print_.env, screen, *fb_, records::TestWorkspace().names, kind);
  }

  static std::string Text(const std::vector<platform::Cell>& cells, int x, int y, int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t += static_cast<char>(cells[(y - 1) * 80 + (x - 1 + i)].ch);
    return platform::Cp437ToUtf8(t);
  }
  static std::uint8_t Attr(const std::vector<platform::Cell>& cells, int x, int y) {
    return cells[(y - 1) * 80 + (x - 1)].attr;
  }

  records::NamesTables savedNames_;
  termello::testing::ScriptedPrinting print_;
  std::unique_ptr<platform::HeadlessTerminal> term_;
  toolkit::Window window_;
  toolkit::SavedRect under_;
  std::string title_;
  std::vector<std::string> asked_;
  std::vector<int> opened_, closed_;
  std::vector<std::vector<platform::Cell>> shots_;
};

TEST_F(DiagrammCommandTest, OnePageOnThirtyLinesIsShownWaitedForPrintedAndTakenBack) {
  Add({{3, 3.0L, 2.0L}, {3, 1.5L, 1.5L}, {3, 6.0L, 1.0L, 2}});
  print_.answers = {true, true};  // short tests too; print the page
  Run(30, "1");

  ASSERT_EQ(shots_.size(), 1u) << "one page with slots, one key wait";
  const std::vector<platform::Cell>& page = shots_[0];
  ASSERT_EQ(page.size(), 30u * 80u);
  EXPECT_EQ(title_, " > Noten-Diagramm < ");
  EXPECT_EQ(Text(page, 35, 2, 11), "» Seite 1 «");
  EXPECT_EQ(Text(page, 7, 3, 6), "░1░2░3");
  // The record added second comes first, as slots are sorted by grade. Each slot takes three lines
  // (5, 8, 11), and a bar has two cells per whole grade: 1.5 gives 3, 3.0 gives 6.
  EXPECT_EQ(Text(page, 3, 5, 11), " 1. ███ 1.5");   // the best grade first
  EXPECT_EQ(Text(page, 3, 6, 11), "    ░░░ 1.5");
  EXPECT_EQ(Text(page, 3, 8, 14), " 2. ██████ 3.0");
  EXPECT_EQ(Text(page, 7, 9, 8), "░░░░ 2.0");
  EXPECT_EQ(Attr(page, 7, 5), 0x1C) << "red on blue, the subject colour";
  EXPECT_EQ(Attr(page, 7, 6), 0x12);
  EXPECT_EQ(Text(page, 7, 27, 5), "Mathe");
  EXPECT_EQ(Text(page, 7, 28, 19), "░ => Wunsch-Note ! ");
  EXPECT_EQ(Text(page, 3, 11, 3), "   ") << "a test of year 2 stays out, slot 3 empty";

  EXPECT_EQ(asked_, (std::vector<std::string>{" > Diagramm <  Jahr-Nr. (1-9) > 1|50"}));
  // Only the first two questions are fixed; printing may ask more.
  ASSERT_GE(print_.asked.size(), 2u);
  EXPECT_EQ(print_.asked[0], "^ Sollen auch Kurztests anzeigt werden ?|57");
  EXPECT_EQ(print_.asked[1], "^ Diagramm-Seite ausdrucken ?|58");
  const std::string printed = print_.printer->bytes;
  // Printed bytes are compared as CP437, where \x81 is the u umlaut; only screen texts go through
  // UTF-8.
  EXPECT_NE(printed.find("Diagramm f\x81r Jahr-Nr. 1   Seite 1    Vom: 15.06.1996"), std::string::npos) << printed;

  // The windows nest: the saved screen is opened first and closed last, so it is restored after
  // the diagram window has gone.
  EXPECT_EQ(opened_, (std::vector<int>{3, 2}));
  EXPECT_EQ(closed_, (std::vector<int>{2, 3}));
  toolkit::Screen& s = toolkit::TheScreen();
  EXPECT_EQ(s.Rows(), 25);
  EXPECT_EQ(s.ReadText(1, 1, 18), "unter dem Diagramm");
}

// The printed page is dated by the clock the environment hands the command, whatever the
// process's clock says (the fixture's stands at 15.06.1996).
TEST_F(DiagrammCommandTest, ThePrintedPageIsDatedByTheEnvironmentsClock) {
  platform::ManualClock given(platform::DateTime{2027, 1, 3, 8, 0, 0, 0, 0});
  print_.env->clock = &given;
  Add({{3, 3.0L, 2.0L}});
  print_.answers = {true, true};
  Run(30, "1");
  const std::string printed = print_.printer->bytes;
  EXPECT_NE(printed.find("Seite 1    Vom: 03.01.2027"), std::string::npos) << printed;
}

TEST_F(DiagrammCommandTest, PagesWithoutSlotsArePassedOverAndShortTestsLeftOutOnRequest) {
  Add({{7, 2.0L, 2.0L}, {7, 4.0L, 3.0L, 1, 2}, {12, 5.0L, 4.0L, 1, 3}, {16, 1.0L, 1.0L}});
  // The first answer is for the short tests, the other two for printing the two pages shown.
  print_.answers = {false, false, false};  // no short tests; print nothing
  Run(30, "1");
  ASSERT_EQ(shots_.size(), 2u) << "page 2 (subject 7) and page 4 (subject 16); 1 and 3 passed over";
  EXPECT_EQ(Text(shots_[0], 35, 2, 11), "» Seite 2 «");
  EXPECT_EQ(Text(shots_[0], 29, 28, 37), "Es werden KEINE Kurztests angezeigt !");
  EXPECT_EQ(Text(shots_[0], 3, 8, 3), "   ") << "the Kurztest of subject 7 is left out";
  EXPECT_EQ(Text(shots_[1], 35, 2, 11), "» Seite 4 «");
  EXPECT_TRUE(print_.printer->bytes.empty());
}

TEST_F(DiagrammCommandTest, EightTestsOfOneSubjectTakeFiftyLines) {
  std::vector<Exam> exams;
  for (int i = 0; i < 8; ++i) exams.push_back({2, 1.0L + i * 0.5L, 2.0L});
  Add(exams);
  print_.answers = {true, false};
  Run(50, "1");
  ASSERT_EQ(shots_.size(), 1u);
  ASSERT_EQ(shots_[0].size(), 50u * 80u);
  EXPECT_EQ(Text(shots_[0], 3, 26, 3), " 8.");
  EXPECT_EQ(Text(shots_[0], 7, 48, 19), "░ => Wunsch-Note ! ");
  EXPECT_EQ(toolkit::TheScreen().Rows(), 25);
}

TEST_F(DiagrammCommandTest, NothingHappensWithoutGradesToAskFor) {
  struct Case {
    const char* name;
    std::string year;
    records::KindOptions kind;
    bool records;
    bool yearAsked;
  };
  const Case cases[] = {
      {"appointments only", "1", {'N', 'T'}, true, false},
      {"empty data file", "1", {}, false, false},
      {"cancelled", "\\", {}, true, true},
      {"not a number", "1x", {}, true, true},
      {"low byte 0", "256", {}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts on an empty file, since SetUp numbers the file names upwards. TearDown must
    // come first, so that the original names are back before SetUp saves them again.
    TearDown();
    SetUp();
    // The fixture object lives through all cases and SetUp does not reset these recorders, so they
    // are emptied by hand.
    asked_.clear();
    print_.asked.clear();
    shots_.clear();
    opened_.clear();
    if (c.records) Add({{1, 2.0L, 2.0L}});
    Run(30, c.year, c.kind);
    EXPECT_EQ(asked_.size(), c.yearAsked ? 1u : 0u);
    EXPECT_TRUE(print_.asked.empty());
    EXPECT_TRUE(opened_.empty());
    EXPECT_TRUE(shots_.empty());
  }
}

TEST_F(DiagrammCommandTest, ATerminalTooSmallForTheLinesShowsNoPageButSaysHowLargeItMustBe) {
  Add({{1, 2.0L, 2.0L}});
  print_.answers = {true};
  Run(25, "1");
  EXPECT_TRUE(shots_.empty()) << "nothing drawn cut off";
  EXPECT_EQ(opened_, (std::vector<int>{3}));
  EXPECT_EQ(closed_, (std::vector<int>{3}));
  ASSERT_EQ(print_.hints.size(), 1u);
  EXPECT_NE(platform::Cp437ToUtf8(print_.hints[0]).find("80 x 30"), std::string::npos) << print_.hints[0];
  std::size_t longest = 0;
  // Measures the longest piece between '^' marks. Without a further mark the piece ends at the
  // text's end, and the next start, size + 1, stops the loop. Bytes count as columns because the
  // hint is CP437.
  for (std::size_t from = 0, to = 0; from <= print_.hints[0].size(); from = to + 1) {
    to = print_.hints[0].find('^', from);
    if (to == std::string::npos) to = print_.hints[0].size();
    longest = std::max(longest, to - from);
  }
  EXPECT_LE(longest, 70u) << "the hint box must fit the screen: " << print_.hints[0];
  EXPECT_EQ(toolkit::TheScreen().Rows(), 25);
  EXPECT_EQ(toolkit::TheScreen().ReadText(1, 1, 18), "unter dem Diagramm");
}

}  // namespace
}  // namespace termello::analyses
