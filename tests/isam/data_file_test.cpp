// The data file on the file layer: header and slot bytes, the free chain and its checks, the
// DirtyFlag protocol, the counts and the make/open errors.
#include <gtest/gtest.h>

#include "isam/engine_error_state.hpp"
#include "isam_data_fixture.hpp"

namespace termello::isam::testing {
namespace {

constexpr std::int32_t kL = 24;  // small records keep the byte fixtures readable

class DataFileTest : public EngineTest {
 protected:
  FileLayerBlock* Make(OpenFlags flags = {}) {
    EXPECT_EQ(MakeFileBlock(engine_, "T", kL, 0, {}), 0);
    return OpenFileBlock(engine_, "T", flags).fb;
  }
  std::int32_t Add(FileLayerBlock* fb, std::uint8_t tag) {
    std::uint8_t r[kL] = {};
    r[4] = tag;
    std::int32_t slot = 0;
    EXPECT_EQ(AddRec(engine_, fb, r, slot), 0);
    return slot;
  }
  struct Counts {
    std::int32_t len, used, free;
  };
  Counts CountsOf(FileLayerBlock* fb) {
    Counts c{};
    EXPECT_EQ(FileLen(engine_, fb, c.len), 0);
    EXPECT_EQ(UsedRecs(engine_, fb, c.used), 0);
    EXPECT_EQ(FreeRecs(engine_, fb, c.free), 0);
    return c;
  }
};

TEST_F(DataFileTest, MakeWritesSlotZeroWithTheHeader) {
  ASSERT_EQ(MakeFileBlock(engine_, "C:T", kL, 0, {}), 0);
  const std::vector<std::uint8_t> expected = {
      0xFF, 0xFF, 0xFF, 0xFF,  // FirstFree -1
      0, 0, 0, 0,              // NumberFree
      0, 0, 0, 0,              // NumberAllocated
      kL, 0, 0, 0,             // RecordLength
      0, 0, 0, 0,              // NumberOfKeys
      0,                       // DirtyFlag
      0, 0, 0};                // rest of slot 0
  EXPECT_EQ(Bytes("T.DAT"), expected);
  EXPECT_FALSE(platform::Files().Exists("T.IX"));
}

TEST_F(DataFileTest, NewFileblockCounts) {
  FileLayerBlock* fb = Make();
  ASSERT_NE(fb, nullptr);
  const Counts c = CountsOf(fb);
  EXPECT_EQ(c.len, 1);
  EXPECT_EQ(c.used, 0);
  EXPECT_EQ(c.free, 0);
  EXPECT_EQ(CloseFileBlock(engine_, fb), 0);
}

TEST_F(DataFileTest, FreedSlotsAreReusedLastFreedFirst) {
  FileLayerBlock* fb = Make();
  EXPECT_EQ(Add(fb, 1), 1);
  EXPECT_EQ(Add(fb, 2), 2);
  EXPECT_EQ(Add(fb, 3), 3);
  EXPECT_EQ(DeleteRec(engine_, fb, 2), 0);
  EXPECT_EQ(Add(fb, 4), 2);
  Counts c = CountsOf(fb);
  EXPECT_EQ(c.used, 3);
  EXPECT_EQ(c.free, 0);

  EXPECT_EQ(DeleteRec(engine_, fb, 2), 0);
  EXPECT_EQ(DeleteRec(engine_, fb, 3), 0);
  c = CountsOf(fb);
  EXPECT_EQ(c.used, 1);
  EXPECT_EQ(c.free, 2);
  EXPECT_EQ(c.len, 4);
  EXPECT_EQ(Add(fb, 5), 3);
  EXPECT_EQ(Add(fb, 6), 2);
  EXPECT_EQ(CloseFileBlock(engine_, fb), 0);
}

TEST_F(DataFileTest, FreedSlotCarriesTheChainLinkOnDisk) {
  FileLayerBlock* fb = Make();
  Add(fb, 1);
  Add(fb, 2);
  ASSERT_EQ(DeleteRec(engine_, fb, 1), 0);
  ASSERT_EQ(DeleteRec(engine_, fb, 2), 0);
  ASSERT_EQ(CloseFileBlock(engine_, fb), 0);
  const auto b = Bytes("T.DAT");
  ASSERT_EQ(b.size(), 3u * kL);
  EXPECT_EQ(GetLe32(&b[0]), 2);        // FirstFree: the slot freed last
  EXPECT_EQ(GetLe32(&b[4]), 2);        // NumberFree
  EXPECT_EQ(GetLe32(&b[8]), 2);        // NumberAllocated
  EXPECT_EQ(GetLe32(&b[kL]), -1);      // slot 1 ends the chain
  EXPECT_EQ(GetLe32(&b[2 * kL]), 1);   // slot 2 links to slot 1
  EXPECT_EQ(b[2 * kL + 4], 2);         // the caller's bytes stay
  EXPECT_EQ(b[20], 0);                 // closed cleanly
}

TEST_F(DataFileTest, CorruptFreeChainLinkIsRefusedAndChangesNothing) {
  const std::int32_t badLinks[] = {0, 3, -2, 1000};
  for (std::int32_t bad : badLinks) {
    FileLayerBlock* fb = Make();
    Add(fb, 1);
    Add(fb, 2);
    ASSERT_EQ(DeleteRec(engine_, fb, 2), 0);
    ASSERT_EQ(CloseFileBlock(engine_, fb), 0);
    std::uint8_t link[4];
    PutLe32(link, bad);
    Poke("T.DAT", 2 * kL, link);
    const auto before = Bytes("T.DAT");
    fb = OpenFileBlock(engine_, "T", {}).fb;
    ASSERT_NE(fb, nullptr);
    std::uint8_t r[kL] = {};
    std::int32_t slot = 0;
    EXPECT_EQ(AddRec(engine_, fb, r, slot), err::kFreeChainCorrupted) << bad;
    std::int32_t free = 0;
    EXPECT_EQ(FreeRecs(engine_, fb, free), 0);
    EXPECT_EQ(free, 1);
    EXPECT_EQ(CloseFileBlock(engine_, fb), 0);
    const auto after = Bytes("T.DAT");
    // Only the DirtyFlag may differ (set before the change, cleared at close).
    EXPECT_EQ(std::vector<std::uint8_t>(after.begin() + 21, after.end()),
              std::vector<std::uint8_t>(before.begin() + 21, before.end()));
    EXPECT_EQ(std::vector<std::uint8_t>(after.begin(), after.begin() + 20),
              std::vector<std::uint8_t>(before.begin(), before.begin() + 20));
  }
}

TEST_F(DataFileTest, RecordNumbersOutsideTheFileAreRefused) {
  FileLayerBlock* fb = Make();
  Add(fb, 1);
  std::uint8_t r[kL];
  const std::int32_t bad[] = {0, -1, 2};
  for (std::int32_t n : bad) {
    EXPECT_EQ(DeleteRec(engine_, fb, n), err::kRecordNumberRange) << n;
    EXPECT_EQ(GetRec(engine_, fb, n, r), err::kRecordNumberRange) << n;
  }
  ASSERT_EQ(DeleteRec(engine_, fb, 1), 0);
  EXPECT_EQ(DeleteRec(engine_, fb, 1), err::kRecordNumberRange);  // a free slot cannot be freed twice
  EXPECT_EQ(CloseFileBlock(engine_, fb), 0);
}

TEST_F(DataFileTest, MakeRefusesBadDefinitions) {
  const KeyInfo keys[101] = {};
  EXPECT_EQ(MakeFileBlock(engine_, "T", 20, 0, {}), err::kRecordLengthTooSmall);
  EXPECT_EQ(MakeFileBlock(engine_, "T", 21, 0, {}), 0);
  std::vector<KeyInfo> many(101, KeyInfo{5, 0});
  EXPECT_EQ(MakeFileBlock(engine_, "T", kL, 101, many), err::kTooManyKeysAtMake);
  const KeyInfo zero[1] = {{0, 0}};
  const KeyInfo long31[1] = {{31, 0}};
  EXPECT_EQ(MakeFileBlock(engine_, "T", kL, 1, zero), err::kKeyLengthAtMake);
  EXPECT_EQ(MakeFileBlock(engine_, "T", kL, 1, long31), err::kKeyLengthAtMake);
  (void)keys;
}

TEST_F(DataFileTest, DirtyFlagIsSetAtTheFirstChangeAndClearedAtClose) {
  FileLayerBlock* fb = Make();
  EXPECT_EQ(Bytes("T.DAT")[20], 0);
  Add(fb, 1);
  EXPECT_EQ(Bytes("T.DAT")[20], 1);  // written at once, before the change
  ASSERT_EQ(CloseFileBlock(engine_, fb), 0);
  EXPECT_EQ(Bytes("T.DAT")[20], 0);
}

TEST_F(DataFileTest, DirtyDataFileIsReportedAtOpenOutsideSaveModus) {
  ASSERT_EQ(MakeFileBlock(engine_, "T", kL, 0, {}), 0);
  const std::uint8_t one[1] = {1};
  Poke("T.DAT", 20, one);
  {
    const OpenedFileBlock got = OpenFileBlock(engine_, "T", {});
    EXPECT_EQ(got.fb, nullptr);
    EXPECT_EQ(got.error, err::kIndexUnusable);
    EXPECT_EQ(engine_.ErrorState().errorNumber, err::kIndexUnusable);
  }
  OpenFlags save;
  save.saveModus = true;
  FileLayerBlock* fb = OpenFileBlock(engine_, "T", save).fb;
  EXPECT_NE(fb, nullptr);
  EXPECT_EQ(CloseFileBlock(engine_, fb), 0);
}

TEST_F(DataFileTest, BadHeadersEndInErrorNumbers) {
  struct Case {
    const char* what;
    std::size_t at;
    std::int32_t value;
    ErrorNumber expected;
  } const cases[] = {
      {"record length 20", 12, 20, err::kRecordLengthTooSmall},
      {"101 keys", 16, 101, err::kTooManyKeysInFile},
      {"first free out of range", 0, 5, err::kIndexUnusable},
      {"free count above allocated", 4, 3, err::kIndexUnusable},
      {"allocated beyond the file", 8, 9, err::kIndexUnusable},
      {"negative allocated", 8, -4, err::kIndexUnusable},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(MakeFileBlock(engine_, "T", kL, 0, {}), 0);
    std::uint8_t v[4];
    PutLe32(v, c.value);
    Poke("T.DAT", c.at, v);
    {
      const OpenedFileBlock got = OpenFileBlock(engine_, "T", {});
      EXPECT_EQ(got.fb, nullptr) << c.what;
      EXPECT_EQ(got.error, c.expected) << c.what;
      EXPECT_EQ(engine_.ErrorState().errorNumber, c.expected) << c.what;
    }
  }
  // Shorter than the header.
  { auto f = platform::Files().Create("S.DAT"); ASSERT_TRUE(f.ok()); }
  {
    const OpenedFileBlock got = OpenFileBlock(engine_, "S", {});
    EXPECT_EQ(got.fb, nullptr);
    EXPECT_EQ(got.error, err::kShortRead);
    EXPECT_EQ(engine_.ErrorState().errorNumber, err::kShortRead);
  }
  {
    const OpenedFileBlock got = OpenFileBlock(engine_, "NONE", {});
    EXPECT_EQ(got.fb, nullptr);
    EXPECT_EQ(got.error, err::kFileNotFound);
    EXPECT_EQ(engine_.ErrorState().errorNumber, err::kFileNotFound);
  }
}

TEST_F(DataFileTest, HandlesAreCheckedBeforeUse) {
  FileLayerBlock* fb = Make();
  ASSERT_EQ(CloseFileBlock(engine_, fb), 0);
  std::int32_t n = 0;
  EXPECT_EQ(UsedRecs(engine_, fb, n), err::kInvalidFileblock);  // a closed handle is never dereferenced
  EXPECT_EQ(CloseFileBlock(engine_, fb), err::kCloseNotOpen);
  EXPECT_EQ(UsedRecs(engine_, nullptr, n), err::kInvalidFileblock);
}

TEST_F(DataFileTest, ReadStatusShowsFreeSlots) {
  FileLayerBlock* fb = Make();
  Add(fb, 1);
  Add(fb, 2);
  EXPECT_EQ(DeleteRec(engine_, fb, 1), 0);
  std::int32_t s = 99;
  EXPECT_EQ(ReadStatus(engine_, fb, 1, s), 0);
  EXPECT_EQ(s, -1);
  EXPECT_EQ(ReadStatus(engine_, fb, 2, s), 0);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(CloseFileBlock(engine_, fb), 0);
}

}  // namespace
}  // namespace termello::isam::testing

namespace termello::isam::testing {
namespace {

// Freeing right after the slot was written or read skips the status read; a slot freed since
// must still be refused, whichever way it was last touched.
TEST_F(DataFileTest, FreeingAFreeSlotIsRefusedRightAfterItsLastUse) {
  FileLayerBlock* fb = Make();
  ASSERT_NE(fb, nullptr);
  std::uint8_t r[kL] = {};
  const std::int32_t a = Add(fb, 1), b = Add(fb, 2);
  EXPECT_EQ(DeleteRec(engine_, fb, b), 0);       // just written
  EXPECT_EQ(DeleteRec(engine_, fb, b), err::kRecordNumberRange);
  ASSERT_EQ(GetRec(engine_, fb, a, r), 0);
  EXPECT_EQ(DeleteRec(engine_, fb, a), 0);       // just read
  ASSERT_EQ(GetRec(engine_, fb, a, r), 0);       // reads the free slot's link
  EXPECT_EQ(DeleteRec(engine_, fb, a), err::kRecordNumberRange);
  std::int32_t free = 0;
  EXPECT_EQ(FreeRecs(engine_, fb, free), 0);
  EXPECT_EQ(free, 2);
  EXPECT_EQ(Add(fb, 3), a);
  EXPECT_EQ(Add(fb, 4), b);
  ASSERT_EQ(CloseFileBlock(engine_, fb), 0);
}

}  // namespace
}  // namespace termello::isam::testing

namespace termello::isam::testing {
namespace {

// A caller that hands AddRec a buffer with stale status bytes still gets a record in use: with
// the stale bytes on disk it would read as a free slot on no chain and be lost at the next rebuild.
TEST_F(DataFileTest, AddRecStoresARecordInUseWhateverTheStatusBytesHold) {
  FileLayerBlock* fb = Make();
  ASSERT_NE(fb, nullptr);
  std::uint8_t r[kL] = {};
  r[0] = 0xFF;
  r[3] = 0x12;
  r[4] = 42;
  std::int32_t slot = 0;
  ASSERT_EQ(AddRec(engine_, fb, r, slot), 0);
  EXPECT_EQ(r[0], 0xFF);  // the caller's buffer is left as it was
  std::uint8_t back[kL] = {};
  ASSERT_EQ(GetRec(engine_, fb, slot, back), 0);
  EXPECT_EQ(GetLe32(back), 0);
  EXPECT_EQ(back[4], 42);
  std::int32_t used = 0;
  ASSERT_EQ(UsedRecs(engine_, fb, used), 0);
  EXPECT_EQ(used, 1);
  EXPECT_EQ(CloseFileBlock(engine_, fb), 0);
}

}  // namespace
}  // namespace termello::isam::testing
