// Waiting for a terminal tall enough for a taller line mode, on a fake terminal that grows on
// request or not, is resized by a script, and records the size requests and the notices it was
// asked to show: ready at once, grown on request, small until resized (the notice laid out again
// for every size on the way), given up with Esc, and the screen drawn whole afterwards.
#include "toolkit/wait_for_rows.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/bios_keys.hpp"
#include "platform/cp437.hpp"
#include "platform/terminal_notice.hpp"

namespace termello::toolkit {
namespace {

using platform::EventKind;
using platform::InputEvent;

// One step of the user: a key, or the window given a new size.
struct Step {
  platform::KeyCode key = 0;
  int rows = 0, columns = 80;  // rows > 0: a resize
};
Step Key(platform::KeyCode k) { return {k}; }
Step Resize(int rows, int columns = 80) { return {0, rows, columns}; }

class FakeTerminal : public platform::Terminal {
 public:
  FakeTerminal(int rows, int columns, int grownRows) : rows_(rows), columns_(columns), grownRows_(grownRows) {}

  std::deque<Step> script;
  std::vector<std::string> requests;  // "rows x columns"
  std::vector<std::string> notices;   // "rowsNeeded esc on rows x columns"
  int polls = 0;

  int Rows() const override { return rows_; }
  int Columns() const override { return columns_; }
  bool HasColours() const override { return true; }
  void Present(const std::vector<platform::Cell>&, int, const platform::CursorState&) override { ++presents; }
  void Bell() override {}
  void Suspend() override {}
  void Resume() override {}
  bool RequestSize(int rows, int columns) override {
    requests.push_back(std::to_string(rows) + " x " + std::to_string(columns));
    if (grownRows_ > rows_) rows_ = grownRows_;
    return rows_ >= rows && columns_ >= columns;
  }
  void ShowTooSmall(int rowsNeeded, bool escLeaves) override {
    notices.push_back(std::to_string(rowsNeeded) + (escLeaves ? " esc" : "") + " on " + std::to_string(rows_) +
                      " x " + std::to_string(columns_));
  }
  std::optional<InputEvent> Poll(int) override {
    ++polls;
    if (script.empty()) {
      // A wait that outlives the script would hang the test: it ends here, loudly.
      ADD_FAILURE() << "still waiting after the script";
      InputEvent esc;
      esc.key = platform::key::kEsc;
      return esc;
    }
    const Step s = script.front();
    script.pop_front();
    InputEvent e;
    if (s.rows > 0) {
      rows_ = s.rows;
      columns_ = s.columns;
      e.kind = EventKind::kResize;
    } else if (s.key == 0) {
      return std::nullopt;
    } else {
      e.key = s.key;
    }
    return e;
  }
  int presents = 0;

 private:
  int rows_, columns_;
  int grownRows_;  // what the terminal grows to when asked (no more than it has: it ignores the request)
};

TEST(WaitForRowsTest, WaitsUntilTheTerminalIsLargeEnoughOrTheUserGivesUp) {
  const Step idle{};
  struct Case {
    const char* name;
    int rows, columns, grownRows;
    int wanted;
    std::vector<Step> script;
    RowsWait outcome;
    std::vector<std::string> requests, notices;
  };
  const Case cases[] = {
      {"large enough already", 50, 80, 0, 50, {}, RowsWait::kReady, {}, {}},
      {"wider than 80 is fine", 30, 132, 0, 30, {}, RowsWait::kReady, {}, {}},
      {"grows on request", 24, 80, 30, 30, {}, RowsWait::kReady, {"30 x 80"}, {}},
      {"grows, but not enough", 24, 80, 28, 30, {Resize(30)}, RowsWait::kReady, {"30 x 80"}, {"30 esc on 28 x 80"}},
      {"stays small, then enlarged in steps; keys meanwhile do nothing",
       25, 80, 0, 30,
       {idle, Key(platform::key::kEnter), Key('a'), Resize(27), idle, Resize(30)},
       RowsWait::kReady, {"30 x 80"}, {"30 esc on 25 x 80", "30 esc on 27 x 80"}},
      {"taller but too narrow", 30, 70, 0, 30, {Resize(40, 79), Resize(40, 80)}, RowsWait::kReady,
       {"30 x 80"}, {"30 esc on 30 x 70", "30 esc on 40 x 79"}},
      {"Esc gives up", 30, 80, 0, 50, {idle, Key('x'), Key(platform::key::kEsc)}, RowsWait::kCancelled,
       {"50 x 80"}, {"50 esc on 30 x 80"}},
      {"Esc after a resize that was not enough", 25, 80, 0, 50, {Resize(30), Key(platform::key::kEsc)},
       RowsWait::kCancelled, {"50 x 80"}, {"50 esc on 25 x 80", "50 esc on 30 x 80"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTerminal t(c.rows, c.columns, c.grownRows);
    t.script.assign(c.script.begin(), c.script.end());
    Screen screen(&t, 25);
    EXPECT_EQ(WaitForRows(screen, c.wanted), c.outcome);
    EXPECT_EQ(t.requests, c.requests);
    EXPECT_EQ(t.notices, c.notices);
    EXPECT_TRUE(t.script.empty()) << "the wait ended before the script";
  }
}

TEST(WaitForRowsTest, AfterTheNoticeTheNextPresentDrawsTheScreenWhole) {
  for (const Step last : {Resize(30), Key(platform::key::kEsc)}) {
    FakeTerminal t(25, 80, 0);
    Screen screen(&t, 25);
    screen.Present();
    ASSERT_FALSE(screen.Dirty());
    t.script = {last};
    (void)WaitForRows(screen, 30);  // either way the notice is gone with the next frame
    EXPECT_TRUE(screen.Dirty());
    const int before = t.presents;
    screen.Present();
    EXPECT_EQ(t.presents, before + 1);
  }
}

TEST(WaitForRowsTest, AScreenOnNoTerminalHasOnlyItsTwentyFiveLines) {
  Screen screen(nullptr, 25);
  EXPECT_EQ(WaitForRows(screen, 25), RowsWait::kReady);
  EXPECT_EQ(WaitForRows(screen, 30), RowsWait::kCancelled);
}

TEST(WaitForRowsTest, TheNoticeAndTheHintNameTheSizeAndTheWayOut) {
  const std::string notice = platform::Cp437ToUtf8(platform::TooSmallNotice(50, true));
  EXPECT_EQ(notice,
            "Das Terminal ist zu klein: Termello braucht mindestens 80 x 50 Zeichen. "
            "Bitte das Fenster vergrößern oder mit Esc abbrechen.");
  // Nothing of it is lost on the smallest terminal it is shown on (the way out least of all).
  std::string shown;
  for (const platform::NoticeLine& line : platform::LayOutNotice(platform::TooSmallNotice(50, true), 24, 80))
    shown += (shown.empty() ? "" : " ") + line.text;
  EXPECT_EQ(platform::Cp437ToUtf8(shown), notice);
  EXPECT_EQ(platform::Cp437ToUtf8(NotShownHint(platform::Cp437("Die Jahresübersicht"), 30)),
            "^ Die Jahresübersicht wird nicht angezeigt:^ Dafür ist ein Terminal von mindestens 80 x 30 "
            "Zeichen nötig.");
}

}  // namespace
}  // namespace termello::toolkit
