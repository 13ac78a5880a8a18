// The glyphs of CP437 on a terminal of a smaller character set: what the set has, line drawing
// for frames and shading, the nearest ASCII form, "?" for the rest; never nothing.
#include <gtest/gtest.h>

#include "platform/cp437.hpp"
#include "platform/terminal_glyphs.hpp"

namespace termello::platform {
namespace {

bool Latin1(char32_t cp) { return cp <= 0xFF; }
bool Ascii(char32_t cp) { return cp < 0x80; }
// ISO-8859-15: Latin-1 with eight places given to the euro sign, Š, Ž, Œ, Ÿ and their kin.
bool Latin9(char32_t cp) {
  for (const char32_t gone : {0xA4, 0xA6, 0xA8, 0xB4, 0xB8, 0xBC, 0xBD, 0xBE})
    if (cp == gone) return false;
  return cp <= 0xFF;
}

constexpr Glyph Char(char32_t c) { return {c, LineGlyph::kNone}; }
constexpr Glyph Line(LineGlyph l) { return {U' ', l}; }

TEST(TerminalGlyphs, FramesAndShadingBecomeLineDrawingUmlautsStayWhereTheSetHasThem) {
  struct Case {
    const char* set;
    bool (*has)(char32_t);
    std::uint8_t cp437;
    Glyph glyph;
  };
  const Case cases[] = {
      {"latin1", Latin1, 0x84, Char(U'ä')},
      {"latin1", Latin1, 0x99, Char(U'Ö')},
      {"latin1", Latin1, 0xE1, Char(U'ß')},
      {"latin1", Latin1, 'F', Char(U'F')},
      {"latin1", Latin1, 0x00, Char(U' ')},
      {"latin1", Latin1, 0xCD, Line(LineGlyph::kHLine)},      // ═
      {"latin1", Latin1, 0xC4, Line(LineGlyph::kHLine)},      // ─
      {"latin1", Latin1, 0xBA, Line(LineGlyph::kVLine)},      // ║
      {"latin1", Latin1, 0xC9, Line(LineGlyph::kUpperLeft)},  // ╔
      {"latin1", Latin1, 0xDA, Line(LineGlyph::kUpperLeft)},  // ┌
      {"latin1", Latin1, 0xBC, Line(LineGlyph::kLowerRight)}, // ╝
      {"latin1", Latin1, 0xC7, Line(LineGlyph::kLeftTee)},    // ╟
      {"latin1", Latin1, 0xB0, Line(LineGlyph::kShade)},      // ░
      {"latin1", Latin1, 0xB1, Line(LineGlyph::kShade)},      // ▒
      {"latin1", Latin1, 0xDB, Line(LineGlyph::kBlock)},      // █
      {"latin1", Latin1, 0x10, Line(LineGlyph::kRightArrow)}, // ►
      {"latin1", Latin1, 0x19, Line(LineGlyph::kDownArrow)},  // ↓
      {"latin1", Latin1, 0xF8, Char(U'°')},                   // in the set: no line drawing
      {"latin1", Latin1, 0xE0, Char(U'a')},                   // α
      {"latin1", Latin1, 0xEC, Char(U'8')},                   // ∞
      {"latin1", Latin1, 0x0E, Char(U'?')},                   // ♫
      {"latin9", Latin9, 0xAB, Char(U'?')},                   // ½ is not in ISO-8859-15
      {"latin9", Latin9, 0x81, Char(U'ü')},
      {"ascii", Ascii, 0x84, Char(U'a')},
      {"ascii", Ascii, 0x9A, Char(U'U')},
      {"ascii", Ascii, 0xE1, Char(U's')},
      {"ascii", Ascii, 0xF8, Line(LineGlyph::kDegree)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GlyphFor(c.cp437, c.has), c.glyph) << c.set << " byte " << int{c.cp437};
}

TEST(TerminalGlyphs, EveryByteIsWrittenInTheSetOrAsLineDrawing) {
  for (bool (*has)(char32_t) : {Latin1, Latin9, Ascii}) {
    const std::array<Glyph, 256> table = GlyphTable(has);
    for (int b = 0; b < 256; ++b) {
      const Glyph& g = table[b];
      if (g.line != LineGlyph::kNone) continue;
      EXPECT_TRUE(has(g.ch)) << "byte " << b;
      EXPECT_GE(g.ch, U' ') << "byte " << b;  // never a control character on the terminal
    }
  }
}

TEST(TerminalGlyphs, AUtf8TerminalGetsEveryCharacterAsItself) {
  const std::array<Glyph, 256> table = GlyphTable([](char32_t) { return true; });
  for (int b = 0; b < 256; ++b) EXPECT_EQ(table[b], Char(kCp437ToUnicode[b])) << "byte " << b;
}

}  // namespace
}  // namespace termello::platform
