// The run-length decoder and the 16-colour plane conversion.
#include "titleviewer/rle_reader.hpp"

#include <algorithm>

namespace termello::titleviewer {

// The block is refilled only when all of it has been handed out. A failed read and an empty one
// both set ended_, which stays set, so later calls return false without touching the file.
bool RleReader::Take(std::uint8_t& b) {
  if (ended_) return false;
  if (at_ == filled_) {
    const auto read = file_.ReadAt(offset_, block_.data(), kBlock);
    if (!read.ok() || read.value == 0) {
      ended_ = true;
      return false;
    }
    offset_ += read.value;
    filled_ = read.value;
    at_ = 0;
  }
  b = block_[at_++];
  return true;
}

bool RleReader::DecodeLine(std::uint8_t* line, std::size_t n) {
  // Zeroing first is what leaves the undecoded tail at 0 when Take fails partway through the line.
  std::fill_n(line, n, std::uint8_t{0});
  std::size_t stored = 0;
  while (stored < n) {
    std::uint8_t b = 0;
    if (!Take(b)) return false;
    if (b < 0xC0) {
      line[stored++] = b;
      continue;
    }
    std::uint8_t value = 0;
    if (!Take(value)) return false;
    // With b = C5h and 3 bytes of room, 3 are stored and 2 dropped. C0h gives a count of 0, though
    // its value byte has been consumed by then.
    const std::size_t count = std::min<std::size_t>(b - 0xC0u, n - stored);
    std::fill_n(line + stored, count, value);
    stored += count;
  }
  return true;
}

void ConvertPlanes(const std::uint8_t* raw, std::size_t bytesPerLine, int planes, std::uint8_t* pixels) {
  for (std::size_t i = 0; i < bytesPerLine; ++i) {
    for (int j = 0; j < 8; ++j) {
      const std::uint8_t mask = static_cast<std::uint8_t>(0x80u >> j);
      std::uint8_t colour = 0;
      // Stopping at four planes keeps the colour within 0 to 15; bits set in planes 0 and 2 give 1
      // + 4 = 5.
      for (int k = 0; k < planes && k < 4; ++k)
        if (raw[static_cast<std::size_t>(k) * bytesPerLine + i] & mask) colour = static_cast<std::uint8_t>(colour | (1u << k));
      pixels[8 * i + static_cast<std::size_t>(j)] = colour;
    }
  }
}

}  // namespace termello::titleviewer
