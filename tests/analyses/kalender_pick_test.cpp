// The day picker on the headless 30-line screen over a real planner database: month picking with
// Tab and Shift+Tab (wrapping, the month header highlighted), the cursor's moves inside a month
// (refused at the block's edges and on blank cells), a free day getting a new test in its colours,
// and a day with a test edited, copied or moved to another date, with the cells coloured again.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "analyses/jahresuebersicht_legend.hpp"
#include "analyses/jahresuebersicht_table.hpp"
#include "analyses/kalender_pick.hpp"
#include "analyses/kalender_screen.hpp"
#include "analyses/kalender_weekday.hpp"
#include "platform/bios_keys.hpp"
#include "records/farb_attribut.hpp"
#include "records/record_entry_session.hpp"
#include "records/record_browser_test_fixture.hpp"
#include "records/test_workspace.hpp"

namespace termello::analyses {
namespace {

namespace key = platform::key;
using records::TerminSatz;

constexpr std::uint8_t kMonthHighlight = 0x4F;
constexpr std::uint8_t kCursor = 0xCF;  // 0x4F blinking

class KalenderPick : public records::testing::PlannerDbTest {
 protected:
  void TearDown() override {
    session_.reset();
    PlannerDbTest::TearDown();
  }
  // A table's case on files and doubles of its own.
  void Restart() {
    TearDown();
    SetUp();
    calls.clear();
    entries.clear();
    answers.clear();
    questions.clear();
    trace.clear();
  }

  // The browser running (the entry points act on it) and the calendar of `year` on the screen as
  // the overview draws it, today being the fixture's 22.12.2026.
  void Show(int year, bool colours = true, bool periods = false, int browserKey = 2) {
    session_.reset();
    InstallTerminal(30, colours);
    ASSERT_TRUE(toolkit::TheScreen().SetRows(30));
    session_ = std::make_unique<records::BrowserSession>(records::TestWorkspace(), *fb_, "klasse");
    ASSERT_TRUE(session_->Start());
    if (browserKey != 2) session_->ChangeKey(browserKey);
    toolkit::TheScreen().WriteText(1, 29, " Statuszeile", 0x1E);
    toolkit::TheScreen().SetOutputWindow(toolkit::Rect{2, 2, 79, 28});
    DayTable table = MakeDayTable(year);
    marking_ = {periods, !colours};
    ASSERT_TRUE(FillDayTable(table, *fb_, records::TestWorkspace().names, marking_));
    ShowCalendar(table, toolkit::Date{22, 12, 2026});
    ShowLegend(records::TestWorkspace().names);
    toolkit::TheScreen().ResetOutputWindow();
  }

  // Runs the picker over the keys; before each key it reads, the trace gets the highlighted
  // month and the day under the cursor ("3:9", "-" for neither).
  void Pick(int year, const std::vector<platform::KeyCode>& keys) {
    for (const platform::KeyCode k : keys) Term().Key(k);
    toolkit::IdleHooks hooks;
    hooks.readEvent = [this] {
      trace.push_back(State());
      return toolkit::Input().ReadEvent();
    };
    PickDays(records::TestWorkspace(), year, *fb_, records::TestWorkspace().names, marking_, hooks, clock_);
    EXPECT_TRUE(Term().ScriptDone());
  }

  static std::string State() {
    std::string month, day;
    for (int m = 1; m <= 12; ++m)
      if (Attr(2 + 18 * ((m - 1) % 4), BandHeaderRow((m - 1) / 4 + 1)) == kMonthHighlight) month = std::to_string(m);
    for (int m = 1; m <= 12 && day.empty(); ++m)
      for (int week = 1; week <= 6; ++week)
        for (int w = 1; w <= 7; ++w) {
          const int x = WeekColumn(m, week), y = WeekdayRow(m, w);
          if (Attr(x, y) == kCursor) day = Text(x, y, 2);
        }
    if (month.empty() && day.empty()) return "-";
    while (!day.empty() && day.front() == ' ') day.erase(0, 1);
    return month + ":" + day;
  }

  // The first attribute of the day's cell (the calendar of `year` on the screen).
  static std::uint8_t DayCellAttr(int day, int month, int year) {
    const int first = WeekdayOf(1, month, year).weekday;
    const int week = (day + first - 2) / 7 + 1;
    const int x = WeekColumn(month, week), y = WeekdayRow(month, WeekdayOf(day, month, year).weekday);
    EXPECT_EQ(Text(x, y, 2), (day < 10 ? " " : "") + std::to_string(day));
    EXPECT_EQ(Attr(x + 1, y), Attr(x, y)) << "both cells of " << day << "." << month;
    return Attr(x, y);
  }

  // The calendar's rows under the title line, as text.
  static std::string GridText() {
    std::string text;
    for (int y = 3; y <= 29; ++y) text += Line(y) + "\n";
    return text;
  }

  // A test day as the overview shows it: on a monochrome display a bright subject colour would
  // map to the plain day's white, so such a day is shown inverse instead.
  static std::uint8_t Colour(std::uint8_t line, std::uint8_t testTyp) {
    const std::uint8_t attr = records::FarbAttribut(records::TestWorkspace().names.farben[line], testTyp, false);
    return toolkit::IsColourDisplay() ? attr : MonoDayAttribute(attr, true);
  }

  // Keys that open month picking and choose month m (Tab from January).
  static std::vector<platform::KeyCode> ToMonth(int m) {
    std::vector<platform::KeyCode> keys{key::kEnter};
    for (int i = 1; i < m; ++i) keys.push_back(key::kTab);
    keys.push_back(key::kEnter);
    return keys;
  }
  static std::vector<platform::KeyCode> Then(std::vector<platform::KeyCode> a, const std::vector<platform::KeyCode>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // After a chosen day month picking starts again: Esc to the first prompt, Esc to the end.
  static inline const std::vector<platform::KeyCode> kLeave{key::kEsc, key::kEsc};

  std::unique_ptr<records::BrowserSession> session_;
  OverviewMarking marking_;
  std::vector<std::string> trace;
};

TEST_F(KalenderPick, TabAndShiftTabWrapAroundTheYear) {
  ASSERT_EQ(Add(Exam("10.03.2027", 3)), 1);
  Show(2027);
  Pick(2027, {'x', key::kEnter, key::kShiftTab, 'x', key::kTab, key::kTab, key::kEsc, key::kEsc});
  EXPECT_EQ(trace, (std::vector<std::string>{"-", "-", "1:", "12:", "12:", "1:", "2:", "-"}));
  // Esc gave the headers their colour back, up to the legend's test types in column 72.
  for (const int band : {1, 2, 3}) EXPECT_TRUE(AttrRun(2, BandHeaderRow(band), 70, kHeaderAttr)) << band;
  EXPECT_TRUE(calls.empty());
}

// The calendar is looked at for two seconds before the first prompt, timed by the clock the
// picker is given: the process's clock does not move, and a test waits for nothing.
TEST_F(KalenderPick, TheCalendarIsLookedAtForTwoSecondsOfTheGivenClock) {
  Show(2027);
  platform::ManualClock given;
  const std::uint64_t platformBefore = clock_.MonotonicMs();
  std::vector<std::uint64_t> firstKeyAt;
  Term().Key(key::kEsc);
  toolkit::IdleHooks hooks;
  hooks.readEvent = [&] {
    firstKeyAt.push_back(given.MonotonicMs());
    return toolkit::Input().ReadEvent();
  };
  PickDays(records::TestWorkspace(), 2027, *fb_, records::TestWorkspace().names, marking_, hooks, given);
  EXPECT_EQ(firstKeyAt, std::vector<std::uint64_t>{2000});
  EXPECT_EQ(clock_.MonotonicMs(), platformBefore);
}

TEST_F(KalenderPick, MonthPickingShowsItsPromptAndHighlight) {
  ASSERT_EQ(Add(Exam("10.03.2027", 3)), 1);
  Show(2027);
  std::vector<std::string> screens;
  Term().Key(key::kEnter).Key(key::kTab).Key(key::kTab).Key(key::kTab).Key(key::kTab).Key(key::kEnter);
  Term().Key(key::kEsc).Key(key::kEsc).Key(key::kEsc);
  toolkit::IdleHooks hooks;
  hooks.readEvent = [&] {
    screens.push_back(Utf8(2, 2, 78));
    if (screens.size() == 6) {
      // May: the 16 cells from column 2 of the second band's header, the rest of it as drawn.
      EXPECT_TRUE(AttrRun(2, 11, 16, kMonthHighlight));
      EXPECT_TRUE(AttrRun(18, 11, 54, kHeaderAttr));
      EXPECT_TRUE(AttrRun(2, 3, 70, kHeaderAttr));
    }
    if (screens.size() == 7) {
      // 1 May 2027 is a Samstag: the cursor blinks on it and the weekday name is highlighted.
      EXPECT_TRUE(AttrRun(WeekColumn(5, 1), WeekdayRow(5, 6), 2, kCursor));
      EXPECT_TRUE(AttrRun(2, WeekdayRow(5, 6), 2, 0x4F));
      EXPECT_EQ(Attr(2, WeekdayRow(5, 5)), kPlainDay);
    }
    return toolkit::Input().ReadEvent();
  };
  PickDays(records::TestWorkspace(), 2027, *fb_, records::TestWorkspace().names, marking_, hooks, clock_);
  ASSERT_EQ(screens.size(), 9u);
  // The prompt in the middle of row 2, the rest of the row blank.
  const auto prompt = [](int x, const std::string& text) {
    const std::string line = std::string(static_cast<std::size_t>(x - 2), ' ') + "> " + text + " <";
    return line + std::string(78 - (x - 2) - 4 - platform::Utf8ToCp437(text).size(), ' ');
  };
  EXPECT_EQ(screens[0], prompt(19, "Edit mit ENTER / Weiter mit ESC !   "));
  EXPECT_EQ(screens[1], prompt(14, "Wählen Sie den Monat mit Tab/ShTab + ENTER ! "));
  EXPECT_EQ(screens[6], prompt(12, "Wählen Sie den Tag mit den Cursortasten + ENTER !"));
  EXPECT_EQ(screens[7], screens[1]);  // Esc: back to the months
  EXPECT_EQ(Attr(19, 2), 0x1C);
  // Leaving day picking put the cell and the weekday name back.
  EXPECT_EQ(DayCellAttr(1, 5, 2027), kPlainDay);
  EXPECT_EQ(Attr(2, WeekdayRow(5, 6)), kPlainDay);
}

TEST_F(KalenderPick, CursorMovesStayOnTheDaysOfTheChosenMonth) {
  struct Case {
    const char* name;
    int year, month;
    std::vector<platform::KeyCode> moves;
    const char* chosen;
  } cases[] = {
      {"Up from the 1st onto the blank cell above it", 1997, 3, {key::kUp, key::kLeft}, "01.03.1997"},
      {"Down from Sonntag would leave the block", 1997, 3, {key::kDown, key::kDown}, "02.03.1997"},
      {"Right from the last week column does not reach April", 1997, 3,
       {key::kRight, key::kRight, key::kRight, key::kRight, key::kRight, key::kUp, key::kUp, key::kUp, key::kUp,
        key::kUp, key::kRight, key::kRight, key::kDown},
       "31.03.1997"},
      {"a short month ends in blank week columns", 2027, 2, {key::kRight, key::kRight, key::kRight, key::kRight}, "22.02.2027"},
      {"Left and Up walk back to the 1st", 2027, 3, {key::kDown, key::kRight, key::kLeft, key::kUp, key::kLeft}, "01.03.2027"},
      {"other keys do not move", 2027, 3, {key::kDown, key::kHome, key::kPgDn, 'x'}, "02.03.2027"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    Show(c.year);
    Pick(c.year, Then(Then(ToMonth(c.month), c.moves), Then({key::kEnter}, kLeave)));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].defaultDate, c.chosen);
    EXPECT_EQ(calls[0].title, records::TitleNew());
  }
}

TEST_F(KalenderPick, TheCursorTraceShowsEachRefusedMove) {
  Show(1997);
  // 1 March 1997 is a Samstag in the first week column; 31 March a Montag in the sixth.
  Pick(1997, Then(ToMonth(3), {key::kUp, key::kDown, key::kDown, key::kTab, key::kEnter, key::kShiftTab, key::kEsc,
                               key::kEsc}));
  EXPECT_EQ(trace, (std::vector<std::string>{"-", "1:", "2:", "3:", "3:1", "3:1", "3:2", "3:2", "4:", "4:1",
                                             "3:", "-"}));
}

TEST_F(KalenderPick, AFreeDayGetsTheNewTestInItsColours) {
  struct Case {
    const char* name;
    int year;
    bool colours, periods;
    int month;
    std::vector<platform::KeyCode> moves;  // from the 1st
    int day;
    std::uint8_t blink;
  } cases[] = {
      {"a plain day", 2027, true, false, 3, {key::kRight, key::kDown}, 9, 0},
      {"a day of a learning period", 2027, true, true, 3, {key::kRight, key::kDown}, 9, 0},
      {"a plain day on a monochrome display", 2027, false, false, 3, {key::kRight, key::kDown}, 9, 0},
      {"today, blinking", 2026, true, false, 12, {key::kRight, key::kRight, key::kRight}, 22, 0x80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    ASSERT_EQ(Add(Exam("10.03.2027", 3)), 1);
    Show(c.year, c.colours, c.periods);
    const std::uint8_t before = DayCellAttr(c.day, c.month, c.year);
    if (c.periods) {
      ASSERT_EQ(before, kPeriodDay);
    }
    const std::string bottom = Text(1, 29, 80);
    entries.push_back([](TerminSatz& t) {
      t.SetFach(5);
      t.SetFarbe(5);
      t.SetTestTyp(2);
      return 1;
    });
    Pick(c.year, Then(Then(ToMonth(c.month), c.moves), Then({key::kEnter}, kLeave)));
    ASSERT_EQ(calls.size(), 1u);
    const std::string date = (c.day < 10 ? "0" : "") + std::to_string(c.day) + "." + (c.month < 10 ? "0" : "") +
                             std::to_string(c.month) + "." + std::to_string(c.year);
    EXPECT_EQ(calls[0].defaultDate, date);
    ASSERT_EQ(Records().size(), 2u);
    EXPECT_EQ(DayCellAttr(c.day, c.month, c.year), Colour(5, 2) | c.blink) << Dump();
    // The title line and the line under the window are back.
    EXPECT_EQ(Text(1, 29, 80), bottom);
    EXPECT_TRUE(AttrRun(1, 29, 80, 0x13));
    if (c.year == 2027) {
      EXPECT_EQ(DayCellAttr(10, 3, 2027), Colour(3, 1));
    }
  }
}

TEST_F(KalenderPick, ANewTestGivenUpOrElsewhereLeavesTheDayAsItWas) {
  struct Case {
    const char* name;
    std::optional<std::string> datum;  // what the user makes of the date; nothing: Esc
    std::uint8_t line;
  } cases[] = {
      {"Esc", std::nullopt, 5},
      {"the date moved to another year", "09.03.2028", 5},
      {"a subject line drawn Unsichtbar", "09.03.2027", 9},
      {"the date moved within the year", "20.05.2027", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    ASSERT_EQ(Add(Exam("10.03.2027", 3)), 1);
    Show(2027);
    if (c.datum) {
      entries.push_back([&c](TerminSatz& t) {
        t.SetDatum(*c.datum);
        t.SetFach(c.line);
        t.SetFarbe(c.line);
        t.SetTestTyp(1);
        return 1;
      });
    }
    Pick(2027, Then(Then(ToMonth(3), {key::kRight, key::kDown}), Then({key::kEnter}, kLeave)));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(DayCellAttr(9, 3, 2027), kPlainDay);
    const bool moved = c.datum && *c.datum == "20.05.2027";
    EXPECT_EQ(DayCellAttr(20, 5, 2027), moved ? Colour(5, 1) : kPlainDay);
  }
}

TEST_F(KalenderPick, ADayWithATestIsEditedAndColouredWhereItsRecordNowIs) {
  struct Case {
    const char* name;
    bool accept;
    bool copy;
    const char* datum;  // the edited record's date
    std::uint8_t oldDay;
    std::uint8_t newDay;
  };
  const std::uint8_t exam = 0, plain = 1, moved = 2;
  const Case cases[] = {
      {"moved to another date", true, false, "12.04.2027", plain, moved},
      {"copied to another date", true, true, "12.04.2027", exam, moved},
      {"kept on its date with another type", true, false, "10.03.2027", moved, plain},
      {"moved to another year", true, false, "12.04.2028", plain, plain},
      {"given up", false, false, "12.04.2027", exam, plain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    // Records after the edited one in key 2 order: the browser reads them for its rows.
    ASSERT_EQ(Add(Exam("05.01.2027", 1)), 1);
    ASSERT_EQ(Add(Exam("10.03.2027", 3)), 2);
    ASSERT_EQ(Add(Exam("20.06.2027", 2)), 3);
    ASSERT_EQ(Add(Exam("01.09.2027", 4)), 4);
    Show(2027, true, false, 3);
    const std::string grid = GridText();
    entries.push_back([&c](TerminSatz& t) {
      t.SetDatum(c.datum);
      t.SetTestTyp(4);
      return c.accept ? 1 : 0;
    });
    answers.push_back(c.copy);
    // 10 March 2027 is a Mittwoch in the second week column.
    Pick(2027, Then(Then(ToMonth(3), {key::kRight, key::kDown, key::kDown}), Then({key::kEnter}, kLeave)));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].loadFromCaller);
    EXPECT_EQ(calls[0].defaultDate, "10.03.2027");
    EXPECT_EQ(calls[0].record.SatzNr(), 2);
    const auto expected = [&](std::uint8_t which) {
      return which == exam ? Colour(3, 1) : which == moved ? Colour(3, 4) : kPlainDay;
    };
    EXPECT_EQ(DayCellAttr(10, 3, 2027), expected(c.oldDay)) << Dump();
    EXPECT_EQ(DayCellAttr(12, 4, 2027), expected(c.newDay)) << Dump();
    // The other test days keep their colours, and the browser is back on its current key.
    EXPECT_EQ(DayCellAttr(20, 6, 2027), Colour(2, 1));
    EXPECT_EQ(DayCellAttr(1, 9, 2027), Colour(4, 1));
    // Nothing of the browser was drawn over the calendar.
    EXPECT_EQ(GridText(), grid);
    EXPECT_EQ(session_->Browser().Key(), 3);
    EXPECT_EQ(session_->CurrentKey(), 3);
    ExpectConsistent();
  }
}

// Weiß with Mündlich is white on blue, the plain day's colours: the day is shown inverse, and the
// picker edits its record instead of offering a new one.
TEST_F(KalenderPick, ATestInThePlainDaysColoursIsSeenAndEdited) {
  TerminSatz weissMuendlich = Exam("10.03.2027", 5);
  weissMuendlich.SetTestTyp(3);
  ASSERT_EQ(records::FarbAttribut(records::TestWorkspace().names.farben[5], 3, false), kPlainDay);
  ASSERT_EQ(Add(weissMuendlich), 1);
  Show(2027);
  EXPECT_EQ(DayCellAttr(10, 3, 2027), 0x70);
  entries.push_back([](TerminSatz&) { return 0; });
  Pick(2027, Then(Then(ToMonth(3), {key::kRight, key::kDown, key::kDown}), Then({key::kEnter}, kLeave)));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].loadFromCaller);  // the edit of its record, not a new one
  EXPECT_EQ(calls[0].record.SatzNr(), 1);
  EXPECT_EQ(DayCellAttr(10, 3, 2027), 0x70);
}

// With periods marked, a test moved or entered in the picker changes the shading: the weeks
// before its old date become plain again unless another test's period covers them, and the weeks
// before its new date, and before a new test, are shaded.
TEST_F(KalenderPick, PeriodsAreShadedAgainFromTheRecordsAfterAStore) {
  struct Case {
    const char* name;
    bool onTheTest;  // Enter on the test of 10 March (an edit moving it), else on 22 May (new)
    std::vector<std::pair<int, int>> shaded, plain;  // (day, month)
  } cases[] = {
      {"a test moved", true, {{29, 3}, {11, 4}}, {{24, 2}, {9, 3}, {10, 3}, {28, 3}}},
      {"a new test", false, {{24, 2}, {9, 3}, {8, 5}, {21, 5}}, {{7, 5}, {23, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    ASSERT_EQ(Add(Exam("10.03.2027", 3)), 1);  // two weeks: 24 February to 9 March
    Show(2027, true, true);
    ASSERT_EQ(DayCellAttr(24, 2, 2027), kPeriodDay);
    entries.push_back([](TerminSatz& t) {
      if (t.SatzNr() != 0) t.SetDatum("12.04.2027");  // its period: 29 March to 11 April
      t.SetFach(5);
      t.SetFarbe(5);
      t.SetTestTyp(1);
      t.SetZeitraum(2);
      return 1;
    });
    // 10 March 2027: Mittwoch of the second week column; 22 May: Samstag of the fourth.
    const std::vector<platform::KeyCode> moves =
        c.onTheTest ? std::vector<platform::KeyCode>{key::kRight, key::kDown, key::kDown}
                    : std::vector<platform::KeyCode>{key::kRight, key::kRight, key::kRight};
    Pick(2027, Then(Then(ToMonth(c.onTheTest ? 3 : 5), moves), Then({key::kEnter}, kLeave)));
    ASSERT_EQ(calls.size(), 1u);
    for (const auto& [day, month] : c.shaded)
      EXPECT_EQ(DayCellAttr(day, month, 2027), kPeriodDay) << day << "." << month << "\n" << Dump();
    for (const auto& [day, month] : c.plain)
      EXPECT_EQ(DayCellAttr(day, month, 2027), kPlainDay) << day << "." << month << "\n" << Dump();
  }
}

}  // namespace
}  // namespace termello::analyses
