// The index browser's data side on a real fileblock: first and last page, line and page moves
// over a few hundred keys, key limits (with the 0xFF end), positioning, refresh with re-find and
// changed-row marking, reading the current record, and the failure rules.
#include <gtest/gtest.h>

#include "index_browser_test_fixture.hpp"
#include "toolkit/status.hpp"

namespace termello::records::testing {
namespace {

using IndexBrowserData = BrowserTest;

TEST_F(IndexBrowserData, FewerKeysThanRowsShowsThemAllWithBlankRowsBelow) {
  AddNumbered(3);
  IndexBrowser b;
  ASSERT_EQ(b.Create(Setup(10)), toolkit::status::kOk);
  ASSERT_TRUE(b.FirstPage());
  EXPECT_EQ(Names(b), Range(1, 3));
  EXPECT_EQ(b.CurrentRow(), 1);
  for (int i = 4; i <= 10; ++i) {
    EXPECT_EQ(b.Row(i).reference, 0) << i;
    EXPECT_TRUE(b.Row(i).key.empty()) << i;
    EXPECT_TRUE(b.Row(i).lines[0].empty()) << i;
  }
  ASSERT_TRUE(b.LineDown());
  ASSERT_TRUE(b.LineDown());
  EXPECT_EQ(b.CurrentRow(), 3);
  // On the last filled row line down does nothing.
  ASSERT_TRUE(b.LineDown());
  EXPECT_EQ(b.CurrentRow(), 3);
  EXPECT_EQ(Names(b), Range(1, 3));
  // The last page moves the rows to the top, the highlight on the last one.
  ASSERT_TRUE(b.LastPage());
  EXPECT_EQ(Names(b), Range(1, 3));
  EXPECT_EQ(b.CurrentRow(), 3);
  ASSERT_TRUE(b.PageDown());
  EXPECT_EQ(b.CurrentRow(), 3);
  ASSERT_TRUE(b.PageUp());
  EXPECT_EQ(b.CurrentRow(), 1);
  EXPECT_EQ(Names(b), Range(1, 3));
}

TEST_F(IndexBrowserData, EmptyIndexShowsBlankRowsAndCannotReadACurrentRecord) {
  IndexBrowser b;
  ASSERT_EQ(b.Create(Setup(5)), toolkit::status::kOk);
  for (auto move : {&IndexBrowser::FirstPage, &IndexBrowser::LastPage, &IndexBrowser::LineDown,
                    &IndexBrowser::LineUp, &IndexBrowser::PageDown, &IndexBrowser::PageUp,
                    &IndexBrowser::Refresh}) {
    EXPECT_TRUE((b.*move)());
    EXPECT_EQ(b.FilledRows(), 0);
    EXPECT_EQ(b.CurrentRow(), 1);
  }
  EXPECT_TRUE(b.Position("N"));
  EXPECT_EQ(b.FilledRows(), 0);
  EXPECT_FALSE(b.ReadCurrentRecord());
  EXPECT_TRUE(b.Failed());
  EXPECT_EQ(b.SliderPosition(), 0);
  EXPECT_EQ(stops_, 0);
}

TEST_F(IndexBrowserData, PageMovesWalkAFewHundredKeysInOrder) {
  AddNumbered(305);
  IndexBrowser b;
  ASSERT_EQ(b.Create(Setup(10)), toolkit::status::kOk);
  ASSERT_TRUE(b.FirstPage());
  ASSERT_TRUE(b.LineDown());
  ASSERT_TRUE(b.LineDown());
  ASSERT_TRUE(b.LineDown());  // highlight on screen line 4
  for (int page = 1; page < 30; ++page) {
    ASSERT_TRUE(b.PageDown());
    ASSERT_EQ(Names(b), Range(page * 10 + 1, page * 10 + 10)) << page;
    ASSERT_EQ(b.CurrentRow(), 4);
  }
  // Only five keys remain: the rows scroll up by five, the highlight keeps its line.
  ASSERT_TRUE(b.PageDown());
  EXPECT_EQ(Names(b), Range(296, 305));
  EXPECT_EQ(b.CurrentRow(), 4);
  // No further key: the highlight goes to the last row.
  ASSERT_TRUE(b.PageDown());
  EXPECT_EQ(Names(b), Range(296, 305));
  EXPECT_EQ(b.CurrentRow(), 10);
  for (int i = 0; i < 29; ++i) ASSERT_TRUE(b.PageUp());
  EXPECT_EQ(Names(b), Range(6, 15));
  ASSERT_TRUE(b.PageUp());
  EXPECT_EQ(Names(b), Range(1, 10));
  EXPECT_EQ(b.CurrentRow(), 10);
  ASSERT_TRUE(b.PageUp());
  EXPECT_EQ(b.CurrentRow(), 1);
  EXPECT_EQ(Names(b), Range(1, 10));
}

TEST_F(IndexBrowserData, LineMovesScrollByOneAtTheEdges) {
  AddNumbered(12);
  IndexBrowser b;
  ASSERT_EQ(b.Create(Setup(5)), toolkit::status::kOk);
  ASSERT_TRUE(b.FirstPage());
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(b.LineDown());
  EXPECT_EQ(Names(b), Range(3, 7));
  EXPECT_EQ(b.CurrentRow(), 5);
  EXPECT_EQ(Current(b), "N007");
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(b.LineUp());
  EXPECT_EQ(Names(b), Range(1, 5));
  EXPECT_EQ(b.CurrentRow(), 1);
  ASSERT_TRUE(b.LastPage());
  EXPECT_EQ(Names(b), Range(8, 12));
  EXPECT_EQ(b.CurrentRow(), 5);
  ASSERT_TRUE(b.LineDown());
  EXPECT_EQ(Names(b), Range(8, 12));
  ASSERT_TRUE(b.LineUp());
  EXPECT_EQ(Current(b), "N011");
}

TEST_F(IndexBrowserData, WithOneRowEveryMoveIsAScroll) {
  AddNumbered(3);
  IndexBrowser b;
  ASSERT_EQ(b.Create(Setup(1)), toolkit::status::kOk);
  ASSERT_TRUE(b.FirstPage());
  EXPECT_EQ(Names(b), Range(1, 1));
  ASSERT_TRUE(b.LineDown());
  EXPECT_EQ(Names(b), Range(2, 2));
  ASSERT_TRUE(b.PageDown());
  EXPECT_EQ(Names(b), Range(3, 3));
  ASSERT_TRUE(b.PageDown());
  EXPECT_EQ(Names(b), Range(3, 3));
  ASSERT_TRUE(b.PageUp());
  EXPECT_EQ(Names(b), Range(2, 2));
}

TEST_F(IndexBrowserData, KeyLimitsBoundEveryFetch) {
  AddNumbered(40);
  struct Case {
    std::string low, high;
    int first, last;
  };
  // The limits compare the key's first characters (as many as the limit has): behind the name
  // come the number's bytes of 80h and above, so "N0299" ends the range before N029.
  for (const Case& c : {Case{"N010", "N019", 10, 19}, Case{"N03", "", 30, 40}, Case{"", "N004", 1, 4},
                        Case{"N02", "N0299", 20, 28}}) {
    BrowserSpec s = Setup(5);
    s.lowLimit = c.low;
    s.highLimit = c.high;
    IndexBrowser b;
    ASSERT_EQ(b.Create(s), toolkit::status::kOk);
    ASSERT_TRUE(b.FirstPage());
    EXPECT_EQ(Names(b).front(), Name(c.first)) << c.low << ".." << c.high;
    ASSERT_TRUE(b.LastPage());
    EXPECT_EQ(Names(b).back(), Name(c.last)) << c.low << ".." << c.high;
    ASSERT_TRUE(b.PageDown());
    EXPECT_EQ(Names(b).back(), Name(c.last));
    // Positions outside the range land on its ends.
    ASSERT_TRUE(b.Position("A"));
    EXPECT_EQ(Current(b), Name(c.first));
    ASSERT_TRUE(b.Position("Z"));
    EXPECT_EQ(Current(b), Name(c.last));
  }
}

TEST_F(IndexBrowserData, EmptyHighLimitReachesKeysOfHighBytes) {
  // Key 1 holds only number texts of bytes 80h and above; the end of the index is searched with
  // 30 bytes 0xFF, so the last page shows the highest numbers.
  AddNumbered(20);
  IndexBrowser b;
  ASSERT_EQ(b.Create(Setup(4, 1)), toolkit::status::kOk);
  ASSERT_TRUE(b.LastPage());
  EXPECT_EQ(Names(b), Range(17, 20));
  EXPECT_EQ(b.Row(4).key.view(), isam::LongToKey(20));
}

TEST_F(IndexBrowserData, LastPageOfADuplicateKeyEndsWithTheLastDuplicate) {
  for (const char* n : {"A", "B", "B", "B", "C"}) Add(n, n);
  BrowserSpec s = Setup(2, 3);
  s.highLimit = "B";
  IndexBrowser b;
  ASSERT_EQ(b.Create(s), toolkit::status::kOk);
  ASSERT_TRUE(b.LastPage());
  ASSERT_EQ(b.FilledRows(), 2);
  EXPECT_EQ(b.Row(1).reference, 3);
  EXPECT_EQ(b.Row(2).reference, 4);
  ASSERT_TRUE(b.PageUp());
  EXPECT_EQ(b.Row(1).reference, 1);
  EXPECT_EQ(b.Row(2).reference, 2);
}

TEST_F(IndexBrowserData, PositionShowsTheFirstKeyNotLessThanTheText) {
  for (int i = 1; i <= 30; i += 2) Add(Name(i));  // N001, N003, ..., N029
  IndexBrowser b;
  ASSERT_EQ(b.Create(Setup(5)), toolkit::status::kOk);
  ASSERT_TRUE(b.FirstPage());
  ASSERT_TRUE(b.LineDown());
  ASSERT_TRUE(b.Position("N010"));
  EXPECT_EQ(b.CurrentRow(), 1);
  EXPECT_EQ(Names(b), (std::vector<std::string>{"N011", "N013", "N015", "N017", "N019"}));
  // Near the end the rows after it stay blank; Up brings the ones before it.
  ASSERT_TRUE(b.Position("N028"));
  EXPECT_EQ(Names(b), (std::vector<std::string>{"N029"}));
  ASSERT_TRUE(b.LineUp());
  EXPECT_EQ(Names(b), (std::vector<std::string>{"N027", "N029"}));
  // Beyond the last key: the last key.
  ASSERT_TRUE(b.Position("Z"));
  EXPECT_EQ(Current(b), "N029");
  // A text longer than a key is cut to 30 characters, never refused.
  ASSERT_TRUE(b.Position(std::string(40, 'N')));
  EXPECT_EQ(stops_, 0);
}

TEST_F(IndexBrowserData, PositionAtKeepsTheCurrentScreenLine) {
  AddNumbered(30);
  IndexBrowser b;
  ASSERT_EQ(b.Create(Setup(5)), toolkit::status::kOk);
  ASSERT_TRUE(b.FirstPage());
  ASSERT_TRUE(b.LineDown());
  ASSERT_TRUE(b.LineDown());
  ASSERT_TRUE(b.PositionAt(Name(20), 0));
  EXPECT_EQ(b.CurrentRow(), 3);
  EXPECT_EQ(Names(b), Range(18, 22));
  // Too few keys before it: the rows move up.
  ASSERT_TRUE(b.PositionAt(Name(1), 0));
  EXPECT_EQ(b.CurrentRow(), 1);
  EXPECT_EQ(Names(b), Range(1, 5));
}

TEST_F(IndexBrowserData, SelectKeyShowsAnotherIndexFromTheNextPositioning) {
  Add("B");
  Add("A");
  Add("C");
  IndexBrowser b;
  ASSERT_EQ(b.Create(Setup(3, 1)), toolkit::status::kOk);
  ASSERT_TRUE(b.FirstPage());
  EXPECT_EQ(Names(b), (std::vector<std::string>{"B", "A", "C"}));
  b.SelectKey(2);
  EXPECT_EQ(Names(b), (std::vector<std::string>{"B", "A", "C"}));
  ASSERT_TRUE(b.Position(""));
  EXPECT_EQ(Names(b), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(IndexBrowserData, RefreshDropsAVanishedRowAndMarksOnlyChangedRows) {
  std::vector<std::int32_t> refs;
  for (int i = 1; i <= 8; ++i) refs.push_back(Add(Name(i), "alt"));
  IndexBrowser b;
  ASSERT_EQ(b.Create(Setup(5, 3)), toolkit::status::kOk);
  ASSERT_TRUE(b.FirstPage());
  ASSERT_TRUE(b.LineDown());
  ASSERT_TRUE(b.LineDown());  // N003 on line 3

  // Another record's text changes (same key, same reference): only its row is marked.
  ChangeTopic(refs[3], "neu");
  ASSERT_TRUE(b.Refresh());
  EXPECT_EQ(Names(b), Range(1, 5));
  EXPECT_EQ(b.CurrentRow(), 3);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(b.Row(i).changed, i == 4) << i;
  EXPECT_EQ(b.Row(4).lines[0].view().substr(20), "neu");

  // The current record vanishes: the highlight moves to the following key on the same line.
  Remove(refs[2]);
  ASSERT_TRUE(b.Refresh());
  EXPECT_EQ(b.CurrentRow(), 3);
  EXPECT_EQ(Current(b), "N004");
  EXPECT_EQ(Names(b), (std::vector<std::string>{"N001", "N002", "N004", "N005", "N006"}));
  EXPECT_FALSE(b.Row(1).changed);
  EXPECT_FALSE(b.Row(2).changed);
  EXPECT_TRUE(b.Row(3).changed);

  // No key follows: the previous one.
  ASSERT_TRUE(b.LastPage());
  EXPECT_EQ(Current(b), "N008");
  Remove(refs[7]);
  ASSERT_TRUE(b.Refresh());
  EXPECT_EQ(Current(b), "N007");

  // Nothing left: all rows cleared, current row 1.
  for (int i : {0, 1, 3, 4, 5, 6}) Remove(refs[static_cast<std::size_t>(i)]);
  ASSERT_TRUE(b.Refresh());
  EXPECT_EQ(b.FilledRows(), 0);
  EXPECT_EQ(b.CurrentRow(), 1);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(b.Row(i).reference, 0);
  // With no current row a refresh shows the first page: new records appear.
  Add("Neu");
  ASSERT_TRUE(b.Refresh());
  EXPECT_EQ(Names(b), (std::vector<std::string>{"Neu"}));
}

TEST_F(IndexBrowserData, ReadCurrentRecordFailsWhenTheRecordChangedSinceShown) {
  std::vector<std::int32_t> refs;
  for (int i = 1; i <= 3; ++i) refs.push_back(Add(Name(i), "alt"));
  IndexBrowser b;
  ASSERT_EQ(b.Create(Setup(5, 3)), toolkit::status::kOk);
  ASSERT_TRUE(b.FirstPage());
  ASSERT_TRUE(b.LineDown());
  ASSERT_TRUE(b.ReadCurrentRecord());
  EXPECT_FALSE(b.Failed());
  EXPECT_EQ(FieldOf(fb_->Record(), 8, 20), "N002");

  ChangeTopic(refs[1], "neu");
  EXPECT_FALSE(b.ReadCurrentRecord());
  EXPECT_TRUE(b.Failed());
  // The shown row is what it was until the rows are read again.
  EXPECT_EQ(b.Row(2).lines[0].view().substr(20), "alt");
  ASSERT_TRUE(b.Refresh());
  ASSERT_TRUE(b.ReadCurrentRecord());

  Remove(refs[1]);
  EXPECT_FALSE(b.ReadCurrentRecord());
  EXPECT_EQ(stops_, 0);
}

TEST_F(IndexBrowserData, ARecordThatCannotBeReadGivesItsRowStateMinusOne) {
  AddNumbered(3);
  // Free slot 2 behind the index's back: its key stays, its record is gone.
  ASSERT_EQ(fb_->ReadRecord(2), 0);
  ASSERT_EQ(isam::DeleteRec(fb_->engine(), fb_->FileLayer(), 2), 0);
  IndexBrowser b;
  ASSERT_EQ(b.Create(Setup(5)), toolkit::status::kOk);
  ASSERT_TRUE(b.FirstPage());
  ASSERT_EQ(b.FilledRows(), 3);
  EXPECT_EQ(b.Row(1).state, 0);
  EXPECT_EQ(b.Row(2).state, -1);
  EXPECT_EQ(b.Row(2).lines[0].view(), "**");
  EXPECT_EQ(b.Row(3).state, 0);
  ASSERT_TRUE(b.LineDown());
  EXPECT_FALSE(b.ReadCurrentRecord());
}

TEST_F(IndexBrowserData, CreateReportsAWindowWithoutRowsAndLackOfMemory) {
  IndexBrowser b;
  BrowserSpec s = Setup(1, 2, "Kopf");
  s.inside.y2 = s.inside.y1;  // the header line takes the only line
  EXPECT_EQ(b.Create(s), toolkit::status::kBadWindowCoordinates);
  EXPECT_FALSE(b.IsCreated());
  BrowserSpec none = Setup(3);
  none.fileblock = nullptr;
  EXPECT_NE(b.Create(none), toolkit::status::kOk);

  platform::HeapReservation all(platform::Heap().Free() - 3000);
  ASSERT_TRUE(all.ok());
  EXPECT_EQ(b.Create(Setup(20)), toolkit::status::kInsufficientMemory);
  EXPECT_FALSE(b.IsCreated());
}

}  // namespace
}  // namespace termello::records::testing
