// Run-time CP437 <-> UTF-8 conversion over the table of cp437.hpp.
#include "platform/cp437.hpp"

namespace termello::platform {

namespace {
// The size of cp picks one to four bytes, lead byte first, then six bits per continuation byte:
// 0x2502 becomes E2 94 82.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
}  // namespace

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  // Only a lower bound, since each byte from 0x80 up grows to two or three.
  out.reserve(cp437.size());
  for (unsigned char c : cp437) {
    // Control characters stay controls in a text stream (newline, tab); only the screen renders
    // their glyphs.
    AppendUtf8(out, c < 0x80 ? static_cast<char32_t>(c) : kCp437ToUnicode[c]);
  }
  return out;
}

std::string ScreenTextToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  // Every byte goes through the table, so 0x0A becomes the glyph U+25D9 and no line break
  // survives.
  for (unsigned char c : cp437) AppendUtf8(out, kCp437ToUnicode[c]);
  return out;
}

// Not always reversible: U+2192 becomes byte 0x1A, which Cp437ToUtf8 leaves a control character.
std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    // DecodeUtf8 moves i on by at least one byte even for invalid input, so the loop ends; the
    // U+FFFD it then returns becomes '?'.
    const int b = UnicodeToCp437(DecodeUtf8(utf8, i));
    out += static_cast<char>(b < 0 ? '?' : b);
  }
  return out;
}

}  // namespace termello::platform
