// The glyphs of CP437 on a terminal with a smaller character set.
#include "platform/terminal_glyphs.hpp"

#include "platform/cp437.hpp"

namespace termello::platform {

namespace {

struct LineOf {
  // Compared for equality with the entry of kCp437ToUnicode, so a look-alike with another code
  // point would not match.
  char32_t cp;
  // Not kNone in any entry: kNone would tell the caller to write ch, which is a blank for these
  // glyphs.
  LineGlyph line;
};

// The box-drawing block of CP437 (single, double and mixed), the shades and blocks, and the
// screen glyphs terminals have among their line-drawing characters.
constexpr LineOf kLines[] = {
    {0x2500, LineGlyph::kHLine}, {0x2550, LineGlyph::kHLine},
    {0x2502, LineGlyph::kVLine}, {0x2551, LineGlyph::kVLine},
    {0x250C, LineGlyph::kUpperLeft}, {0x2554, LineGlyph::kUpperLeft}, {0x2552, LineGlyph::kUpperLeft},
    {0x2553, LineGlyph::kUpperLeft},
    {0x2510, LineGlyph::kUpperRight}, {0x2557, LineGlyph::kUpperRight}, {0x2555, LineGlyph::kUpperRight},
    {0x2556, LineGlyph::kUpperRight},
    {0x2514, LineGlyph::kLowerLeft}, {0x255A, LineGlyph::kLowerLeft}, {0x2558, LineGlyph::kLowerLeft},
    {0x2559, LineGlyph::kLowerLeft},
    {0x2518, LineGlyph::kLowerRight}, {0x255D, LineGlyph::kLowerRight}, {0x255B, LineGlyph::kLowerRight},
    {0x255C, LineGlyph::kLowerRight},
    {0x251C, LineGlyph::kLeftTee}, {0x2560, LineGlyph::kLeftTee}, {0x255E, LineGlyph::kLeftTee},
    {0x255F, LineGlyph::kLeftTee},
    {0x2524, LineGlyph::kRightTee}, {0x2563, LineGlyph::kRightTee}, {0x2561, LineGlyph::kRightTee},
    {0x2562, LineGlyph::kRightTee},
    {0x252C, LineGlyph::kTopTee}, {0x2566, LineGlyph::kTopTee}, {0x2564, LineGlyph::kTopTee},
    {0x2565, LineGlyph::kTopTee},
    {0x2534, LineGlyph::kBottomTee}, {0x2569, LineGlyph::kBottomTee}, {0x2567, LineGlyph::kBottomTee},
    {0x2568, LineGlyph::kBottomTee},
    {0x253C, LineGlyph::kCross}, {0x256C, LineGlyph::kCross}, {0x256A, LineGlyph::kCross},
    {0x256B, LineGlyph::kCross},
    {0x2591, LineGlyph::kShade}, {0x2592, LineGlyph::kShade}, {0x2593, LineGlyph::kShade},
    {0x2588, LineGlyph::kBlock}, {0x2584, LineGlyph::kBlock}, {0x2580, LineGlyph::kBlock},
    {0x258C, LineGlyph::kBlock}, {0x2590, LineGlyph::kBlock}, {0x25A0, LineGlyph::kBlock},
    {0x2022, LineGlyph::kBullet}, {0x2219, LineGlyph::kBullet}, {0x25D8, LineGlyph::kBullet},
    {0x2666, LineGlyph::kDiamond},
    {0x2191, LineGlyph::kUpArrow}, {0x25B2, LineGlyph::kUpArrow},
    {0x2193, LineGlyph::kDownArrow}, {0x25BC, LineGlyph::kDownArrow},
    {0x2190, LineGlyph::kLeftArrow}, {0x25C4, LineGlyph::kLeftArrow},
    {0x2192, LineGlyph::kRightArrow}, {0x25BA, LineGlyph::kRightArrow},
    {0x00B0, LineGlyph::kDegree}, {0x00B1, LineGlyph::kPlusMinus},
    {0x2264, LineGlyph::kLessEqual}, {0x2265, LineGlyph::kGreaterEqual}, {0x03C0, LineGlyph::kPi},
};

// Consulted only after kLines had no match, so an entry for a code point listed there too would
// have no effect.
struct AsciiOf {
  char32_t cp;
  // Has to stay below 0x80: GlyphFor widens it to char32_t, and where char is signed a higher
  // value would turn into a huge code point.
  char ascii;
};

// The nearest ASCII letter or sign of what is left: letters lose their marks, Greek letters
// become the Latin ones they look or sound like.
constexpr AsciiOf kNearest[] = {
    {0x00C7, 'C'}, {0x00FC, 'u'}, {0x00E9, 'e'}, {0x00E2, 'a'}, {0x00E4, 'a'}, {0x00E0, 'a'},
    {0x00E5, 'a'}, {0x00E7, 'c'}, {0x00EA, 'e'}, {0x00EB, 'e'}, {0x00E8, 'e'}, {0x00EF, 'i'},
    {0x00EE, 'i'}, {0x00EC, 'i'}, {0x00C4, 'A'}, {0x00C5, 'A'}, {0x00C9, 'E'}, {0x00E6, 'a'},
    {0x00C6, 'A'}, {0x00F4, 'o'}, {0x00F6, 'o'}, {0x00F2, 'o'}, {0x00FB, 'u'}, {0x00F9, 'u'},
    {0x00FF, 'y'}, {0x00D6, 'O'}, {0x00DC, 'U'}, {0x00A2, 'c'}, {0x00A3, 'L'}, {0x00A5, 'Y'},
    {0x20A7, 'P'}, {0x0192, 'f'}, {0x00E1, 'a'}, {0x00ED, 'i'}, {0x00F3, 'o'}, {0x00FA, 'u'},
    {0x00F1, 'n'}, {0x00D1, 'N'}, {0x00AA, 'a'}, {0x00BA, 'o'}, {0x00BF, '?'}, {0x2310, '-'},
    {0x00AC, '-'}, {0x00A1, '!'}, {0x00AB, '<'}, {0x00BB, '>'}, {0x03B1, 'a'}, {0x00DF, 's'},
    {0x0393, 'G'}, {0x03A3, 'S'}, {0x03C3, 's'}, {0x00B5, 'u'}, {0x03C4, 't'}, {0x03A6, 'F'},
    {0x0398, 'O'}, {0x03A9, 'O'}, {0x03B4, 'd'}, {0x221E, '8'}, {0x03C6, 'f'}, {0x03B5, 'e'},
    {0x2229, 'n'}, {0x2261, '='}, {0x2320, '|'}, {0x2321, '|'}, {0x00F7, '/'}, {0x2248, '~'},
    {0x00B7, '.'}, {0x221A, 'v'}, {0x207F, 'n'}, {0x00B2, '2'}, {0x00A0, ' '}, {0x2302, '^'},
    {0x263A, 'o'}, {0x263B, 'o'}, {0x25CB, 'o'}, {0x25D9, 'o'}, {0x2195, '|'}, {0x2194, '-'},
    {0x203C, '!'}, {0x00B6, 'P'}, {0x00A7, 'S'}, {0x25AC, '_'}, {0x21A8, '|'}, {0x221F, 'L'},
};

}  // namespace

Glyph GlyphFor(std::uint8_t cp437, FunctionRef<bool(char32_t)> has) {
  const char32_t cp = kCp437ToUnicode[cp437];
  // Code points below 0x80 pass without asking has, so the predicate only decides about the rest.
  // A set that has 0x2500 keeps the real character although kLines lists it.
  if (cp < 0x80 || has(cp)) return {cp, LineGlyph::kNone};
  // The blank in ch is only a filler, the caller draws line. Without 0x2554 in the set, the double
  // corner becomes kUpperLeft, the same as the single corner 0x250C.
  for (const LineOf& l : kLines)
    if (l.cp == cp) return {U' ', l.line};
  // With 0x00E9 missing from the set, the answer is a plain 'e' with kNone.
  for (const AsciiOf& a : kNearest)
    if (a.cp == cp) return {static_cast<char32_t>(a.ascii), LineGlyph::kNone};
  return {U'?', LineGlyph::kNone};
}

std::array<Glyph, 256> GlyphTable(FunctionRef<bool(char32_t)> has) {
  std::array<Glyph, 256> table{};
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
  // end.
  for (int b = 0; b < 256; ++b) table[b] = GlyphFor(static_cast<std::uint8_t>(b), has);
  return table;
}

}  // namespace termello::platform
