// Rebuild of a file of variable-length records: every chain is carried over whole and renumbered,
// continuation sections and free slots are left behind, the keys are built from the whole
// record, a rejected duplicate is dumped with all its bytes and its chain freed, and a corrupted
// chain in the save file stops the rebuild with 10415 and keeps the save file.
#include <gtest/gtest.h>

#include <map>

#include "isam/btree.hpp"
#include "isam/engine_error_state.hpp"
#include "isam/index_check.hpp"
#include "isam/rebuild.hpp"
#include "isam/varrec.hpp"
#include "isam_data_fixture.hpp"

namespace termello::isam::testing {
namespace {

constexpr std::int32_t kL = 30;        // first section 24 bytes, continuation 23
constexpr std::int32_t kMax = 200;
constexpr std::size_t kNameAt = 40;    // the key lies in a continuation section
constexpr KeyInfo kKeys[1] = {{6, 0}};

std::string NameKey(int key, std::span<const std::uint8_t> r) {
  if (key != 1 || r.size() < kNameAt + 6) return {};
  return std::string(reinterpret_cast<const char*>(r.data() + kNameAt), 6);
}

std::vector<std::uint8_t> Record(const std::string& name, std::size_t length) {
  std::vector<std::uint8_t> r(length, 0);
  for (std::size_t i = 4; i < length; ++i) r[i] = static_cast<std::uint8_t>(i * 7 + name[0]);
  std::memcpy(r.data() + kNameAt, name.data(), 6);
  r.back() = 0xEE;
  return r;
}

class RebuildVarRecTest : public EngineTest {
 protected:
  struct Stored {
    std::string name;
    std::size_t length;
    bool operator==(const Stored&) const = default;
  };
  // Adds the records, then deletes those named in `drop`.
  void MakeDatabase(const std::vector<Stored>& records, const std::vector<std::string>& drop) {
    ASSERT_EQ(MakeFileBlock(engine_, "W", kL, 1, kKeys), 0);
    FileLayerBlock* fb = OpenFileBlock(engine_, "W", {}).fb;
    ASSERT_NE(fb, nullptr);
    std::map<std::string, std::int32_t> slots;
    for (const Stored& s : records) {
      const std::vector<std::uint8_t> r = Record(s.name, s.length);
      ASSERT_EQ(AddVarRec(engine_, fb, r.data(), r.size(), slots[s.name]), 0);
    }
    for (const std::string& d : drop) ASSERT_EQ(DeleteVarRec(engine_, fb, slots[d]), 0);
    ASSERT_EQ(CloseFileBlock(engine_, fb), 0);
  }
  RebuildRequest Request(BuildKeyFn build = NameKey) {
    RebuildRequest r;
    r.name = "W";
    r.recordLength = kL;
    r.numberOfKeys = 1;
    r.keys = kKeys;
    r.bufferLength = kMax;
    r.varRec = true;
    r.buildKey = std::move(build);
    return r;
  }
  // The records of the rebuilt file in key order: (name, length), each read back whole.
  std::vector<Stored> InKeyOrder() {
    std::vector<Stored> out;
    FileLayerBlock* fb = OpenFileBlock(engine_, "W", {}).fb;
    EXPECT_NE(fb, nullptr);
    if (fb == nullptr) return out;
    const IndexCheckResult c = CheckIndex(*fb, 1);
    EXPECT_TRUE(c.ok) << c.problem;
    EXPECT_EQ(ClearKey(*fb, 1), 0);
    std::int32_t ref = 0;
    std::string text;
    while (NextKey(*fb, 1, ref, text) == 0) {
      std::vector<std::uint8_t> buf(kMax);
      std::size_t length = 0;
      EXPECT_EQ(GetVarRec(engine_, fb, ref, buf, length), 0);
      const std::string name(reinterpret_cast<const char*>(buf.data() + kNameAt), 6);
      const std::vector<std::uint8_t> expected = Record(name, length);
      EXPECT_TRUE(std::equal(expected.begin(), expected.end(), buf.begin())) << name;
      EXPECT_EQ(name, text);
      out.push_back({name, length});
    }
    EXPECT_EQ(CloseFileBlock(engine_, fb), 0);
    return out;
  }
};

TEST_F(RebuildVarRecTest, ChainsAreCarriedOverWholeAndFreeSlotsLeftBehind) {
  MakeDatabase({{"CCCCCC", 150}, {"AAAAAA", 120}, {"XXXXXX", 180}, {"BBBBBB", 200}}, {"XXXXXX"});
  ASSERT_EQ(RebuildFileBlock(engine_, Request()), 0);
  EXPECT_FALSE(platform::Files().Exists("W.SAV"));
  const std::vector<Stored> expected = {{"AAAAAA", 120}, {"BBBBBB", 200}, {"CCCCCC", 150}};
  EXPECT_EQ(InKeyOrder(), expected);
  FileLayerBlock* fb = OpenFileBlock(engine_, "W", {}).fb;
  ASSERT_NE(fb, nullptr);
  std::int32_t used = 0, free = 0;
  EXPECT_EQ(UsedRecs(engine_, fb, used), 0);
  EXPECT_EQ(FreeRecs(engine_, fb, free), 0);
  // 150: 24 + 6 x 23; 120: 24 + 5; 200: 24 + 8 sections.
  EXPECT_EQ(used, 7 + 6 + 9);
  EXPECT_EQ(free, 0);
  // In save-file order, each chain written last part first: CCCCCC's first section is slot 7.
  std::vector<std::uint8_t> buf(kMax);
  std::size_t length = 0;
  ASSERT_EQ(GetVarRec(engine_, fb, 7, buf, length), 0);
  EXPECT_EQ(length, 150u);
  EXPECT_EQ(CloseFileBlock(engine_, fb), 0);
}

TEST_F(RebuildVarRecTest, RejectedRecordIsDumpedWholeAndItsChainFreed) {
  MakeDatabase({{"AAAAAA", 60}, {"BBBBBB", 90}}, {});
  auto same = [](int, std::span<const std::uint8_t>) { return std::string("SAME"); };
  ASSERT_EQ(RebuildFileBlock(engine_, Request(same)), 0);
  const std::vector<std::uint8_t> msg = Bytes("W.MSG");
  const std::vector<std::uint8_t> rejected = Record("BBBBBB", 90);
  std::string expected = "Key SAME\r\nwith Number 1 duplicate!\r\nDump follows\r\n";
  expected.append(reinterpret_cast<const char*>(rejected.data()), rejected.size());
  expected += "\r\n";
  EXPECT_EQ(std::string(msg.begin(), msg.end()), expected);
  FileLayerBlock* fb = OpenFileBlock(engine_, "W", {}).fb;
  ASSERT_NE(fb, nullptr);
  std::int32_t used = 0, free = 0;
  EXPECT_EQ(UsedRecs(engine_, fb, used), 0);
  EXPECT_EQ(FreeRecs(engine_, fb, free), 0);
  EXPECT_EQ(used, 3);  // 60 bytes: 24 + 2 sections
  EXPECT_EQ(free, 4);  // 90 bytes: 24 + 3 sections, all freed
  EXPECT_EQ(CloseFileBlock(engine_, fb), 0);
}

TEST_F(RebuildVarRecTest, CorruptedChainInTheSaveFileStopsTheRebuild) {
  MakeDatabase({{"AAAAAA", 60}}, {});
  // The first section is slot 3; its link now points past the end of the file.
  const std::uint8_t link[4] = {40, 0, 0, 0};
  Poke("W.DAT", 3 * kL + kL - 4, link);
  EXPECT_EQ(RebuildFileBlock(engine_, Request()), err::kRebuildVarRecChain);
  EXPECT_TRUE(platform::Files().Exists("W.SAV"));
  EXPECT_FALSE(platform::Files().Exists("W.IX"));
}

TEST_F(RebuildVarRecTest, VariableRecordsHaveALowerLengthLimit) {
  MakeDatabase({{"AAAAAA", 60}}, {});
  struct Case {
    bool varRec;
    std::int32_t bufferLength;
    ErrorNumber expected;
  } const cases[] = {{true, 65521, err::kRebuildRecordTooLong},
                     {true, 65520, 0},
                     {false, 65536, err::kRebuildRecordTooLong},
                     {false, 65535, 0}};
  for (const Case& c : cases) {
    RebuildRequest r = Request();
    r.varRec = c.varRec;
    r.bufferLength = c.bufferLength;
    EXPECT_EQ(RebuildFileBlock(engine_, r), c.expected) << c.varRec << " " << c.bufferLength;
    EXPECT_TRUE(platform::Files().Exists("W.DAT"));
  }
}

}  // namespace
}  // namespace termello::isam::testing
