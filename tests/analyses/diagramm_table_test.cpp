// The grade diagram's table on a real appointment file: which records are used, the rounding to
// one decimal, the sort by grade with the planned grade moving along, the 14-slot limit that must
// not spill into the next subject, and the choice of the 30- or 50-line mode.
#include "analyses/diagramm_table.hpp"

#include <gtest/gtest.h>

#include "analyses/appointment_file_test.hpp"

#include <memory>
#include <string>
#include <vector>

#include "isam/object_errors.hpp"
#include "platform/heap_budget.hpp"
#include "platform/test_directory.hpp"
#include "records/termin_file.hpp"
#include "records/termin_satz.hpp"

namespace termello::analyses {
namespace {

// Filled by position, with the test type before the year. So {1, 1.0L, 0, 1, 2} is a test of type
// 1 in year 2.
struct Klausur {
  int fach;
  long double note;
  long double wunsch = 0;
  int typ = 1;
  int jahr = 1;
  int farbe = -1;  // -1: the subject line's own
  bool termin = false;
};

// Hands its own names table to the collecting function, so the shared one needs no saving.
class DiagrammTableTest : public termello::testing::AppointmentFileTest {
 protected:
  void SetUp() override {
    names_ = records::BuiltInNames();
    for (std::size_t f = 1; f < records::kNameCount; ++f) names_.farben[f] = 1;
    names_.farben[9] = 0;
    AppointmentFileTest::SetUp();
  }
  void Add(const std::vector<Klausur>& tests) {
    for (const Klausur& n : tests) {
      records::TerminSatz t = records::NewTerminSatz("01.02.1996", false);
      t.SetFach(static_cast<std::uint8_t>(n.fach));
      t.SetFarbe(static_cast<std::uint8_t>(n.farbe < 0 ? n.fach : n.farbe));
      t.SetJahrNr(static_cast<std::uint8_t>(n.jahr));
      t.SetNote(n.note);
      t.SetWunschNote(n.wunsch);
      t.SetTestTyp(static_cast<std::uint8_t>(n.typ));
      t.SetGewichtung(1);
      // The marker in this field is what makes a record an appointment, which the diagram does not
      // count.
      if (n.termin) t.SetHilfsmittel(records::kTerminMarker);
      // Clear, fill and add work on the same record buffer, so the order must stay as it is.
      ASSERT_EQ(fb_->ClearRecord(), 0);
      records::ToStored(t, fb_->Record());
      ASSERT_EQ(fb_->AddRecord(), 0);
    }
  }
  // A block as "grade/planned" texts of its used slots, then "|" and the next slot.
  static std::string Show(const DiagrammBlock& b) {
    std::string s;
    for (std::size_t i = 0; i < kDiagrammSlots; ++i) {
      // A slot counts as empty when both values are the empty mark. A grade of 0.0 is a real entry
      // and is shown.
      if (b.note[i] == kLeererSlot && b.wunsch[i] == kLeererSlot) continue;
      char text[32];
      std::snprintf(text, sizeof text, "%.1Lf/%.1Lf ", b.note[i], b.wunsch[i]);
      s += text;
    }
    return s + "|" + std::to_string(b.naechster);
  }

  records::NamesTables names_;
};

TEST_F(DiagrammTableTest, BlocksHoldTheUsedTestsSortedByGrade) {
  struct Case {
    const char* what;
    std::vector<Klausur> tests;
    bool ohneKurztests;
    std::vector<std::pair<int, std::string>> blocks;  // subject line, Show(); the others stay empty
  };
  // The expected text lists grade/planned pairs in slot order, then the next slot. In the rounding
  // case 2.25 becomes 2.2 and 2.75 becomes 2.8, both halves to even, while 2.35 becomes 2.3
  // because its stored value lies below the half. In the last case the Farbe line decides whether
  // a record is used and Fach decides its block: Fach 9 with Farbe 1 is kept, Fach 1 with Farbe 9
  // is not.
  const std::vector<Case> cases = {
      {"sorted, planned grades move along",
       {{1, 3.0L, 2.0L}, {1, 1.5L, 1.0L}, {1, 2.0L, 3.0L}},
       false,
       {{1, "1.5/1.0 2.0/3.0 3.0/2.0 |4"}}},
      {"equal grades keep their order", {{2, 2.0L, 1.0L}, {2, 2.0L, 3.0L}}, false, {{2, "2.0/1.0 2.0/3.0 |3"}}},
      {"one test raises the next slot to 3", {{3, 4.0L, 2.0L}}, false, {{3, "4.0/2.0 |3"}}},
      {"tenths, halves to even, by the stored value",
       {{1, 2.25L, 2.75L}, {1, 2.35L, 1.04L}, {1, 2.0L, 5.96L}},
       false,
       {{1, "2.0/6.0 2.2/2.8 2.3/1.0 |4"}}},
      {"no grade yet stays as 0.0 and sorts first", {{4, 3.0L, 2.0L}, {4, 0.0L, 1.5L}}, false,
       {{4, "0.0/1.5 3.0/2.0 |3"}}},
      {"short tests shown", {{5, 1.0L}, {5, 2.0L, 0, 2}, {5, 3.0L, 0, 3}, {5, 4.0L, 0, 4}}, false,
       {{5, "1.0/0.0 2.0/0.0 3.0/0.0 4.0/0.0 |5"}}},
      {"short tests left out: Kurztest and Muendlich", {{5, 1.0L}, {5, 2.0L, 0, 2}, {5, 3.0L, 0, 3}, {5, 4.0L, 0, 4}},
       true, {{5, "1.0/0.0 4.0/0.0 |3"}}},
      {"another year, an appointment, subject line 0",
       {{1, 1.0L, 0, 1, 2}, {1, 2.0L, 0, 1, 1, -1, true}, {0, 3.0L, 0, 1, 1, 1}, {1, 4.0L}},
       false,
       {{1, "4.0/0.0 |3"}}},
      {"Farbe selector on an invisible line, or beyond the table",
       {{1, 1.0L, 0, 1, 1, 9}, {1, 2.0L, 0, 1, 1, 21}, {9, 3.0L, 0, 1, 1, 1}, {1, 5.0L}},
       false,
       {{1, "5.0/0.0 |3"}, {9, "3.0/0.0 |3"}}},
  };
  for (const Case& c : cases) {
    // New files for each case, or the records of the case before would be counted too.
    TearDown();
    SetUp();
    Add(c.tests);
    const DiagrammTabelle t = SammleDiagramm(*fb_, 1, c.ohneKurztests, names_);
    EXPECT_FALSE(t.walkFailed) << c.what;
    for (int s = 1; s < 21; ++s) {
      // An untouched block also ends with next slot 3, the minimum after sorting. Checking all
      // lines from 1 to 20 shows that nothing landed in a wrong block.
      std::string want = "|3";
      for (const auto& [line, text] : c.blocks)
        if (line == s) want = text;
      EXPECT_EQ(Show(t.block[static_cast<std::size_t>(s)]), want) << c.what << ", subject " << s;
    }
  }
}

TEST_F(DiagrammTableTest, AFifteenthTestIsLeftOutAndTheNeighboursStayUntouched) {
  std::vector<Klausur> tests;
  // The grades fall from 6.0 to 2.25, so the two records over the limit are the best ones. This
  // shows that the cut goes by record order and that sorting comes after it.
  for (int i = 0; i < 16; ++i) tests.push_back({3, 6.0L - 0.25L * i, 1.0L});
  tests.push_back({4, 2.0L, 2.0L});
  tests.push_back({2, 1.0L, 1.0L});
  Add(tests);
  const DiagrammTabelle t = SammleDiagramm(*fb_, 1, false, names_);
  const DiagrammBlock& b = t.block[3];
  // Slots count from 1, so a full block of 14 has 15 as its next slot.
  EXPECT_EQ(b.naechster, 15);
  EXPECT_EQ(b.ausgelassen, 2);
  // The first 14 in record order are kept: 6.0 down to 2.75 (2.5 and 2.25 left out).
  EXPECT_EQ(b.note.front(), Zehntel(2.75L));
  EXPECT_EQ(b.note.back(), 6.0L);
  // The neighbours are added after the overflow and must still have their own single test.
  EXPECT_EQ(Show(t.block[4]), "2.0/2.0 |3");
  EXPECT_EQ(Show(t.block[2]), "1.0/1.0 |3");
  EXPECT_EQ(t.block[4].ausgelassen + t.block[2].ausgelassen, 0);
}

TEST_F(DiagrammTableTest, EightTestsOfOneSubjectNeedFiftyLines) {
  // 7 and 8 are the two sides of the limit; 0 leaves subject 6 empty, and 14 fills its block.
  for (const int count : {0, 1, 7, 8, 14}) {
    TearDown();
    SetUp();
    std::vector<Klausur> tests(static_cast<std::size_t>(count), Klausur{6, 2.0L});
    // A second subject with one test, so the result must come from the fuller of the two.
    tests.push_back({7, 1.0L});
    Add(tests);
    const DiagrammTabelle t = SammleDiagramm(*fb_, 1, false, names_);
    EXPECT_EQ(DiagrammZeilen(t), count > 7 ? 50 : 30) << count;
    // With no or one test the minimum of 3 holds; 7 tests give 8, and 8 give 9, the first value
    // that needs 50 lines.
    EXPECT_EQ(GroessterNaechster(t), std::max(count + 1, 3)) << count;
  }
}

TEST(DiagrammSortTest, BubbleSortOrdersEveryUsedSlotAndLeavesTheEmptyOnes) {
  DiagrammBlock b;
  // Exactly reversed, so the last value has to travel through all the used slots. 0.0 is among
  // them as a real grade.
  const long double noten[] = {5.0L, 4.0L, 3.0L, 2.0L, 1.0L, 0.0L};
  for (std::size_t i = 0; i < 6; ++i) {
    b.note[i] = noten[i];
    // The planned values act as tags: 15.0 starts beside grade 0.0 and must end beside it in slot
    // 1, so grade i is expected with 15 - i.
    b.wunsch[i] = 10.0L + static_cast<long double>(i);
  }
  b.naechster = 7;
  SortiereBlock(b);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(b.note[i], static_cast<long double>(i));
    EXPECT_EQ(b.wunsch[i], 15.0L - static_cast<long double>(i));
  }
  // The slot after the six used ones must not be drawn into the sort.
  EXPECT_EQ(b.note[6], kLeererSlot);
  EXPECT_EQ(b.naechster, 7);
}

}  // namespace
}  // namespace termello::analyses
