// The VGA the viewer draws into: a virtual 320 x 200 frame buffer with one byte per pixel, as the
// graphics memory of mode 13h, and the 256 DAC colour registers of 6-bit red, green and blue.
// It starts in text mode 03h (80 columns, 400 scan lines), as the planner leaves the screen;
// SetMode13h switches it the way the BIOS mode switch does: the frame is cleared to colour 0 and
// the DAC gets the default colours of mode 13h. The presenter shows it in the terminal.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace termello::titleviewer {

class Vga {
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 200;
  static constexpr std::size_t kFrameBytes = static_cast<std::size_t>(kWidth) * kHeight;
  static constexpr std::uint8_t kTextMode = 0x03;
  static constexpr std::uint8_t kMode13h = 0x13;
  using Dac = std::array<std::uint8_t, 768>;

  Vga();

  void SetMode13h();
  std::uint8_t Mode() const { return mode_; }
  int CharacterColumns() const { return mode_ == kMode13h ? 40 : 80; }
  // The scan-line code of the video state: 0 = 200 lines, 2 = 400 lines.
  std::uint8_t ScanLineCode() const { return mode_ == kMode13h ? 0 : 2; }

  // Loads `count` registers from `first` on from 6-bit triplets (values above 63 keep their low
  // six bits, as the DAC does); registers beyond 255 are not touched.
  void LoadDac(int first, int count, const std::uint8_t* triplets);
  const Dac& Registers() const { return dac_; }

  std::uint8_t* Frame() { return frame_.data(); }
  const std::uint8_t* Frame() const { return frame_.data(); }

  // The screen as 8-bit colour: each DAC value v widened to v * 4 + v / 16. Three bytes a pixel
  // (red, green, blue) or four (alpha 255), row by row.
  void ToRgb(std::uint8_t* rgb) const;
  void ToRgba(std::uint8_t* rgba) const;

 private:
  std::uint8_t mode_ = kTextMode;
  Dac dac_{};
  std::array<std::uint8_t, kFrameBytes> frame_{};
};

// The DAC as the mode switch to 13h leaves it: the 16 text colours, 16 greys, 9 rings of 24 hues
// (three intensities, each in three saturations), and 8 black registers.
const Vga::Dac& DefaultDac();

inline std::uint8_t Widen(std::uint8_t dac) { return static_cast<std::uint8_t>(dac * 4 + dac / 16); }

}  // namespace termello::titleviewer
