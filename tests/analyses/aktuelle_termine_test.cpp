// The due rule of the current appointments on a real appointment file with a fixed clock
// (25.12.2025): the preparation period's edges, dates that cannot be read, kinds and years that
// play no part, the record-number order, and the columns of the lines.
#include "analyses/aktuelle_termine.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "aktuelle_termine_fixture.hpp"
#include "platform/cp437.hpp"
#include "records/record_browser.hpp"
#include "records/test_workspace.hpp"

namespace termello::analyses {
namespace {

class AktuelleTermineTest : public testing::DueFixture {};

struct DateCase {
  const char* themen;  // names the case in the list
  const char* datum;
  std::uint8_t zeitraum;
  bool termin;
  bool listed;
};

// Today is 25.12.2025.
constexpr DateCase kDateCases[] = {
    {"heute Z0", "25.12.2025", 0, false, true},
    {"morgen Z0", "26.12.2025", 0, false, false},
    {"in 3 Wochen Z3", "15.01.2026", 3, false, true},    // the period begins today (S = T)
    {"in 3 Wochen Z2", "15.01.2026", 2, false, false},   // ... or a week from now
    {"Tag nach Beginn Z3", "16.01.2026", 3, false, false},  // S = T + 1
    {"gestern Z9", "24.12.2025", 9, false, false},       // a date passed is never due
    {"vor 1 Jahr Z9", "25.12.2024", 9, false, false},
    {"Termin in 1 Woche Z1", "01.01.2026", 1, true, true},  // appointments alike
    {"Termin Heute Z9", "25.12.2025", 9, true, true},
    {"ungueltig Z9", "31.02.2026", 9, false, false},     // -1: before every real date
    {"leer Z9", "", 9, false, false},
    {"Text Z9", "Weihnachten", 9, false, false},
};

TEST_F(AktuelleTermineTest, ListsTheRecordsWhosePreparationTimeHasBegun) {
  std::vector<std::string> expected;
  for (const DateCase& c : kDateCases) {
    Add(c.datum, c.zeitraum, c.themen, 1, 1, c.termin);
    if (c.listed) expected.push_back(c.themen);
  }
  const DueList due = CollectDue(*fb_, records::TodayDayNumber(records::TestWorkspace().Clock()));
  EXPECT_EQ(due.end, WalkEnd::kAll);
  std::vector<std::string> listed;
  for (const DueEntry& e : due.entries) listed.push_back(e.themen);
  EXPECT_EQ(listed, expected);
}

TEST(DueRuleTest, ComparesWithoutOverflowAtTheEdgesOfTheDayNumbers) {
  EXPECT_FALSE(IsDue(-1, 9, 0));
  EXPECT_TRUE(IsDue(100, 0, 100));
  EXPECT_TRUE(IsDue(163, 9, 100));   // 163 - 63 = 100
  EXPECT_FALSE(IsDue(164, 9, 100));
  EXPECT_TRUE(IsDue(100 + 7 * 255, 255, 100));  // a stored period of 255 weeks is taken as it is
}

// Records are listed in record-number order, not by date; a deleted record in the middle hides
// nothing behind it; the year number and the grade play no part.
TEST_F(AktuelleTermineTest, ListsInRecordNumberOrderPastAFreeSlot) {
  Add("10.01.2026", 3, "spaeter");
  Add("26.12.2025", 1, "geloescht");
  Add("25.12.2025", 0, "heute");
  Add("27.12.2025", 1, "bald");
  Delete(2);
  const DueList due = CollectDue(*fb_, records::TodayDayNumber(records::TestWorkspace().Clock()));
  ASSERT_EQ(due.entries.size(), 3u);
  EXPECT_EQ(due.entries[0].themen, "spaeter");
  EXPECT_EQ(due.entries[1].themen, "heute");
  EXPECT_EQ(due.entries[2].themen, "bald");
  EXPECT_EQ(due.entries[1].datum, "25.12.2025");
}

TEST_F(AktuelleTermineTest, AnEmptyDatabaseListsNothing) {
  const DueList due = CollectDue(*fb_, records::TodayDayNumber(records::TestWorkspace().Clock()));
  EXPECT_EQ(due.end, WalkEnd::kAll);
  EXPECT_TRUE(due.entries.empty());
}

TEST_F(AktuelleTermineTest, TheSubjectColumnIsTheNameCutOrPaddedToEight) {
  Subject(1, "Geschichte", 1);
  Subject(2, "Bio", 1);
  EXPECT_EQ(SubjectColumn(records::TestWorkspace().names, 1), "Geschich");
  EXPECT_EQ(SubjectColumn(records::TestWorkspace().names, 2), "Bio     ");
  EXPECT_EQ(SubjectColumn(records::TestWorkspace().names, 0), "?       ");
}

// The plain line of a script: the whole subject name in a column of 20, the topics, no trailing
// blanks; umlauts stay CP437 until the line is written out.
TEST_F(AktuelleTermineTest, ThePlainLineHoldsDateWholeSubjectNameAndTopics) {
  Subject(1, "Geschichte", 1);
  Subject(2, "Sozialkunde und Wirt", 0);  // 20 characters, invisible: still named in the line
  DueEntry e{"15.01.2026", 1, 1, std::string(platform::Cp437("Französische Rev."))};
  EXPECT_EQ(platform::Cp437ToUtf8(PlainDueLine(records::TestWorkspace().names, e)), "15.01.2026  Geschichte            Französische Rev.");
  e.fach = 2;
  e.themen.clear();
  EXPECT_EQ(PlainDueLine(records::TestWorkspace().names, e), "15.01.2026  Sozialkunde und Wirt");
}

}  // namespace
}  // namespace termello::analyses
