// The block cache over a data file: whatever was read or written through it, a read gives the
// bytes the file holds, and a repeated read of a slot costs no read of the file.
#include "isam/slot_cache.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/faulty_file_system.hpp"
#include "support/memory_file_system.hpp"

namespace termello::isam {
namespace {

constexpr std::size_t kB = SlotCache::kBlockBytes;

class SlotCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto created = faulty_.Create("D");
    ASSERT_TRUE(created.ok());
    // A plain handle beside the cached one shows what the file holds.
    auto plain = faulty_.Open("D", platform::OpenMode::kReadWrite);
    ASSERT_TRUE(plain.ok());
    plain_ = std::move(plain.value);
    cache_ = std::make_unique<SlotCache>(std::move(created.value));
  }

  void Write(std::uint64_t at, std::size_t n, std::uint8_t value) {
    const std::vector<std::uint8_t> b(n, value);
    const auto w = cache_->WriteAt(at, b.data(), n);
    ASSERT_TRUE(w.ok());
    ASSERT_EQ(w.value, n);
  }
  // The cached read of [at, at + n) must equal the file's own bytes there.
  void ExpectAsFile(std::uint64_t at, std::size_t n) {
    std::vector<std::uint8_t> cached(n, 0xEE), own(n, 0xEE);
    const auto c = cache_->ReadAt(at, cached.data(), n);
    const auto o = plain_->ReadAt(at, own.data(), n);
    ASSERT_TRUE(c.ok());
    ASSERT_TRUE(o.ok());
    EXPECT_EQ(c.value, o.value) << "at " << at;
    cached.resize(c.value);
    own.resize(o.value);
    EXPECT_EQ(cached, own) << "at " << at;
  }

  platform::MemoryFileSystem memory_;
  platform::FaultyFileSystem faulty_{memory_};
  std::unique_ptr<platform::File> plain_;
  std::unique_ptr<SlotCache> cache_;
};

TEST_F(SlotCacheTest, ReadsGiveTheFileBytesAfterEveryKindOfChange) {
  struct Step {
    const char* name;
    char op;  // w: write, r: read (fills the cache), t: truncate
    std::uint64_t at;
    std::size_t n;
  };
  const Step steps[] = {
      {"a file ending inside its first block, read", 'w', 0, 300},
      {"", 'r', 0, 100},
      {"a write that continues the partial block", 'w', 300, 200},
      {"a write behind the end leaves a gap of zeros in the partial block", 'w', kB + 10, 50},
      {"", 'r', 0, 100},
      {"a write across two cached blocks", 'r', kB, 20},
      {"", 'w', kB - 8, 16},
      {"a cut into a cached block", 't', kB + 5, 0},
      {"the file grown again by a cut behind its end", 't', 3 * kB, 0},
      {"a write far behind every cached block", 'w', 40 * kB, 7},
  };
  std::uint8_t value = 1;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.op == 'w') Write(s.at, s.n, value++);
    if (s.op == 'r') ExpectAsFile(s.at, s.n);
    if (s.op == 't') {
      ASSERT_EQ(cache_->Truncate(s.at), platform::dos::kOk);
    }
    for (const std::uint64_t at : {std::uint64_t{0}, std::uint64_t{290}, kB - 10, kB, kB + 8, 2 * kB + 1, 40 * kB})
      ExpectAsFile(at, 30);
  }
}

TEST_F(SlotCacheTest, ASlotReadAgainOrItsNeighbourCostsNoRead) {
  Write(0, 3 * kB, 9);
  std::uint8_t b[238];
  ASSERT_TRUE(cache_->ReadAt(238, b, sizeof b).ok());
  const auto reads = faulty_.Reads();
  ASSERT_TRUE(cache_->ReadAt(238, b, sizeof b).ok());
  ASSERT_TRUE(cache_->ReadAt(476, b, sizeof b).ok());
  EXPECT_EQ(faulty_.Reads(), reads);
  cache_->Forget();
  ASSERT_TRUE(cache_->ReadAt(238, b, sizeof b).ok());
  EXPECT_EQ(faulty_.Reads(), reads + 1);
}

TEST_F(SlotCacheTest, FailuresReachTheCallerAndLeaveNothingStale) {
  Write(0, 2 * kB, 1);
  std::uint8_t b[16];
  faulty_.FailRead(1, platform::dos::kReadFault);
  const auto r = cache_->ReadAt(0, b, sizeof b);
  EXPECT_EQ(r.error, platform::dos::kReadFault);
  ExpectAsFile(0, 16);
  // A write cut short: the cache must not claim the bytes the file did not take.
  faulty_.CutWrite(1, 4);
  const std::vector<std::uint8_t> two(16, 2);
  const auto w = cache_->WriteAt(0, two.data(), two.size());
  EXPECT_EQ(w.value, 4u);
  ExpectAsFile(0, 16);
  faulty_.FailWrite(1, platform::dos::kWriteFault);
  EXPECT_FALSE(cache_->WriteAt(8, two.data(), two.size()).ok());
  ExpectAsFile(0, 16);
}

}  // namespace
}  // namespace termello::isam
