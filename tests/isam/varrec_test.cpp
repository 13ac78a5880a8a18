// Variable-length records: the section bytes of a chain, reading it back, freeing it, the
// corrupted chains that must end in 10415, a failing write in the middle of a chain, and the
// object layer with a `VarRec` fileblock (keys from bytes behind the first section, the walk
// skipping continuation sections, ClearTail, the missing maximum length).
#include <gtest/gtest.h>

#include <numeric>

#include "isam/btree.hpp"
#include "isam/engine_error_state.hpp"
#include "isam/test_engine.hpp"
#include "isam/varrec.hpp"
#include "isam_data_fixture.hpp"
#include "support/faulty_file_system.hpp"
#include "support/memory_file_system.hpp"

namespace termello::isam::testing {
namespace {

// L = 24: a first section holds 18 record bytes, a continuation section 17.
constexpr std::int32_t kL = 24;

std::vector<std::uint8_t> Record(std::size_t length, std::uint8_t seed) {
  std::vector<std::uint8_t> r(length);
  for (std::size_t i = 0; i < length; ++i) r[i] = static_cast<std::uint8_t>(seed + i);
  std::fill_n(r.begin(), std::min<std::size_t>(4, length), std::uint8_t{0});
  if (length > 0) r.back() = 0xEE;  // the stored length ends at a byte that is not zero
  return r;
}

std::vector<std::uint8_t> Section(std::uint8_t mark, std::span<const std::uint8_t> data,
                                  std::uint16_t part, std::int32_t next) {
  std::vector<std::uint8_t> s(kL, 0);
  std::size_t at = 0;
  if (mark != 0) s[at++] = mark;
  std::copy(data.begin(), data.end(), s.begin() + static_cast<std::ptrdiff_t>(at));
  PutLe16(&s[kL - 6], part);
  PutLe32(&s[kL - 4], next);
  return s;
}

class VarRecTest : public EngineTest {
 protected:
  FileLayerBlock* Make() {
    EXPECT_EQ(MakeFileBlock(engine_, "V", kL, 0, {}), 0);
    return OpenFileBlock(engine_, "V", {}).fb;
  }
  std::vector<std::uint8_t> SlotBytes(std::int32_t slot) {
    const std::vector<std::uint8_t> all = Bytes("V.DAT");
    const auto at = static_cast<std::ptrdiff_t>(slot * kL);
    return {all.begin() + at, all.begin() + at + kL};
  }
  std::vector<std::uint8_t> Read(FileLayerBlock* fb, std::int32_t slot, std::size_t capacity,
                                 ErrorNumber expected = 0) {
    std::vector<std::uint8_t> buf(capacity, 0xAA);
    std::size_t length = 0;
    EXPECT_EQ(GetVarRec(engine_, fb, slot, buf, length), expected);
    buf.resize(length);
    return buf;
  }
};

TEST_F(VarRecTest, ChainIsWrittenLastPartFirstWithItsLinks) {
  FileLayerBlock* fb = Make();
  ASSERT_NE(fb, nullptr);
  const std::vector<std::uint8_t> r = Record(50, 0x10);  // 18 + 17 + 15
  std::int32_t slot = 0;
  ASSERT_EQ(AddVarRec(engine_, fb, r.data(), r.size(), slot), 0);
  // The last part took the first new slot, the first section the last one.
  EXPECT_EQ(slot, 3);
  ASSERT_EQ(CloseFileBlock(engine_, fb), 0);
  const std::span<const std::uint8_t> data(r);
  EXPECT_EQ(SlotBytes(1), Section(1, data.subspan(35, 15), 15, 0));
  EXPECT_EQ(SlotBytes(2), Section(1, data.subspan(18, 17), 17, 1));
  EXPECT_EQ(SlotBytes(3), Section(0, data.subspan(0, 18), 18, 2));
}

TEST_F(VarRecTest, RecordsReadBackWithTheirLength) {
  FileLayerBlock* fb = Make();
  ASSERT_NE(fb, nullptr);
  // Lengths around the section boundaries: one slot, exactly full, one more byte, two full.
  for (const std::size_t length : {std::size_t{5}, std::size_t{18}, std::size_t{19}, std::size_t{35},
                                   std::size_t{36}, std::size_t{400}}) {
    const std::vector<std::uint8_t> r = Record(length, static_cast<std::uint8_t>(length));
    std::int32_t slot = 0;
    std::int32_t usedBefore = 0, usedAfter = 0;
    EXPECT_EQ(UsedRecs(engine_, fb, usedBefore), 0);
    ASSERT_EQ(AddVarRec(engine_, fb, r.data(), r.size(), slot), 0) << length;
    EXPECT_EQ(UsedRecs(engine_, fb, usedAfter), 0);
    const std::size_t sections = length <= 18 ? 1 : 1 + (length - 18 + 16) / 17;
    EXPECT_EQ(static_cast<std::size_t>(usedAfter - usedBefore), sections) << length;
    std::vector<std::uint8_t> buf(512, 0xAA);
    std::size_t got = 0;
    ASSERT_EQ(GetVarRec(engine_, fb, slot, buf, got), 0) << length;
    EXPECT_EQ(got, length);
    EXPECT_TRUE(std::equal(r.begin(), r.end(), buf.begin())) << length;
    EXPECT_TRUE(std::all_of(buf.begin() + static_cast<std::ptrdiff_t>(length), buf.end(),
                            [](std::uint8_t b) { return b == 0; }))
        << "the buffer behind the record is zeroed, " << length;
  }
  EXPECT_EQ(CloseFileBlock(engine_, fb), 0);
}

TEST_F(VarRecTest, DeleteFreesTheWholeChainAndTheSameSlotsComeBack) {
  FileLayerBlock* fb = Make();
  ASSERT_NE(fb, nullptr);
  const std::vector<std::uint8_t> a = Record(50, 1), b = Record(10, 2);
  std::int32_t sa = 0, sb = 0;
  ASSERT_EQ(AddVarRec(engine_, fb, a.data(), a.size(), sa), 0);
  ASSERT_EQ(AddVarRec(engine_, fb, b.data(), b.size(), sb), 0);
  EXPECT_EQ(sb, 4);
  ASSERT_EQ(DeleteVarRec(engine_, fb, sa), 0);
  std::int32_t used = 0, free = 0;
  EXPECT_EQ(UsedRecs(engine_, fb, used), 0);
  EXPECT_EQ(FreeRecs(engine_, fb, free), 0);
  EXPECT_EQ(used, 1);
  EXPECT_EQ(free, 3);
  // Freed first section first, then the chain in order: the chain reads 1 -> 2 -> 3.
  std::int32_t status = 0;
  EXPECT_EQ(ReadStatus(engine_, fb, 1, status), 0);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(ReadStatus(engine_, fb, 2, status), 0);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(ReadStatus(engine_, fb, 3, status), 0);
  EXPECT_EQ(status, -1);
  // A continuation section or a freed slot is no record to delete.
  EXPECT_EQ(DeleteVarRec(engine_, fb, sa), err::kRecordNumberRange);
  EXPECT_EQ(DeleteVarRec(engine_, fb, 0), err::kRecordNumberRange);

  std::int32_t again = 0;
  ASSERT_EQ(AddVarRec(engine_, fb, a.data(), a.size(), again), 0);
  EXPECT_EQ(again, sa);
  EXPECT_EQ(Read(fb, again, 64), a);
  EXPECT_EQ(FreeRecs(engine_, fb, free), 0);
  EXPECT_EQ(free, 0);
  EXPECT_EQ(CloseFileBlock(engine_, fb), 0);
}

TEST_F(VarRecTest, CorruptedChainsAreRefusedAndNothingIsFreed) {
  struct Case {
    const char* what;
    std::size_t at;  // byte offset in the data file
    std::vector<std::uint8_t> bytes;
    std::size_t capacity;
  };
  // Record of 50 bytes in slots 3 (first), 2, 1; slot 4 holds a short record.
  const std::size_t first = 3 * kL, middle = 2 * kL;
  const std::vector<Case> cases = {
      {"link beyond the file", first + kL - 4, {9, 0, 0, 0}, 64},
      {"negative link", first + kL - 4, {0xFE, 0xFF, 0xFF, 0xFF}, 64},
      {"link to a record in use", first + kL - 4, {4, 0, 0, 0}, 64},
      {"continuation without its mark", middle, {0}, 64},
      {"part longer than a first section", first + kL - 6, {19, 0}, 64},
      {"part longer than a continuation", middle + kL - 6, {18, 0}, 64},
      {"cycle", middle + kL - 4, {2, 0, 0, 0}, 4096},
      {"record longer than the buffer", 0, {}, 40},
  };
  for (const Case& c : cases) {
    FileLayerBlock* fb = Make();
    ASSERT_NE(fb, nullptr);
    const std::vector<std::uint8_t> r = Record(50, 7), s = Record(8, 9);
    std::int32_t slot = 0, other = 0;
    ASSERT_EQ(AddVarRec(engine_, fb, r.data(), r.size(), slot), 0);
    ASSERT_EQ(AddVarRec(engine_, fb, s.data(), s.size(), other), 0);
    ASSERT_EQ(CloseFileBlock(engine_, fb), 0);
    if (!c.bytes.empty()) Poke("V.DAT", c.at, c.bytes);
    fb = OpenFileBlock(engine_, "V", {}).fb;
    ASSERT_NE(fb, nullptr) << c.what;
    Read(fb, slot, c.capacity, err::kRebuildVarRecChain);
    if (c.capacity >= 64) {
      EXPECT_EQ(DeleteVarRec(engine_, fb, slot), err::kRebuildVarRecChain) << c.what;
      std::int32_t free = -1;
      EXPECT_EQ(FreeRecs(engine_, fb, free), 0);
      EXPECT_EQ(free, 0) << c.what;
    }
    EXPECT_EQ(CloseFileBlock(engine_, fb), 0);
  }
}

TEST_F(VarRecTest, SlotThatIsNoRecordReadsAsItsFirstPart) {
  FileLayerBlock* fb = Make();
  ASSERT_NE(fb, nullptr);
  const std::vector<std::uint8_t> r = Record(50, 3);
  std::int32_t slot = 0;
  ASSERT_EQ(AddVarRec(engine_, fb, r.data(), r.size(), slot), 0);
  // A continuation section: status byte 0 is the mark, no chain is followed.
  const std::vector<std::uint8_t> got = Read(fb, 2, 64);
  ASSERT_EQ(got.size(), 18u);
  EXPECT_EQ(got[0], kContinuationMark);
  EXPECT_NE(GetLe32(got.data()), 0);
  Read(fb, 5, 64, err::kRecordNumberRange);
  EXPECT_EQ(CloseFileBlock(engine_, fb), 0);
}

class VarRecFaultTest : public ::testing::Test {
 protected:
  // Declared first, so that it ends after every fileblock of the test.
  TestEngine engine_;

  void SetUp() override {
    platform::SetFiles(&faulty_);
    platform::SetClock(&clock_);
    platform::SetRandom(&random_);
    ASSERT_EQ(StartFileLayer(engine_, 0, static_cast<std::int32_t>(platform::Heap().Free()) - 500000), 0);
  }
  void TearDown() override {
    faulty_.Disarm();
    StopFileLayer(engine_);
    platform::SetFiles(nullptr);
    platform::SetClock(nullptr);
    platform::SetRandom(nullptr);
  }
  platform::MemoryFileSystem memory_;
  platform::FaultyFileSystem faulty_{memory_};
  StillClock clock_;
  TopRandom random_;
};

TEST_F(VarRecFaultTest, FailedSectionWriteGivesEverySlotBack) {
  // From the free chain (slots of a deleted record) and appended at the end of the file.
  for (const bool fromChain : {true, false}) {
    ASSERT_EQ(MakeFileBlock(engine_, "V", kL, 0, {}), 0);
    FileLayerBlock* fb = OpenFileBlock(engine_, "V", {}).fb;
    ASSERT_NE(fb, nullptr);
    const std::vector<std::uint8_t> r = Record(60, 5);  // 4 sections
    std::int32_t slot = 0;
    if (fromChain) {
      ASSERT_EQ(AddVarRec(engine_, fb, r.data(), r.size(), slot), 0);
      ASSERT_EQ(DeleteVarRec(engine_, fb, slot), 0);
    }
    std::int32_t freeBefore = 0, lenBefore = 0;
    EXPECT_EQ(FreeRecs(engine_, fb, freeBefore), 0);
    EXPECT_EQ(FileLen(engine_, fb, lenBefore), 0);
    // The third section written fails.
    faulty_.FailWrite(3, platform::dos::kWriteFault);
    std::int32_t failed = 0;
    EXPECT_EQ(AddVarRec(engine_, fb, r.data(), r.size(), failed), err::kOtherDosError) << fromChain;
    faulty_.Disarm();
    std::int32_t freeAfter = 0, lenAfter = 0;
    EXPECT_EQ(FreeRecs(engine_, fb, freeAfter), 0);
    EXPECT_EQ(FileLen(engine_, fb, lenAfter), 0);
    EXPECT_EQ(freeAfter, freeBefore) << fromChain;
    EXPECT_EQ(lenAfter, lenBefore) << fromChain;
    // The chain is whole again: the record fits into the same slots as before.
    ASSERT_EQ(AddVarRec(engine_, fb, r.data(), r.size(), failed), 0) << fromChain;
    if (fromChain) {
      EXPECT_EQ(failed, slot);
    }
    std::vector<std::uint8_t> buf(64);
    std::size_t length = 0;
    ASSERT_EQ(GetVarRec(engine_, fb, failed, buf, length), 0);
    EXPECT_TRUE(std::equal(r.begin(), r.end(), buf.begin()));
    ASSERT_EQ(CloseFileBlock(engine_, fb), 0);
  }
}

// A DOS error on a read-only (or shared) fileblock counts as a conflict with another station, for
// variable records as for fixed ones.
TEST_F(VarRecFaultTest, AFailedReadOfAReadOnlyFileblockIsReportedAsAConflict) {
  ASSERT_EQ(MakeFileBlock(engine_, "V", kL, 0, {}), 0);
  FileLayerBlock* fb = OpenFileBlock(engine_, "V", {}).fb;
  ASSERT_NE(fb, nullptr);
  const std::vector<std::uint8_t> r = Record(60, 5);
  std::int32_t slot = 0;
  ASSERT_EQ(AddVarRec(engine_, fb, r.data(), r.size(), slot), 0);
  ASSERT_EQ(CloseFileBlock(engine_, fb), 0);
  for (const bool readOnly : {false, true}) {
    OpenFlags flags;
    flags.readOnly = readOnly;
    fb = OpenFileBlock(engine_, "V", flags).fb;
    ASSERT_NE(fb, nullptr);
    std::vector<std::uint8_t> buf(64);
    std::size_t length = 0;
    faulty_.FailRead(1, platform::dos::kReadFault);
    EXPECT_EQ(GetVarRec(engine_, fb, slot, buf, length), readOnly ? err::kNetDosError : err::kOtherDosError);
    std::uint8_t fixed[kL];
    faulty_.FailRead(1, platform::dos::kReadFault);
    EXPECT_EQ(GetRec(engine_, fb, slot, fixed), readOnly ? err::kNetDosError : err::kOtherDosError);
    faulty_.Disarm();
    ASSERT_EQ(CloseFileBlock(engine_, fb), 0);
  }
}

// ---- object layer --------------------------------------------------------------------------

constexpr std::uint16_t kVarSlot = 40;    // first section: 34 bytes
constexpr std::uint16_t kVarMax = 300;    // the longest record
constexpr std::size_t kNameAt = 200;      // key 1: 8 bytes far behind the first section

std::string VarKey(int key, std::span<const std::uint8_t> r) {
  if (key != 1 || r.size() < kNameAt + 8) return {};
  return std::string(reinterpret_cast<const char*>(r.data() + kNameAt), 8);
}

class VarFileblockTest : public EngineTest {
 protected:
  std::unique_ptr<Fileblock> Make(std::uint16_t maxLength = kVarMax) {
    FileblockSetup s;
    s.displayName = "Var";
    s.dataName = "VF";
    s.varRec = true;
    s.createIfMissing = true;
    s.recordLength = kVarSlot;
    s.numberOfKeys = 1;
    s.recordBufferLength = maxLength;
    s.buildKey = VarKey;
    auto fb = std::make_unique<Fileblock>(engine_, s);
    EXPECT_EQ(fb->DefineKey(1, 8, false), 0);
    EXPECT_EQ(fb->SetRetryQuestion([](std::string_view, std::uint8_t) { return true; }, 32), 0);
    return fb;
  }
  void Fill(Fileblock& fb, const std::string& name, std::size_t length) {
    ASSERT_EQ(fb.ClearRecord(), 0);
    std::uint8_t* r = fb.Record();
    for (std::size_t i = 4; i < length; ++i) r[i] = static_cast<std::uint8_t>('a' + i % 26);
    std::memcpy(r + kNameAt, name.data(), 8);
  }
};

TEST_F(VarFileblockTest, RecordsWithKeysBehindTheFirstSection) {
  auto fb = Make();
  Fill(*fb, "BBBBBBBB", 260);
  ASSERT_EQ(fb->AddRecord(), 0);
  const std::int32_t b = fb->CurrentRecord();
  Fill(*fb, "AAAAAAAA", 220);
  ASSERT_EQ(fb->AddRecord(), 0);
  const std::int32_t a = fb->CurrentRecord();
  const std::vector<std::uint8_t> stored(fb->Record(), fb->Record() + kVarMax);
  EXPECT_EQ(fb->UsedKeys(1), 2);
  // 260 bytes: 34 + 7 sections of 33; 220 bytes: 34 + 6 sections.
  EXPECT_EQ(fb->UsedRecs(), 8 + 7);

  ASSERT_EQ(fb->ClearRecord(), 0);
  ASSERT_EQ(fb->SearchAndRead(1, "AAAAAAAA"), 0);
  EXPECT_EQ(fb->CurrentRecord(), a);
  EXPECT_TRUE(std::equal(stored.begin(), stored.end(), fb->Record()));

  // Walking in slot order meets only the two first sections.
  ASSERT_EQ(fb->ReadRecord(b), 0);
  ASSERT_EQ(fb->DeleteRecord(2), 0);
  EXPECT_EQ(fb->CurrentRecord(), a);
  EXPECT_EQ(fb->UsedRecs(), 7);
  EXPECT_EQ(fb->UsedKeys(1), 1);
  // A continuation section cannot be read as a record.
  EXPECT_EQ(fb->ReadRecord(a - 1), 1);
  EXPECT_EQ(engine_.ErrorList().Highest()->number, oerr::kRecordDeleted);
}

TEST_F(VarFileblockTest, ClearTailKeepsTheFirstSectionOnly) {
  auto fb = Make();
  Fill(*fb, "CCCCCCCC", kVarMax);
  ASSERT_EQ(fb->ClearTail(), 0);
  const std::uint8_t* r = fb->Record();
  EXPECT_EQ(r[33], static_cast<std::uint8_t>('a' + 33 % 26));
  EXPECT_TRUE(std::all_of(r + 34, r + kVarMax, [](std::uint8_t x) { return x == 0; }));
  // Only the first section is stored now.
  ASSERT_EQ(fb->AddRecord(), 0);
  EXPECT_EQ(fb->UsedRecs(), 1);
}

TEST_F(VarFileblockTest, MaximumLengthIsRequired) {
  FileblockSetup s;
  s.dataName = "VF";
  s.varRec = true;
  s.recordLength = kVarSlot;
  s.numberOfKeys = 1;
  Fileblock fb(engine_, s);  // no record buffer length: the sections have no limit
  EXPECT_EQ(ErrorValue(engine_), 5);
  EXPECT_EQ(engine_.ErrorList().Highest()->number, oerr::kNoSectionLength);
  EXPECT_EQ(stops_, 1);
  EXPECT_FALSE(fb.IsValid());
}

}  // namespace
}  // namespace termello::isam::testing
