// KeepUsedRecord and the rebuild entries: only records in use reach the rebuilt file.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "isam/fileblock_ops.hpp"
#include "platform/heap_budget.hpp"
#include "open_database_fixture.hpp"
#include "records/build_key.hpp"
#include "shell/rebuild_entry.hpp"

namespace termello::shell {
namespace {

using testing::DatabaseFixture;

struct KeepCase {
  const char* name;
  std::array<std::uint8_t, 4> status;
  bool kept;
};

class KeepUsedRecordCases : public ::testing::TestWithParam<KeepCase> {};

TEST_P(KeepUsedRecordCases, CopyOnlyRecordsInUse) {
  std::array<std::uint8_t, 12> src{};
  std::copy(GetParam().status.begin(), GetParam().status.end(), src.begin());
  for (std::size_t i = 4; i < src.size(); ++i) src[i] = static_cast<std::uint8_t>(i);
  std::array<std::uint8_t, 12> dest;
  dest.fill(0xEE);
  EXPECT_EQ(KeepUsedRecord(src.data(), dest.data(), src.size()), GetParam().kept);
  if (GetParam().kept) {
    EXPECT_EQ(dest, src);
  } else {
    EXPECT_EQ(dest[5], 0xEE);
  }
  dest.fill(0xEE);
  std::size_t size = src.size();
  EXPECT_EQ(KeepUsedRecordVar(src.data(), dest.data(), size), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Status, KeepUsedRecordCases,
    ::testing::Values(KeepCase{"InUse", {0, 0, 0, 0}, true}, KeepCase{"EndOfFreeChain", {0xFF, 0xFF, 0xFF, 0xFF}, false},
                      KeepCase{"FreeLinkToSlot2", {2, 0, 0, 0}, false}, KeepCase{"HighByteOnly", {0, 0, 0, 1}, false},
                      KeepCase{"VarRecContinuation", {1, 0, 0, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Three records in use and two free slots become three records without free slots.
TEST_F(DatabaseFixture, RebuildEntryCarriesOnlyTheRecordsInUse) {
  // As the planner starts the engine: keep all but about 500000 bytes of the heap free.
  ASSERT_EQ(isam::StartFileLayer(engine_, 0, static_cast<std::int32_t>(platform::Heap().Free()) - 500000), 0);
  const isam::KeyInfo keys[4] = {{5, 0}, {15, 0}, {30, 1}, {4, 1}};
  ASSERT_EQ(isam::MakeFileBlock("klasse", 238, 4, keys), 0);
  isam::StopFileLayer(engine_);
  std::string data = File("klasse.DAT");
  auto slot = [](std::uint32_t status, std::uint8_t satzNr) {
    std::string s(238, '\0');
    for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>(status >> (8 * i));
    s[4] = static_cast<char>(satzNr);
    const std::string datum = "01.02.2026";
    s[10] = static_cast<char>(datum.size());
    s.replace(11, datum.size(), datum);
    return s;
  };
  data += slot(0, 1) + slot(0xFFFFFFFF, 0) + slot(0, 3) + slot(2, 0) + slot(0, 5);
  // Header: first free slot 4 -> 2 -> end, two free, five allocated.
  const unsigned char head[12] = {4, 0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 0};
  for (int i = 0; i < 12; ++i) data[static_cast<std::size_t>(i)] = static_cast<char>(head[i]);
  EXPECT_EQ(files_.WriteFile("klasse.DAT", data), 0);
  files_.Remove("klasse.IX");

  KeyBlock block{};
  for (int k = 0; k < 4; ++k) {
    block[static_cast<std::size_t>(2 * k)] = keys[k].length;
    block[static_cast<std::size_t>(2 * k + 1)] = keys[k].duplicates;
  }
  // As the planner starts the engine: keep all but about 500000 bytes of the heap free.
  ASSERT_EQ(isam::StartFileLayer(engine_, 0, static_cast<std::int32_t>(platform::Heap().Free()) - 500000), 0);
  const isam::BuildKeyFn buildKey = [](int key, std::span<const std::uint8_t> rec) {
    std::string text;
    records::BuildKey(rec.data(), key, text);
    return text;
  };
  EXPECT_EQ(RebuildEntry("klasse", 238, 4, block, buildKey), 0);
  isam::StopFileLayer(engine_);
  const std::string after = File("klasse.DAT");
  ASSERT_EQ(after.size(), 238u * 4);
  EXPECT_EQ(after[238 + 4], 1);
  EXPECT_EQ(after[2 * 238 + 4], 3);
  EXPECT_EQ(after[3 * 238 + 4], 5);
  EXPECT_EQ(after[8], 3);  // NumberAllocated
  EXPECT_EQ(after[4], 0);  // NumberFree
  EXPECT_TRUE(Has("klasse.IX"));
}

}  // namespace
}  // namespace termello::shell
