// LongToKey / KeyToLong: 32-bit numbers as 5-character key texts whose byte order is the order
// of the signed values (bit layout in key_text.hpp).
#include "isam/key_text.hpp"

namespace termello::isam {

// The 32 bits are split 4+7+7+7+7 from the top down, so the first differing character decides as
// the number would: -1 gives 71 FF FF FF FF (hex), 0 gives 81 80 80 80 80.
std::string LongToKey(std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  const auto b3 = static_cast<std::uint8_t>(u >> 24);
  const auto b2 = static_cast<std::uint8_t>(u >> 16);
  const auto b1 = static_cast<std::uint8_t>(u >> 8);
  const auto b0 = static_cast<std::uint8_t>(u);
  std::string s(5, '\0');
  // Flipping the sign bit sorts negative values first. For b3 = 80h the flip leaves 0, and only
  // the 01h bit keeps the character nonzero.
  s[0] = static_cast<char>(((b3 & 0xF0) ^ 0x80) | 0x01);
  s[1] = static_cast<char>(0x80 | ((b3 & 0x0F) << 3) | (b2 >> 5));
  s[2] = static_cast<char>(0x80 | ((b2 & 0x1F) << 2) | (b1 >> 6));
  s[3] = static_cast<char>(0x80 | ((b1 & 0x3F) << 1) | (b0 >> 7));
  s[4] = static_cast<char>(0x80 | (b0 & 0x7F));
  return s;
}

// Nothing is validated, and characters past the fifth are ignored. An empty text gives
// -2147483648, not 0, because the sign flip is undone on a zero byte too.
std::int32_t KeyToLong(std::string_view text) {
  std::uint8_t c[5] = {0, 0, 0, 0, 0};
  for (std::size_t i = 0; i < 5 && i < text.size(); ++i) c[i] = static_cast<std::uint8_t>(text[i]);
  // The masks drop the marker bits 01h and 80h, which carry no part of the number.
  const std::uint32_t b3 = ((c[0] ^ 0x80) & 0xF0) | ((c[1] >> 3) & 0x0F);
  const std::uint32_t b2 = ((c[1] & 0x07) << 5) | ((c[2] >> 2) & 0x1F);
  const std::uint32_t b1 = ((c[2] & 0x03) << 6) | ((c[3] >> 1) & 0x3F);
  const std::uint32_t b0 = ((c[3] & 0x01) << 7) | (c[4] & 0x7F);
  return static_cast<std::int32_t>((b3 << 24) | (b2 << 16) | (b1 << 8) | b0);
}

}  // namespace termello::isam
