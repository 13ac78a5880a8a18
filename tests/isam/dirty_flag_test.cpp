// The DirtyFlag of a single station that works with Net (the planner's usual set-up): the end of
// a write lock that changed the files is a clean point. The pages and records are committed
// before the flag 0 is written and committed, so that a power cut right after the unlock finds
// the whole change under a flag of 0, and a cut during the change finds the flag 1 (committed
// before the change's first write) and leads to the rebuild question.
#include <gtest/gtest.h>

#include "isam/data_file_format.hpp"
#include "multi_station_fixture.hpp"

namespace termello::isam::testing {
namespace {

using DirtyFlagTest = EngineTest;

TEST_F(DirtyFlagTest, TheEndOfAWriteLockCommitsTheChangeUnderAFlagOfZero) {
  ASSERT_EQ(MakeFileBlock(engine_, kDb, kRecLen, 4, kPlannerKeys), 0);
  OpenFlags f;
  f.net = true;  // in NoNet: station 0, the locks always succeed
  FileLayerBlock* fb = OpenFileBlock(engine_, kDb, f).fb;
  ASSERT_NE(fb, nullptr);
  const std::string data = std::string(kDb) + ".DAT";
  for (int i = 1; i <= 3; ++i) {
    ASSERT_EQ(engine_.Lock().WriteLock(*fb), 0);
    std::int32_t slot = 0;
    ASSERT_EQ(AddWithKeys(fb, MakeRecord(i, "N", "T"), slot), 0);
    EXPECT_EQ(Bytes(data).at(kDirtyFlagOffset), 1) << "during change " << i;
    ASSERT_EQ(engine_.Lock().Unlock(*fb), 0);
    EXPECT_EQ(Bytes(data).at(kDirtyFlagOffset), 0) << "after change " << i;
  }
  ASSERT_EQ(CloseFileBlock(engine_, fb), 0);
  EXPECT_EQ(Bytes(data).at(kDirtyFlagOffset), 0);
  fb = OpenFileBlock(engine_, kDb, f).fb;
  ASSERT_NE(fb, nullptr) << engine_.ErrorState().errorNumber;
  EXPECT_TRUE(Describe(fb).problem.empty());
  EXPECT_EQ(Describe(fb).records.size(), 3u);
  ASSERT_EQ(CloseFileBlock(engine_, fb), 0);
}

}  // namespace
}  // namespace termello::isam::testing
