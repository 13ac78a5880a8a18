// The record browser on the headless screen, driven by key and mouse scripts: window, title,
// header and rows of a new and of a filled database, the status line per key (F7 / Shift+F7),
// the function-key bar (groups, Ctrl+F1, highlight, mouse), F1, F8, F9, Esc with its question,
// Enter, the zoom and the move / resize mode.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "platform/bios_keys.hpp"
#include "records/record_browser_test_fixture.hpp"
#include "records/record_entry_session.hpp"
#include "records/workspace.hpp"
#include "toolkit/event_source.hpp"
#include "records/test_workspace.hpp"

namespace termello::records {
namespace {

using testing::PlannerDbTest;
namespace key = platform::key;
namespace cmd = browser_cmd;

// Drives a BrowserSession with scripted key and mouse events and checks what it draws and which
// hooks it calls. A test queues its events on the terminal first and then runs the session's loop
// over them; the usual last event is an Esc whose question is answered Ja, which ends the loop.
// The fixture's question double copies the screen into questionScreens whenever it is asked, so an
// Esc also serves as a snapshot in mid-run. Lines cut out of a snapshot count from 1 and are
// UTF-8, so positions in them are bytes, and a frame character takes three.
std::string LineOf(const std::string& dump, int y) {
  std::istringstream in(dump);
  std::string line;
  for (int i = 1; i <= y && std::getline(in, line); ++i) {
  }
  return line;
}

class RecordBrowserScreenTest : public PlannerDbTest {
 protected:
  // The session works on the fileblock, so it goes first: the base class destroys the fileblock
  // and then expects the engine to shut down without an error.
  void TearDown() override {
    session_.reset();
    PlannerDbTest::TearDown();
  }
  // Starts a session; the script then runs with Run().
  BrowserSession& Start(Workspace& workspace = records::TestWorkspace()) {
    // The assignment builds the new session before the old one is destroyed, so a test that starts
    // several resets session_ between them. The records stay in fb_ and carry over from one
    // session to the next.
    session_ = std::make_unique<BrowserSession>(workspace, *fb_, "klasse");
    EXPECT_TRUE(session_->Start());
    return *session_;
  }
  // Runs the loop over the script, which must end with Esc answered Ja.
  void Run() {
    session_->Run();
    // An unread rest of the script means that the loop ended too early.
    EXPECT_TRUE(Term().ScriptDone());
  }
  // Queues a key with an explicit shift state, by which the move mode tells moving the window from
  // sizing it.
  void KeyEvent(platform::KeyCode k, bool shift = false) {
    platform::InputEvent e;
    e.kind = platform::EventKind::kKey;
    e.key = k;
    e.shift = shift;
    Term().Event(e);
  }
  // Queues only the press of the left button; the test queues the release itself, so the two can
  // lie on different cells.
  void Press(int x, int y) {
    platform::InputEvent e;
    e.kind = platform::EventKind::kMouseDown;
    e.x = x;
    e.y = y;
    e.button = platform::mouse::kLeft;
    Term().Event(e);
  }
  // The column of the bar item with the command, in the group shown.
  int BarColumnOf(int command) {
    // Columns count from 1, which leaves 0 to mean that the group shown has no such item. The
    // result is the item's leftmost column.
    for (int x = 1; x <= 80; ++x)
      if (session_->Bar().CommandAt(x) == command) return x;
    return 0;
  }
  std::unique_ptr<BrowserSession> session_;
};

TEST_F(RecordBrowserScreenTest, NewDatabaseShowsThePlaceholderInTheWindow) {
  Start();
  ASSERT_EQ(fb_->UsedRecs(), 1);
  Term().Key(key::kEsc);
  Run();
  ASSERT_EQ(questionScreens.size(), 1u);
  const std::string& s = questionScreens[0];
  // Frame one cell around columns 2..79, lines 4..20; the title centred on the top line.
  EXPECT_EQ(LineOf(s, 3).substr(0, 3), "╔");
  const std::string top = LineOf(s, 3);
  EXPECT_NE(top.find(" KLASSE(Klausuren/Termine) "), std::string::npos) << top;
  EXPECT_EQ(LineOf(s, 21).substr(0, 3), "╚");
  EXPECT_EQ(Utf8(2, 4, 78), "Schlüssel           Akt. Fach-/Termin-Bez.   Datum       Note  Lehrer/Firma(Or");
  EXPECT_EQ(Utf8(2, 5, 64), "1980.01.01/   1     *    ?                   01.01.1980  0.00  ?");
  // The line below the single row must be blank over the whole inner width, columns 2 to 79, which
  // is 78 cells.
  EXPECT_EQ(Utf8(2, 6, 78), std::string(78, ' '));
  EXPECT_EQ(Utf8(1, 24, 80),
            " Sortiert nach Datum + Satz-Nr.      * = Abgelf. Termin / # = Zukft. Termin     ");
  // This is the value for a colour screen; MonochromeStatusLine expects 0x07 in the same cell.
  EXPECT_EQ(Attr(1, 24), 0x1E);
  EXPECT_EQ(questions[0].text, "^ Zurück zum Hauptmenü ?");
  EXPECT_TRUE(questions[0].jaPreselected);
  EXPECT_EQ(questions[0].topic, 27);
}

TEST_F(RecordBrowserScreenTest, ADatabaseThatCannotBeOpenedIsReportedAndNotShown) {
  isam::FileblockSetup setup;
  setup.displayName = setup.dataName = "fehlt";
  setup.recordLength = kStoredLength;
  setup.numberOfKeys = 4;
  setup.buildKey = [](int, std::span<const std::uint8_t>) { return std::string(); };
  isam::Fileblock missing(engine_, setup);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(missing.DefineKey(k, k == 3 ? 30 : 15, k >= 3), 0);
  // The retry question is declined here, where MakeFileblock in the fixture accepts it.
  EXPECT_EQ(missing.SetRetryQuestion([](std::string_view, std::uint8_t) { return false; }, 32), 0);
  const std::string before = Dump();
  {
    // A session counts as the active browser even after a failed start, until it is destroyed. The
    // inner block ends it before the next check.
    BrowserSession session(records::TestWorkspace(), missing, "fehlt");
    EXPECT_FALSE(session.Start());
    EXPECT_EQ(ActiveBrowser(records::TestWorkspace()), &session);
  }
  EXPECT_EQ(ActiveBrowser(records::TestWorkspace()), nullptr);
  ASSERT_EQ(hints.size(), 1u);
  // With position 0, rfind can match only at the very beginning, so this tests the prefix and
  // leaves the rest of the error text open.
  EXPECT_EQ(hints[0].rfind("^ Fehler: ", 0), 0u) << hints[0];
  EXPECT_EQ(Utf8(1, 3, 80), LineOf(before, 3));  // no window
  // The engine's stop handler must not have run: a failed opening is reported by the hint alone.
  EXPECT_EQ(stops_, 0);
}

// With today fixed to 22.12.2026 the dates cover both marks: the 21st gets *, while the 22nd
// itself already gets #. The 20-character subject is cut to 19, which keeps a blank before the
// date. An exam without a grade shows 0.00, but an appointment leaves the column blank although
// its record holds 1.0.
TEST_F(RecordBrowserScreenTest, RowsOfAFilledDatabase) {
  records::TestWorkspace().names.fach[15].assign("Sozialwissenschaften");
  Add(Exam("21.12.2026", 3, 2.5L, "Bruchrechnen"));          // yesterday
  Add(Exam("22.12.2026", 15, 0, "Statistik"));               // today, 20-character subject
  TerminSatz a = Appointment("24.12.2026", 14, "Turnier");   // grade and test type set anyway
  a.SetNote(1.0L);
  a.SetTestTyp(2);
  Add(a);
  Start();
  Term().Key(key::kEsc);
  Run();
  const std::string& s = questionScreens[0];
  // Offset 3 skips the left frame character, one cell but three bytes. The rest of the slice is
  // ASCII, so 61 bytes are 61 cells.
  EXPECT_EQ(LineOf(s, 5).substr(3, 61), "2026.12.21/   1     *    Mathe               21.12.2026  2.50");
  EXPECT_EQ(LineOf(s, 6).substr(3, 61), "2026.12.22/   2     #    Sozialwissenschafte 22.12.2026  0.00");
  EXPECT_EQ(LineOf(s, 7).substr(3, 63), "2026.12.24/   3     #    Sport               24.12.2026        ");
}

// F7 steps through keys 2, 3, 4 and back to 2, Shift+F7 through 2, 4, 3; key 1 is not in the
// cycle. The blanks after Note in the expected text would expose leftovers of a longer name.
TEST_F(RecordBrowserScreenTest, StatusLineFollowsTheKey) {
  struct Case {
    const char* name;
    std::vector<platform::KeyCode> keys;
    const char* status;
    int key;
  } cases[] = {
      {"start", {}, " Sortiert nach Datum + Satz-Nr.", 2},
      {"F7", {key::F(7)}, " Sortiert nach Fach-Bezeichnung", 3},
      {"F7 twice", {key::F(7), key::F(7)}, " Sortiert nach Note          ", 4},
      {"F7 three times", {key::F(7), key::F(7), key::F(7)}, " Sortiert nach Datum + Satz-Nr.", 2},
      {"Shift+F7", {key::ShiftF(7)}, " Sortiert nach Note          ", 4},
      {"Shift+F7 twice", {key::ShiftF(7), key::ShiftF(7)}, " Sortiert nach Fach-Bezeichnung", 3},
  };
  Add(Exam("10.01.2026", 3, 2.0L));
  Add(Exam("11.01.2026", 6, 1.0L));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session_.reset();
    // Cleared so that screen 0 belongs to this case.
    questionScreens.clear();
    Start();
    for (const auto k : c.keys) Term().Key(k);
    Term().Key(key::kEsc);
    Run();
    ASSERT_EQ(questionScreens.size(), 1u);
    EXPECT_EQ(LineOf(questionScreens[0], 24).substr(0, std::string(c.status).size()), c.status);
    // The session and the list each report a key, and the two must agree, or the rows would be in
    // another order than the status line says.
    EXPECT_EQ(session_->CurrentKey(), c.key);
    EXPECT_EQ(session_->Browser().Key(), c.key);
  }
}

TEST_F(RecordBrowserScreenTest, EscAnsweredNeinKeepsTheBrowser) {
  Start();
  // Nein to the first Esc must return to the loop. If it ended the browser, the second Esc would
  // stay unread and the check in Run() would fail.
  answers = {false, true};
  Term().Key(key::kEsc).Key(key::kEsc);
  Run();
  EXPECT_EQ(questions.size(), 2u);
}

// No answers or entry steps are queued, so a question takes its preselection and the entry screen
// ends as with Esc. That is why F9 does rebuild, while Enter and F5 open the screen and change
// nothing.
TEST_F(RecordBrowserScreenTest, FunctionKeysReachTheirCommands) {
  int statusBase = -1;
  int averages = 0, overview = 0, diagram = 0, current = 0, printedKey = 0;
  // A reference into the shared test workspace. The fixture's TearDown puts the saved environment
  // back, so these hooks last for this test only.
  BrowserHooks& h = records::TestWorkspace().browser.hooks;
  h.statusWindow = [&](int base) {
    statusBase = base;
    return 3;
  };
  h.averages = [&] { ++averages; };
  h.annualOverview = [&] { ++overview; };
  h.gradeDiagram = [&] { ++diagram; };
  h.currentAppointments = [&] { ++current; };
  h.printList = [&](int k) { printedKey = k; };
  int rebuilds = 0;
  // Only the call with phase 0 counts, so a rebuild adds one however many progress calls it makes.
  h.rebuildProgress = [&](std::string_view, std::uint8_t phase, std::uint16_t, std::int32_t, std::int32_t,
                          const std::uint8_t*, std::uint16_t) { rebuilds += phase == 0; };
  Add(Exam("10.01.2026", 3, 2.0L));
  Start();
  // F7 has to come before F6: it switches from key 2 to key 3, and 3 is the key the print hook
  // must receive.
  Term().Key(key::kF1).Key(key::F(8)).Key(key::F(9)).Key(key::F(7)).Key(key::F(6));
  Term().Key(key::F(10)).Key(key::AltF(10)).Key(key::ShiftF(10)).Key(key::ShiftF(9));
  Term().Key(key::kEnter).Key(key::F(5)).Key(key::kEsc);
  Run();
  EXPECT_EQ(helpTopics, std::vector<int>{48});
  EXPECT_EQ(helpScopes, 1);
  EXPECT_EQ(statusBase, 32);
  ASSERT_GE(hints.size(), 1u);
  EXPECT_EQ(hints[0], "^ Fehler bei Statusanzeige !");
  ASSERT_GE(questions.size(), 2u);
  EXPECT_EQ(questions[0].text, "^ Wiederaufbau durchführen ?");
  EXPECT_TRUE(questions[0].jaPreselected);
  EXPECT_EQ(questions[0].topic, 26);
  EXPECT_EQ(rebuilds, 1);
  EXPECT_EQ(printedKey, 3);
  EXPECT_EQ(averages, 1);
  EXPECT_EQ(overview, 1);
  EXPECT_EQ(diagram, 1);
  EXPECT_EQ(current, 1);
  ASSERT_EQ(calls.size(), 2u);  // Enter and F5 edit
  EXPECT_EQ(calls[0].title, TitleEdit());
  EXPECT_EQ(calls[1].title, TitleEdit());
  // Still only the hint from F8, so no later command reported an error.
  EXPECT_EQ(hints.size(), 1u);
  ExpectConsistent();
}

// A screen the browser opened that cannot go on asks for the program's end: the browser leaves
// at once, without the question of Esc and with the keys typed after it unread.
TEST_F(RecordBrowserScreenTest, AnEndAskedForByAScreenItOpenedLeavesTheBrowserAtOnce) {
  struct Case {
    const char* what;
    platform::KeyCode key;
    int exitCode;
  };
  // Exit code 0 is a request to end just as 1 is: programEnd is an optional, and only its empty
  // state means that nobody asked.
  for (const Case& c : {Case{"entry screen", key::F(2), 1}, Case{"printed list", key::F(6), 0}}) {
    SCOPED_TRACE(c.what);
    // A separate workspace keeps the requested end out of the shared one, where it would outlast
    // the test. It lives for one pass of the loop, so the session referring to it must be
    // destroyed before the pass ends.
    Workspace own;
    own.entry = records::TestWorkspace().entry;
    own.browser = records::TestWorkspace().browser;
    own.clock = &clock_;
    BrowserHooks& h = own.browser.hooks;
    // The result 0 is the same as for Esc; what makes the browser leave is the request made with
    // EnvAskForEnd.
    h.recordEntry = [&own](bool, TerminSatz&, std::string_view, bool, bool, std::string_view) {
      EnvAskForEnd(own, 1);
      return 0;
    };
    h.printList = [&own](int) { EnvAskForEnd(own, 0); };
    questions.clear();
    Start(own);
    Term().Key(c.key).Key(key::kEsc);
    // The session is run directly because Run() of this class would demand a finished script, and
    // here the Esc must remain.
    session_->Run();
    EXPECT_EQ(own.programEnd, std::optional<int>(c.exitCode));
    EXPECT_TRUE(questions.empty());
    // The Esc is still queued. It is read off next, or the following case would receive it as its
    // first key.
    EXPECT_FALSE(Term().ScriptDone());
    (void)toolkit::Input().ReadEvent();  // the Esc the browser left
    session_.reset();                    // it was the active browser of this workspace
  }
}

// The fixture installs no status window hook, so this covers the empty hook, where the test above
// covers a hook that returns an error.
TEST_F(RecordBrowserScreenTest, F8WithoutStatusWindowSaysSo) {
  Start();
  Term().Key(key::F(8)).Key(key::kEsc);
  Run();
  ASSERT_EQ(hints.size(), 1u);
  EXPECT_NE(hints[0].find("Statusanzeige"), std::string::npos);
}

TEST_F(RecordBrowserScreenTest, BarShowsGroupsAndCtrlF1ShowsTheNext) {
  Start();
  // Three times Nein keeps the browser open, so the four Esc presses give four snapshots with one
  // Ctrl+F1 between neighbours.
  answers = {false, false, false, true};
  Term().Key(key::kEsc).Key(key::kCtrlF1).Key(key::kEsc).Key(key::kCtrlF1).Key(key::kEsc).Key(key::kCtrlF1);
  Term().Key(key::kEsc);
  Run();
  ASSERT_EQ(questionScreens.size(), 4u);
  const std::string first = LineOf(questionScreens[0], 23);
  // The slice is as long as the expected text in bytes, since the separator takes three bytes but
  // only one cell.
  EXPECT_EQ(first.substr(0, std::string("^F1 weitere │ F1 Hilfe F2 Neu").size()), "^F1 weitere │ F1 Hilfe F2 Neu");
  const std::string second = LineOf(questionScreens[1], 23);
  EXPECT_EQ(second.substr(0, std::string("^F1 weitere │ ").size()), "^F1 weitere │ ");
  EXPECT_EQ(second.find("F1 Hilfe"), std::string::npos);
  EXPECT_NE(second, first);
  // The groups wrap around to the first.
  bool wrapped = false;
  // Snapshots 2 and 3 follow two and three steps, so the check holds for a bar of two groups as
  // well as for one of three.
  for (std::size_t i = 2; i < 4; ++i) wrapped = wrapped || LineOf(questionScreens[i], 23) == first;
  EXPECT_TRUE(wrapped);
}

TEST_F(RecordBrowserScreenTest, KeyNamesAreHighlightedOnTheBar) {
  Start();
  session_->Bar().Draw();
  const int x = BarColumnOf(cmd::kNeu);
  ASSERT_GT(x, 0);
  EXPECT_EQ(Text(x, 23, 6), "F2 Neu");
  // In "F2 Neu" the cells x and x + 1 are the key name and x + 3 is the N of the label.
  EXPECT_NE(Attr(x, 23), Attr(x + 3, 23));
  EXPECT_EQ(Attr(x, 23), Attr(x + 1, 23));
}

TEST_F(RecordBrowserScreenTest, MouseClicksOnTheBar) {
  Add(Exam("10.01.2026", 3, 2.0L));
  Start();
  toolkit::KeyBar& bar = session_->Bar();
  // The columns depend on the group shown, so these two are read in the first group. The bar is
  // then moved on to find F7 and turned back to group 0 before the script starts.
  const int more = BarColumnOf(cmd::kWeitere);
  const int help = BarColumnOf(cmd::kHilfe);
  bar.NextGroup();
  const int f7 = BarColumnOf(cmd::kKeyAuf);
  while (bar.Group() != 0) bar.NextGroup();
  ASSERT_GT(f7, 0);
  ASSERT_GT(more, 0);
  ASSERT_GT(help, 0);
  // Press on "F1 Hilfe" but release elsewhere: nothing. Then the next group, and F7 on it.
  Press(help, 23);
  Term().Release(help + 30, 23);
  // This click works like Ctrl+F1 and brings up group 1; without it the column of F7 would be
  // looked up in the first group.
  Term().Click(more, 23);
  Term().Click(f7, 23);
  Term().Key(key::kEsc);
  Run();
  EXPECT_TRUE(helpTopics.empty());
  EXPECT_EQ(session_->CurrentKey(), 3);
  EXPECT_EQ(bar.Group(), 1);
}

TEST_F(RecordBrowserScreenTest, ZoomTogglesFullScreenSize) {
  Add(Exam("10.01.2026", 3, 2.0L));
  Start();
  std::vector<toolkit::Rect> insides;
  // Notes the inner area of the window at each Esc question, which gives a look at it while the
  // loop is running.
  onQuestion = [&] { insides.push_back(session_->Browser().Win().Inside()); };
  answers = {false, false, true};
  Term().Click(80, 3).Key(key::kEsc);  // the zoom spot of the normal window
  Term().Click(80, 2).Key(key::kEsc);  // the zoom spot of the zoomed window
  Term().Key(key::kEsc);
  Run();
  ASSERT_EQ(insides.size(), 3u);
  EXPECT_EQ(insides[0], (toolkit::Rect{2, 3, 79, 23}));
  EXPECT_EQ(insides[1], (toolkit::Rect{2, 4, 79, 20}));
  EXPECT_EQ(Utf8(2, 5, 10), "2026.01.10");
}

TEST_F(RecordBrowserScreenTest, MoveModeMovesAndSizesTheWindow) {
  struct Case {
    const char* name;
    std::vector<std::pair<platform::KeyCode, bool>> keys;  // key, shift
    toolkit::Rect inside;
  } cases[] = {
      {"down twice, Enter", {{key::kDown, false}, {key::kDown, false}, {key::kEnter, false}}, {2, 6, 79, 22}},
      {"right is at the limit", {{key::kRight, false}, {key::kEnter, false}}, {2, 4, 79, 20}},
      {"shift+left and shift+up size it", {{key::kLeft, true}, {key::kUp, true}, {key::kEnter, false}}, {2, 4, 78, 19}},
      {"PgDn to the bottom limit", {{key::kPgDn, false}, {key::kEnter, false}}, {2, 7, 79, 23}},
      {"shift+Home to the smallest width", {{key::kHome, true}, {key::kEnter, false}}, {2, 4, 13, 20}},
      {"shift+PgUp to the smallest height", {{key::kPgUp, true}, {key::kEnter, false}}, {2, 4, 79, 5}},
      {"Esc puts it back", {{key::kDown, false}, {key::kLeft, true}, {key::kEsc, false}}, {2, 4, 79, 20}},
  };
  Add(Exam("10.01.2026", 3, 2.0L));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session_.reset();
    Start();
    std::string hint;
    // A click on the top left corner of the frame starts the mode, and the keys go to it until
    // Enter or Esc. In the last case the first Esc only ends the mode; the one queued below closes
    // the browser.
    Term().Click(1, 3);
    for (const auto& [k, shift] : c.keys) KeyEvent(k, shift);
    onQuestion = [&] { hint = Utf8(1, 23, 80); };
    Term().Key(key::kEsc);
    Run();
    EXPECT_EQ(session_->Browser().Win().Inside(), c.inside);
    EXPECT_EQ(hint.find("^F1 weitere │ "), 0u);  // the function-key bar is back
  }
}

TEST_F(RecordBrowserScreenTest, MoveModeShowsItsHint) {
  Start();
  bool shown = false;
  Term().Click(1, 3);
  // An idle turn inside the mode, so that the hook below is polled while the hint is on the
  // screen.
  Term().Idle(1);
  KeyEvent(key::kEnter);
  Term().Key(key::kEsc);
  toolkit::IdleHooks& hooks = session_->Browser().Commands().hooks;
  // The hook must still report waiting events, or the loop would not learn of the rest of the
  // script. The flag is latched because a later poll may find the bar again. The expected line is
  // 49 blanks and 31 characters of hint, together 80.
  hooks.keyPressed = [&] {
    // The hint stands right-aligned on the bar's line while the mode runs.
    shown = shown || Utf8(1, 23, 80) == std::string(49, ' ') + "<Cursortasten>, <Enter>, <ESC>.";
    return toolkit::Input().EventWaiting();
  };
  Run();
  EXPECT_TRUE(shown);
}

TEST_F(RecordBrowserScreenTest, F2RunsTheEntryScreenAndTheListShowsTheNewRecord) {
  records::TestWorkspace().browser.hooks.recordEntry = {};  // the real entry screen
  Start();
  Term().Key(key::F(2));  // the kind question: Ja (exam) is preselected
  for (int i = 0; i < 3; ++i) Term().Key(key::kSpace);  // Mathe
  Term().Key(key::kTab).Key(key::kTab).Type("15012027").Key(key::kTab).Key(key::kTab);
  Term().Type("Algebra").Key(key::kTab).Type("Zirkel").Key(key::kTab);
  Term().Key(key::kSpace).Key(key::kTab).Key(key::kSpace).Key(key::kSpace).Key(key::kTab);  // Test, doppelt
  Term().Type("2").Key(key::kTab).Type("2.00").Key(key::kCtrlEnter);
  Term().Key(key::kEsc);
  Run();
  EXPECT_EQ(questions.size(), 2u);  // the kind and the way back to the menu
  EXPECT_TRUE(hints.empty()) << hints.front();
  const auto records = Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records.at(2).Themen(), "Algebra");
  EXPECT_EQ(records.at(2).Datum(), "15.01.2027");
  // The last snapshot is the one from Esc; the first was taken at the kind question, before the
  // record existed.
  const std::string& s = questionScreens.back();
  EXPECT_EQ(LineOf(s, 6).substr(3, 55), "2027.01.15/   2     #    Mathe               15.01.2027");
  ExpectConsistent();
}

TEST_F(RecordBrowserScreenTest, MonochromeStatusLine) {
  // Comes before Start(), so that the session finds the monochrome terminal from the beginning.
  InstallTerminal(25, false);
  Start();
  Term().Key(key::kEsc);
  Run();
  EXPECT_EQ(Attr(1, 24), 0x07);
}

}  // namespace
}  // namespace termello::records
