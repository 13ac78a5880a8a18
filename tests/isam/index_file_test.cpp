// The index file's bytes: row layout, key headers, pages in disk form, and the checks at open.
#include <gtest/gtest.h>

#include "index_test_fixture.hpp"

namespace termello::isam::testing {
namespace {

// Each pair is a key length and a duplicates flag. The literal offsets and sizes in the tests
// below follow from these lengths and their order, so a change here means recomputing them.
const std::vector<KeyInfo> kPlanner = {{5, 0}, {15, 0}, {30, 0}, {4, 1}};

class IndexFileTest : public IndexTest {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    StartBuffer();
  }
};

// A page is 6 bytes plus 62 entries of length + 9 bytes (reference 4, child 4, length byte 1, then
// the text), so length 5 gives 6 + 62 * 14 = 874. A row holds one page of each key side by side:
// 874 + 1494 + 2424 + 812 = 5604.
TEST_F(IndexFileTest, PlannerKeysGiveTheirPageSizesRowAndHeaderOffsets) {
  EXPECT_EQ(PageSizeOf(5), 874);
  EXPECT_EQ(PageSizeOf(15), 1494);
  EXPECT_EQ(PageSizeOf(30), 2424);
  EXPECT_EQ(PageSizeOf(4), 812);
  EXPECT_EQ(RowSizeOf(kPlanner), 5604);
  // Running sums of the page sizes: 874 + 1494 = 2368, and 2368 + 2424 = 4792.
  const std::int32_t offsets[] = {0, 874, 2368, 4792};
  for (int j = 1; j <= 4; ++j) EXPECT_EQ(HeaderOffsetOf(kPlanner, j), offsets[j - 1]);
  Create(kPlanner);
  EXPECT_EQ(fb_->rowSize, 5604);
  // Row 0 holds the headers and is not counted as allocated.
  EXPECT_EQ(fb_->rowsAllocated, 0);
  for (int j = 1; j <= 4; ++j) {
    EXPECT_EQ(fb_->Key(j).headerOffset, offsets[j - 1]);
    EXPECT_EQ(fb_->Key(j).keyLength, kPlanner[static_cast<std::size_t>(j - 1)].length);
  }
}

TEST_F(IndexFileTest, NewIndexIsRowZeroWithEmptyHeaders) {
  Create(kPlanner);
  const auto b = FileBytes("TEST.IX");
  ASSERT_EQ(b.size(), 5604u);
  std::vector<std::uint8_t> expected(5604, 0);
  const std::int32_t offsets[] = {0, 874, 2368, 4792};
  const std::int32_t sizes[] = {874, 1494, 2424, 812};
  // An empty header differs from zero only in the free-chain head (-1 for no free page), the page
  // size and, for key 4, the duplicates flag. Root page and counts stay 0.
  for (int j = 0; j < 4; ++j) {
    std::uint8_t* h = expected.data() + offsets[j];
    PutLe32(h + 0, -1);
    PutLe32(h + 12, sizes[j]);
    h[20] = j == 3 ? 1 : 0;
  }
  EXPECT_EQ(b, expected);
}

TEST_F(IndexFileTest, PagesAndHeadersAreWrittenInDiskFormOnlyTheUsedPart) {
  Create(kPlanner);
  Add(2, "Mathe", 7);
  // Added entries sit in the page buffer, so they must be written back before the test looks at
  // the file itself.
  ASSERT_EQ(engine_.Pages().WriteBack(*fb_, true), 0);
  const std::uint64_t page1 = 5604 + 874;  // page 1 of key 2
  // Mark the rest of the page slot: writing a page must not touch it.
  Poke("TEST.IX", page1 + 6 + 24, std::vector<std::uint8_t>(1494 - 30, 0xEE));
  // This text sorts before "Mathe", so it takes entry 1 and pushes the older entry to offset 6 +
  // 24 = 30, over the first marked bytes.
  Add(2, "Deutsch", 9);
  ASSERT_EQ(engine_.Pages().WriteBack(*fb_, true), 0);
  const auto b = FileBytes("TEST.IX");
  // Row 0 plus one whole row, although only key 2 has a page in it.
  ASSERT_EQ(b.size(), 2u * 5604);
  const std::uint8_t* p = b.data() + page1;
  EXPECT_EQ(GetLe16(p), 2);
  EXPECT_EQ(GetLe32(p + 2), 0);
  // Entry 1: reference, child, length byte, 15 character positions (tail zeroed).
  EXPECT_EQ(GetLe32(p + 6), 9);
  EXPECT_EQ(GetLe32(p + 10), 0);
  EXPECT_EQ(p[14], 7);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 15), 7), "Deutsch");
  EXPECT_EQ(GetLe32(p + 6 + 24), 7);
  EXPECT_EQ(p[6 + 24 + 8], 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 6 + 24 + 9), 5), "Mathe");
  // Two entries end at 6 + 2 * 24 = 54, so byte 54 is the first that must keep its mark.
  EXPECT_EQ(p[6 + 48], 0xEE) << "bytes behind the used part were written";
  // Key 2's header: one page, root 1, two entries; byte 21 written as 0.
  const std::uint8_t* h = b.data() + 874;
  EXPECT_EQ(GetLe32(h + 0), -1);
  EXPECT_EQ(GetLe32(h + 4), 0);
  EXPECT_EQ(GetLe32(h + 8), 1);
  EXPECT_EQ(GetLe32(h + 12), 1494);
  EXPECT_EQ(GetLe32(h + 16), 1);
  EXPECT_EQ(h[20], 0);
  EXPECT_EQ(h[21], 0);
  EXPECT_EQ(GetLe32(h + 22), 2);
  // The other keys did not change.
  EXPECT_EQ(GetLe32(b.data() + 8), 0);
  // And the file reads back the same.
  Reopen();
  EXPECT_EQ(Walk(2), (std::vector<Entry>{{"Deutsch", 9}, {"Mathe", 7}}));
  EXPECT_EQ(fb_->rowsAllocated, 1);
}

TEST_F(IndexFileTest, KeyHeaderRoundTripsItsFields) {
  KeyHeader h;
  h.firstFree = 3;
  h.numberFree = 2;
  h.numberAllocated = 9;
  h.pageSize = 874;
  h.rootPage = 4;
  h.duplicates = 1;
  h.numberOfEntries = 1000;
  const auto b = h.Encode();
  // Numbers are stored low byte first: 874 is 0x036A and becomes 6A 03, 1000 is 0x03E8 and becomes
  // E8 03.
  const std::uint8_t expected[26] = {3, 0, 0, 0, 2, 0, 0, 0, 9, 0, 0, 0, 0x6A, 3, 0, 0,
                                     4, 0, 0, 0, 1, 0, 0xE8, 3, 0, 0};
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin(), b.end()),
            std::vector<std::uint8_t>(std::begin(expected), std::end(expected)));
  const KeyHeader back = KeyHeader::Decode(b.data());
  EXPECT_EQ(back.firstFree, 3);
  EXPECT_EQ(back.numberOfEntries, 1000);
  EXPECT_EQ(back.pageSize, 874);
}

// The length is (size - 6) / 62 - 9. A size that does not fit the formula gives 10120; one that
// fits but yields a length outside 1 to 30 gives 10121, as 564 (length 0) and 2486 (length 31) do.
TEST_F(IndexFileTest, PageSizeGivesTheKeyLengthOrAnError) {
  struct Case {
    std::int32_t pageSize;
    ErrorNumber e;
    int k;
  };
  for (const Case& c : {Case{874, 0, 5}, Case{626, 0, 1}, Case{2424, 0, 30}, Case{875, 10120, 0},
                        Case{6, 10120, 0}, Case{0, 10120, 0}, Case{-868, 10120, 0},
                        Case{564, 10121, 0}, Case{2486, 10121, 0}, Case{6 + 62 * 200, 10121, 0}}) {
    int k = 0;
    EXPECT_EQ(KeyLengthFromPageSize(c.pageSize, k), c.e) << c.pageSize;
    if (c.e == 0) {
      EXPECT_EQ(k, c.k);
    }
  }
}

struct BadHeaderCase {
  const char* name;
  std::uint64_t offset;  // into key 2's header (at 874)
  std::int32_t value;
  ErrorNumber expected;
};

class BadHeaderTest : public IndexFileTest, public ::testing::WithParamInterface<BadHeaderCase> {};

// The files are closed before the header is damaged, because closing writes the buffer back and
// could replace the damaged bytes.
TEST_P(BadHeaderTest, OpenRefusesAHeaderThatContradictsItself) {
  Create(kPlanner);
  for (int v = 0; v < 100; ++v) Add(2, N(v), v);  // key 2: three pages
  Del(2, N(0), 0);                                 // a merge frees two pages
  Reopen();
  CloseFiles();
  Poke("TEST.IX", 874 + GetParam().offset, Le32(GetParam().value));
  // A refused open returns before the block's marker is set, so tear-down does not write this
  // block back.
  EXPECT_EQ(OpenFiles(), GetParam().expected);
  EXPECT_EQ(engine_.ErrorState().errorNumber, GetParam().expected);
}

// The two page sizes fail differently: 1495 is one off the 1494 of length 15, while 6 + 62 * 40 =
// 2486 is a well-formed size for length 31. Bad page counts, roots or entry counts give 10010, and
// a bad free chain gives 10170.
INSTANTIATE_TEST_SUITE_P(
    Fields, BadHeaderTest,
    ::testing::Values(BadHeaderCase{"page_size_off_formula", 12, 1495, 10120},
                      BadHeaderCase{"key_length_31", 12, 6 + 62 * 40, 10121},
                      BadHeaderCase{"pages_beyond_the_file", 8, 50, 10010},
                      BadHeaderCase{"negative_pages", 8, -1, 10010},
                      BadHeaderCase{"root_beyond_pages", 16, 4, 10010},
                      BadHeaderCase{"root_without_entries", 22, 0, 10010},
                      BadHeaderCase{"free_head_beyond_pages", 0, 4, 10170},
                      BadHeaderCase{"free_head_zero", 0, 0, 10170},
                      BadHeaderCase{"free_count_without_chain", 4, 5, 10170}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IndexFileTest, TruncatedIndexCannotBeOpened) {
  Create(kPlanner);
  CloseFiles();
  // The sizes must fall, since each round cuts the file the last one left. They end one byte short
  // of row 0, inside key 2's header, inside key 1's 26-byte header, and at nothing.
  for (std::uint64_t size : {5603ull, 874ull + 10, 20ull, 0ull}) {  // each cut shorter
    {
      // The inner scope ends this handle before the file is opened again.
      auto f = platform::Files().Open(Path("TEST.IX"), platform::OpenMode::kReadWrite);
      ASSERT_TRUE(f.ok());
      ASSERT_EQ(f.value->Truncate(size), 0);
    }
    EXPECT_EQ(OpenFiles(), 10010) << size;
  }
}

}  // namespace
}  // namespace termello::isam::testing
