// Run-length decoding of the image data, one scan line at a time. The file is read in blocks of
// 1024 bytes; the read position carries over from line to line.
//
// A byte below C0h is one data byte. A byte b of C0h or above is a run: the next byte is stored
// b - C0h times (C0h stores nothing). A run that reaches past the end of the line is cut there;
// the rest of it is dropped and the next line starts with the next byte of the file.
//
// The file's bytes are never trusted: only bytes actually read are taken, and when the file ends
// (also between a run byte and its value) the decoding ends; the rest of the line stays 0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/file_system.hpp"

namespace termello::titleviewer {

class RleReader {
 public:
  static constexpr std::size_t kBlock = 1024;

  RleReader(platform::File& file, std::uint64_t offset) : file_(file), offset_(offset) {}

  // Decodes `n` bytes into `line` (which must hold them). False when the file ended before the
  // line was complete; the bytes not decoded are 0.
  [[nodiscard]] bool DecodeLine(std::uint8_t* line, std::size_t n);
  bool Ended() const { return ended_; }

 private:
  // The next byte of the file; false at its end (or when it cannot be read).
  bool Take(std::uint8_t& b);

  platform::File& file_;
  std::uint64_t offset_;  // file offset of the next block
  std::array<std::uint8_t, kBlock> block_{};
  std::size_t filled_ = 0;
  std::size_t at_ = 0;
  bool ended_ = false;
};

// The raw line of a 16-colour picture (the planes one after another, B bytes each, plane 0 first)
// as 8 x B pixels, one byte each: pixel 8i + j sums 2^k over the planes k whose byte i has bit j
// (mask 80h >> j) set. A three-plane picture counts plane 3 as zero bits.
void ConvertPlanes(const std::uint8_t* raw, std::size_t bytesPerLine, int planes, std::uint8_t* pixels);

}  // namespace termello::titleviewer
