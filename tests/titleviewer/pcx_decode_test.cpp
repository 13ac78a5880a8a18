// The picture module on small pictures made as bytes: every accepted layout with its colours,
// odd widths and padded lines, the runs that store nothing or reach past the line's end, files
// that end early, and pictures larger or smaller than the screen.
#include <gtest/gtest.h>

#include "pcx_fixture.hpp"

namespace termello::titleviewer::testing {
namespace {

// Header colour k = (16k, 252 - 16k, 4k): in the DAC (4k, 63 - 4k, k).
std::array<std::uint8_t, 48> HeaderColours() {
  std::array<std::uint8_t, 48> p{};
  for (int k = 0; k < 16; ++k) {
    p[k * 3] = static_cast<std::uint8_t>(16 * k);
    p[k * 3 + 1] = static_cast<std::uint8_t>(252 - 16 * k);
    p[k * 3 + 2] = static_cast<std::uint8_t>(4 * k);
  }
  return p;
}

PcxFields WithHeaderColours(PcxFields s) {
  s.headerPalette = HeaderColours();
  return s;
}
PcxFields Version3(PcxFields s) {
  s.version = 3;
  return s;
}
PcxFields At(PcxFields s, int x, int y) {
  s.xmin = static_cast<std::int16_t>(x);
  s.xmax = static_cast<std::int16_t>(s.xmax + x);
  s.ymin = static_cast<std::int16_t>(y);
  s.ymax = static_cast<std::int16_t>(s.ymax + y);
  return s;
}

struct DacExpectation {
  int reg;
  std::array<int, 3> rgb;  // {-1, ...}: the register keeps its colour of mode 13h
};
constexpr std::array<int, 3> kDefault{-1, -1, -1};

struct DecodeCase {
  const char* name;
  PcxFields fields;
  Bytes data;
  Bytes trailer;
  int width, height;                   // what may be lit at the top left
  std::vector<std::vector<int>> rows;  // the first pixels of the screen's rows from the top
  std::vector<DacExpectation> dac;
};

class PcxDecodeTest : public PictureTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(PcxDecodeTest, DrawsThePixelsAtTheTopLeftInTheirColours) {
  const DecodeCase& c = GetParam();
  ASSERT_EQ(Show(PcxFile(c.fields, c.data, c.trailer)), pcx::kDone);
  for (std::size_t y = 0; y < c.rows.size(); ++y)
    EXPECT_EQ(Row(static_cast<int>(y), 0, static_cast<int>(c.rows[y].size())), c.rows[y]) << "row " << y;
  EXPECT_EQ(LitOutside(c.width, c.height), 0);
  for (const DacExpectation& d : c.dac)
    EXPECT_EQ(Dac(d.reg), d.rgb == kDefault ? DefaultColour(d.reg) : d.rgb) << "register " << d.reg;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PcxDecodeTest,
    ::testing::Values(
        DecodeCase{"Colours256WithTheirPalette", Colours256(4, 2), {1, 2, 3, 4, 0xC4, 7}, TrailingPalette(), 4, 2,
                   {{1, 2, 3, 4, 0}, {7, 7, 7, 7, 0}, {0}},
                   {{1, {63, 0, 0}}, {200, {13, 50, 25}}, {255, {0, 63, 31}}}},
        DecodeCase{"Colours256WithoutPaletteTakeTheHeaderColours", WithHeaderColours(Colours256(4, 2)),
                   {1, 2, 3, 4, 0xC4, 7}, {}, 4, 2, {{1, 2, 3, 4, 0}, {7, 7, 7, 7, 0}},
                   {{2, {8, 55, 2}}, {15, {60, 3, 15}}, {16, kDefault}, {40, kDefault}}},
        // Plane k's bit gives 2^k: only plane 0 is colour 1, only plane 3 colour 8.
        DecodeCase{"Colours16InFourPlanes", WithHeaderColours(Colours16(4, 8, 2, 1)),
                   {0x80, 0x40, 0x20, 0x10, 0xC1, 0xFF, 0x00, 0x00, 0xC1, 0xFF}, {}, 8, 2,
                   {{1, 2, 4, 8, 0, 0, 0, 0, 0}, {9, 9, 9, 9, 9, 9, 9, 9, 0}},
                   {{1, {4, 59, 1}}, {8, {32, 31, 8}}, {16, kDefault}}},
        DecodeCase{"Colours16InThreePlanes", WithHeaderColours(Colours16(3, 8, 2, 1)),
                   {0x80, 0x40, 0x20, 0xC1, 0xFF, 0xC1, 0xFF, 0xC1, 0xFF}, {}, 8, 2,
                   {{1, 2, 4, 0, 0, 0, 0, 0, 0}, {7, 7, 7, 7, 7, 7, 7, 7, 0}}, {{7, {28, 35, 7}}}},
        DecodeCase{"Version3LeavesTheRegisters", Version3(WithHeaderColours(Colours256(4, 2))),
                   {1, 2, 3, 4, 0xC4, 7}, TrailingPalette(), 4, 2, {{1, 2, 3, 4, 0}},
                   {{1, kDefault}, {2, kDefault}, {200, kDefault}}},
        // B may be larger than the width needs: the padding is decoded but not drawn.
        DecodeCase{"OddWidthWithPaddedLines", Colours256(5, 2, 8), {1, 2, 3, 4, 5, 9, 9, 9, 6, 7, 8, 9, 10, 9, 9, 9},
                   {}, 5, 2, {{1, 2, 3, 4, 5, 0}, {6, 7, 8, 9, 10, 0}}, {}},
        DecodeCase{"Colours16OddWidthCutAtTheWidth", Colours16(4, 3, 1, 2), {0xC2, 0xFF, 0xC6, 0x00}, {}, 3, 1,
                   {{1, 1, 1, 0, 0}}, {}},
        DecodeCase{"PictureNotAtTheOriginIsDrawnAtTheTopLeft", At(Colours256(4, 2), 100, 50), {1, 2, 3, 4, 5, 6, 7, 8},
                   {}, 4, 2, {{1, 2, 3, 4, 0}, {5, 6, 7, 8, 0}}, {}},
        DecodeCase{"RunC0StoresNothing", Colours256(4, 1), {0xC0, 0x05, 1, 2, 3, 4}, {}, 4, 1, {{1, 2, 3, 4, 0}}, {}},
        // The run of 6 is cut after 4; the next line starts with the byte after the run.
        DecodeCase{"RunCrossingTheLineEndIsCut", Colours256(4, 2), {0xC6, 3, 1, 2, 0xC2, 9}, {}, 4, 2,
                   {{3, 3, 3, 3, 0}, {1, 2, 9, 9, 0}}, {}},
        DecodeCase{"FileEndingEarlyLeavesTheMissingLinesColour0", Colours256(4, 3), {1, 2, 3, 4, 5, 6}, {}, 4, 2,
                   {{1, 2, 3, 4}, {5, 6, 0, 0}, {0, 0, 0, 0}}, {}},
        DecodeCase{"FileEndingBetweenRunAndValue", Colours256(4, 2), {1, 2, 3, 4, 0xC2}, {}, 4, 1,
                   {{1, 2, 3, 4}, {0, 0, 0, 0}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureTest, A640x480PictureShowsItsTopLeftDownToTheLastRow) {
  Bytes data;
  for (int y = 0; y < 480; ++y) {
    AddRun(data, 320, y < 200 ? 1 : 3);
    AddRun(data, 320, 2);
  }
  ASSERT_EQ(Show(PcxFile(Colours256(640, 480), data)), pcx::kDone);
  int other = 0;
  for (int y = 0; y < Vga::kHeight; ++y)
    for (int x = 0; x < Vga::kWidth; ++x) other += Pixel(x, y) != 1;
  EXPECT_EQ(other, 0);
}

TEST_F(PictureTest, PictureOf320x200DecodesOver1024ByteBlocks) {
  // Raw bytes only (below C0h): 64000 bytes, so the read position crosses 62 block borders.
  Bytes data;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) data.push_back(static_cast<std::uint8_t>((x + 3 * y) % 0xC0));
  ASSERT_EQ(Show(PcxFile(Colours256(320, 200), data, TrailingPalette())), pcx::kDone);
  int wrong = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) wrong += Pixel(x, y) != (x + 3 * y) % 0xC0;
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(Dac(191), (std::array<int, 3>{16, 47, 23}));
}

}  // namespace
}  // namespace termello::titleviewer::testing
