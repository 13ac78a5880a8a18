// Hot keys: a menu or list item's hot letter compared with a typed key without regard to case,
// the German umlauts included (CP437: ä/Ä, ö/Ö, ü/Ü).
#pragma once

#include <cstdint>

namespace termello::toolkit {

constexpr std::uint8_t UpCase(std::uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 32);
  switch (c) {
    case 0x84: return 0x8E;  // ä
    case 0x94: return 0x99;  // ö
    case 0x81: return 0x9A;  // ü
    default: return c;
  }
}

constexpr bool SameHotKey(std::uint8_t a, std::uint8_t b) { return a != 0 && UpCase(a) == UpCase(b); }

}  // namespace termello::toolkit
