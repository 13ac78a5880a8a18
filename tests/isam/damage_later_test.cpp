// Damage that only a later operation meets (a page inside an index, a record slot, damaged after
// the open's checks passed, as a failing disk or a stray write of another program would): the
// operation fails and the program stops, but first the data file is marked (DirtyFlag 1, kept
// through the close), so that the next open asks for the rebuild instead of stopping over the
// same damage again. Ja then gives back every record that was intact.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "damage_fixture.hpp"
#include "isam/page_buffer.hpp"
#include "isam/retry_rule.hpp"

namespace termello::isam::testing {
namespace {

class DamageLaterTest : public DamageTest {
 protected:
  // Opens the database, which passes the open's checks, and then damages it; the pages the
  // open's checks left in the page buffer are forgotten, so that the damage is what is read.
  std::unique_ptr<Fileblock> OpenThenDamage(const std::function<void()>& damage, bool saveModus = false) {
    std::unique_ptr<Fileblock> fb;
    EXPECT_EQ(OpenLength(fb, saveModus), kRecords + 1);
    EXPECT_TRUE(asked_.empty());
    damage();
    engine_.Pages().Forget(*fb->FileLayer());
    return fb;
  }
  // Walks key `key` to its end; the error value of the step that ended it.
  int WalkToTheEnd(Fileblock& fb, int key) {
    int v = 0;
    while ((v = fb.NextRecord(key)) == 0) {
    }
    return v;
  }
  // After the failure: the mark is on disk at once and stays after the close; the next open asks
  // for the rebuild, and Ja leaves `records` records.
  void ExpectMarkedAndMended(std::unique_ptr<Fileblock>& fb, ErrorNumber failure, int records,
                             bool saveModus = false) {
    ASSERT_NE(engine_.ErrorList().Highest(), nullptr);
    EXPECT_EQ(engine_.ErrorList().Highest()->number, failure);
    EXPECT_EQ(stops_, 1);
    EXPECT_EQ(DirtyFlag(), 1);
    fb.reset();
    EXPECT_EQ(DirtyFlag(), 1);
    EXPECT_EQ(OpenLength(fb, saveModus), records + 1);
    EXPECT_EQ(asked_, std::vector<std::uint8_t>{question::kIndexDefective});
    ExpectWhole(*fb, records);
  }
};

class DamagedMiddleLeafTest : public DamageLaterTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DamagedMiddleLeafTest, AWalkThatMeetsItMarksTheDataFileForTheRebuild) {
  const bool saveModus = GetParam();
  MakeDatabase(0, saveModus);
  auto fb = OpenThenDamage([&] { SpoilPage(2, MiddleLeaf(2)); }, saveModus);
  EXPECT_EQ(WalkToTheEnd(*fb, 2), ErrorClass(err::kIndexUnusable));
  ExpectMarkedAndMended(fb, err::kIndexUnusable, kRecords, saveModus);
}

INSTANTIATE_TEST_SUITE_P(SaveModus, DamagedMiddleLeafTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

TEST_F(DamageLaterTest, AnIndexEntryPointingBeyondTheDataFileIsDamage) {
  MakeDatabase();
  auto fb = OpenThenDamage([&] { PokeLe32("plan.IX", PageAt(1, MiddleLeaf(1)) + 6, 5000); });
  EXPECT_EQ(WalkToTheEnd(*fb, 1), ErrorClass(err::kRecordNumberRange));
  ExpectMarkedAndMended(fb, err::kRecordNumberRange, kRecords);
}

// A page of zeros over slots 35..51 (34 keeps its head): 17 slots read as records in use with
// number 0, which no add ever gave. The rebuild leaves them out.
TEST_F(DamageLaterTest, AZeroedDataPageIsNotReadAsRecordsWithNumberZero) {
  MakeDatabase();
  auto fb = OpenThenDamage([&] { Poke("plan.DAT", 8192, std::vector<std::uint8_t>(4096, 0)); });
  EXPECT_EQ(fb->ReadRecord(34), 0);
  EXPECT_EQ(fb->ReadRecord(40), ErrorClass(err::kIndexUnusable));
  ExpectMarkedAndMended(fb, err::kIndexUnusable, kRecords - 17);
}

// A slot holds 0 (in use) or a chain link; anything else is neither a record nor a free slot.
TEST_F(DamageLaterTest, ASlotWhoseStatusIsNoChainLinkIsDamage) {
  MakeDatabase();
  auto fb = OpenThenDamage([&] { PokeLe32("plan.DAT", SlotOffset(7, kRecLen), 0x41414141); });
  EXPECT_EQ(fb->ReadRecord(7), ErrorClass(err::kFreeChainCorrupted));
  ExpectMarkedAndMended(fb, err::kFreeChainCorrupted, kRecords - 1);
}

// In SaveModus the journal undoes the add (and may write the data header as it was): the mark
// is set after the undo, and the SaveModus open, which never sees a DirtyFlag of its own, asks.
TEST_F(DamageLaterTest, AnAddThatMeetsADamagedPageIsUndoneAndStillMarks) {
  MakeDatabase(0, true);
  const std::int32_t leaf = MiddleLeaf(2);
  // The name of the leaf's first entry: a new record of that name lands right behind it.
  const auto ix = Bytes("plan.IX");
  const std::uint8_t* entry = ix.data() + PageAt(2, leaf) + 6;
  const std::string name(reinterpret_cast<const char*>(entry + 9), entry[8] - 5);
  auto fb = OpenThenDamage([&] { SpoilPage(2, leaf); }, true);
  ASSERT_EQ(fb->ClearRecord(), 0);
  FillRecord(fb->Record(), name, "Neu", "KL");
  EXPECT_GT(fb->AddRecord(), 2);
  ExpectMarkedAndMended(fb, err::kAddKeyUndone, kRecords, true);
}

}  // namespace
}  // namespace termello::isam::testing
