// The record operations on a real planner database: edit with and without copy (record numbers),
// Esc, new, delete with its two questions, read-only refusals, the search from each key with its
// key switches, the analyses leaving the rows on the current key, the calendar's NewForDate and
// EditForDate, and the guard against record numbers of 10000.
#include <gtest/gtest.h>

#include "records/record_browser_test_fixture.hpp"
#include "records/record_command.hpp"
#include "records/record_entry_session.hpp"
#include "records/workspace.hpp"
#include "records/test_workspace.hpp"

namespace termello::records {
namespace {

using testing::PlannerDbTest;
namespace cmd = browser_cmd;

// Runs single record commands on a planner database on disk and compares the records, their
// numbers and the list afterwards. The tests call RecordCommand or the calendar functions directly
// instead of sending keys. The fixture's queues stand in for the user: entries holds what the
// entry screen does to the record, answers the replies to questions. Session() starts the browser
// at its first call, so records are added before that; a browser started on a new database brings
// a placeholder that takes number 1. CursorOn picks the record to work on, and Records() reads the
// outcome from the data file.
class RecordCommandTest : public PlannerDbTest {
 protected:
  // The base SetUp has to run first, because it resets the browser environment and would drop a
  // hook set earlier. A rebuild is counted by its call with phase 0.
  void SetUp() override {
    PlannerDbTest::SetUp();
    records::TestWorkspace().browser.hooks.rebuildProgress = [this](std::string_view, std::uint8_t phase, std::uint16_t, std::int32_t,
                                                std::int32_t, const std::uint8_t*, std::uint16_t) {
      if (phase == 0) ++rebuilds;
    };
  }
  // The session works on the fileblock that the base class destroys, so it has to end before that.
  void TearDown() override {
    session_.reset();
    PlannerDbTest::TearDown();
  }
  // Three exams: 1 Mathe on 10.01.2026, 2 Biologie on 15.03.2026, 3 Deutsch on 20.05.2026.
  void AddThree() {
    // The numbers are asserted because the tests name records by them. An ASSERT that fails here
    // returns from this helper only, not from the calling test.
    ASSERT_EQ(Add(Exam("10.01.2026", 3, 2.0L, "Algebra")), 1);
    ASSERT_EQ(Add(Exam("15.03.2026", 6, 1.75L, "Zellen")), 2);
    ASSERT_EQ(Add(Exam("20.05.2026", 1, 3.0L, "Goethe")), 3);
  }
  // Returns the running session or starts one, so after session_.reset() the next call begins a
  // new session on the current fileblock.
  BrowserSession& Session() {
    if (!session_) {
      session_ = std::make_unique<BrowserSession>(records::TestWorkspace(), *fb_, "klasse");
      EXPECT_TRUE(session_->Start());
    }
    return *session_;
  }
  // Puts the cursor on the record of the date (key 2 order).
  void CursorOn(std::string_view datum) {
    IndexBrowser& b = Session().Browser();
    // Positioning lands on the next later record when the day has none, so the date under the
    // cursor is checked as well.
    ASSERT_TRUE(b.Position(DatumKeyPart(std::string(datum))));
    ASSERT_EQ(CurrentDate(b), datum);
  }
  // The text is captured by value because the step runs later, when the entry screen is called.
  // The result 1 means that the record was accepted.
  static EntryStep SetThemen(std::string themen) {
    return [themen](TerminSatz& t) {
      t.SetThemen(themen);
      return 1;
    };
  }
  std::unique_ptr<BrowserSession> session_;
  int rebuilds = 0;
};

// Without a copy, the new version is stored first and the old one deleted after it, so of records
// 1, 2, 3 number 2 gives way to 4. With a copy, 2 stays beside 4.
TEST_F(RecordCommandTest, EditReplacesOrCopiesTheRecord) {
  struct Case {
    const char* name;
    bool accept;
    bool copy;
    std::vector<std::int32_t> numbers;  // the records afterwards
    bool asked;
    bool unasked = false;  // the copy question cannot be put: that is no Nein
  } cases[] = {
      {"accepted, no copy: delete plus add", true, false, {1, 3, 4}, true},
      {"accepted, copy: both records", true, true, {1, 2, 3, 4}, true},
      {"Esc: nothing changes", false, false, {1, 2, 3}, false},
      {"accepted, the question cannot be put: nothing changes", true, false, {1, 2, 3}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The order matters: the session works on the fileblock, and the fileblock works on the files
    // removed next. With the files gone, AddThree numbers from 1 again in each case.
    session_.reset();
    fb_.reset();
    for (const auto& f : std::filesystem::directory_iterator(".")) std::filesystem::remove(f.path());
    fb_ = MakeFileblock();
    AddThree();
    questions.clear();
    calls.clear();
    CursorOn("15.03.2026");
    entries.push_back(c.accept ? SetThemen("Genetik") : EntryStep([](TerminSatz&) { return 0; }));
    // The Esc case asks nothing and leaves its answer in the queue. The one case after it returns
    // from the question before the queue is read.
    answers.push_back(c.copy);
    questionsUnasked = c.unasked;
    RecordCommand(Session(), cmd::kEdit);
    EXPECT_EQ(EnvEndAskedFor(records::TestWorkspace()), c.unasked);
    // The workspace is shared between tests, so a request to end left standing would outlast this
    // case.
    records::TestWorkspace().programEnd.reset();

    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].loadFromCaller);
    EXPECT_EQ(calls[0].title, TitleEdit());
    // The fixture notes the call before it runs the step, so this is the record as the screen
    // received it, not as it was edited.
    EXPECT_EQ(calls[0].record.SatzNr(), 2);
    EXPECT_EQ(calls[0].record.Themen(), "Zellen");
    ASSERT_EQ(questions.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(questions[0].text, "^ Datensatz KOPIEREN ? ");
      EXPECT_FALSE(questions[0].jaPreselected);
      EXPECT_EQ(questions[0].topic, 64);
    }
    const auto records = Records();
    std::vector<std::int32_t> numbers;
    // The map is ordered by record number, so the list needs no sorting.
    for (const auto& [n, t] : records) numbers.push_back(n);
    EXPECT_EQ(numbers, c.numbers);
    if (c.accept && !c.unasked) {
      EXPECT_EQ(records.at(4).Themen(), "Genetik");
      EXPECT_EQ(records.at(4).Datum(), "15.03.2026");
    }
    // The old record must survive a copy, Esc and a question that got no answer. Taking the
    // missing answer for Nein would delete it.
    if (c.copy || !c.accept || c.unasked) {
      EXPECT_EQ(records.at(2).Themen(), "Zellen");
    }
    ExpectConsistent();
  }
}

TEST_F(RecordCommandTest, EnterEditsAsF5Does) {
  AddThree();
  CursorOn("20.05.2026");
  // No answer is queued, so the copy question takes its preselection, Nein, and the record is
  // replaced.
  entries.push_back(SetThemen("Schiller"));
  RecordCommand(Session(), cmd::kEnter);
  // The new version is stored before the old one goes: it is numbered after the highest.
  const auto records = Records();
  ASSERT_EQ(records.size(), 3u);
  ASSERT_EQ(records.count(4), 1u);
  EXPECT_EQ(records.at(4).Themen(), "Schiller");
}

TEST_F(RecordCommandTest, NewAddsWithTheNextNumber) {
  AddThree();
  entries.push_back([](TerminSatz& t) {
    // The step overwrites the whole record; the number 4 checked below is assigned when the record
    // is stored.
    t = Exam("01.02.2027", 4, 0, "Optik");
    return 1;
  });
  RecordCommand(Session(), cmd::kNeu);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_FALSE(calls[0].loadFromCaller);
  EXPECT_EQ(calls[0].title, TitleNew());
  // The plain command hands over no day, in contrast to NewForDate.
  EXPECT_EQ(calls[0].defaultDate, "");
  EXPECT_FALSE(calls[0].search);
  const auto records = Records();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records.at(4).Themen(), "Optik");
  ExpectConsistent();
  // The list shows the new record in date order.
  EXPECT_EQ(Dates(Session().Browser()),
            (std::vector<std::string>{"10.01.2026", "15.03.2026", "20.05.2026", "01.02.2027"}));
}

// The cases share one database and add up: the record count goes 3, 2, 2, 1 and the rebuilds 0, 0,
// 1, 2. The rebuild question follows even when the deletion was refused.
TEST_F(RecordCommandTest, DeleteAsksTwiceWhateverTheFirstAnswer) {
  struct Case {
    const char* name;
    bool del, rebuild;
  } cases[] = {{"keep, no rebuild", false, false},
               {"delete, no rebuild", true, false},
               {"keep but rebuild", false, true},
               {"delete and rebuild", true, true}};
  int expectedRebuilds = 0;
  std::size_t expectedCount = 3;
  AddThree();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    questions.clear();
    // An empty search text puts the cursor on the first record, which is the one the command then
    // works on.
    ASSERT_TRUE(Session().Browser().Position(""));
    const std::string first = CurrentDate(Session().Browser());
    answers = {c.del, c.rebuild};
    RecordCommand(Session(), cmd::kLoesche);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].text, "^ Soll dieser Datensatz^^GELÖSCHT werden ?^");
    EXPECT_EQ(questions[0].topic, 28);
    EXPECT_FALSE(questions[0].jaPreselected);
    EXPECT_EQ(questions[1].text, "^ Wiederaufbau durchführen ?");
    EXPECT_EQ(questions[1].topic, 26);
    EXPECT_FALSE(questions[1].jaPreselected);
    if (c.del) --expectedCount;
    if (c.rebuild) ++expectedRebuilds;
    EXPECT_EQ(Records().size(), expectedCount);
    EXPECT_EQ(rebuilds, expectedRebuilds);
    // So few records fit in the window together, so the rows shown must equal the records stored.
    EXPECT_EQ(Dates(Session().Browser()).size(), expectedCount);
    if (c.del) {
      // The three dates differ, so another date under the cursor shows that the deleted row is
      // gone from there.
      EXPECT_NE(CurrentDate(Session().Browser()), first);
    }
    ExpectConsistent();
  }
  EXPECT_TRUE(hints.empty());
}

TEST_F(RecordCommandTest, ReadOnlyRefusesNewAndDeleteAndShowsEditReadOnly) {
  AddThree();
  records::TestWorkspace().browser.readOnly = true;
  // Both commands must stop at the hint, before a question or the entry screen appears.
  RecordCommand(Session(), cmd::kNeu);
  RecordCommand(Session(), cmd::kLoesche);
  ASSERT_EQ(hints.size(), 2u);
  EXPECT_EQ(hints[0], "Nur Lese-Modus,^^ KEINE Änderungen möglich !");
  EXPECT_EQ(hints[1], hints[0]);
  EXPECT_TRUE(questions.empty());
  EXPECT_TRUE(calls.empty());
  // In read-only mode the fixture takes this step off the queue without running it and returns 0.
  // What the test proves is that the flag reaches the screen.
  entries.push_back(SetThemen("nie"));
  RecordCommand(Session(), cmd::kEdit);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].readOnly);
  EXPECT_EQ(Records().size(), 3u);
}

// The fields filled in decide which key is searched. Key 3 needs a subject; without one a grade
// leads to key 4, and without a grade the date leads to key 2. Key 4 without a grade goes straight
// to key 2, even if a subject is given. The cursor stops at the first record not below the search
// text, so 01.03.2026 finds 15.03.2026.
TEST_F(RecordCommandTest, SearchFromEachKey) {
  struct Case {
    const char* name;
    int startKey;
    const char* datum;
    std::uint8_t fach;
    long double note;
    int endKey;
    const char* currentDate;  // the record the cursor lands on
  } cases[] = {
      {"key 2: the date, the subject ignored", 2, "01.03.2026", 1, 0, 2, "15.03.2026"},
      {"key 2: an empty date gives the first record", 2, "", 0, 0, 2, "10.01.2026"},
      {"key 3: the subject as stored", 3, "01.01.1980", 6, 0, 3, "15.03.2026"},
      {"key 3 without subject, with grade: key 4", 3, "01.01.1980", 0, 3.0L, 4, "20.05.2026"},
      {"key 3 without subject and grade: on to key 2", 3, "01.04.2026", 0, 0, 2, "20.05.2026"},
      {"key 4: a grade of two decimals", 4, "01.01.1980", 0, 1.75L, 4, "15.03.2026"},
      {"key 4 without grade: key 2, not the subject", 4, "11.01.2026", 3, 0, 2, "15.03.2026"},
  };
  AddThree();
  // A search that compared only the common beginning "Bi" would stop at this record of 01.06.2026
  // instead of the one of 15.03.2026.
  Add(Exam("01.06.2026", 12, 4.0L, "Malen"));  // Bildende Kunst sorts before Biologie
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case may have ended on another key, so the starting key is set anew.
    Session().ChangeKey(c.startKey);
    calls.clear();
    entries.push_back([&c](TerminSatz& t) {
      t.SetDatum(c.datum);
      t.SetFach(c.fach);
      t.SetNote(c.note);
      return 1;
    });
    RecordCommand(Session(), cmd::kSuche);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].search);
    EXPECT_FALSE(calls[0].loadFromCaller);
    EXPECT_FALSE(calls[0].readOnly);
    EXPECT_EQ(calls[0].title, TitleSearch());
    EXPECT_EQ(Session().CurrentKey(), c.endKey);
    EXPECT_EQ(Session().Browser().Key(), c.endKey);
    EXPECT_EQ(CurrentDate(Session().Browser()), c.currentDate);
  }
  EXPECT_EQ(Records().size(), 4u);  // a search changes no record
}

TEST_F(RecordCommandTest, SearchGivenUpChangesNothing) {
  AddThree();
  Session().ChangeKey(3);
  // Moves the cursor off the row where the key change left it, so that a list built up again from
  // there would be noticed.
  ASSERT_TRUE(Session().Browser().LineDown());
  const std::string before = CurrentDate(Session().Browser());
  RecordCommand(Session(), cmd::kSuche);  // the entry script is empty: Esc
  EXPECT_EQ(Session().CurrentKey(), 3);
  EXPECT_EQ(CurrentDate(Session().Browser()), before);
}

TEST_F(RecordCommandTest, SearchPositionTexts) {
  TerminSatz t = NewTerminSatz("24.12.1995", false);
  t.SetFach(6);
  t.SetNote(2.5L);
  // The date is turned to year first, so that text order is date order, and a record number four
  // places wide follows. Number 0 sorts before the real numbers of that day, which start at 1.
  EXPECT_EQ(SearchPositionText(records::TestWorkspace().names, 2, t), "1995.12.24/   0");
  // The subject is filled up to 20 characters, here eight letters and twelve blanks.
  EXPECT_EQ(SearchPositionText(records::TestWorkspace().names, 3, t), "Biologie            ");
  EXPECT_EQ(SearchPositionText(records::TestWorkspace().names, 4, t), "2.50");
  t.SetDatum("");
  // An empty date leaves blanks around the dots. Blanks sort before digits, so this text leads to
  // the first record.
  EXPECT_EQ(SearchPositionText(records::TestWorkspace().names, 2, t), "    .  .  /   0");
  // Even for an empty date the criterion is not an empty string, unlike those for subject 0 and
  // grade 0 below.
  EXPECT_EQ(SearchCriterion(*fb_, t, 2), ".  ");
  t.SetFach(0);
  t.SetNote(0);
  EXPECT_EQ(SearchCriterion(*fb_, t, 3), "");
  EXPECT_EQ(SearchCriterion(*fb_, t, 4), "");
}

TEST_F(RecordCommandTest, AnalysesLeaveTheRowsOnTheCurrentKey) {
  AddThree();
  Session().ChangeKey(3);
  ASSERT_TRUE(Session().Browser().LineDown());
  const std::string before = CurrentDate(Session().Browser());
  int runs = 0;
  // An analysis that walks key 2, as the averages do.
  const auto walk = [&] {
    ++runs;
    // Leaves the list on key 2 and on its first record; the command has to undo both.
    Session().Browser().SelectKey(2);
    EXPECT_TRUE(Session().Browser().Position(""));
  };
  BrowserHooks& h = records::TestWorkspace().browser.hooks;
  // One function serves all four hooks, so a run count of 4 shows that each command started an
  // analysis.
  h.averages = h.currentAppointments = h.annualOverview = h.gradeDiagram = walk;
  for (const int command : {cmd::kSchnitte, cmd::kAktTests, cmd::kKalender, cmd::kDiagramm}) {
    RecordCommand(Session(), command);
    EXPECT_EQ(Session().Browser().Key(), 3) << command;
    EXPECT_EQ(CurrentDate(Session().Browser()), before) << command;
  }
  EXPECT_EQ(runs, 4);
  int printedKey = 0;
  h.printList = [&](int key) { printedKey = key; };
  RecordCommand(Session(), cmd::kDruck);
  EXPECT_EQ(printedKey, 3);
}

TEST_F(RecordCommandTest, AnEmptyListStillTakesANewRecord) {
  AddThree();
  for (int i = 0; i < 3; ++i) {
    // Ja to the deletion and Nein to the rebuild, three times over, until no row is left.
    answers = {true, false};
    RecordCommand(Session(), cmd::kLoesche);
  }
  ASSERT_EQ(Session().Browser().FilledRows(), 0);
  hints.clear();
  // With no row there is no record to load, so edit gives up with a hint. New needs no current
  // row, and the hint count must stay at 1 after it.
  RecordCommand(Session(), cmd::kEdit);
  ASSERT_EQ(hints.size(), 1u);
  EXPECT_EQ(hints[0], "Fehler Datensatz konnte nicht gelesen werden.");
  entries.push_back([](TerminSatz& t) {
    t = Exam("03.03.2027", 2);
    return 1;
  });
  RecordCommand(Session(), cmd::kNeu);
  EXPECT_EQ(hints.size(), 1u) << hints.back();
  EXPECT_EQ(Dates(Session().Browser()), (std::vector<std::string>{"03.03.2027"}));
  ExpectConsistent();
}

TEST_F(RecordCommandTest, NewForDateUsesTheDayAsDefault) {
  AddThree();
  // NewForDate works through the workspace's active browser, so a session has to be running.
  Session();
  entries.push_back([](TerminSatz& t) {
    // The step leaves the date alone. The fixture makes the blank record from the default date, so
    // the stored date shows that the day was handed through.
    t.SetFach(2);
    t.SetThemen("Vokabeln");
    return 1;
  });
  EXPECT_EQ(NewForDate(records::TestWorkspace(), "07.07.2027"), 1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].defaultDate, "07.07.2027");
  EXPECT_EQ(calls[0].title, TitleNew());
  EXPECT_EQ(Records().at(4).Datum(), "07.07.2027");
  EXPECT_EQ(NewForDate(records::TestWorkspace(), "08.07.2027"), 0);  // Esc
  EXPECT_EQ(Records().size(), 4u);
}

TEST_F(RecordCommandTest, EditForDateFindsTheRecordBehindAFreeSlot) {
  AddThree();
  // Reading record 1 first makes it the one that the delete call removes.
  ASSERT_EQ(fb_->ReadRecord(1), 0);
  ASSERT_EQ(fb_->DeleteRecord(0), 0);  // slot 1 becomes free
  // The list stands on subjects while the day is looked up by date, so the return to key 3 is
  // tested as well.
  Session().ChangeKey(3);
  entries.push_back(SetThemen("Mitose"));
  // No answer is queued, so the copy question takes Nein: record 2 is replaced by number 4 and the
  // result is 1.
  EXPECT_EQ(EditForDate(records::TestWorkspace(), "15.03.2026"), 1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].loadFromCaller);
  EXPECT_EQ(calls[0].title, TitleEdit());
  EXPECT_EQ(calls[0].defaultDate, "15.03.2026");
  EXPECT_EQ(calls[0].record.SatzNr(), 2);
  const auto records = Records();
  EXPECT_EQ(records.count(2), 0u);
  EXPECT_EQ(records.at(4).Themen(), "Mitose");
  EXPECT_EQ(Session().Browser().Key(), 3);  // back on the current key
  // Copy: the old record stays, the flag is 0.
  entries.push_back(SetThemen("Meiose"));
  answers.push_back(true);
  EXPECT_EQ(EditForDate(records::TestWorkspace(), "20.05.2026"), 0);
  // Records 3 and 4 were left after the replacement, and the copy adds one more.
  EXPECT_EQ(Records().size(), 3u);
  ExpectConsistent();
}

// The calendar's entry points act on the browser of the workspace they are given: another
// workspace in the same process, with no browser of its own, reaches neither this browser nor its
// records.
TEST_F(RecordCommandTest, TheCalendarOfAnotherWorkspaceDoesNotReachThisBrowser) {
  AddThree();
  Session();
  Workspace other;
  // The doubles are copied so that an entry screen opened through the other workspace would be
  // noted in calls, and the steps queued below would then change a record.
  other.entry = records::TestWorkspace().entry;
  other.browser = records::TestWorkspace().browser;
  EXPECT_EQ(ActiveBrowser(records::TestWorkspace()), &Session());
  EXPECT_EQ(ActiveBrowser(other), nullptr);
  entries.push_back(SetThemen("fremd"));
  entries.push_back(SetThemen("fremd"));
  EXPECT_EQ(NewForDate(other, "07.07.2027"), 0);
  EXPECT_EQ(EditForDate(other, "15.03.2026"), 0);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(Records().size(), 3u);
  EXPECT_EQ(Records().at(2).Themen(), "Zellen");
}

TEST_F(RecordCommandTest, EditForDateOfADayWithoutRecordDoesNothing) {
  AddThree();
  Session();
  ASSERT_EQ(fb_->ReadRecord(3), 0);  // an earlier read leaves a record in the buffer
  // If the missing day went unnoticed, the record left in the buffer would be edited and this text
  // stored in it.
  entries.push_back(SetThemen("falsch"));
  EXPECT_EQ(EditForDate(records::TestWorkspace(), "01.01.2030"), 0);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(questions.empty());
  const auto records = Records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records.at(3).Themen(), "Goethe");
  EXPECT_EQ(Session().Browser().Key(), 2);
}

TEST_F(RecordCommandTest, NoEntryPointWithoutABrowser) {
  // No session is started, so the workspace has no active browser. An entry screen opened all the
  // same would be noted in calls.
  entries.push_back(SetThemen("x"));
  EXPECT_EQ(NewForDate(records::TestWorkspace(), "01.01.2027"), 0);
  EXPECT_EQ(EditForDate(records::TestWorkspace(), "01.01.2027"), 0);
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace termello::records

namespace termello::records {
namespace {

// A database with records numbered up to 9999: the most key 2 can number.
class FullDatabaseTest : public RecordCommandTest {
 protected:
  // Fills the numbers 1 to 9999. The record number has four places in the text of key 2, so 10000
  // would not fit. The exams are alike, date included, and differ only in their number.
  void SetUp() override {
    RecordCommandTest::SetUp();
    const TerminSatz t = Exam("01.02.2026", 3);
    for (int i = 1; i < kFirstNumberTooHigh; ++i) {
      // Clearing empties the record buffer, so the exam has to be written into it again before
      // each add.
      EXPECT_EQ(fb_->ClearRecord(), 0);
      ToStored(t, fb_->Record());
      ASSERT_EQ(fb_->AddRecord(), 0) << i;
    }
  }
};

TEST_F(FullDatabaseTest, NoAddReachesRecordNumber10000) {
  EXPECT_TRUE(AddWouldOverflow(*fb_));
  const std::string full = platform::Cp437ToUtf8(DatabaseFullHint());

  // New: the hint before the screen, nothing typed in vain.
  RecordCommand(Session(), cmd::kNeu);
  // New checks for room before it opens the screen, while edit below does so only after the input,
  // when the record is to be stored.
  EXPECT_TRUE(calls.empty());
  ASSERT_EQ(hints.size(), 1u);
  EXPECT_EQ(hints[0], full);

  // Copy and replace are both refused (a replacement is numbered after the highest record too):
  // each time the hint, and the record typed is shown again until the user gives up.
  ASSERT_TRUE(Session().Browser().Position(""));
  // The screen opens three times. The first step types "Kopie" and the copy is refused; the second
  // finds the typed text still there, accepts it, and the replacement is refused too; the third
  // finds the queue empty and ends as with Esc. That makes two more hints.
  entries.push_back(SetThemen("Kopie"));
  entries.push_back([](TerminSatz& t) { return t.Themen() == "Kopie" ? 1 : 0; });
  answers = {true, false};
  RecordCommand(Session(), cmd::kEdit);
  ASSERT_EQ(calls.size(), 3u);
  for (std::size_t i : {1u, 2u}) {
    EXPECT_TRUE(calls[i].loadFromCaller);
    EXPECT_EQ(calls[i].record.Themen(), "Kopie");
  }
  ASSERT_EQ(hints.size(), 3u);
  EXPECT_EQ(hints[1], full);
  EXPECT_EQ(hints[2], full);
  // The limit is caught before the engine sees the add, so its stop handler has not run and the
  // count is still 9999.
  EXPECT_EQ(stops_, 0);
  EXPECT_EQ(fb_->UsedRecs(), 9999);
  ASSERT_EQ(fb_->ReadRecord(1), 0);
  EXPECT_EQ(FromStored(fb_->Record(), records::TestWorkspace().entry.kind).Themen(), "Thema");

  // Replacing even the highest record needs number 10000: its new version is stored before the
  // old one goes, so that a crash between the two never loses it.
  ASSERT_EQ(Session().Browser().LastPage(), true);
  entries.push_back(SetThemen("Letzter"));
  answers = {false};
  RecordCommand(Session(), cmd::kEdit);
  // After the refusal the screen opens once more, finds the entry queue empty and ends as with
  // Esc, so there is just one new hint.
  ASSERT_EQ(hints.size(), 4u);
  EXPECT_EQ(hints[3], full);
  // The old text is still there: nothing was deleted for a new version that could not be stored.
  ASSERT_EQ(fb_->ReadRecord(9999), 0);
  EXPECT_EQ(FromStored(fb_->Record(), records::TestWorkspace().entry.kind).Themen(), "Thema");
  EXPECT_EQ(stops_, 0);

  // The calendar's new record: the hint, no screen.
  calls.clear();
  // As with New, the check comes before the screen, and the result 0 tells the calendar that
  // nothing was added.
  EXPECT_EQ(NewForDate(records::TestWorkspace(), "01.03.2026"), 0);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(hints.size(), 5u);
}

}  // namespace
}  // namespace termello::records
