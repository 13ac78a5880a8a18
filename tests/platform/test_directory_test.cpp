// A test's own working directory leaves nothing behind, also under a parameterized test's name,
// which holds a "/".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "test_directory.hpp"

namespace termello::platform::testing {
namespace {

namespace fs = std::filesystem;

class TestDirectoryTest : public ::testing::TestWithParam<int> {};

TEST_P(TestDirectoryTest, TestDirectoryUnderAParameterizedNameLeavesNoFolderBehind) {
  fs::path made;
  {
    const termello::testing::TestDirectory dir("termello-folders");
    made = dir.path();
    ASSERT_TRUE(fs::is_directory(made));
    std::ofstream(made / "Test.DAT") << "x";
  }
  // One folder right in the temporary folder, and gone.
  EXPECT_EQ(made.parent_path(), fs::temp_directory_path()) << made;
  EXPECT_FALSE(fs::exists(made)) << made;
}

INSTANTIATE_TEST_SUITE_P(Once, TestDirectoryTest, ::testing::Values(1));

}  // namespace
}  // namespace termello::platform::testing
