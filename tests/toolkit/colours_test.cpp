// The display choice and the colour/mono mapping.
#include "toolkit/colours.hpp"

#include <gtest/gtest.h>

#include "toolkit/screen_fixture.hpp"

namespace termello::toolkit {
namespace {

using ColoursTest = testing::ScreenFixture;

TEST_F(ColoursTest, AutomaticFollowsTheTerminalExplicitChoicesOverrideIt) {
  struct Case {
    bool terminalColours;
    std::uint8_t choice;
    bool colour;
  };
  const Case cases[] = {{true, kColourAutomatic, true}, {false, kColourAutomatic, false},
                        {false, kColourOn, true},       {true, kColourMono, false},
                        {true, 7, true},  // unknown values count as automatic
                        {false, 7, false}};
  for (const Case& c : cases) {
    InstallTerminal(25, c.terminalColours);
    SetColourDisplay(c.choice);
    EXPECT_EQ(IsColourDisplay(), c.colour) << int(c.choice) << " " << c.terminalColours;
    EXPECT_EQ(MapColour(0x1E, 0x07), c.colour ? 0x1E : 0x07);
    EXPECT_EQ(MapColour(0x1F), c.colour ? 0x1F : 0x0F);
  }
}

TEST_F(ColoursTest, MonoCounterpartsKeepContrastAndBlink) {
  struct Case {
    std::uint8_t colour, mono;
  };
  const Case cases[] = {
      {0x07, 0x07}, {0x0F, 0x0F}, {0x1E, 0x0F}, {0x1F, 0x0F}, {0x17, 0x07},
      {0x10, 0x70},  // black on blue: dark on light becomes inverse
      {0x16, 0x07}, {0x3C, 0x0F}, {0x30, 0x70}, {0x70, 0x70}, {0x7F, 0x0F},
      {0x00, 0x00}, {0x11, 0x00}, {0x44, 0x00},  // invisible stays invisible
      {0x9F, 0x8F}, {0xF0, 0xF0},                // blink kept
  };
  for (const Case& c : cases) EXPECT_EQ(MonoOf(c.colour), c.mono) << std::hex << int(c.colour);
}

TEST_F(ColoursTest, ColourPairsResolveWhenAsked) {
  const ColourPair p{0x3F, 0x70};
  SetColourDisplay(kColourOn);
  EXPECT_EQ(p.Get(), 0x3F);
  SetColourDisplay(kColourMono);
  EXPECT_EQ(p.Get(), 0x70);
  // Every standard set gives a visible text on mono: no set hides its own body.
  EXPECT_NE(StandardWindowColours().body.Get() & 0x0F, (StandardWindowColours().body.Get() >> 4) & 0x07);
  EXPECT_NE(StandardMenuColours().highlight.Get(), StandardMenuColours().item.Get());
  EXPECT_NE(StandardListColours().highlight.Get(), StandardListColours().item.Get());
}

}  // namespace
}  // namespace termello::toolkit
