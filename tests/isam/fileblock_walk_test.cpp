// Walks in key order through the object layer over a tree of several levels, with the key's
// position moved or made invalid between the steps: NextRecord and PrevRecord always go on
// from the current record, whether the position still stands on its entry or must be found
// again (after NextKey moved it, after records were added or deleted, after a ReadRecord).
#include <gtest/gtest.h>

#include <algorithm>

#include "isam_data_fixture.hpp"
#include "support/faulty_file_system.hpp"

namespace termello::isam::testing {
namespace {

class FileblockWalkTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Open();
    // 400 names in a scrambled order: key 2 gets three levels.
    for (int i = 0; i < 400; ++i) Add(Name((i * 151) % 400));
  }
  void Open() {
    FileblockSetup s;
    s.displayName = "Walk";
    s.dataName = "Walk";
    s.createIfMissing = true;
    s.recordLength = kRecLen;
    s.numberOfKeys = 4;
    s.buildKey = PlannerKey;
    fb_ = std::make_unique<Fileblock>(engine_, s);
    for (int k = 1; k <= 4; ++k)
      ASSERT_EQ(fb_->DefineKey(k, kPlannerKeys[k - 1].length, kPlannerKeys[k - 1].duplicates != 0), 0);
    ASSERT_EQ(fb_->SetAutoNumber(1, 4), 0);
    EXPECT_EQ(fb_->SetRetryQuestion([](std::string_view, std::uint8_t) { return true; }, 32), 0);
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
      ASSERT_EQ(fb_->NextKey(2, ref, text), 0) << engine_.ErrorList().Highest()->number;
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

namespace termello::isam::testing {
namespace {

// The walk in slot order of the analyses: every record in use once, free slots left out, the
// visitor able to stop it, and the data file read in a few large pieces (a read per record made
// Info mode on 9 999 records 20 ms slower than the program's start).
TEST_F(FileblockWalkTest, RecordsInSlotOrderComeInFewReadsWithoutTheFreeSlots) {
  for (std::int32_t slot : {2, 3, 200}) {
    ASSERT_EQ(fb_->ReadRecord(slot), 0);
    ASSERT_EQ(fb_->DeleteRecord(0), 0);
  }
  platform::FaultyFileSystem counting(platform::Files());  // no faults armed: it only counts
  fb_.reset();
  platform::SetFiles(&counting);
  Open();
  ASSERT_GE(fb_->FileLen(), 0);
  const auto reads = counting.Reads();
  std::vector<std::int32_t> seen;
  EXPECT_EQ(fb_->ReadRecordsInOrder([&](std::int32_t n) {
    EXPECT_EQ(GetLe32(fb_->Record()), 0);
    EXPECT_EQ(fb_->CurrentRecord(), n);
    seen.push_back(n);
    return true;
  }), 0);
  EXPECT_LE(counting.Reads() - reads, 5u);
  ASSERT_EQ(seen.size(), 397u);
  EXPECT_EQ(seen[0], 1);
  EXPECT_EQ(seen[1], 4);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 200), 0);
  int left = 3;
  EXPECT_EQ(fb_->ReadRecordsInOrder([&](std::int32_t) { return --left > 0; }), 0);
  EXPECT_EQ(left, 0);
  fb_.reset();
  platform::SetFiles(nullptr);
}

}  // namespace
}  // namespace termello::isam::testing
