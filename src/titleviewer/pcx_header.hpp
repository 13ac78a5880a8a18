// The picture file's header: the first 70 of its 128 bytes. All numbers little-endian.
//
// | Offset | Width         | Field            | Use                                            |
// |--------|---------------|------------------|------------------------------------------------|
// | 0      | byte          | manufacturer     | must be 10                                     |
// | 1      | byte          | version          | 3: no palette, the DAC is left as it is        |
// | 2      | byte          | encoding         | must be 1 (run-length encoding)                |
// | 3      | byte          | bits per pixel   | (1, 4), (1, 3): 16 colours; (8, 1): 256 colours |
// | 4      | 16-bit signed | Xmin             |                                                |
// | 6      | 16-bit signed | Ymin             |                                                |
// | 8      | 16-bit signed | Xmax             |                                                |
// | 10     | 16-bit signed | Ymax             |                                                |
// | 12     | 4 bytes       | resolution       | not used                                       |
// | 16     | 48 bytes      | 16-colour palette| 16 triplets red, green, blue, 8 bits each      |
// | 64     | byte          | reserved         | not used                                       |
// | 65     | byte          | number of planes | with bits per pixel: the layout                |
// | 66     | 16-bit        | bytes per line   | B: bytes of one plane of one scan line         |
// | 68     | 2 bytes       | palette info     | not used                                       |
// | 70     | 58 bytes      | filler           | not read                                       |
//
// The image data begins at offset 128. A 256-colour palette follows the data when the byte 769
// bytes before the end of the file is 12: then 256 triplets of 8-bit colour values.
#pragma once

#include <array>
#include <cstdint>

namespace termello::titleviewer {

inline constexpr std::size_t kHeaderBytes = 70;
inline constexpr std::uint64_t kImageOffset = 128;
inline constexpr std::uint8_t kManufacturer = 10;
inline constexpr std::uint8_t kRunLengthEncoding = 1;
inline constexpr std::uint8_t kPaletteMarker = 12;
inline constexpr std::uint64_t kTrailingPaletteBytes = 769;  // marker + 256 triplets

enum class PictureKind : std::uint8_t { kSixteenColours = 0, kTwoFiftySixColours = 1 };

struct PcxHeader {
  std::array<std::uint8_t, kHeaderBytes> bytes{};

  std::uint8_t Manufacturer() const { return bytes[0]; }
  std::uint8_t Version() const { return bytes[1]; }
  std::uint8_t Encoding() const { return bytes[2]; }
  std::uint8_t BitsPerPixel() const { return bytes[3]; }
  std::int16_t Xmin() const { return Signed(4); }
  std::int16_t Ymin() const { return Signed(6); }
  std::int16_t Xmax() const { return Signed(8); }
  std::int16_t Ymax() const { return Signed(10); }
  const std::uint8_t* HeaderPalette() const { return &bytes[16]; }  // 48 bytes
  std::uint8_t Planes() const { return bytes[65]; }
  std::uint16_t BytesPerLine() const { return Unsigned(66); }

  // W and H: from -65535 to 65536, so held in 32 bits.
  std::int32_t Width() const { return std::int32_t{Xmax()} - Xmin() + 1; }
  std::int32_t Height() const { return std::int32_t{Ymax()} - Ymin() + 1; }

 private:
  std::uint16_t Unsigned(std::size_t at) const {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
  }
  std::int16_t Signed(std::size_t at) const { return static_cast<std::int16_t>(Unsigned(at)); }
};

// The picture kind of an accepted (bits per pixel, planes) layout, tried in the order (1, 4),
// (1, 3), (8, 1); false for every other layout.
inline bool AcceptedLayout(std::uint8_t bitsPerPixel, std::uint8_t planes, PictureKind& kind) {
  if (bitsPerPixel == 1 && (planes == 4 || planes == 3)) {
    kind = PictureKind::kSixteenColours;
    return true;
  }
  if (bitsPerPixel == 8 && planes == 1) {
    kind = PictureKind::kTwoFiftySixColours;
    return true;
  }
  return false;
}

}  // namespace termello::titleviewer
