// Index files damaged on disk: bad counts, long length bytes, child pointers out of range or in
// a cycle. Every operation ends in an engine error number; nothing crashes, hangs or reads
// outside a buffer (the sanitizer build checks the last point).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "index_test_fixture.hpp"

namespace termello::isam::testing {
namespace {

class IndexBadInputTest : public IndexTest {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    StartBuffer(8);
    Create({{5, 0}, {4, 1}});
    for (int v = 0; v < 300; v += 2) Add(1, N(v), v);  // root over a few leaves
    for (int v = 0; v < 200; ++v) Add(2, "d", v);
    Reopen();
    CloseFiles();
  }
  std::uint64_t PageAt(int key, std::int32_t page) const {
    const std::int32_t row = PageSizeOf(5) + PageSizeOf(4);
    return static_cast<std::uint64_t>(page) * static_cast<std::uint64_t>(row) +
           (key == 1 ? 0 : static_cast<std::uint64_t>(PageSizeOf(5)));
  }
  std::int32_t Root(int key) {
    const auto b = FileBytes("TEST.IX");
    return GetLe32(b.data() + (key == 1 ? 0 : PageSizeOf(5)) + 16);
  }

  // Runs every kind of operation; each must succeed or give an engine number.
  std::vector<ErrorNumber> Exercise(int key) {
    std::vector<ErrorNumber> seen;
    std::int32_t ref = 0;
    std::string text;
    ErrorNumber e = ClearKey(*fb_, key);
    for (int i = 0; i < 400 && e == 0; ++i) e = NextKey(*fb_, key, ref, text);
    seen.push_back(e);
    e = ClearKey(*fb_, key);
    for (int i = 0; i < 400 && e == 0; ++i) e = PrevKey(*fb_, key, ref, text);
    seen.push_back(e);
    ref = 7;
    seen.push_back(FindKey(*fb_, key, key == 1 ? N(150) : "d", ref));
    seen.push_back(SearchKey(*fb_, key, key == 1 ? N(151) : "d", ref, text));
    seen.push_back(AddKey(*fb_, key, key == 1 ? N(151) : "d", 1000));
    seen.push_back(DeleteKey(*fb_, key, key == 1 ? N(10) : "d", 10));
    std::int32_t pos = 0;
    seen.push_back(KeyPositionOf(*fb_, key, key == 1 ? N(100) : "d", 3, 50, pos));
    seen.push_back(KeyAtPosition(*fb_, key, 25, 50, text, ref));
    for (ErrorNumber n : seen) {
      EXPECT_TRUE(n == 0 || ErrorClass(n) >= 1) << n;
    }
    return seen;
  }
};

struct DamageCase {
  const char* name;
  bool inRoot;           // damage the root page, else the first leaf
  std::uint64_t offset;  // within the page
  std::vector<std::uint8_t> bytes;
};

class IndexDamageTest : public IndexBadInputTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(IndexDamageTest, OperationsEndInError10010) {
  const DamageCase& c = GetParam();
  const std::int32_t root = Root(1);
  std::int32_t page = root;
  if (!c.inRoot) {
    const auto b = FileBytes("TEST.IX");
    page = GetLe32(b.data() + PageAt(1, root) + 2);  // the root's leftmost child
  }
  Poke("TEST.IX", PageAt(1, page) + c.offset, c.bytes);
  ASSERT_EQ(OpenFiles(), 0);
  const auto seen = Exercise(1);
  EXPECT_NE(std::find(seen.begin(), seen.end(), err::kIndexUnusable), seen.end());
  EXPECT_FALSE(Check(1).ok);
  // The other key is untouched and still works.
  EXPECT_EQ(Walk(2).size(), 200u);
  EXPECT_TRUE(Check(2).ok) << Check(2).problem;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, IndexDamageTest,
    ::testing::Values(DamageCase{"count_above_62", true, 0, {63, 0}},
                      DamageCase{"count_huge", false, 0, {0xFF, 0xFF}},
                      DamageCase{"length_byte_above_k", false, 6 + 8, {6}},
                      DamageCase{"child_out_of_range", true, 2, Le32(99)},
                      DamageCase{"child_negative", true, 10, Le32(-5)},
                      DamageCase{"child_zero_in_inner_page", true, 10, Le32(0)}),
    [](const auto& info) { return std::string(info.param.name); });

// The cycle needs the root's own number, which the table cannot know.
TEST_F(IndexBadInputTest, ACycleOfChildPointersEndsAtEightLevels) {
  const std::int32_t root = Root(1);
  Poke("TEST.IX", PageAt(1, root) + 2, Le32(root));
  const auto b = FileBytes("TEST.IX");
  const std::int32_t child = GetLe32(b.data() + PageAt(1, root) + 10);
  Poke("TEST.IX", PageAt(1, child) + 2, Le32(root));  // and a leaf that points back up
  ASSERT_EQ(OpenFiles(), 0);
  const auto seen = Exercise(1);
  EXPECT_NE(std::find(seen.begin(), seen.end(), err::kIndexUnusable), seen.end());
  const IndexCheckResult r = Check(1);
  EXPECT_FALSE(r.ok);
}

TEST_F(IndexBadInputTest, RandomDamageNeverCrashes) {
  std::mt19937 rng(11);
  const auto original = FileBytes("TEST.IX");
  for (int round = 0; round < 60; ++round) {
    CloseFiles();
    auto bytes = original;
    const int flips = 1 + static_cast<int>(rng() % 8);
    for (int i = 0; i < flips; ++i) {
      const std::size_t at = rng() % bytes.size();
      bytes[at] = static_cast<std::uint8_t>(rng());
    }
    Poke("TEST.IX", 0, bytes);
    if (OpenFiles() != 0) continue;  // refused at open: fine
    for (int key = 1; key <= 2; ++key) {
      Exercise(key);
      (void)Check(key);
    }
  }
}

}  // namespace
}  // namespace termello::isam::testing
