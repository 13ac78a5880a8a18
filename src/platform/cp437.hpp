// Code page 437: the character set of every text the program shows, stores or prints.
// Owns the table CP437 <-> Unicode and the compile-time conversion of UTF-8 source literals
// (Cp437("Fächer")), so that no literal reaches the screen or a file unconverted.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace termello::platform {

// Unicode code point of every CP437 byte, with the glyphs of the PC screen for 0x01..0x1F and 0x7F.
inline constexpr std::array<char32_t, 256> kCp437ToUnicode = [] {
  std::array<char32_t, 256> t{};
  for (int i = 0; i < 128; ++i) t[i] = static_cast<char32_t>(i);
  constexpr char32_t low[32] = {
      0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
      0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
      0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
  for (int i = 0; i < 32; ++i) t[i] = low[i];
  t[0x7F] = 0x2302;
  constexpr char32_t high[128] = {
      0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
      0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
      0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
      0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
      0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
      0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
      0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
      0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
      0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
      0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
      0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
      0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
  for (int i = 0; i < 128; ++i) t[128 + i] = high[i];
  return t;
}();

// CP437 byte of a code point; -1 when the code point has none. ASCII (controls included) maps to
// itself; the screen glyphs of 0x01..0x1F are found only for code points outside ASCII.
constexpr int UnicodeToCp437(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  for (int i = 128; i < 256; ++i)
    if (kCp437ToUnicode[i] == cp) return i;
  for (int i = 1; i < 32; ++i)
    if (kCp437ToUnicode[i] == cp) return i;
  if (cp == 0x2302) return 0x7F;
  return -1;
}

// Decodes one UTF-8 sequence at s[i]; advances i. Invalid bytes decode as U+FFFD.
constexpr char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i++]);
  if (b0 < 0x80) return b0;
  int extra = (b0 >= 0xF0) ? 3 : (b0 >= 0xE0) ? 2 : (b0 >= 0xC0) ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  char32_t cp = b0 & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

// A converted literal: at most N bytes of CP437.
template <std::size_t N>
struct Cp437Text {
  char data[N]{};
  std::size_t size = 0;
  constexpr std::string_view view() const { return {data, size}; }
  constexpr operator std::string_view() const { return view(); }
  operator std::string() const { return std::string(data, size); }
  std::string str() const { return std::string(data, size); }
};

// Compile-time conversion of a UTF-8 literal to CP437. A character without a CP437 byte is a
// compile error.
template <std::size_t N>
consteval Cp437Text<N> Cp437(const char (&utf8)[N]) {
  Cp437Text<N> out{};
  std::string_view s(utf8, N - 1);
  std::size_t i = 0;
  while (i < s.size()) {
    const int b = UnicodeToCp437(DecodeUtf8(s, i));
    if (b < 0) throw "character without a CP437 byte";
    out.data[out.size++] = static_cast<char>(b);
  }
  return out;
}

// Run-time conversions for text that crosses the boundary to the Linux side (standard output,
// the terminal, file names typed by the user).
std::string Cp437ToUtf8(std::string_view cp437);
// Characters without a CP437 byte become '?'.
std::string Utf8ToCp437(std::string_view utf8);
// Screen cells' characters as UTF-8 the way the PC screen shows them: the control bytes 0x01-0x1F
// and 0x7F as their glyphs (arrows, triangles), 0x00 as a blank.
std::string ScreenTextToUtf8(std::string_view cp437);

}  // namespace termello::platform
