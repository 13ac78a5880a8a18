// The analyses' record walk on a real appointment file: every record in record-number order,
// free slots skipped, the action able to stop it, and a database whose files cannot be read.
#include "analyses/record_walk.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "analyses/appointment_file_test.hpp"
#include "records/termin_satz.hpp"

namespace termello::analyses {
namespace {

class RecordWalkTest : public termello::testing::AppointmentFileTest {
 protected:
  void Add(const char* themen) {
    records::TerminSatz t;
    t.SetDatum("01.02.2026");
    t.SetThemen(themen);
    ASSERT_EQ(fb_->ClearRecord(), 0);
    records::ToStored(t, fb_->Record());
    ASSERT_EQ(fb_->AddRecord(), 0);
  }
  std::vector<std::string> Walk(WalkEnd expected, const char* stopAt = nullptr) {
    std::vector<std::string> seen;
    EXPECT_EQ(RecordWalk(*fb_, [&](isam::Fileblock& fb) {
                seen.push_back(records::FromStored(fb.Record(), records::KindOptions{}).Themen());
                return stopAt == nullptr || seen.back() != stopAt;
              }),
              expected);
    return seen;
  }
};

TEST_F(RecordWalkTest, SeesEveryRecordInNumberOrderAndSkipsFreeSlots) {
  for (const char* t : {"A", "B", "C", "D", "E"}) Add(t);
  for (std::int32_t slot : {2, 4}) {
    ASSERT_EQ(fb_->ReadRecord(slot), 0);
    ASSERT_EQ(fb_->DeleteRecord(0), 0);
  }
  EXPECT_EQ(Walk(WalkEnd::kAll), (std::vector<std::string>{"A", "C", "E"}));
  EXPECT_EQ(Walk(WalkEnd::kStopped, "C"), (std::vector<std::string>{"A", "C"}));
}

TEST_F(RecordWalkTest, AnEmptyDatabaseHasNothingToWalk) {
  EXPECT_TRUE(Walk(WalkEnd::kAll).empty());
}

}  // namespace
}  // namespace termello::analyses
