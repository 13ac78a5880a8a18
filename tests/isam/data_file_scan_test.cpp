// The data file read slot by slot without index: files written as bytes, with the header in
// step with the slots or behind them, free slots between records, a slot cut off at the end, and
// the files that are refused.
#include "isam/data_file_scan.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "isam/data_file_format.hpp"
#include "isam/isam_data_fixture.hpp"

namespace termello::isam::testing {
namespace {

constexpr std::int32_t kL = 24;

// A data file of record length kL: the header with `allocated` as NumberAllocated and the
// DirtyFlag, then one slot per entry: a record in use ('A' + its index as data) or a free slot
// (link -1); `tail` extra bytes of a slot begun at the end.
std::vector<std::uint8_t> DataFile(const std::string& slots, std::int32_t allocated, std::uint8_t dirty, int tail = 0) {
  std::vector<std::uint8_t> f(static_cast<std::size_t>(kL) * (slots.size() + 1) + static_cast<std::size_t>(tail), 0);
  PutLe32(f.data() + 0, kEndOfChain);
  PutLe32(f.data() + 8, allocated);
  PutLe32(f.data() + 12, kL);
  f[16] = 2;
  f[20] = dirty;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    std::uint8_t* s = f.data() + (i + 1) * kL;
    if (slots[i] == '-') {
      PutLe32(s, kEndOfChain);
    } else {
      std::fill(s + 4, s + kL, static_cast<std::uint8_t>('A' + i));
    }
  }
  return f;
}

class DataFileScanTest : public EngineTest {
 protected:
  void Write(const std::vector<std::uint8_t>& bytes) {
    auto f = platform::Files().Create("PLAN.DAT");
    ASSERT_TRUE(f.ok());
    ASSERT_TRUE(f.value->WriteAt(0, bytes.data(), bytes.size()).ok());
  }
  // The first data byte of every record the scan gave, or the error number.
  std::string Scan(std::optional<int> stopAfter = std::nullopt) {
    std::string seen;
    const ErrorNumber n = ScanDataFile(engine_, "PLAN.DAT", kL, [&](std::span<const std::uint8_t> slot) {
      EXPECT_EQ(slot.size(), static_cast<std::size_t>(kL));
      seen += static_cast<char>(slot[4]);
      return !stopAfter || static_cast<int>(seen.size()) < *stopAfter;
    });
    return n == 0 ? seen : "error " + std::to_string(n);
  }
};

TEST_F(DataFileScanTest, GivesTheRecordsInUseInSlotOrder) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
    std::string records;
  } cases[] = {
      {"a clean file with free slots between", DataFile("x-xx-", 5, 0), "ACD"},
      {"the header behind the slots a running program appended", DataFile("xx-x", 1, 1), "ABD"},
      {"a slot begun at the end is left out", DataFile("xx", 2, 1, kL / 2), "AB"},
      {"no slot", DataFile("", 0, 0), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(c.file);
    EXPECT_EQ(Scan(), c.records);
  }
}

TEST_F(DataFileScanTest, ManySlotsAreReadInPiecesAndTheCallerMayStop) {
  std::string slots;
  for (int i = 0; i < 6000; ++i) slots += i % 3 == 0 ? '-' : 'x';  // more than one 64 KiB piece
  Write(DataFile(slots, 6000, 0));
  const std::string all = Scan();
  EXPECT_EQ(all.size(), 4000u);
  EXPECT_EQ(Scan(3), all.substr(0, 3));
}

TEST_F(DataFileScanTest, RefusesWhatIsNoDataFileOfThisRecordLength) {
  Write(std::vector<std::uint8_t>(10, 0));
  EXPECT_EQ(Scan(), "error " + std::to_string(err::kShortRead));
  std::vector<std::uint8_t> other = DataFile("xx", 2, 0);
  PutLe32(other.data() + 12, kL + 1);
  Write(other);
  EXPECT_EQ(Scan(), "error " + std::to_string(err::kIndexUnusable));
  ASSERT_EQ(platform::Files().Remove("PLAN.DAT"), platform::dos::kOk);
  EXPECT_EQ(Scan().rfind("error ", 0), 0u) << "a missing file";
}

}  // namespace
}  // namespace termello::isam::testing
