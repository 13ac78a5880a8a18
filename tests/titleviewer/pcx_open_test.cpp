// Opening a picture: each refused header with its status number and the viewer's message in
// its place; the windows Draw refuses or clips.
#include <gtest/gtest.h>

#include <functional>

#include "pcx_fixture.hpp"
#include "titleviewer/bitmap_font.hpp"

namespace termello::titleviewer::testing {
namespace {

// One row of the refusal table. `spoil` edits the header of an otherwise accepted 4 x 1 picture,
// `status` is what opening it must then report, and `name` becomes the suffix of the test's name,
// so googletest needs it unique and made of letters, digits and underscores.
struct RefusedCase {
  const char* name;
  std::function<void(PcxFields&)> spoil;
  PcxStatus status;
};

class PcxRefusedTest : public PictureTest, public ::testing::WithParamInterface<RefusedCase> {
 protected:
  // The message's box: 33 characters from pixel (10, 15).
  int LitInMessage() const {
    int lit = 0;
    for (int y = kMessageRow; y < kMessageRow + kGlyphHeight; ++y)
      for (int x = kMessageColumn; x < kMessageColumn + TextWidth(kNotFound); ++x) lit += Pixel(x, y) == kMessageColour;
    return lit;
  }
};

// Each header is tried twice: through Open, which must return null and set the status, and through
// Show, which paints the whole screen and must put the message where the picture would be. Both
// start from kDone, which no row expects, so a status that is not written fails the test.
TEST_P(PcxRefusedTest, GivesItsStatusAndTheMessageInstead) {
  PcxFields fields = Colours256(4, 1);
  GetParam().spoil(fields);
  const Bytes file = PcxFile(fields, {1, 2, 3, 4}, TrailingPalette());
  PcxStatus status = pcx::kDone;
  EXPECT_EQ(Open(file, status), nullptr);
  EXPECT_EQ(status, GetParam().status);

  EXPECT_EQ(Show(file), GetParam().status);
  EXPECT_GT(LitInMessage(), 100);
  // Nothing but the message: the picture's pixels are not drawn and the colours stay.
  int litElsewhere = 0;
  // The picture's bytes 1 to 4 are all nonzero, so any of them drawn outside the message's box is
  // counted here.
  for (int y = 0; y < Vga::kHeight; ++y)
    for (int x = 0; x < Vga::kWidth; ++x) {
      const bool inBox = y >= kMessageRow && y < kMessageRow + kGlyphHeight && x >= kMessageColumn &&
                         x < kMessageColumn + TextWidth(kNotFound);
      litElsewhere += !inBox && Pixel(x, y) != 0;
    }
  EXPECT_EQ(litElsewhere, 0);
  // The trailing palette's entry 1 is (254, 1, 0), which would leave (63, 0, 0) in the 6-bit
  // register. The default there is (0, 0, 42), so a palette loaded despite the refusal shows.
  EXPECT_EQ(Dac(1), DefaultColour(1));
}

INSTANTIATE_TEST_SUITE_P(
    Headers, PcxRefusedTest,
    ::testing::Values(RefusedCase{"FirstByteNot10", [](PcxFields& s) { s.manufacturer = 11; }, pcx::kNotPcx},
                      RefusedCase{"FirstByte0", [](PcxFields& s) { s.manufacturer = 0; }, pcx::kNotPcx},
                      // The first byte is checked before the encoding.
                      RefusedCase{"FirstByteBeforeEncoding", [](PcxFields& s) { s.manufacturer = 5; s.encoding = 0; }, pcx::kNotPcx},
                      RefusedCase{"NotRunLengthEncoded", [](PcxFields& s) { s.encoding = 0; }, pcx::kUnsupported},
                      RefusedCase{"Encoding2", [](PcxFields& s) { s.encoding = 2; }, pcx::kUnsupported},
                      RefusedCase{"TwentyFourBit", [](PcxFields& s) { s.bitsPerPixel = 8; s.planes = 3; }, pcx::kUnsupported},
                      RefusedCase{"TwoBitOnePlane", [](PcxFields& s) { s.bitsPerPixel = 2; s.planes = 1; }, pcx::kUnsupported},
                      RefusedCase{"OneBitTwoPlanes", [](PcxFields& s) { s.bitsPerPixel = 1; s.planes = 2; }, pcx::kUnsupported},
                      RefusedCase{"OneBitOnePlane", [](PcxFields& s) { s.bitsPerPixel = 1; s.planes = 1; }, pcx::kUnsupported},
                      RefusedCase{"FourBitOnePlane", [](PcxFields& s) { s.bitsPerPixel = 4; s.planes = 1; }, pcx::kUnsupported}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureTest, ShortOrMissingFilesAreRefused) {
  struct Case {
    const char* name;
    Bytes file;
    PcxStatus status;
  };
  // The three bytes hold a valid manufacturer, version and encoding, so that refusal comes from
  // what the file lacks after them.
  const Case cases[] = {{"empty", {}, pcx::kNotPcx}, {"three header bytes", {10, 5, 1}, pcx::kUnsupported}};
  for (const Case& c : cases) {
    PcxStatus status = pcx::kDone;
    EXPECT_EQ(Open(c.file, status), nullptr) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
  }
  // No file: the status is left as the last operation left it.
  ASSERT_EQ(files_.Remove(kTitlePicture), platform::dos::kOk);
  // A value other than kDone, so that a status reset on the way would be noticed.
  PcxStatus status = pcx::kWindowOutside;
  EXPECT_FALSE(PaintTitleScreen(vga_, *video_, kTitlePicture, status, clock_));
  EXPECT_EQ(status, pcx::kWindowOutside);
  // The message's top left corner is the first pixel of its "P".
  EXPECT_EQ(Pixel(kMessageColumn, kMessageRow), kMessageColour);
  // The dark neighbours to the left and above pin the corner exactly; the lit pixel alone would
  // also pass if the text began further left or higher.
  EXPECT_EQ(Pixel(kMessageColumn - 1, kMessageRow), 0);
  EXPECT_EQ(Pixel(kMessageColumn, kMessageRow - 1), 0);
}

TEST_F(PictureTest, AWindowTheScreenDoesNotShowIsRefused) {
  struct Case {
    const char* name;
    PictureWindow window;
    PcxStatus status;
    // Window corners are inclusive and count from 0: {1, 1, 2, 1, 10, 20} takes columns 1 to 2 of
    // row 1, so colours 6 and 7 land at (10, 20) and (11, 20).
    std::vector<std::pair<std::pair<int, int>, int>> pixels;  // (x, y) -> colour
    // Nonzero pixels on the whole screen. No picture pixel is 0, so this is the number drawn: at
    // (318, 199) only two columns and one row of the 4 x 2 fit, which gives 2.
    int lit;
  };
  // The picture: 4 x 2 pixels 1 2 3 4 / 5 6 7 8.
  const Case cases[] = {
      {"x1 beyond the width", {4, 0, 5, 1, 0, 0}, pcx::kWindowOutside, {}, 0},
      {"y1 beyond the height", {0, 2, 3, 3, 0, 0}, pcx::kWindowOutside, {}, 0},
      {"dx beyond the last column", {0, 0, 3, 1, 320, 0}, pcx::kDestinationOutside, {}, 0},
      {"dy beyond the last row", {0, 0, 3, 1, 0, 200}, pcx::kDestinationOutside, {}, 0},
      {"corners beyond the picture, destination before the screen", {0, 0, 100, 100, -7, -2}, pcx::kDone,
       {{{0, 0}, 1}, {{3, 1}, 8}, {{4, 0}, 0}}, 8},
      {"a part of it elsewhere", {1, 1, 2, 1, 10, 20}, pcx::kDone, {{{10, 20}, 6}, {{11, 20}, 7}}, 2},
      {"cut at the right and bottom edges", {0, 0, 3, 1, 318, 199}, pcx::kDone, {{{318, 199}, 1}, {{319, 199}, 2}}, 2},
  };
  for (const Case& c : cases) {
    // Setting the mode again clears the frame, so the count below sees this case's pixels alone.
    vga_.SetMode13h();
    // The picture goes on reporting through this variable after Open: Draw's result is read from
    // it below. It must therefore outlive the picture, which being declared later is destroyed
    // first.
    PcxStatus status = pcx::kDone;
    auto picture = Open(PcxFile(Colours256(4, 2), {1, 2, 3, 4, 5, 6, 7, 8}), status);
    ASSERT_NE(picture, nullptr);
    picture->Decode(false, clock_);
    ASSERT_EQ(status, pcx::kDone);
    picture->Draw(c.window);
    EXPECT_EQ(status, c.status) << c.name;
    for (const auto& [at, colour] : c.pixels) EXPECT_EQ(Pixel(at.first, at.second), colour) << c.name;
    EXPECT_EQ(Vga::kFrameBytes - static_cast<std::size_t>(std::count(vga_.Frame(), vga_.Frame() + Vga::kFrameBytes, 0)),
              static_cast<std::size_t>(c.lit))
        << c.name;
  }
}

TEST_F(PictureTest, OpeningNeedsMode13h) {
  Vga text;  // still in text mode
  std::optional<VideoState> state = VideoState::Query(&text);
  WritePicture(PcxFile(Colours256(4, 1), {1, 2, 3, 4}));
  PcxStatus status = pcx::kDone;
  EXPECT_EQ(PcxPicture::Open(kTitlePicture, &*state, text, status), nullptr);
  EXPECT_EQ(PcxPicture::Open(kTitlePicture, nullptr, vga_, status), nullptr);
  // The same file opens here, so the two refusals above are due to the mode and the null state.
  // `video_` was queried before SetUp switched the mode and is not refreshed in this test, so a
  // state read earlier must still be accepted.
  EXPECT_NE(PcxPicture::Open(kTitlePicture, &*video_, vga_, status), nullptr);
}

}  // namespace
}  // namespace termello::titleviewer::testing
