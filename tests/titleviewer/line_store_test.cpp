// Where the decoded lines go: memory while the heap budget takes them, otherwise the swap file
// named after the time, which holds the same pixels and is gone after Done; neither memory nor
// disk gives status 9 and an empty screen. Header sizes that claim huge pictures allocate and
// write no more than the file's data can fill.
#include <gtest/gtest.h>

#include "pcx_fixture.hpp"
#include "platform/heap_budget.hpp"

namespace termello::titleviewer::testing {
namespace {

TEST(SwapLineStoreTest, TheFileIsNamedAfterMinuteAndSecondWithoutLeadingZeros) {
  struct Case {
    int minute, second;
    const char* name;
  };
  for (const Case& c : {Case{4, 17, "417MDR.$$$"}, Case{0, 0, "00MDR.$$$"}, Case{59, 5, "595MDR.$$$"}, Case{10, 30, "1030MDR.$$$"}})
    EXPECT_EQ(SwapLineStore::FileName(c.minute, c.second), c.name);
}

// 64 x 40 pixels of raw bytes: size estimate 40 x (16 + 64) = 3200 bytes.
Bytes Gradient() {
  Bytes data;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 64; ++x) data.push_back(static_cast<std::uint8_t>((x * 2 + y) % 0xC0));
  return PcxFile(Colours256(64, 40), data, TrailingPalette());
}

class LineStoreTest : public PictureTest {
 protected:
  // The screen of the gradient decoded with all lines in memory.
  std::vector<std::uint8_t> InMemory() {
    Vga other;
    other.SetMode13h();
    std::optional<VideoState> state = VideoState::Query(&other);
    WritePicture(Gradient());
    PcxStatus status = pcx::kDone;
    EXPECT_TRUE(PaintTitleScreen(other, *state, kTitlePicture, status, clock_));
    EXPECT_EQ(status, pcx::kDone);
    return {other.Frame(), other.Frame() + Vga::kFrameBytes};
  }
  std::vector<std::uint8_t> Screen() const { return {vga_.Frame(), vga_.Frame() + Vga::kFrameBytes}; }
  // Leaves `left` bytes of the heap budget free.
  platform::HeapReservation LeaveFree(std::size_t left) { return platform::HeapReservation(platform::Heap().Free() - left); }
};

TEST_F(LineStoreTest, WithLittleHeapTheLinesGoToTheSwapFileAndComeBackTheSame) {
  const std::vector<std::uint8_t> expected = InMemory();
  for (const bool force : {false, true}) {
    vga_.SetMode13h();
    platform::HeapReservation hold = force ? platform::HeapReservation() : LeaveFree(3000);  // 3000 - 1024 < 3200
    PcxStatus status = pcx::kDone;
    auto picture = Open(Gradient(), status);
    ASSERT_NE(picture, nullptr);
    picture->Decode(force, clock_);
    ASSERT_EQ(status, pcx::kDone);
    EXPECT_TRUE(picture->Swapped());
    ASSERT_TRUE(files_.Exists(kSwapName)) << "force " << force;
    EXPECT_EQ(files_.ReadFile(kSwapName)->size(), 40u * 64u);
    picture->Draw({0, 0, 63, 39, 0, 0});
    EXPECT_EQ(status, pcx::kDone);
    EXPECT_TRUE(Screen() == expected) << "force " << force;
    picture->Done();
    EXPECT_FALSE(files_.Exists(kSwapName));
  }
}

// The swap file takes its name from the clock the viewer is given, not from the process's.
TEST_F(LineStoreTest, TheSwapFileIsNamedAfterTheTimeOfTheGivenClock) {
  platform::ManualClock process(platform::DateTime{2026, 12, 22, 23, 59, 58});
  platform::SetClock(&process);
  struct Case {
    platform::DateTime now;
    const char* name;
  };
  for (const Case& c : {Case{{2026, 12, 22, 12, 4, 17}, "417MDR.$$$"}, Case{{2027, 1, 3, 8, 0, 5}, "05MDR.$$$"}}) {
    SCOPED_TRACE(c.name);
    platform::ManualClock given(c.now);
    PcxStatus status = pcx::kDone;
    auto picture = Open(Gradient(), status);
    ASSERT_NE(picture, nullptr);
    picture->Decode(true, given);
    ASSERT_EQ(status, pcx::kDone);
    EXPECT_TRUE(files_.Exists(c.name));
    EXPECT_FALSE(files_.Exists("5958MDR.$$$"));
    picture->Done();
    EXPECT_FALSE(files_.Exists(c.name));
  }
  platform::SetClock(nullptr);
}

TEST_F(LineStoreTest, EnoughHeapKeepsTheLinesInMemoryAndGivesTheBudgetBack) {
  const std::size_t before = platform::Heap().Free();
  PcxStatus status = pcx::kDone;
  auto picture = Open(Gradient(), status);
  ASSERT_NE(picture, nullptr);
  {
    platform::HeapReservation hold = LeaveFree(3200 + 1024);  // exactly enough
    picture->Decode(false, clock_);
    EXPECT_EQ(status, pcx::kDone);
    EXPECT_FALSE(picture->Swapped());
    EXPECT_FALSE(files_.Exists(kSwapName));
    EXPECT_EQ(platform::Heap().Free(), 3200u + 1024u - 40u * 64u);
  }
  picture->Done();
  EXPECT_EQ(platform::Heap().Free(), before);
}

TEST_F(LineStoreTest, WithoutMemoryOrDiskNothingIsDrawn) {
  struct Case {
    const char* name;
    std::function<void(platform::MemoryFileSystem&)> disk;
  };
  const Case cases[] = {
      {"disk too small", [](platform::MemoryFileSystem& fs) { fs.SetFreeSpace({1, 8, 512, 100}); }},  // 4096 - 1024 < 3200
      {"free space unknown", [](platform::MemoryFileSystem& fs) { fs.SetFreeSpaceError(platform::dos::kDriveNotReady); }},
      // Someone else's read-only file of the same name: the swap file cannot be made, and that file stays.
      {"swap file cannot be created",
       [](platform::MemoryFileSystem& fs) {
         ASSERT_EQ(fs.WriteFile(kSwapName, "fremd"), platform::dos::kOk);
         ASSERT_EQ(fs.SetAttributes(kSwapName, platform::attr::kReadOnly), platform::dos::kOk);
       }},
  };
  for (const Case& c : cases) {
    platform::MemoryFileSystem fresh;
    platform::SetFiles(&fresh);
    fresh.SetFreeSpace({64, 1000000, 512, 2000000});
    c.disk(fresh);
    vga_.SetMode13h();
    platform::HeapReservation hold = LeaveFree(3000);
    ASSERT_EQ(fresh.WriteFile(std::string(kTitlePicture), [] { const Bytes b = Gradient(); return std::string(b.begin(), b.end()); }()),
              platform::dos::kOk);
    PcxStatus status = pcx::kDone;
    EXPECT_TRUE(PaintTitleScreen(vga_, *video_, kTitlePicture, status, clock_)) << c.name;
    EXPECT_EQ(status, pcx::kNoRoom) << c.name;
    EXPECT_EQ(std::count(vga_.Frame(), vga_.Frame() + Vga::kFrameBytes, 0), static_cast<long>(Vga::kFrameBytes)) << c.name;
    EXPECT_EQ(Dac(1), DefaultColour(1)) << c.name;
    const auto left = fresh.ReadFile(kSwapName);
    EXPECT_EQ(left.value_or("none"), std::string(c.name) == "swap file cannot be created" ? "fremd" : "none") << c.name;
  }
  platform::SetFiles(&files_);
}

struct HugeCase {
  const char* name;
  PcxFields fields;
  int dataBytes;
  std::int64_t estimate;
  bool swapped;
  std::uint64_t swapFileAtMost;  // bytes
  int linesAtMost;
  int probeX, probeColour;  // a pixel of the first line (data bytes 05h)
};

class HugeHeaderTest : public LineStoreTest, public ::testing::WithParamInterface<HugeCase> {};

PcxFields Huge(PcxFields s, std::uint16_t bytesPerLine) {
  s.xmin = s.ymin = -32768;
  s.xmax = s.ymax = 32767;
  s.bytesPerLine = bytesPerLine;
  return s;
}

TEST_P(HugeHeaderTest, DecodeOnlyWhatTheFileHolds) {
  const HugeCase& c = GetParam();
  files_.SetFreeSpace({128, 4000000000u, 512, 4000000000u});  // 262 TB: the estimate alone never refuses
  const std::size_t heapBefore = platform::Heap().Free();
  PcxStatus status = pcx::kDone;
  auto picture = Open(PcxFile(c.fields, Bytes(static_cast<std::size_t>(c.dataBytes), 5)), status);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->SizeEstimate(), c.estimate);
  picture->Decode(false, clock_);
  ASSERT_EQ(status, pcx::kDone);
  EXPECT_EQ(picture->Swapped(), c.swapped);
  if (c.swapped) {
    EXPECT_LE(files_.ReadFile(kSwapName).value_or("").size(), c.swapFileAtMost);
  }
  int lines = 0;
  for (const LineBuffer* l = picture->Store()->First(); l != nullptr; l = picture->Store()->Next(l)) ++lines;
  EXPECT_LE(lines, c.linesAtMost);
  EXPECT_GE(lines, 1);
  picture->SetPalette();
  picture->Draw({0, 0, 32767, 32767, 0, 0});
  EXPECT_EQ(status, pcx::kDone);
  EXPECT_EQ(Pixel(c.probeX, 0), c.probeColour);
  picture->Done();
  EXPECT_FALSE(files_.Exists(kSwapName));
  EXPECT_EQ(platform::Heap().Free(), heapBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, HugeHeaderTest,
    ::testing::Values(
        // 65536 lines of 65535 bytes claimed, 100 bytes given: one line reaches the swap file.
        HugeCase{"Colours256", Huge(Colours256(1, 1), 65535), 100, 65536LL * (16 + 65535), true, 65535, 1, 0, 5},
        // 4 planes of 65535 bytes: lines of 524280 pixels, more than 16 bits can count.
        HugeCase{"Colours16", Huge(Colours16(4, 1, 1, 1), 65535), 100, 65536LL * (64 + 524280), true, 524280, 1, 5, 1},
        // Narrow lines, 65536 of them claimed: memory, the 10 lines the 40 bytes fill and the one where
        // the file ended.
        HugeCase{"ManyNarrowLines", Huge(Colours16(4, 1, 1, 1), 1), 40, 65536LL * (64 + 8), false, 0, 11, 5, 15}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureTest, APictureWithoutLinesDrawsNothing) {
  PcxFields fields = Colours256(4, 1);
  fields.ymin = 5;
  fields.ymax = 2;  // H = -2
  PcxStatus status = pcx::kDone;
  auto picture = Open(PcxFile(fields, {1, 2, 3, 4}), status);
  ASSERT_NE(picture, nullptr);
  picture->Decode(false, clock_);
  EXPECT_EQ(status, pcx::kDone);
  picture->Draw({0, 0, 3, -3, 0, 0});
  EXPECT_EQ(status, pcx::kWindowOutside);
  EXPECT_EQ(LitOutside(0, 0), 0);
}

}  // namespace
}  // namespace termello::titleviewer::testing
