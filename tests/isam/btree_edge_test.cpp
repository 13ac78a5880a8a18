// The B-tree's balancing rules and walk behaviour on small, exactly shaped trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "index_test_fixture.hpp"

namespace termello::isam::testing {
namespace {

class BTreeEdgeTest : public IndexTest {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    StartBuffer();
    Create({{5, 0}, {4, 1}});
  }
  // Entries 0, 10, ..., 620 (63): root of 1 over two leaves of 31 (0..300 | 310 | 320..620).
  void BuildSplit() {
    for (int v = 0; v <= 620; v += 10) Add(1, N(v), v);
  }
  FileDescriptor& K1() { return fb_->Key(1); }
  // The i-th value that falls into the left leaf of BuildSplit and is not yet there.
  static int LeftValue(int i) { return (i - 1) * 10 + 5; }
};

TEST_F(BTreeEdgeTest, SixtyTwoEntriesStayInOnePageTheSixtyThirdSplits) {
  for (int v = 0; v < 620; v += 10) Add(1, N(v), v);
  EXPECT_EQ(Shape(1), (std::vector<int>{62}));
  EXPECT_EQ(K1().numberAllocated, 1);
  Add(1, N(620), 620);
  EXPECT_EQ(Shape(1), (std::vector<int>{1, 31, 31}));
  EXPECT_EQ(K1().numberAllocated, 3);
  EXPECT_EQ(K1().rootPage, 3);  // the new page is the right one, the new root comes last
  PageFrame* root = engine_.Pages().GetPage(*fb_, 1, 3).frame;
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Page().Text(1), N(310));
  EXPECT_EQ(root->Page().Leftmost(), 1);
  EXPECT_EQ(root->Page().Child(1), 2);
  EXPECT_TRUE(Check(1).ok) << Check(1).problem;
}

// The inner page on disk: rows of 874 + 812 bytes, the root (page 3) of key 1 at 3 x 1686.
TEST_F(BTreeEdgeTest, TheSplitWritesItsInnerPageInDiskForm) {
  BuildSplit();
  ASSERT_EQ(engine_.Pages().WriteBack(*fb_, true), 0);
  const auto b = FileBytes("TEST.IX");
  ASSERT_EQ(b.size(), 4u * 1686);
  const std::uint8_t* root = b.data() + 3 * 1686;
  EXPECT_EQ(GetLe16(root), 1);
  EXPECT_EQ(GetLe32(root + 2), 1);   // leftmost child: the old root
  EXPECT_EQ(GetLe32(root + 6), 310);  // entry 1: reference
  EXPECT_EQ(GetLe32(root + 10), 2);   // its right child: the new page
  EXPECT_EQ(root[14], 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(root + 15), 5), N(310));
  const std::uint8_t* right = b.data() + 2 * 1686;  // the new page: 320..620, a leaf
  EXPECT_EQ(GetLe16(right), 31);
  EXPECT_EQ(GetLe32(right + 2), 0);
  EXPECT_EQ(GetLe32(right + 6 + 30 * 14), 620);  // entry 31 at 6 + 30 x (5 + 9)
  // Key 1's header: 3 pages, root 3, 63 entries.
  EXPECT_EQ(GetLe32(b.data() + 8), 3);
  EXPECT_EQ(GetLe32(b.data() + 16), 3);
  EXPECT_EQ(GetLe32(b.data() + 22), 63);
}

struct BalanceCase {
  const char* name;
  int addLeft, addRight;  // entries added to each leaf after the split
  int trigger;            // the entry that finds its page full
  std::vector<int> shape;
};

class BalanceTest : public BTreeEdgeTest, public ::testing::WithParamInterface<BalanceCase> {};

TEST_P(BalanceTest, AFullLeafSharesWithItsSiblingInsteadOfSplitting) {
  const BalanceCase& c = GetParam();
  BuildSplit();
  for (int i = 1; i <= c.addLeft; ++i) Add(1, N(LeftValue(i)), LeftValue(i));
  for (int i = 1; i <= c.addRight; ++i) Add(1, N(620 + i), 620 + i);
  Add(1, N(c.trigger), c.trigger);
  EXPECT_EQ(Shape(1), c.shape);
  EXPECT_EQ(K1().numberAllocated, 3) << "balancing must not allocate a page";
  const IndexCheckResult r = Check(1);
  EXPECT_TRUE(r.ok) << r.problem;
  EXPECT_EQ(r.entries, 63 + c.addLeft + c.addRight + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Siblings, BalanceTest,
    ::testing::Values(
        // A full page and a right sibling of 40 end as 52 (the full one) and 51.
        BalanceCase{"right", 31, 9, 32, {1, 52, 51}},
        // A full last child and a left sibling of 40 end as 51 (left) and 52 (right).
        BalanceCase{"left", 9, 31, 700, {1, 51, 52}},
        // A sibling with one free place still takes part.
        BalanceCase{"almost_full", 31, 30, 32, {1, 62, 62}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BTreeEdgeTest, BothSiblingsFullSplitsAndPassesTheMiddleUp) {
  BuildSplit();
  for (int i = 1; i <= 31; ++i) Add(1, N(LeftValue(i)), LeftValue(i));
  for (int i = 1; i <= 31; ++i) Add(1, N(620 + i), 620 + i);
  Add(1, N(32), 32);
  EXPECT_EQ(Shape(1), (std::vector<int>{2, 31, 31, 62}));
  EXPECT_EQ(K1().numberAllocated, 4);
  EXPECT_TRUE(Check(1).ok) << Check(1).problem;
}

TEST_F(BTreeEdgeTest, MergeOfThirtyOneAndThirtyOneFreesPagesThatAreReusedFirst) {
  BuildSplit();
  Del(1, N(0), 0);  // left leaf 30 + separator + right 31 = 62, root empties and shrinks
  EXPECT_EQ(Shape(1), (std::vector<int>{62}));
  EXPECT_EQ(K1().rootPage, 1);
  EXPECT_EQ(K1().numberFree, 2);
  EXPECT_EQ(K1().firstFree, 3);  // the old root was freed last
  EXPECT_TRUE(Check(1).ok) << Check(1).problem;
  Add(1, N(0), 0);  // splits again: both pages come from the free chain
  EXPECT_EQ(K1().numberAllocated, 3);
  EXPECT_EQ(K1().numberFree, 0);
  EXPECT_EQ(K1().firstFree, -1);
  EXPECT_EQ(K1().rootPage, 2);
  EXPECT_EQ(Shape(1), (std::vector<int>{1, 31, 31}));
  EXPECT_TRUE(Check(1).ok) << Check(1).problem;
}

TEST_F(BTreeEdgeTest, UnderfullPageBorrowsFromARichSibling) {
  BuildSplit();
  for (int i = 1; i <= 9; ++i) Add(1, N(620 + i), 620 + i);  // right leaf 40
  Del(1, N(0), 0);                                            // left 30: m = (40 - 30) div 2 = 5
  EXPECT_EQ(Shape(1), (std::vector<int>{1, 35, 35}));
  EXPECT_TRUE(Check(1).ok) << Check(1).problem;
  // The mirror: the last child under-full borrows from its left sibling. Left 45, right 35;
  // the fifth delete leaves the right leaf at 30, m = (45 - 30) div 2 = 7 move over (38 | 37),
  // and the sixth takes the right leaf to 36.
  for (int i = 1; i <= 10; ++i) Add(1, N(LeftValue(i)), LeftValue(i));
  for (int v : {620, 621, 622, 623, 624}) Del(1, N(v), v);
  EXPECT_EQ(Shape(1), (std::vector<int>{1, 38, 37}));
  Del(1, N(625), 625);
  EXPECT_EQ(Shape(1), (std::vector<int>{1, 38, 36}));
  EXPECT_TRUE(Check(1).ok) << Check(1).problem;
}

TEST_F(BTreeEdgeTest, DeletingAnInnerEntryTakesItsPredecessor) {
  BuildSplit();
  for (int i = 1; i <= 5; ++i) Add(1, N(LeftValue(i)), LeftValue(i));  // left leaf 36, so no repair follows
  Del(1, N(310), 310);
  PageFrame* root = engine_.Pages().GetPage(*fb_, 1, K1().rootPage).frame;
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Page().Text(1), N(300));
  EXPECT_EQ(root->Page().Ref(1), 300);
  EXPECT_EQ(Shape(1), (std::vector<int>{1, 35, 31}));
  EXPECT_TRUE(Check(1).ok) << Check(1).problem;
}

TEST_F(BTreeEdgeTest, UniqueAndDuplicateKeysTreatEqualTextsDifferently) {
  EXPECT_EQ(AddKey(*fb_, 1, "ab", 7), 0);
  EXPECT_EQ(AddKey(*fb_, 1, "ab", 8), err::kKeyExists);
  EXPECT_EQ(ErrorClass(err::kKeyExists), 1);
  for (std::int32_t ref : {30, 10, 20}) EXPECT_EQ(AddKey(*fb_, 2, "ab", ref), 0);
  EXPECT_EQ(AddKey(*fb_, 2, "ab", 20), err::kKeyExists);
  EXPECT_EQ(AddKey(*fb_, 2, "a", 99), 0);
  EXPECT_EQ(Walk(2), (std::vector<Entry>{{"a", 99}, {"ab", 10}, {"ab", 20}, {"ab", 30}}));
  // SearchKey gives the smallest reference of the text.
  std::int32_t ref = 0;
  std::string found;
  EXPECT_EQ(SearchKey(*fb_, 2, "ab", ref, found), 0);
  EXPECT_EQ(found, "ab");
  EXPECT_EQ(ref, 10);
  // FindKey on a duplicate key: (text, ref), else the next entry with the same text.
  ref = 15;
  EXPECT_EQ(FindKey(*fb_, 2, "ab", ref), 0);
  EXPECT_EQ(ref, 20);
  ref = 31;
  EXPECT_EQ(FindKey(*fb_, 2, "ab", ref), err::kKeyNotFound);
  // A unique key deletes by text whatever reference is passed.
  EXPECT_EQ(DeleteKey(*fb_, 1, "ab", 12345), 0);
  EXPECT_EQ(DeleteKey(*fb_, 2, "ab", 25), err::kDeleteKeyNotFound);
  EXPECT_EQ(DeleteKey(*fb_, 2, "ab", 20), 0);
  EXPECT_EQ(UsedKeys(*fb_, 2, ref), 0);
  EXPECT_EQ(ref, 3);
}

TEST_F(BTreeEdgeTest, KeyTextLongerThanTheKeyIsRefusedNeverCut) {
  EXPECT_EQ(AddKey(*fb_, 1, "abcdef", 1), err::kKeyTooLong);
  EXPECT_EQ(AddKey(*fb_, 1, "abcde", 1), 0);
  EXPECT_EQ(AddKey(*fb_, 2, "abcde", 1), err::kKeyTooLong);
  EXPECT_EQ(DeleteKey(*fb_, 1, "abcdef", 1), err::kDeleteKeyNotFound);  // cannot be there
  EXPECT_EQ(Walk(1), (std::vector<Entry>{{"abcde", 1}}));
}

TEST_F(BTreeEdgeTest, KeyNumberOutsideTheFileblockIs10164) {
  std::int32_t n = 0;
  EXPECT_EQ(AddKey(*fb_, 0, "a", 1), err::kKeyNumberRange);
  EXPECT_EQ(UsedKeys(*fb_, 3, n), err::kKeyNumberRange);
  fb_->marker = 0;
  EXPECT_EQ(UsedKeys(*fb_, 1, n), err::kInvalidFileblock);
  fb_->marker = kFileLayerBlockMarker;
}

// A walk over entries 0, 10, ..., 620 that deletes the entry it stands on.
TEST_F(BTreeEdgeTest, WalkSurvivesDeletesOfTheCurrentEntry) {
  BuildSplit();
  std::int32_t ref = 0;
  std::string text;
  ASSERT_EQ(ClearKey(*fb_, 1), 0);
  for (int i = 0; i <= 30; ++i) ASSERT_EQ(NextKey(*fb_, 1, ref, text), 0);
  ASSERT_EQ(ref, 300);
  Del(1, text, ref);  // a merge and a root shrink under the position
  EXPECT_FALSE(fb_->Key(1).positionValid);
  ASSERT_EQ(NextKey(*fb_, 1, ref, text), 0);  // re-found from the deleted entry
  EXPECT_EQ(ref, 310);
  Del(1, text, ref);
  ASSERT_EQ(PrevKey(*fb_, 1, ref, text), 0);  // from the deleted 310: the one before it
  EXPECT_EQ(ref, 290);
  Del(1, N(300 - 10), 290);
  ASSERT_EQ(NextKey(*fb_, 1, ref, text), 0);  // from the deleted 290: 300 and 310 are gone
  EXPECT_EQ(ref, 320);
  // A change of another key leaves this position alone.
  Add(2, "x", 1);
  EXPECT_TRUE(fb_->Key(1).positionValid);
  ASSERT_EQ(NextKey(*fb_, 1, ref, text), 0);
  EXPECT_EQ(ref, 330);
  EXPECT_TRUE(Check(1).ok) << Check(1).problem;
}

TEST_F(BTreeEdgeTest, EndsOfTheWalkTurnIntoTheOtherEnd) {
  BuildSplit();
  std::int32_t ref = 0;
  std::string text;
  ASSERT_EQ(ClearKey(*fb_, 1), 0);
  ASSERT_EQ(PrevKey(*fb_, 1, ref, text), 0);
  EXPECT_EQ(ref, 620);
  EXPECT_EQ(NextKey(*fb_, 1, ref, text), err::kNoNextKey);
  EXPECT_EQ(fb_->Key(1).depth, 0);
  ASSERT_EQ(NextKey(*fb_, 1, ref, text), 0);
  EXPECT_EQ(ref, 0);
  EXPECT_EQ(PrevKey(*fb_, 1, ref, text), err::kNoPrevKey);
  ASSERT_EQ(PrevKey(*fb_, 1, ref, text), 0);
  EXPECT_EQ(ref, 620);
  // Both directions see every entry once.
  auto back = WalkBack(1);
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(back, Walk(1));
  EXPECT_EQ(Walk(1).size(), 63u);
}

TEST_F(BTreeEdgeTest, EmptyIndexAnswersEveryQuery) {
  std::int32_t ref = 0;
  std::string text;
  EXPECT_EQ(NextKey(*fb_, 1, ref, text), err::kNoNextKey);
  EXPECT_EQ(PrevKey(*fb_, 1, ref, text), err::kNoPrevKey);
  EXPECT_EQ(SearchKey(*fb_, 1, "", ref, text), err::kNoKeyAtOrAfter);
  text = "x";
  EXPECT_EQ(SearchKeyOrLast(*fb_, 1, text, ref), err::kNoKeyAtOrAfter);
  EXPECT_EQ(FindKey(*fb_, 1, "x", ref), err::kKeyNotFound);
  EXPECT_EQ(DeleteKey(*fb_, 1, "x", 1), err::kDeleteKeyNotFound);
  EXPECT_EQ(KeyAtPosition(*fb_, 1, 0, 10, text, ref), err::kKeyAtPositionEmpty);
  EXPECT_EQ(KeyPositionOf(*fb_, 1, "x", 0, 10, ref), err::kPositionOfKeyEmpty);
  EXPECT_FALSE(KeyExists(*fb_, 1, "x", 0));
}

TEST_F(BTreeEdgeTest, SearchesFindTheNeighbours) {
  BuildSplit();
  std::int32_t ref = 0;
  std::string text;
  EXPECT_EQ(SearchKey(*fb_, 1, N(305), ref, text), 0);
  EXPECT_EQ(ref, 310);
  EXPECT_EQ(SearchKey(*fb_, 1, N(621), ref, text), err::kNoKeyAtOrAfter);
  text = N(621);
  EXPECT_EQ(SearchKeyOrLast(*fb_, 1, text, ref), 0);
  EXPECT_EQ(ref, 620);
  struct Case {
    int wanted, direction;
    ErrorNumber result;
    int ref;
  };
  for (const Case& c : {Case{305, 1, 0, 310}, Case{305, -1, 0, 300}, Case{305, 0, err::kSearchNoDirection, 0},
                        Case{310, 0, 0, 310}, Case{-5, -1, err::kNoPrevKey, 0}, Case{625, 1, err::kNoNextKey, 0},
                        Case{625, -1, 0, 620}, Case{-5, 1, 0, 0}}) {
    text = N(c.wanted);
    ref = 0;
    EXPECT_EQ(SearchKeyWithDirection(*fb_, 1, text, ref, c.direction), c.result) << c.wanted;
    if (c.result == 0) {
      EXPECT_EQ(ref, c.ref) << c.wanted;
      EXPECT_EQ(text, N(c.ref));
    }
  }
  // KeyExists leaves the position alone.
  ASSERT_EQ(ClearKey(*fb_, 1), 0);
  ASSERT_EQ(NextKey(*fb_, 1, ref, text), 0);
  EXPECT_TRUE(KeyExists(*fb_, 1, N(500), 0));
  EXPECT_FALSE(KeyExists(*fb_, 1, N(505), 0));
  ASSERT_EQ(NextKey(*fb_, 1, ref, text), 0);
  EXPECT_EQ(ref, 10);
}

TEST_F(BTreeEdgeTest, PositionEstimatesStayInsideTheScale) {
  EXPECT_EQ(AddKey(*fb_, 1, N(1), 1), 0);
  std::int32_t ref = 0, pos = 0;
  std::string text;
  EXPECT_EQ(KeyAtPosition(*fb_, 1, 0, 0, text, ref), err::kKeyAtPositionBadScale);
  EXPECT_EQ(KeyAtPosition(*fb_, 1, 11, 10, text, ref), err::kKeyAtPositionBadScale);
  EXPECT_EQ(KeyPositionOf(*fb_, 1, N(1), 1, 0, pos), err::kPositionOfKeyScaleZero);
  for (int v = 10; v <= 2000; v += 10) Add(1, N(v), v);
  std::int32_t last = -1;
  for (std::int32_t p = 0; p <= 100; ++p) {
    ASSERT_EQ(KeyAtPosition(*fb_, 1, p, 100, text, ref), 0) << p;
    if (p == 0) {
      EXPECT_LE(ref, 10);  // the first entry or the root's first place (ref 0)
    }
    EXPECT_GE(ref, last) << p;  // the estimate moves forward with the position
    last = ref;
  }
  EXPECT_GT(last, 1800);
  for (int v : {1, 500, 1000, 2000}) {
    ASSERT_EQ(KeyPositionOf(*fb_, 1, N(v), v, 100, pos), 0);
    EXPECT_GE(pos, 0);
    EXPECT_LE(pos, 100);
    EXPECT_NEAR(pos, v / 20, 10) << v;
  }
}

// The estimates on the tree of BuildSplit (root 310 over 0..300 | 320..620), worked out by hand
// from the formulas: places f = 2 x 48 = 96; g = f div s + f x p div (s + 1) - (f div s) div 2.
TEST_F(BTreeEdgeTest, PositionEstimatesFollowTheirFormulasExactly) {
  BuildSplit();
  struct AtCase {
    std::int32_t p, s;
    std::int32_t value;  // -1: the empty text and reference 0 (root place 0)
  };
  for (const AtCase& c : std::vector<AtCase>{
           {0, 100, -1},  // g = 0: h = 0, r = 0
           {2, 100, 0},   // g = 1: left leaf, 62 div 47 = 1 -> entry 1
           {0, 10, 20},   // g = 5: left leaf, 310 div 47 = 6 -> 6 - 3 = entry 3
           {3, 10, 190},  // g = 31: 1922 div 47 = 40 -> entry 20
           {5, 10, 310},  // g = 48: h = 1, r = 0 -> root entry 1
           {10, 10, 600}, // g = 92: right leaf, r = 44: 2728 div 47 = 58 -> entry 29
       }) {
    std::string text = "x";
    std::int32_t ref = -5;
    ASSERT_EQ(KeyAtPosition(*fb_, 1, c.p, c.s, text, ref), 0) << c.p << "/" << c.s;
    if (c.value < 0) {
      EXPECT_EQ(text, "") << c.p << "/" << c.s;
      EXPECT_EQ(ref, 0) << c.p << "/" << c.s;
    } else {
      EXPECT_EQ(text, N(c.value)) << c.p << "/" << c.s;
      EXPECT_EQ(ref, c.value) << c.p << "/" << c.s;
    }
  }
  // T = 96; V = 1 for the first entry, else q + 48 h - q div 2 with q = e x 96 div d.
  struct OfCase {
    std::int32_t value, expected;
  };
  for (const OfCase& c : std::vector<OfCase>{
           {0, 1},     // e = 1, h = 0: V = 1 -> 101 div 96
           {150, 26},  // e = 16: q = 49, V = 25 -> 2525 div 96
           {155, 26},  // not there: the last smaller entry (16) counts
           {310, 50},  // in the root: V = 48
           {600, 97},  // h = 1, e = 29: q = 89, V = 93 -> 9393 div 96
           {9999, 100},
       }) {
    std::int32_t pos = -1;
    ASSERT_EQ(KeyPositionOf(*fb_, 1, N(c.value), c.value, 100, pos), 0) << c.value;
    EXPECT_EQ(pos, c.expected) << c.value;
  }
}

TEST_F(BTreeEdgeTest, AutoNumberContinuesAfterTheHighestNumberOfThePrefix) {
  std::int32_t n = 0;
  EXPECT_EQ(AutoNumber(*fb_, 1, N(0), 1, 1, n), 0);
  EXPECT_EQ(n, 1);  // empty index: the start value
  for (int v : {1, 2, 7, -3}) Add(1, N(v), v);
  EXPECT_EQ(AutoNumber(*fb_, 1, N(0), 1, 1, n), 0);
  EXPECT_EQ(n, 8);
  EXPECT_EQ(AutoNumber(*fb_, 1, N(0), 100, 1, n), 0);
  EXPECT_EQ(n, 100);  // below the start value: the start value
  Add(1, N(INT32_MAX), 99);
  EXPECT_EQ(AutoNumber(*fb_, 1, N(0), 1, 1, n), oerr::kAutoNumberOverflow);
  EXPECT_EQ(n, 100);
}

TEST_F(BTreeEdgeTest, AutoNumberLooksOnlyBehindItsPrefix) {
  fb_.reset();
  engine_.Pages().FreeAll();
  StartBuffer();
  Create({{7, 1}});
  Add(1, "A" + N(5), 1);
  Add(1, "B" + N(9), 2);
  Add(1, "B" + N(12), 3);
  Add(1, "C" + N(40), 4);
  std::int32_t n = 0;
  EXPECT_EQ(AutoNumber(*fb_, 1, "B" + N(0), 1, 1, n), 0);
  EXPECT_EQ(n, 13);
  EXPECT_EQ(AutoNumber(*fb_, 1, "AB" + N(0), 1, 1, n), 0);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(AutoNumber(*fb_, 1, "C" + N(0), 1, 5, n), 0);
  EXPECT_EQ(n, 45);
}

}  // namespace
}  // namespace termello::isam::testing
