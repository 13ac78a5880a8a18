// The attribute → colour pair / video flags mapping, and the too-small notice.
#include "platform/terminal_style.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/cp437.hpp"
#include "platform/terminal_notice.hpp"

namespace termello::platform {
namespace {

// Pins down how a PC attribute byte becomes a colour pair and video flags at three levels of
// terminal ability, and how the too-small notice is worded and placed. StyleFor picks the pair
// number for a cell, while PairsToDefine lists the colours behind those numbers, so the two must
// agree on the numbering. The notice tests check the text first and then its wrapping and centring
// for a given window size.
constexpr ColourCaps kMono{false, 0, 0};
constexpr ColourCaps kEight{true, 8, 64};
constexpr ColourCaps kSixteen{true, 256, 65536};

TEST(TerminalStyleTest, MonochromeMapping) {
  using namespace video;
  struct Case {
    std::uint8_t attr;
    std::uint8_t flags;
    const char* what;
  };
  // The low four bits are the foreground, bits 4 to 6 the background and bit 7 blink. 0x1F has
  // background 1 and foreground 15, hence reverse plus bold. Underline needs foreground 1 or 9 on
  // black, so 0x31, with background 3, gets reverse alone.
  const Case cases[] = {
      {0x07, 0, "grey on black: plain"},
      {0x0F, kBold, "bright white: bold"},
      {0x70, kReverse, "black on grey: reverse"},
      {0x1F, kReverse | kBold, "white on blue: reverse and bold"},
      {0x01, kUnderline, "blue on black: underline"},
      {0x09, kUnderline | kBold, "bright blue on black: underline and bold"},
      {0x31, kReverse, "blue on cyan is no underline"},
      {0x00, kInvisible, "black on black: invisible"},
      {0x08, kBold, "dark grey on black stays visible"},
      {0x87, kBlink, "blink bit"},
      {0xF0, kBlink | kReverse, "blink with background"},
      {0x80, kBlink | kInvisible, "blinking nothing is still nothing"},
  };
  for (const Case& c : cases) {
    const CellStyle s = StyleFor(c.attr, kMono);
    EXPECT_EQ(s.flags, c.flags) << c.what;
    EXPECT_EQ(s.pair, 0) << c.what;
  }
}

TEST(TerminalStyleTest, ColourMappingWithSixteenColours) {
  // Every foreground/background combination gets its own pair, defined with the PC colours in
  // curses order; grey on black is the default pair 0.
  std::set<int> pairs;
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < 16; ++fg) {
      const CellStyle s = StyleFor(static_cast<std::uint8_t>(bg << 4 | fg), kSixteen);
      EXPECT_EQ(s.flags, 0) << fg << "/" << bg;
      EXPECT_TRUE(pairs.insert(s.pair).second) << "pair used twice: " << fg << "/" << bg;
    }
  EXPECT_EQ(StyleFor(0x07, kSixteen).pair, 0);
  // The 128 combinations have distinct pairs, so a highest number of 127 means the numbering
  // leaves no gaps from 0 up.
  EXPECT_EQ(*pairs.rbegin(), 127);
  EXPECT_EQ(StyleFor(0x9E, kSixteen).flags, video::kBlink);  // yellow on blue, blinking

  const auto defs = PairsToDefine(kSixteen);
  // 8 backgrounds times 16 foregrounds make 128 combinations, less the default pair 0, which needs
  // no definition.
  EXPECT_EQ(defs.size(), 127u);
  auto colours = [&](std::uint8_t attr) {
    const int pair = StyleFor(attr, kSixteen).pair;
    for (const auto& d : defs)
      if (d.pair == pair) return std::to_string(d.foreground) + "/" + std::to_string(d.background);
    return std::string("none");
  };
  // PC and curses numbering swap red and blue: foreground 14 is bright 6, which becomes 3 + 8 =
  // 11, and background 1 becomes 4.
  EXPECT_EQ(colours(0x1E), "11/4");  // yellow (bright brown) on blue
  EXPECT_EQ(colours(0x3C), "9/6");   // bright red on cyan
  EXPECT_EQ(colours(0x00), "0/0");   // black on black keeps its colours
  EXPECT_EQ(colours(0x06), "3/0");   // brown on black
  EXPECT_EQ(colours(0x70), "0/7");
}

TEST(TerminalStyleTest, EightColoursShowBrightAsBold) {
  const CellStyle bright = StyleFor(0x1E, kEight);
  const CellStyle dark = StyleFor(0x16, kEight);
  // 0x1E and 0x16 differ only in the brightness bit, which the flags must carry because both share
  // one pair.
  EXPECT_EQ(bright.pair, dark.pair);
  EXPECT_EQ(bright.flags, video::kBold);
  EXPECT_EQ(dark.flags, 0);
  std::set<int> pairs;
  for (const auto& d : PairsToDefine(kEight)) {
    EXPECT_LT(d.pair, kEight.pairs);
    EXPECT_GT(d.pair, 0);
    EXPECT_LT(d.foreground, 8);
    pairs.insert(d.pair);
  }
  // Numbers are limited to 1 to 63 above, so 63 distinct ones mean each of them is defined.
  EXPECT_EQ(pairs.size(), 63u);
  // A terminal with 16 colours but too few pairs also uses bold.
  EXPECT_EQ(StyleFor(0x0C, ColourCaps{true, 16, 64}).flags, video::kBold);
}

TEST(TerminalStyleTest, TooFewPairsFallBackToTheDefaultPair) {
  const ColourCaps few{true, 8, 8};
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never end.
  for (int a = 0; a < 256; ++a) EXPECT_LT(StyleFor(static_cast<std::uint8_t>(a), few).pair, 8);
  for (const auto& d : PairsToDefine(few)) EXPECT_LT(d.pair, 8);
}

TEST(TerminalStyleTest, NoColorTurnsColoursOff) {
  EXPECT_TRUE(ColoursWanted(true, nullptr));
  EXPECT_FALSE(ColoursWanted(true, "1"));
  EXPECT_FALSE(ColoursWanted(true, ""));
  EXPECT_FALSE(ColoursWanted(false, nullptr));
}

TEST(TerminalNoticeTest, NamesTheSizeNeeded) {
  // The notice is held in CP437, so it is converted before comparing with the UTF-8 literal, whose
  // umlaut and sharp s have other bytes.
  EXPECT_EQ(Cp437ToUtf8(TooSmallNotice(25)),
            "Das Terminal ist zu klein: Termello braucht mindestens 80 x 25 Zeichen. "
            "Bitte das Fenster vergrößern.");
  EXPECT_NE(TooSmallNotice(50).find("80 x 50"), std::string::npos);
}

TEST(TerminalNoticeTest, WrapsAndCentresOnAnySize) {
  const std::string text = "eins zwei drei vier";
  struct Case {
    int rows, columns;
    std::vector<std::string> lines;  // "row,column:text"
  };
  // The 19-character text in 5 rows by 40 columns starts at row (5 - 1) / 2 = 2 and column (40 -
  // 19) / 2 = 10. A word longer than the width is split, as in the 3 by 3 case, and its remainder
  // is centred on its own line.
  const Case cases[] = {
      {5, 40, {"2,10:eins zwei drei vier"}},
      {4, 10, {"1,0:eins zwei", "2,0:drei vier"}},
      {6, 9, {"2,0:eins zwei", "3,0:drei vier"}},  // exactly the width
      {6, 8, {"1,2:eins", "2,2:zwei", "3,2:drei", "4,2:vier"}},
      {2, 4, {"0,0:eins", "1,0:zwei"}},  // what does not fit is left out
      {3, 3, {"0,0:ein", "1,1:s", "2,0:zwe"}},
      {0, 80, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const auto& l : LayOutNotice(text, c.rows, c.columns))
      got.push_back(std::to_string(l.row) + "," + std::to_string(l.column) + ":" + l.text);
    EXPECT_EQ(got, c.lines) << c.rows << "x" << c.columns;
  }
}

}  // namespace
}  // namespace termello::platform
