// The virtual VGA: the colours the mode switch leaves, the video state it reports, and the
// conversion of its screen to 8-bit colour.
#include <gtest/gtest.h>

#include <vector>

#include "titleviewer/vga.hpp"
#include "titleviewer/video_state.hpp"

namespace termello::titleviewer {
namespace {

TEST(VgaTest, Mode13hLeavesTheDefaultColours) {
  struct Case {
    int reg;
    std::array<int, 3> rgb;
  };
  const Case cases[] = {
      {0, {0, 0, 0}},     {1, {0, 0, 42}},    {6, {42, 21, 0}},   {15, {63, 63, 63}},  // the text colours
      {16, {0, 0, 0}},    {23, {24, 24, 24}}, {31, {63, 63, 63}},                      // the greys
      {32, {0, 0, 63}},   {40, {63, 0, 0}},   {44, {63, 63, 0}},  {48, {0, 63, 0}},    // bright hues
      {56, {31, 31, 63}}, {104, {0, 0, 28}},  {176, {0, 0, 16}},  {247, {11, 12, 16}}, // paler and darker rings
      {248, {0, 0, 0}},   {255, {0, 0, 0}},
  };
  Vga vga;
  vga.LoadDac(0, 1, std::array<std::uint8_t, 3>{1, 2, 3}.data());
  vga.Frame()[5] = 9;
  vga.SetMode13h();
  EXPECT_EQ(vga.Frame()[5], 0);
  for (const Case& c : cases) {
    const auto& d = vga.Registers();
    EXPECT_EQ((std::array<int, 3>{d[c.reg * 3], d[c.reg * 3 + 1], d[c.reg * 3 + 2]}), c.rgb) << "register " << c.reg;
  }
}

TEST(VgaTest, TheVideoStateFollowsTheMode) {
  Vga vga;
  std::optional<VideoState> state = VideoState::Query(&vga);
  ASSERT_TRUE(state.has_value());
  EXPECT_EQ(state->Mode(), 0x03);
  EXPECT_EQ(state->LastColumn(), 639);
  EXPECT_EQ(state->LastRow(), 399);
  vga.SetMode13h();
  EXPECT_EQ(state->LastColumn(), 639);  // until it is read again
  EXPECT_EQ(state->Refresh(), 0);
  EXPECT_EQ(state->Mode(), 0x13);
  EXPECT_EQ(state->LastColumn(), 319);
  EXPECT_EQ(state->LastRow(), 199);
  EXPECT_FALSE(VideoState::Query(nullptr).has_value());
}

TEST(VgaTest, TheScreenWidensEachDacValueToEightBits) {
  Vga vga;
  vga.SetMode13h();
  const std::uint8_t colours[6] = {63, 0, 1, 16, 32, 47};
  vga.LoadDac(254, 2, colours);
  vga.LoadDac(300, 1, colours);  // beyond the last register: nothing
  vga.Frame()[0] = 254;
  vga.Frame()[Vga::kFrameBytes - 1] = 255;
  std::vector<std::uint8_t> rgb(Vga::kFrameBytes * 3), rgba(Vga::kFrameBytes * 4);
  vga.ToRgb(rgb.data());
  vga.ToRgba(rgba.data());
  EXPECT_EQ((std::vector<int>(rgb.begin(), rgb.begin() + 3)), (std::vector<int>{255, 0, 4}));
  EXPECT_EQ((std::vector<int>(rgb.end() - 3, rgb.end())), (std::vector<int>{65, 130, 190}));
  EXPECT_EQ((std::vector<int>(rgba.begin(), rgba.begin() + 4)), (std::vector<int>{255, 0, 4, 255}));
  EXPECT_EQ((std::vector<int>(rgba.end() - 4, rgba.end())), (std::vector<int>{65, 130, 190, 255}));
  EXPECT_EQ(rgb[3], 0);  // colour 0 stays black
}

}  // namespace
}  // namespace termello::titleviewer
