// The record browser's texts apart from the screen: the row of each kind of record (past "*",
// today and later "#", appointments without grade and test type, the exact kind test, a subject
// of 20 characters), the row of an unreadable record, header, title, status lines and the key
// order of F7 / Shift+F7.
#include <gtest/gtest.h>

#include <array>

#include "platform/cp437.hpp"
#include "platform/clock.hpp"
#include "records/names_tables.hpp"
#include "records/record_browser.hpp"
#include "records/record_entry_form.hpp"
#include "records/workspace.hpp"
#include "support/manual_clock.hpp"
#include "records/termin_satz.hpp"
#include "toolkit/picture_convert.hpp"
#include "records/test_workspace.hpp"

namespace termello::records {
namespace {

using platform::Cp437;
using platform::Cp437ToUtf8;

std::int32_t Day(int d, int m, int y) { return toolkit::DayNumber(toolkit::Date{d, m, y}); }

// One record and the row it must give. The expected text is UTF-8, so its byte length can exceed
// the 113 characters: the "ü" of "Mündlich" takes two bytes there but one in code page 437.
struct RowCase {
  const char* name;
  const char* datum;
  bool termin;
  const char* hilfsmittel;
  long double note;
  std::uint8_t testTyp;
  const char* expected;  // UTF-8, 113 characters
};

// The tests rename subjects and teachers in the one shared test workspace. Restoring the built-in
// names on both sides keeps a renamed entry from reaching another test and shields these tests
// from names left by earlier ones.
class BrowserRowTest : public ::testing::Test {
 protected:
  void SetUp() override { records::TestWorkspace().names = BuiltInNames(); }
  void TearDown() override { records::TestWorkspace().names = BuiltInNames(); }
};

TEST_F(BrowserRowTest, RowsOfExamsAndAppointments) {
  // The marker column compares the record's date with this day: 21.12.2026 is past and gives "*",
  // while 22.12.2026 itself already counts as "#", as does 23.12.2026.
  const std::int32_t today = Day(22, 12, 2026);
  const RowCase cases[] = {
      {"exam in the past", "21.12.2026", false, "Keine", 2.5L, 2,
       "2026.12.21/   7     *    Mathe               21.12.2026  2.50  Lehrer Mathe        Bruchrechnen        "
       "Kurztest  "},
      {"exam today", "22.12.2026", false, "Keine", 0, 1,
       "2026.12.21/   7     #    Mathe               22.12.2026  0.00  Lehrer Mathe        Bruchrechnen        "
       "Test      "},
      {"appointment with grade and test type set", "23.12.2026", true, "***Termin***", 3.0L, 4,
       "2026.12.21/   7     #    Mathe               23.12.2026        Lehrer Mathe        Bruchrechnen        "
       "          "},
      {"marker with blanks is an exam here", "01.01.1980", false, " ***Termin*** ", 6.0L, 3,
       "2026.12.21/   7     *    Mathe               01.01.1980  6.00  Lehrer Mathe        Bruchrechnen        "
       "Mündlich  "},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    TerminSatz t = NewTerminSatz(c.datum, c.termin);
    t.SetSatzNr(7);
    t.SetFach(3);
    t.SetLehrer(3);
    t.SetThemen("Bruchrechnen");
    // Only the bare marker text gives an appointment row, whose grade and test type stay blank
    // although 3.0 and 4 are set. With a blank on either side of the marker the row is an exam's
    // and shows 6.00 and "Mündlich".
    t.SetHilfsmittel(c.hilfsmittel);
    t.SetNote(c.note);
    t.SetTestTyp(c.testTyp);
    std::array<std::uint8_t, kStoredLength> stored{};
    ToStored(t, stored.data());
    records::TestWorkspace().names.lehrer[3].assign("Lehrer Mathe");
    // The first column is the key text as passed in, not rebuilt from the record: it reads
    // 2026.12.21 in every case, while the date column follows the record.
    const std::string row = BuildRowText(records::TestWorkspace().names, stored.data(), "2026.12.21/   7", today);
    // The length is checked before conversion, where one byte is one character and so one screen
    // column.
    EXPECT_EQ(row.size(), 113u);
    EXPECT_EQ(Cp437ToUtf8(row), c.expected);
  }
}

TEST_F(BrowserRowTest, LongTextsFitTheirColumns) {
  // A subject and a teacher of exactly 20 characters, a 30-character key (key 3): each is cut to
  // 19 characters and a blank, so that no column runs into the next.
  records::TestWorkspace().names.fach[15].assign("Sozialwissenschaften");
  records::TestWorkspace().names.lehrer[15].assign("Frau Dr. Mustermann-");
  TerminSatz t = NewTerminSatz("05.05.2027", false);
  t.SetFach(15);
  t.SetLehrer(15);
  t.SetThemen("Quadratische Gleichungen");
  t.SetTestTyp(2);
  std::array<std::uint8_t, kStoredLength> stored{};
  ToStored(t, stored.data());
  const std::string key = "Sozialwissenschaften          ";
  const std::string row = BuildRowText(records::TestWorkspace().names, stored.data(), key, Day(22, 12, 2026));
  // Column starts are 0 key, 20 marker, 25 subject, 45 date, 57 grade, 63 teacher, 83 topic and
  // 103 test type. A changed width shifts every offset behind it.
  EXPECT_EQ(row.substr(0, 20), "Sozialwissenschafte ");
  EXPECT_EQ(row.substr(25, 32), "Sozialwissenschafte 05.05.2027  ");
  // The teacher's 20th character, the "-", is the one that gives way to the blank.
  EXPECT_EQ(row.substr(63, 20), "Frau Dr. Mustermann ");
  EXPECT_EQ(row.substr(83, 30), "Quadratische Gleich Kurztest  ");
}

TEST_F(BrowserRowTest, UnreadableRecordRow) {
  const std::string row = FailedRowText();
  // This row is longer than the 113 characters of a normal one, so code handling rows must not
  // assume a common length.
  ASSERT_EQ(row.size(), 128u);
  EXPECT_EQ(row.substr(0, 10), "**   **   ");
  EXPECT_EQ(row.substr(125), "** ");
}

TEST(BrowserTextsTest, HeaderTitleAndStatusLines) {
  EXPECT_EQ(BrowserHeader().size(), 113u);
  // The headings start at the same offsets as the columns of a record's row, so both must be
  // changed together.
  EXPECT_EQ(Cp437ToUtf8(BrowserHeader()),
            "Schlüssel           Akt. Fach-/Termin-Bez.   Datum       Note  Lehrer/Firma(Ort)   Themen              "
            "Test-Typ  ");
  EXPECT_EQ(BrowserTitle("klasse", "Klausuren"), " KLASSE(Klausuren) ");
  // Upper-casing has to work on code page 437 letters too, and applies to the first part only; the
  // text in brackets keeps its case.
  EXPECT_EQ(Cp437ToUtf8(BrowserTitle(Cp437("bücher"), "Termine")), " BÜCHER(Termine) ");
  // The sort name is padded to 22 characters, so the legend starts at the same column whichever
  // key is chosen.
  EXPECT_EQ(StatusLineText(2), " Sortiert nach Datum + Satz-Nr.      * = Abgelf. Termin / # = Zukft. Termin");
  EXPECT_EQ(StatusLineText(3), " Sortiert nach Fach-Bezeichnung      * = Abgelf. Termin / # = Zukft. Termin");
  EXPECT_EQ(StatusLineText(4), " Sortiert nach Note                  * = Abgelf. Termin / # = Zukft. Termin");
}

// The two functions are inverses on the cycle 2, 3, 4 and back to 2; key 1 is not part of it.
TEST(BrowserTextsTest, KeyOrderOfF7AndShiftF7) {
  EXPECT_EQ(KeyAfter(2), 3);
  EXPECT_EQ(KeyAfter(3), 4);
  EXPECT_EQ(KeyAfter(4), 2);
  EXPECT_EQ(KeyBefore(2), 4);
  EXPECT_EQ(KeyBefore(4), 3);
  EXPECT_EQ(KeyBefore(3), 2);
}

TEST(BrowserTextsTest, WindowGeometryFollowsTheScreenLines) {
  // The lower edge stays five lines above the screen's last line: 25 gives 20 and 50 gives 45.
  EXPECT_EQ(BrowserInside(25), (toolkit::Rect{2, 4, 79, 20}));
  EXPECT_EQ(BrowserInside(50), (toolkit::Rect{2, 4, 79, 45}));
  const WindowLimits l = BrowserLimits("klasse", 25);
  EXPECT_EQ(l.area, (toolkit::Rect{1, 2, 80, 24}));
  EXPECT_EQ(l.minWidth, 14);
  EXPECT_EQ(l.minHeight, 4);
  // Zooming fills the area less one column or line on each side: 1..80 becomes 2..79 and 2..24
  // becomes 3..23.
  EXPECT_EQ(ZoomedInside(l), (toolkit::Rect{2, 3, 79, 23}));
}

// Today, and with it what is due, is the workspace's clock's date, whatever the platform's says.
TEST(TodayTest, ComesFromTheWorkspacesClock) {
  // The platform's date lies decades before both workspace clocks, so reading the wrong clock
  // would show up in the day number of either case.
  platform::ManualClock platformClock(platform::DateTime{1996, 6, 15, 9, 0, 0, 0, 6});
  platform::ManualClock afterNewYear(platform::DateTime{2027, 1, 2, 9, 0, 0, 0, 6});
  platform::ManualClock beforeNewYear(platform::DateTime{2026, 12, 22, 9, 0, 0, 0, 2});
  platform::SetClock(&platformClock);
  struct Case {
    const char* what;
    platform::Clock* clock;
    std::int32_t today;
    bool newYearsDayDue;
  } cases[] = {
      {"a clock after the new year", &afterNewYear, Day(2, 1, 2027), false},
      {"a clock in the days before it", &beforeNewYear, Day(22, 12, 2026), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace own;
    own.clock = c.clock;
    EXPECT_EQ(TodayDayNumber(own.Clock()), c.today);
    // A date is due while it is not yet past: 01.01.2027 is still ahead on 22.12.2026 but over on
    // 02.01.2027.
    EXPECT_EQ(IsDueDate("01.01.2027", own.Clock()), c.newYearsDayDue);
  }
  // The platform clock is a local object, so it must be unregistered before the test returns. The
  // loop uses EXPECT checks, which do not leave the function, so a failed one still gets here.
  platform::SetClock(nullptr);
}

}  // namespace
}  // namespace termello::records
