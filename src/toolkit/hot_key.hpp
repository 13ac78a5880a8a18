// Hot keys: a menu or list item's hot letter compared with a typed key without regard to case,
// the German umlauts included (CP437: ä/Ä, ö/Ö, ü/Ü); and the hot character an Alt key stands for.
#pragma once

#include <cstdint>

#include "platform/bios_keys.hpp"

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

// The character of Alt with a letter ('A' to 'Z') or with a key of the digit row ('0' to '9'); 0 for
// every other key. The BIOS gives such keys without a character, only their scan code.
constexpr std::uint8_t AltHotChar(platform::KeyCode k) {
  if (k == 0 || platform::key::CharOf(k) != 0) return 0;
  for (char c = 'A'; c <= 'Z'; ++c)
    if (platform::key::Alt(c) == k) return static_cast<std::uint8_t>(c);
  for (char c = '0'; c <= '9'; ++c)
    if (platform::key::AltDigit(c) == k) return static_cast<std::uint8_t>(c);
  return 0;
}

constexpr bool SameHotKey(std::uint8_t a, std::uint8_t b) { return a != 0 && UpCase(a) == UpCase(b); }

}  // namespace termello::toolkit
