// Frame character sets of windows, in the order the program names them: top-left, bottom-left,
// top-right, bottom-right, top, bottom, left, right (CP437 bytes).
#pragma once

#include <cstdint>

namespace termello::toolkit {

struct FrameChars {
  std::uint8_t topLeft, bottomLeft, topRight, bottomRight, top, bottom, left, right;
  bool operator==(const FrameChars&) const = default;
};

inline constexpr FrameChars kSingleFrame{0xDA, 0xC0, 0xBF, 0xD9, 0xC4, 0xC4, 0xB3, 0xB3};  // ┌└┐┘──││
inline constexpr FrameChars kDoubleFrame{0xC9, 0xC8, 0xBB, 0xBC, 0xCD, 0xCD, 0xBA, 0xBA};  // ╔╚╗╝══║║
// A submenu hanging from a single-framed bar: its top line is the bar's bottom line.
inline constexpr FrameChars kSubmenuFrame{0xC2, 0xC0, 0xC2, 0xD9, 0xC4, 0xC4, 0xB3, 0xB3};  // ┬└┬┘──││
// Double top and bottom, single sides.
inline constexpr FrameChars kDoubleBarFrame{0xD5, 0xD4, 0xB8, 0xBE, 0xCD, 0xCD, 0xB3, 0xB3};  // ╒╘╕╛══││

}  // namespace termello::toolkit
