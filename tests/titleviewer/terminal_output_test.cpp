// How the screen is put into a terminal: the protocol and colours chosen from what the terminal
// can do, the 4:3 placement, and the bytes the presenter makes of the VGA.
#include <gtest/gtest.h>

#include "titleviewer/chafa_presenter.hpp"
#include "titleviewer/terminal_output.hpp"

namespace termello::titleviewer {
namespace {

TEST(TerminalOutputTest, ChoosesAProtocolFirstThenTheDeepestColoursTheTerminalShows) {
  struct Case {
    const char* name;
    TerminalAbilities abilities;
    OutputChoice choice;
  };
  const TerminalAbilities sequences{false, false, false, true, true, true, "", 256};
  const auto with = [&](auto change) {
    TerminalAbilities a = sequences;
    change(a);
    return a;
  };
  const Case cases[] = {
      {"kitty over the others", with([](auto& a) { a.kitty = a.iterm2 = a.sixels = true; }), {PixelProtocol::kKitty, SymbolColours::k256}},
      {"iTerm2 over sixels", with([](auto& a) { a.iterm2 = a.sixels = true; }), {PixelProtocol::kIterm2, SymbolColours::k256}},
      {"sixels", with([](auto& a) { a.sixels = true; }), {PixelProtocol::kSixels, SymbolColours::k256}},
      {"COLORTERM truecolor", with([](auto& a) { a.colorterm = "truecolor"; }), {PixelProtocol::kSymbols, SymbolColours::kTrueColour}},
      {"COLORTERM 24bit", with([](auto& a) { a.colorterm = "24bit"; }), {PixelProtocol::kSymbols, SymbolColours::kTrueColour}},
      {"COLORTERM without direct colour sequences",
       with([](auto& a) { a.colorterm = "truecolor"; a.directColour = false; }), {PixelProtocol::kSymbols, SymbolColours::k256}},
      {"COLORTERM of another kind", with([](auto& a) { a.colorterm = "yes"; }), {PixelProtocol::kSymbols, SymbolColours::k256}},
      {"terminfo 16 colours", with([](auto& a) { a.colours = 16; }), {PixelProtocol::kSymbols, SymbolColours::k16}},
      {"terminfo 88 colours", with([](auto& a) { a.colours = 88; }), {PixelProtocol::kSymbols, SymbolColours::k16}},
      {"terminfo 8 colours", with([](auto& a) { a.colours = 8; }), {PixelProtocol::kSymbols, SymbolColours::k8}},
      {"no colours", with([](auto& a) { a.colours = 0; }), {PixelProtocol::kSymbols, SymbolColours::kTwoTone}},
      {"an 8-bit locale", with([](auto& a) { a.utf8 = false; }), {PixelProtocol::kSymbols, SymbolColours::k256, false}},
      {"an 8-bit locale with sixels", with([](auto& a) { a.utf8 = false; a.sixels = true; }),
       {PixelProtocol::kSixels, SymbolColours::k256, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseOutput(c.abilities), c.choice) << c.name;
}

TEST(TerminalOutputTest, PlacesTheScreenAsLargeAsFitsAtFourToThreeCentred) {
  struct Case {
    int columns, rows, cellWidth, cellHeight;
    Placement placement;
  };
  const Case cases[] = {
      // 80 x 25 cells of 8 x 16: the height limits; 25 rows are 400 pixels, 533 wide = 67 cells.
      {80, 25, 8, 16, {6, 0, 67, 25, 8, 16}},
      {80, 25, 0, 0, {6, 0, 67, 25, 8, 16}},  // cells the terminal does not give: 1:2
      // A tall terminal: the width limits; 80 cells of 10 are 800 pixels, 600 high = 30 rows of 20.
      {80, 50, 10, 20, {0, 10, 80, 30, 10, 20}},
      {200, 60, 9, 18, {20, 0, 160, 60, 9, 18}},
      {1, 1, 8, 16, {0, 0, 1, 1, 8, 16}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlaceFourByThree(c.columns, c.rows, c.cellWidth, c.cellHeight), c.placement)
        << c.columns << " x " << c.rows;
}

TEST(TerminalOutputTest, TheMosaicFillsItsPlaceRowByRowInTheChosenColours) {
  Vga vga;
  vga.SetMode13h();
  for (std::size_t p = 0; p < Vga::kFrameBytes; ++p) vga.Frame()[p] = p % Vga::kWidth < 160 ? 4 : 14;
  const Placement at = PlaceFourByThree(80, 25, 8, 16);
  const ChafaPresenter presenter({PixelProtocol::kSymbols, SymbolColours::kTrueColour});
  const std::string out = presenter.Frame(vga, at);
  // Each of the 25 rows starts at column 7 of its line.
  for (int row = 1; row <= 25; ++row)
    EXPECT_NE(out.find("\x1b[" + std::to_string(row) + ";7H"), std::string::npos) << "row " << row;
  EXPECT_EQ(out.find("\x1b[26;7H"), std::string::npos);
  // Red (42, 0, 0 widened: 170, 0, 0) on the left, yellow (255, 255, 85) on the right.
  EXPECT_NE(out.find("170;0;0"), std::string::npos) << out.substr(0, 300);
  EXPECT_NE(out.find("255;255;85"), std::string::npos);
}

// An 8-bit character set cannot show UTF-8 blocks: the mosaic is made of ASCII alone, and
// still shows the picture in its colours.
TEST(TerminalOutputTest, AMosaicWithoutBlocksIsPlainAsciiInTheChosenColours) {
  Vga vga;
  vga.SetMode13h();
  for (std::size_t p = 0; p < Vga::kFrameBytes; ++p) vga.Frame()[p] = (p / Vga::kWidth + p) % 7 == 0 ? 4 : 14;
  const ChafaPresenter presenter(OutputChoice{PixelProtocol::kSymbols, SymbolColours::kTrueColour, false});
  const std::string out = presenter.Frame(vga, PlaceFourByThree(80, 25, 8, 16));
  for (std::size_t i = 0; i < out.size(); ++i)
    ASSERT_LT(static_cast<unsigned char>(out[i]), 0x80) << "byte " << i << " of " << out.substr(0, 300);
  EXPECT_NE(out.find("255;255;85"), std::string::npos);
  EXPECT_NE(out.find("\x1b[25;7H"), std::string::npos);
}

}  // namespace
}  // namespace termello::titleviewer
