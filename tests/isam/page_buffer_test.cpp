// The page buffer: allocation rules, eviction order, write-back of dirty pages, reuse of freed
// frames, and failing reads and writes through the fault-injecting file system.
#include <gtest/gtest.h>

#include <climits>

#include "index_test_fixture.hpp"
#include "support/faulty_file_system.hpp"
#include "platform/posix_file_system.hpp"

namespace termello::isam::testing {
namespace {

// Checks which page sits in which frame by comparing the buffer's ring and cache with the raw
// bytes of the files. One test drives a Pagebuffer of its own and accounts for every frame against
// the heap. The others go through engine_.Pages() with 8 frames and a key 1 of more pages than
// that; SetUp writes and releases everything, so the order of the calls in a test alone decides
// which page is evicted. The fault tests place a failing file system under the engine and arm it
// only after SetUp.
constexpr std::int64_t kPerFrame = static_cast<std::int64_t>(kFrameSize + kFrameDescriptorSize);

// Works back from the free heap: keeping this much free leaves room for exactly the given number
// of frames. The value holds only while the heap stays as it was at the call.
std::int32_t KeepFreeFor(int frames) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(platform::Heap().Free()) - kPerFrame * frames);
}

TEST(PagebufferAllocationTest, FramesFollowTheMemoryToKeepFree) {
  Pagebuffer pb;
  const std::size_t before = platform::Heap().Free();
  struct Case {
    const char* name;
    std::int32_t keepFree;
    ErrorNumber e;
    int frames;
  };
  // The values are computed once, from the heap as it is now, so each pass must free its frames
  // before the next. The | adds a size to the limit bit only as long as the size itself stays
  // below bit 30.
  const Case cases[] = {
      {"room for 7", KeepFreeFor(7), err::kTooFewFrames, 0},
      {"room for 8", KeepFreeFor(8), 0, 8},
      {"room for 205", KeepFreeFor(205), 0, 205},
      {"bit 30 limits to 8", kFrameLimitBit, 0, 8},
      {"bit 30 plus x keeps x free", kFrameLimitBit | KeepFreeFor(5), err::kTooFewFrames, 0},
      {"bit 30 plus x with room", kFrameLimitBit | KeepFreeFor(100), 0, 8},
  };
  for (const Case& c : cases) {
    // Starts at -1 so that a refused allocation is seen to set the count to 0, not just to leave
    // it alone.
    int frames = -1;
    EXPECT_EQ(pb.Allocate(c.keepFree, frames), c.e) << c.name;
    EXPECT_EQ(frames, c.frames) << c.name;
    EXPECT_EQ(pb.FrameCount(), c.frames) << c.name;
    EXPECT_EQ(pb.Allocated(), c.frames > 0) << c.name;
    EXPECT_EQ(platform::Heap().Free(), before - static_cast<std::size_t>(kPerFrame * c.frames)) << c.name;
    pb.FreeAll();
    EXPECT_EQ(platform::Heap().Free(), before) << c.name;
  }
  // A negative value to keep free (bit 30 clear) takes every frame the heap holds.
  int frames = 0;
  EXPECT_EQ(pb.Allocate(INT32_MIN, frames), 0);
  // The division rounds down: a rest smaller than one frame stays unused.
  EXPECT_EQ(frames, static_cast<int>(before / static_cast<std::size_t>(kPerFrame)));
  pb.FreeAll();
}

class PagebufferTest : public IndexTest {
 protected:
  // 8 frames; key 1 with 800 entries spread over many pages, everything written and released.
  void SetUp() override {
    IndexTest::SetUp();
    StartBuffer(8);
    Create({{5, 0}, {5, 0}});
    for (int v = 0; v < 800; ++v) Add(1, N(v), v);
    ASSERT_EQ(engine_.Pages().WriteBack(*fb_, true), 0);
    // The tests below read up to page 11, so the key needs clearly more pages than there are
    // frames.
    ASSERT_GE(fb_->Key(1).numberAllocated, 12);
  }
  bool IsCached(std::int32_t page) { return engine_.Pages().Cached(*fb_, 1, page) != nullptr; }
  PageFrame* Get(std::int32_t page) { return engine_.Pages().GetPage(*fb_, 1, page).frame; }
  // Reads the file past the buffer, so a change still waiting in a frame does not show. The result
  // corresponds to Ref(1) of the page; page 3 is read at 3 * rowSize + 6.
  std::int32_t DiskRef(std::int32_t page) {
    const auto b = FileBytes("TEST.IX");
    return GetLe32(b.data() + static_cast<std::size_t>(page) * static_cast<std::size_t>(fb_->rowSize) + 6);
  }
};

// From oldest to newest the ring goes 1 3 4 5 6 7 8 2, then page 9 pushes out 1 and page 10 pushes
// out 3, which leaves 4 5 6 7 8 2 9 10.
TEST_F(PagebufferTest, TheLeastRecentlyUsedPageIsEvicted) {
  for (std::int32_t p = 1; p <= 8; ++p) ASSERT_NE(Get(p), nullptr);
  ASSERT_NE(Get(2), nullptr);  // page 2 is now the most recent, page 1 the least
  ASSERT_NE(Get(9), nullptr);
  EXPECT_FALSE(IsCached(1));
  EXPECT_TRUE(IsCached(2));
  ASSERT_NE(Get(10), nullptr);
  EXPECT_FALSE(IsCached(3));
  // Asking Cached must not count as a use: this loop asks for page 2 first, yet page 4 is still
  // expected at the head afterwards.
  for (std::int32_t p : {2, 4, 5, 6, 7, 8, 9, 10}) EXPECT_TRUE(IsCached(p)) << p;
  const auto ring = engine_.Pages().RingFromHead();
  ASSERT_EQ(ring.size(), 8u);
  EXPECT_EQ(ring.front().page, 4);  // the next victim
  EXPECT_EQ(ring.back().page, 10);  // the most recently used
}

TEST_F(PagebufferTest, ADirtyPageIsWrittenBeforeItsFrameIsReused) {
  PageFrame* f = Get(1);
  ASSERT_NE(f, nullptr);
  const std::int32_t old = f->Page().Ref(1);
  f->Page().SetRef(1, 4242);
  engine_.Pages().MarkDirty(*f);
  EXPECT_EQ(DiskRef(1), old);
  // Pages 2 to 8 take the seven empty frames and page 9 needs the one of page 1. From then on f no
  // longer stands for page 1, so it is fetched anew below.
  for (std::int32_t p = 2; p <= 9; ++p) ASSERT_NE(Get(p), nullptr);
  EXPECT_FALSE(IsCached(1));
  EXPECT_EQ(DiskRef(1), 4242);
  // Forget drops a change without writing it.
  f = Get(2);
  f->Page().SetRef(1, 777);
  engine_.Pages().MarkDirty(*f);
  // The 1 is the key, not a page: all cached pages of key 1 go, page 2 with its change among them.
  engine_.Pages().Forget(*fb_, 1);
  EXPECT_FALSE(IsCached(2));
  EXPECT_NE(DiskRef(2), 777);
}

TEST_F(PagebufferTest, AFreedPagesFrameIsTheNextOneReused) {
  for (std::int32_t p = 1; p <= 8; ++p) ASSERT_NE(Get(p), nullptr);
  std::int32_t a = 0, b = 0;
  PageFrame* fa = engine_.Pages().NewPage(*fb_, 2, a).frame;
  ASSERT_NE(fa, nullptr);
  PageFrame* fb2 = engine_.Pages().NewPage(*fb_, 2, b).frame;
  ASSERT_NE(fb2, nullptr);
  // With nothing in the free chain, new pages get consecutive numbers.
  EXPECT_EQ(b, a + 1);
  ASSERT_EQ(engine_.Pages().FreePage(*fb_, *fa), 0);
  EXPECT_EQ(fb_->Key(2).firstFree, a);
  EXPECT_EQ(fb_->Key(2).numberFree, 1);
  const auto ring = engine_.Pages().RingFromHead();
  EXPECT_EQ(ring.front().owner, nullptr) << "the freed frame waits at the head";
  // Six pages of key 1 are still cached (8 frames: two went to the new pages). Reading one more
  // page takes the free frame and keeps all of them.
  std::vector<std::int32_t> cached;
  // The two new pages pushed out the oldest, 1 and 2, so 3 to 8 are expected here.
  for (std::int32_t p = 1; p <= 8; ++p) {
    if (IsCached(p)) cached.push_back(p);
  }
  ASSERT_EQ(cached.size(), 6u);
  ASSERT_NE(Get(11), nullptr);
  for (std::int32_t p : cached) EXPECT_TRUE(IsCached(p)) << p;
  // The freed page is the next one allocated.
  std::int32_t c = 0;
  ASSERT_NE(engine_.Pages().NewPage(*fb_, 2, c).frame, nullptr);
  EXPECT_EQ(c, a);
  EXPECT_EQ(fb_->Key(2).firstFree, -1);
}

TEST_F(PagebufferTest, ABadFreeChainLinkIs10170AndChangesNothing) {
  std::int32_t a = 0;
  PageFrame* f = engine_.Pages().NewPage(*fb_, 2, a).frame;
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(engine_.Pages().FreePage(*fb_, *f), 0);
  // Start of the freed page within its row, where its link to the next free page is stored.
  // NewPage takes the link from the file, so overwriting it there is enough.
  const std::uint64_t at = static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(fb_->rowSize) +
                           static_cast<std::uint64_t>(fb_->Key(2).headerOffset);
  // Page 0, a negative number other than the end mark -1, and a page far beyond the one this key
  // was given. A refused NewPage leaves the chain as it was, so each round meets the same page
  // again.
  for (std::int32_t bad : {0, -7, 99}) {
    Poke("TEST.IX", at, Le32(bad));
    const FileDescriptor before = fb_->Key(2);
    engine_.ErrorState().Clear();
    std::int32_t p = 0;
    const FrameResult got = engine_.Pages().NewPage(*fb_, 2, p);
    EXPECT_EQ(got.frame, nullptr) << bad;
    EXPECT_EQ(got.error, err::kFreeChainCorrupted) << bad;
    EXPECT_EQ(engine_.ErrorState().errorNumber, err::kFreeChainCorrupted) << bad;
    EXPECT_EQ(fb_->Key(2).firstFree, before.firstFree);
    EXPECT_EQ(fb_->Key(2).numberFree, before.numberFree);
    EXPECT_EQ(fb_->Key(2).numberAllocated, before.numberAllocated);
  }
}

// Faults injected under the page buffer: the operation stops with the engine's number.
class PagebufferFaultTest : public IndexTest {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    // Must come before Create, so that the engine's files are opened through the faulty file
    // system.
    platform::SetFiles(&faulty_);
    StartBuffer(8);
    Create({{5, 0}});
    for (int v = 0; v < 600; ++v) Add(1, N(v), v);
    ASSERT_EQ(engine_.Pages().WriteBack(*fb_, true), 0);
  }
  void TearDown() override {
    // Disarmed first so that the base tear-down can still write; the file system is taken out only
    // after that, while nothing uses it any more.
    faulty_.Disarm();
    IndexTest::TearDown();
    platform::SetFiles(nullptr);
  }
  // Declared before faulty_, which is built on it: members are constructed in this order.
  platform::PosixFileSystem posix_;
  platform::FaultyFileSystem faulty_{posix_};
};

TEST_F(PagebufferFaultTest, FailedReadsReportTheirNumbers) {
  struct Case {
    platform::DosError dos;
    ErrorNumber e;
  };
  for (const Case& c : {Case{platform::dos::kGeneralFailure, 10140}, Case{platform::dos::kDriveNotReady, 10110}}) {
    engine_.ErrorState().Clear();
    faulty_.FailRead(1, c.dos);
    const FrameResult got = engine_.Pages().GetPage(*fb_, 1, 3);
    EXPECT_EQ(got.frame, nullptr);
    EXPECT_EQ(got.error, c.e);
    EXPECT_EQ(engine_.ErrorState().errorNumber, c.e);
    EXPECT_EQ(engine_.ErrorState().dosError, c.dos);
    EXPECT_EQ(engine_.ErrorState().dosFunction, dosfn::kRead);
    // A frame whose read failed must not count as cached, or the next GetPage would hand out its
    // contents without reading.
    EXPECT_EQ(engine_.Pages().Cached(*fb_, 1, 3), nullptr);
  }
  // A read that the file cannot satisfy is a short read.
  faulty_.Disarm();
  {
    auto f = platform::Files().Open(Path("TEST.IX"), platform::OpenMode::kReadWrite);
    ASSERT_TRUE(f.ok());
    // Row 5 starts at 5 * rowSize, so just 10 bytes of it remain: the read begins inside the file
    // but cannot be completed.
    ASSERT_EQ(f.value->Truncate(static_cast<std::uint64_t>(fb_->rowSize) * 5 + 10), 0);
  }
  engine_.ErrorState().Clear();
  const FrameResult shortRead = engine_.Pages().GetPage(*fb_, 1, 5);
  EXPECT_EQ(shortRead.frame, nullptr);
  EXPECT_EQ(shortRead.error, err::kShortRead);
  EXPECT_EQ(engine_.ErrorState().errorNumber, err::kShortRead);
  // Walking the tree ends in the error number, not in a crash.
  std::int32_t ref = 0;
  std::string text;
  ErrorNumber e = ClearKey(*fb_, 1);
  while (e == 0) e = NextKey(*fb_, 1, ref, text);
  EXPECT_EQ(e, err::kShortRead);
}

TEST_F(PagebufferFaultTest, AFailedOrShortWriteKeepsTheDirtyMark) {
  struct Case {
    bool cut;
    ErrorNumber e;
  };
  for (const Case& c : {Case{false, 10140}, Case{true, 10075}}) {
    PageFrame* f = engine_.Pages().GetPage(*fb_, 1, 2).frame;
    ASSERT_NE(f, nullptr);
    engine_.Pages().MarkDirty(*f);
    engine_.ErrorState().Clear();
    if (c.cut) faulty_.CutWrite(1, 10); else faulty_.FailWrite(1, platform::dos::kAccessDenied);
    EXPECT_NE(engine_.Pages().WriteBack(*fb_, false), 0);
    EXPECT_EQ(engine_.ErrorState().errorNumber, c.e);
    // Losing the mark here would lose the change, since nothing would write the page again.
    EXPECT_TRUE(engine_.Pages().DescriptorOf(*f).dirty);
    // Eviction cannot take the frame either while its write fails.
    faulty_.FailWrite(1, platform::dos::kAccessDenied, 100);
    engine_.ErrorState().Clear();
    FrameResult got;
    // Page 2 holds one frame and pages 3 to 9 the other seven, so page 10 is the first to need the
    // frame of page 2, and its failing write ends the loop.
    for (std::int32_t p = 3; p <= 12 && got.error == 0; ++p) got = engine_.Pages().GetPage(*fb_, 1, p);
    EXPECT_EQ(got.frame, nullptr);
    EXPECT_EQ(got.error, 10140);
    EXPECT_EQ(engine_.ErrorState().errorNumber, 10140);
    EXPECT_TRUE(engine_.Pages().Cached(*fb_, 1, 2) != nullptr);
    faulty_.Disarm();
    engine_.ErrorState().Clear();
    // Page 2 never left its frame, so f is still valid and the same write now succeeds.
    EXPECT_EQ(engine_.Pages().WriteBack(*fb_, false), 0);
    EXPECT_FALSE(engine_.Pages().DescriptorOf(*f).dirty);
  }
}

TEST_F(PagebufferFaultTest, AddKeyStopsWithTheErrorAndLeavesTheDirtyFlagSet) {
  // Fill the buffer with dirty pages, then make every write fail: the add needs a frame.
  faulty_.FailWrite(1, platform::dos::kAccessDenied, 1000);
  ErrorNumber e = 0;
  // The new numbers lie above the 600 already there. Adds succeed as long as no dirty page has to
  // leave its frame.
  for (int v = 1000; v < 1400 && e == 0; ++v) e = AddKey(*fb_, 1, N(v), v);
  EXPECT_EQ(e, 10140);
  faulty_.Disarm();
  const auto data = FileBytes("TEST.DAT");
  ASSERT_GT(data.size(), kDirtyFlagOffset);
  // No write got through during these adds, so the 1 was already in the file: the adds in SetUp
  // set it and WriteBack did not clear it.
  EXPECT_EQ(data[kDirtyFlagOffset], 1) << "the next open must offer the rebuild";
}

}  // namespace
}  // namespace termello::isam::testing
