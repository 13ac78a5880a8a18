// How each CP437 character is drawn on a terminal whose character set lacks most of them (an
// 8-bit locale such as ISO-8859-1, or plain ASCII): the character itself where the set has it
// (the umlauts of Latin-1), the terminal's own line-drawing characters for frames, tees and
// shading, else the nearest ASCII form, else "?". Nothing is left out.
#pragma once

#include <array>
#include <cstdint>

#include "platform/function_ref.hpp"

namespace termello::platform {

// The line-drawing characters terminals have (terminfo's acsc, ncurses' ACS_*). Double and
// mixed lines of CP437 become the single line of the same shape.
enum class LineGlyph : std::uint8_t {
  kNone,
  kHLine, kVLine,
  kUpperLeft, kUpperRight, kLowerLeft, kLowerRight,
  kLeftTee, kRightTee, kTopTee, kBottomTee, kCross,
  kShade, kBlock, kBullet, kDiamond,
  kUpArrow, kDownArrow, kLeftArrow, kRightArrow,
  kDegree, kPlusMinus, kLessEqual, kGreaterEqual, kPi,
};

struct Glyph {
  char32_t ch = U' ';               // the character to write when line is kNone
  LineGlyph line = LineGlyph::kNone;
  bool operator==(const Glyph&) const = default;
};

// The glyph of a CP437 byte for a character set that has the code points `has` says yes to.
Glyph GlyphFor(std::uint8_t cp437, FunctionRef<bool(char32_t)> has);
// The table for all 256 bytes (built once per terminal).
std::array<Glyph, 256> GlyphTable(FunctionRef<bool(char32_t)> has);

}  // namespace termello::platform
