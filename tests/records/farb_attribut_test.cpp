// Subject colours: the base attributes, the test-type backgrounds, and the colour cycle.
#include <gtest/gtest.h>

#include "records/farb_attribut.hpp"
#include "records/names_tables.hpp"

namespace termello::records {
namespace {

TEST(FarbAttribut, BaseAndTestTypeBackgrounds) {
  struct Case {
    std::uint8_t colour, testTyp;
    bool plain;
    std::uint8_t attr;
  } cases[] = {
      {0, 1, false, 0x00}, {0, 1, true, 0x00},  // Unsichtbar marks nothing
      {1, 0, true, 0x3C},  {2, 0, true, 0x30},  {3, 0, true, 0x39}, {4, 0, true, 0x3E},
      {5, 0, true, 0x3F},  {6, 0, true, 0x36},  {7, 0, true, 0x3D},
      {1, 1, false, 0x3C}, {1, 2, false, 0x5C}, {1, 3, false, 0x1C}, {1, 4, false, 0x4C},
      {7, 0, false, 0x0D}, {7, 9, false, 0x0D},  // any other test type: black
      {8, 1, true, 0x00},                        // a colour number the table does not have
  };
  for (const Case& c : cases)
    EXPECT_EQ(FarbAttribut(c.colour, c.testTyp, c.plain), c.attr)
        << int(c.colour) << "/" << int(c.testTyp) << "/" << c.plain;
}

TEST(CycleColour, WrapsAtBothEnds) {
  std::uint8_t c = 0;
  EXPECT_EQ(CycleColour(-1, c), "Violett");
  EXPECT_EQ(c, 7);
  EXPECT_EQ(CycleColour(1, c), "Unsichtbar");
  EXPECT_EQ(c, 0);
  EXPECT_EQ(CycleColour(1, c), "Rot");
  EXPECT_EQ(CycleColour(0, c), "Rot");
  c = 200;  // a damaged table entry steps onto the list again
  EXPECT_EQ(CycleColour(1, c), "Rot");
}

}  // namespace
}  // namespace termello::records
