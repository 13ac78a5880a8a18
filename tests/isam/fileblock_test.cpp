// The Fileblock object on real files with the planner's record length 238 and four keys:
// definitions, AddRecord with AutoNumber and its undo, ReadRecord, DeleteRecord modes 0..4,
// next/previous in key order, counts, nesting and the open questions.
#include <gtest/gtest.h>

#include "isam/btree.hpp"
#include "isam/index_check.hpp"
#include "platform/cp437.hpp"
#include "isam_data_fixture.hpp"

namespace termello::isam::testing {
namespace {

// Runs the engine from the outside: a test builds a Fileblock, mostly through Open, stores records
// through Add, and then compares return values, the record buffer and the engine's error list.
// Operations return 0 or a small error class, while counts return -1 on failure; the exact cause
// is read from engine_.ErrorList(). Definitions come before the first use, and questions the
// engine puts on the way land in asked_ and are answered with answer_. A fileblock must be
// destroyed before its files are changed or removed, hence the inner scopes.
class FileblockTest : public EngineTest {
 protected:
  // The definitions succeed even when the files are missing and may not be created; that failure
  // shows only at a later call, such as FileLen. The question callback holds this fixture, so the
  // fileblock must not outlive the test.
  std::unique_ptr<Fileblock> Open(bool create = true, std::string name = "Termin") {
    FileblockSetup s;
    s.displayName = platform::Cp437("Schüler");
    s.dataName = std::move(name);
    s.createIfMissing = create;
    s.recordLength = kRecLen;
    s.numberOfKeys = 4;
    s.buildKey = PlannerKey;
    s.retryLimit = 32;
    auto fb = std::make_unique<Fileblock>(engine_, s);
    // Keys are numbered from 1, the table from 0.
    for (int k = 1; k <= 4; ++k)
      EXPECT_EQ(fb->DefineKey(k, kPlannerKeys[k - 1].length, kPlannerKeys[k - 1].duplicates != 0), 0);
    EXPECT_EQ(fb->SetAutoNumber(1, 4), 0);
    (void)fb->SetRetryQuestion([this](std::string_view name, std::uint8_t type) {
      asked_.emplace_back(std::string(name), type);
      return answer_;
    }, 32);
    return fb;
  }
  // Returns the slot of the new record, or -1 when the add failed, since a failed add leaves no
  // current record. The expectations don't stop the test, so a caller that depends on the slot has
  // to check it.
  std::int32_t Add(Fileblock& fb, std::string_view name, std::string_view topic = "Thema",
                   std::string_view kind = "K") {
    EXPECT_EQ(fb.ClearRecord(), 0);
    FillRecord(fb.Record(), name, topic, kind);
    EXPECT_EQ(fb.AddRecord(), 0) << name;
    return fb.CurrentRecord();
  }
  std::string NameOf(Fileblock& fb) { return Field(fb.RecordBytes(), 8, 10); }
  // The offset matches SetAutoNumber(1, 4): the number fills bytes 4 to 7 and the name follows at
  // 8.
  std::int32_t NumberOf(Fileblock& fb) { return GetLe32(fb.Record() + 4); }

  std::vector<std::pair<std::string, std::uint8_t>> asked_;
  // Read at the moment of the question, so a test must set it before the call that opens the
  // files.
  bool answer_ = true;
};

TEST_F(FileblockTest, DisplayNameIsUpperCasedWithUmlauts) {
  auto fb = Open();
  EXPECT_EQ(fb->DisplayName(), std::string(platform::Cp437("SCHÜLER").view()));
}

TEST_F(FileblockTest, MissingFilesAreMadeAfterQuestionSix) {
  auto fb = Open();
  // Slot 0 is not a record slot, so a file without records already has length 1.
  EXPECT_EQ(fb->FileLen(), 1);
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0].second, question::kFileMissing);
  EXPECT_TRUE(platform::Files().Exists("Termin.DAT"));
  // One row of pages, 6 + 62 * (key length + 9) bytes per key: 4 * 6 + 62 * 90 = 5604, with key
  // lengths adding up to 54.
  EXPECT_EQ(Bytes("Termin.IX").size(), 5604u);
}

TEST_F(FileblockTest, MissingFilesWithoutCreateOrDeclined) {
  {
    auto fb = Open(false);
    EXPECT_EQ(fb->FileLen(), -1);
    EXPECT_EQ(engine_.ErrorList().Highest()->number, oerr::kFileMissingNoCreate);
    EXPECT_EQ(ErrorValue(engine_), 1);
  }
  answer_ = false;
  auto fb = Open(true);
  EXPECT_EQ(fb->UsedRecs(), -1);
  EXPECT_EQ(engine_.ErrorList().Highest()->number, oerr::kCreateDeclined);
  EXPECT_FALSE(platform::Files().Exists("Termin.DAT"));
}

TEST_F(FileblockTest, AddRecordNumbersThroughKeyOneAndIndexesEveryKey) {
  auto fb = Open();
  // Slot and automatic number agree here only because the fileblock is new and nothing has been
  // deleted.
  EXPECT_EQ(Add(*fb, "Mathe"), 1);
  EXPECT_EQ(NumberOf(*fb), 1);
  EXPECT_EQ(Add(*fb, "Deutsch"), 2);
  EXPECT_EQ(NumberOf(*fb), 2);
  EXPECT_EQ(Add(*fb, "Bio"), 3);
  EXPECT_EQ(NumberOf(*fb), 3);
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(fb->UsedKeys(k), 3) << k;
    EXPECT_TRUE(CheckIndex(*fb->FileLayer(), k).ok) << k;
  }
  EXPECT_EQ(fb->UsedRecs(), 3);
}

TEST_F(FileblockTest, FailedKeyAddTakesTheRecordAndEarlierKeysOut) {
  {
    auto fb = Open();
    Add(*fb, "Mathe", "Bruchrechnung");
  }
  // The same database through a BuildKey whose key 4 text of the new record is longer than its
  // 4 characters (the stored record keeps its text, so the open finds the index whole).
  FileblockSetup s;
  s.displayName = "x";
  s.dataName = "Termin";
  s.recordLength = kRecLen;
  s.numberOfKeys = 4;
  s.buildKey = [](int key, std::span<const std::uint8_t> r) {
    return key == 4 && Field(r, 8, 10) == "Physik" ? std::string("LONGER") : PlannerKey(key, r);
  };
  Fileblock bad(engine_, s);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(bad.DefineKey(k, kPlannerKeys[k - 1].length, kPlannerKeys[k - 1].duplicates != 0), 0);
  EXPECT_EQ(bad.SetAutoNumber(1, 4), 0);
  EXPECT_EQ(bad.ClearRecord(), 0);
  FillRecord(bad.Record(), "Physik", "Optik", "T");
  EXPECT_EQ(bad.AddRecord(), 4);  // 10125 is class 4
  const ErrorEntry* e = engine_.ErrorList().Highest();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->number, err::kKeyTooLong);
  EXPECT_EQ(e->keyNumber, 4);
  // The new record already had slot 2, behind Mathe in slot 1, when key 4 failed; the counts below
  // show that the slot and keys 1 to 3 were given back.
  EXPECT_EQ(e->recordNumber, 2);
  EXPECT_EQ(stops_, 1);
  EXPECT_EQ(bad.UsedRecs(), 1);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(bad.UsedKeys(k), 1) << k;
    EXPECT_TRUE(CheckIndex(*bad.FileLayer(), k).ok);
  }
  EXPECT_EQ(bad.CurrentRecord(), -1);
}

TEST_F(FileblockTest, ReadRecordOfAFreeSlotIsRecordDeleted) {
  auto fb = Open();
  Add(*fb, "A");
  Add(*fb, "B");
  // Add left record 2 current, and DeleteRecord takes the current one, so record 1 must be read
  // first.
  ASSERT_EQ(fb->ReadRecord(1), 0);
  ASSERT_EQ(fb->DeleteRecord(0), 0);
  EXPECT_EQ(fb->CurrentRecord(), -1);
  // A pattern no read would leave behind shows whether the failed read touched the buffer.
  std::memset(fb->Record(), 0x55, kRecLen);
  EXPECT_EQ(fb->ReadRecord(1), 1);
  EXPECT_EQ(engine_.ErrorList().Highest()->number, oerr::kRecordDeleted);
  EXPECT_EQ(fb->Record()[0], 0x55);  // the buffer keeps what it held
  EXPECT_EQ(fb->ReadRecord(0), 5);
  EXPECT_EQ(engine_.ErrorList().Highest()->number, oerr::kRecordNumberNotPositive);
}

TEST_F(FileblockTest, DeleteRecordNeedsTheRecordLastRead) {
  auto fb = Open();
  EXPECT_EQ(fb->DeleteRecord(0), 5);
  EXPECT_EQ(engine_.ErrorList().Highest()->number, oerr::kRecordNumberNotPositive);
  Add(*fb, "A");
  // A record just added counts as current, so no read is needed; the deletion then leaves none,
  // and the second call is refused.
  EXPECT_EQ(fb->DeleteRecord(0), 0);
  EXPECT_EQ(fb->DeleteRecord(0), 5);
}

TEST_F(FileblockTest, DeleteRecordModesReadAnotherRecordInKeyOrder) {
  struct Case {
    int mode;
    // In name order around C, mode 1 gives the last record, 2 the first, 3 the next and 4 the
    // previous. The names go in as C, A, E, B, D, so slot order would give A for mode 3 instead of
    // D.
    const char* expected;  // name read after deleting "C"; "" = none
  } const cases[] = {{0, ""}, {1, "E"}, {2, "A"}, {3, "D"}, {4, "B"}};
  for (const auto& c : cases) {
    // Each case needs a new database; the fileblock of the previous pass is gone by now, and on
    // the first pass there may be nothing to remove.
    for (const char* f : {"Termin.DAT", "Termin.IX"}) (void)platform::Files().Remove(f);
    auto fb = Open();
    for (const char* n : {"C", "A", "E", "B", "D"}) Add(*fb, n);
    // Reading through key 2 is what makes DeleteRecord choose the neighbour by that key.
    ASSERT_EQ(fb->SearchAndRead(2, "C"), 0);
    ASSERT_EQ(NameOf(*fb), "C");
    ASSERT_EQ(fb->DeleteRecord(c.mode), 0) << c.mode;
    if (*c.expected == 0) {
      EXPECT_EQ(fb->CurrentRecord(), -1);
    } else {
      EXPECT_EQ(NameOf(*fb), c.expected) << c.mode;
      EXPECT_EQ(fb->CurrentRecord(), fb->LastRead());
    }
    EXPECT_EQ(fb->UsedRecs(), 4);
  }
}

TEST_F(FileblockTest, DeleteRecordModesInSlotOrderWithoutAKey) {
  struct Case {
    int mode;
    // Slots 1 to 5 are filled and slot 3 is deleted: last 5, first 1, next 4, previous 2.
    std::int32_t expected;
  } const cases[] = {{1, 5}, {2, 1}, {3, 4}, {4, 2}};
  for (const auto& c : cases) {
    for (const char* f : {"Termin.DAT", "Termin.IX"}) (void)platform::Files().Remove(f);
    auto fb = Open();
    for (const char* n : {"A", "B", "C", "D", "E"}) Add(*fb, n);
    // A read by number names no key, so the deletion goes on in slot order.
    ASSERT_EQ(fb->ReadRecord(3), 0);
    ASSERT_EQ(fb->DeleteRecord(c.mode), 0) << c.mode;
    EXPECT_EQ(fb->CurrentRecord(), c.expected) << c.mode;
  }
}

TEST_F(FileblockTest, NextAndPreviousInKeyOrder) {
  auto fb = Open();
  for (const char* n : {"Mathe", "Bio", "Physik", "Chemie"}) Add(*fb, n);
  std::vector<std::string> forward;
  // This read does not go through key 2, so NextRecord(2) has to find the entry of the current
  // record itself.
  ASSERT_EQ(fb->ReadRecord(2), 0);  // Bio: the first in name order
  forward.push_back(NameOf(*fb));
  while (fb->NextRecord(2) == 0) forward.push_back(NameOf(*fb));
  // Shows that the loop ended at the last entry and not on some other error.
  EXPECT_EQ(engine_.ErrorList().Highest()->number, err::kNoNextKey);
  EXPECT_EQ(forward, (std::vector<std::string>{"Bio", "Chemie", "Mathe", "Physik"}));
  // The beginning of a name is enough: "Ph" sorts between Mathe and Physik, and the search lands
  // on the entry after it.
  ASSERT_EQ(fb->SearchAndRead(2, "Ph"), 0);
  EXPECT_EQ(NameOf(*fb), "Physik");
  ASSERT_EQ(fb->PrevRecord(2), 0);
  EXPECT_EQ(NameOf(*fb), "Mathe");
  ASSERT_EQ(fb->PrevRecord(2), 0);
  EXPECT_EQ(NameOf(*fb), "Chemie");
}

TEST_F(FileblockTest, DuplicateKeyTextsAreKeptAndWalkedByRecordNumber) {
  auto fb = Open();
  Add(*fb, "A", "x", "T");
  Add(*fb, "B", "y", "T");
  Add(*fb, "C", "z", "K");
  // Counts entries, not different texts: T twice and K once.
  EXPECT_EQ(fb->UsedKeys(4), 3);
  ASSERT_EQ(fb->SearchAndRead(4, "T"), 0);
  // Among equal texts the search stops at the lowest record number, so that NextRecord reaches the
  // others.
  EXPECT_EQ(fb->CurrentRecord(), 1);
  ASSERT_EQ(fb->NextRecord(4), 0);
  EXPECT_EQ(fb->CurrentRecord(), 2);
}

TEST_F(FileblockTest, DefinitionErrors) {
  auto fb = Open();
  struct Case {
    int key, length;
    ErrorNumber expected;
  } const cases[] = {{5, 5, oerr::kKeyNumberTooHigh}, {1, 0, oerr::kKeyLengthZero}, {1, 31, oerr::kKeyLengthAbove30}};
  // The fileblock has four keys, and a length must lie between 1 and 30; the cases go just past
  // these limits.
  for (const auto& c : cases) {
    EXPECT_EQ(fb->DefineKey(c.key, c.length, false), 5);
    EXPECT_EQ(engine_.ErrorList().Highest()->number, c.expected);
  }
  // The number takes four bytes: from offset 235 it would end at 238, one past the last byte, 237.
  // Offset 234 is the last that fits.
  EXPECT_EQ(fb->SetAutoNumber(1, kRecLen - 3), 5);
  EXPECT_EQ(engine_.ErrorList().Highest()->number, oerr::kAutoNumberFieldOutside);
  EXPECT_EQ(DisplayedNumber(oerr::kNetModeNotAvailable), 27);
}

TEST_F(FileblockTest, CallbackCallingBackIntoTheEngineIsRefused) {
  FileblockSetup s;
  s.displayName = "n";
  s.dataName = "Nest";
  s.createIfMissing = true;
  s.recordLength = kRecLen;
  s.numberOfKeys = 1;
  Fileblock* self = nullptr;
  int nestedValue = -1;
  s.buildKey = [&](int, std::span<const std::uint8_t>) {
    // Only the first callback nests; -1 from UsedRecs means refused and is noted as 1, while 0
    // would mean the call went through.
    if (self != nullptr && nestedValue < 0) nestedValue = self->UsedRecs() == -1 ? 1 : 0;
    return std::string("k");
  };
  Fileblock fb(engine_, s);
  self = &fb;
  EXPECT_EQ(fb.DefineKey(1, 5, true), 0);
  EXPECT_EQ(fb.SetRetryQuestion([](std::string_view, std::uint8_t) { return true; }, 32), 0);
  EXPECT_EQ(fb.ClearRecord(), 0);
  // The callback ignores the refusal and returns a usable key text, yet the outer add fails too.
  EXPECT_EQ(fb.AddRecord(), 5);
  EXPECT_EQ(nestedValue, 1);
  EXPECT_EQ(engine_.ErrorList().Highest()->number, oerr::kOperationNested);
}

TEST_F(FileblockTest, DirtyDataFileAsksForTheRebuild) {
  {
    auto fb = Open();
    Add(*fb, "A");
    Add(*fb, "B");
  }
  const std::uint8_t one[1] = {1};
  // Done after the scope has closed the files. The records stay as they were, but this byte makes
  // the next open ask about the index.
  Poke("Termin.DAT", 20, one);
  // Drops the question about the missing files from the first open, so that the count below covers
  // the second open alone.
  asked_.clear();
  auto fb = Open();
  EXPECT_EQ(fb->UsedRecs(), 2);
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0].second, question::kIndexDefective);
  EXPECT_EQ(fb->UsedKeys(2), 2);
}

TEST_F(FileblockTest, VirtualFileHandlesCloseTheLeastRecentlyUsed) {
  // 13 handles, 2 files per fileblock: the seventh fileblock closes the first one's files.
  std::vector<std::unique_ptr<Fileblock>> all;
  // Seven fileblocks need 14 handles, one more than there are; DB0 was used longest ago and gives
  // up both its files.
  for (int i = 0; i < 7; ++i) {
    all.push_back(Open(true, "DB" + std::to_string(i)));
    Add(*all.back(), "X");
  }
  EXPECT_FALSE(all[0]->FilesOpen());
  for (int i = 1; i < 7; ++i) EXPECT_TRUE(all[i]->FilesOpen()) << i;
  EXPECT_EQ(all[0]->UsedRecs(), 1);  // opened again on use
  // Reopening DB0 needs two handles again, and now DB1 is the one used longest ago.
  EXPECT_TRUE(all[0]->FilesOpen());
  EXPECT_FALSE(all[1]->FilesOpen());
  int n = 0;
  // The engine's chain holds fileblocks whose files are closed as well, so DB1 is still counted.
  for (Fileblock* f = Fileblock::First(engine_); f != nullptr; f = f->Next()) ++n;
  EXPECT_EQ(n, 7);
}

}  // namespace
}  // namespace termello::isam::testing
