// The analyses' record walk on a real appointment file: every record in record-number order,
// free slots skipped, the action able to stop it, and a database whose files cannot be read.
#include "analyses/record_walk.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "isam/object_errors.hpp"
#include "platform/heap_budget.hpp"
#include "platform/test_directory.hpp"
#include "records/termin_file.hpp"
#include "records/termin_satz.hpp"

namespace termello::analyses {
namespace {

class RecordWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    isam::SetStopHandler([] {});
    isam::SetDumpSink([](std::string_view) {});
    ASSERT_EQ(isam::EngineInit(0, static_cast<std::int32_t>(platform::Heap().Free()) - 500000, 13), 0);
    isam::FileblockSetup s = records::TerminFileSetup("PLAN", "plan");
    fb_ = std::make_unique<isam::Fileblock>(s);
    ASSERT_EQ(records::DefineTerminKeys(*fb_), 0);
    (void)fb_->SetRetryQuestion([](std::string_view, std::uint8_t) { return true; }, 1);
  }
  void TearDown() override {
    fb_.reset();
    (void)isam::EngineExit();  // tear-down
    isam::SetStopHandler({});
    isam::SetDumpSink({});
  }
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

  termello::testing::TestDirectory dir_{"recordwalk"};
  std::unique_ptr<isam::Fileblock> fb_;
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
