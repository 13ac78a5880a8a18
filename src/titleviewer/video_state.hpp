// VideoState: the first 51 bytes of the video state information of the VGA, read from the
// virtual VGA. Fields used: the video mode (byte at offset 4), the character columns (16-bit at
// offset 5) and the scan-line code (byte at offset 42).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "titleviewer/vga.hpp"

namespace termello::titleviewer {

class VideoState {
 public:
  static constexpr std::size_t kBytes = 51;

  // The state of a VGA; nothing when there is none (no terminal to show it on).
  static std::optional<VideoState> Query(const Vga* vga);

  std::uint8_t Mode() const { return bytes_[4]; }
  int CharacterColumns() const { return bytes_[5] | (bytes_[6] << 8); }
  std::uint8_t ScanLineCode() const { return bytes_[42]; }

  // 8 x character columns - 1: 319 in mode 13h.
  int LastColumn() const { return 8 * CharacterColumns() - 1; }
  // By the scan-line code 0, 1, 2, 3: 199, 349, 399, 479; any other code gives 0.
  int LastRow() const;
  // Reads the state again; always 0.
  int Refresh();

 private:
  explicit VideoState(const Vga& vga) : vga_(&vga) { (void)Refresh(); }  // Refresh cannot fail
  const Vga* vga_;
  std::array<std::uint8_t, kBytes> bytes_{};
};

}  // namespace termello::titleviewer
