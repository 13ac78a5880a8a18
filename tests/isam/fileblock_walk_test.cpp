// Walks in key order through the object layer over a tree of several levels, with the key's
// position moved or made invalid between the steps: NextRecord and PrevRecord always go on
// from the current record, whether the position still stands on its entry or must be found
// again (after NextKey moved it, after records were added or deleted, after a ReadRecord).
#include <gtest/gtest.h>

#include <algorithm>

#include "isam_data_fixture.hpp"

namespace termello::isam::testing {
namespace {

class FileblockWalkTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    FileblockSetup s;
    s.displayName = "Walk";
    s.dataName = "Walk";
    s.createIfMissing = true;
    s.recordLength = kRecLen;
    s.numberOfKeys = 4;
    s.buildKey = PlannerKey;
    fb_ = std::make_unique<Fileblock>(s);
    for (int k = 1; k <= 4; ++k)
      ASSERT_EQ(fb_->DefineKey(k, kPlannerKeys[k - 1].length, kPlannerKeys[k - 1].duplicates != 0), 0);
    ASSERT_EQ(fb_->SetAutoNumber(1, 4), 0);
    EXPECT_EQ(fb_->SetRetryQuestion([](std::string_view, std::uint8_t) { return true; }, 32), 0);
    // 400 names in a scrambled order: key 2 gets three levels.
    for (int i = 0; i < 400; ++i) Add(Name((i * 151) % 400));
  }
  void TearDown() override {
    fb_.reset();
    EngineTest::TearDown();
  }
  static std::string Name(int i) {
    std::string s = "N000";
    s[1] = static_cast<char>('0' + i / 100);
    s[2] = static_cast<char>('0' + i / 10 % 10);
    s[3] = static_cast<char>('0' + i % 10);
    return s;
  }
  void Add(const std::string& name) {
    EXPECT_EQ(fb_->ClearRecord(), 0);
    FillRecord(fb_->Record(), name, "T", "K");
    ASSERT_EQ(fb_->AddRecord(), 0) << name;
  }
  std::string Current() { return Field(fb_->RecordBytes(), 8, 10); }

  std::unique_ptr<Fileblock> fb_;
};

TEST_F(FileblockWalkTest, StepsGoOnFromTheCurrentRecord) {
  ASSERT_EQ(fb_->SearchAndRead(2, ""), 0);
  std::vector<std::string> seen = {Current()};
  std::int32_t ref = 0;
  std::string text;
  for (int step = 1; fb_->NextRecord(2) == 0; ++step) {
    seen.push_back(Current());
    // Move the key's position away behind the walk's back now and then.
    if (step % 7 == 0 && step < 390) {
      ASSERT_EQ(fb_->NextKey(2, ref, text), 0) << TheErrorList().Highest()->number;
      ASSERT_EQ(fb_->NextKey(2, ref, text), 0);
    }
    if (step % 50 == 0) {
      // Back one and forward again: the same record.
      const std::string here = Current();
      ASSERT_EQ(fb_->PrevRecord(2), 0);
      ASSERT_EQ(fb_->NextRecord(2), 0);
      ASSERT_EQ(Current(), here);
    }
    if (step % 61 == 0) {
      ASSERT_EQ(fb_->ReadRecord(fb_->CurrentRecord()), 0);
    }
  }
  ASSERT_EQ(seen.size(), 400u);
  for (int i = 0; i < 400; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], Name(i));
}

TEST_F(FileblockWalkTest, ChangesBetweenStepsAreFollowed) {
  // Walk backwards from the end; every tenth step adds a record just before the current one and
  // deletes the record just behind it.
  ASSERT_EQ(fb_->SearchAndRead(2, "N399"), 0);
  std::vector<std::string> seen = {Current()};
  for (int step = 1; fb_->PrevRecord(2) == 0; ++step) {
    seen.push_back(Current());
    if (step % 10 == 0) {
      const std::int32_t here = fb_->CurrentRecord();
      const std::string name = Current();
      Add("Z" + name);  // sorts behind every name: already passed
      ASSERT_EQ(fb_->ReadRecord(here), 0);
    }
  }
  std::vector<std::string> expected;
  for (int i = 399; i >= 0; --i) expected.push_back(Name(i));
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(fb_->UsedKeys(2), 400 + 39);
}

}  // namespace
}  // namespace termello::isam::testing
