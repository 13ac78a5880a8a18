// The small built-in bitmap font: 5 x 7 pixel glyphs in 6 x 8 cells for printable ASCII and the
// German letters of code page 437 (ä ö ü Ä Ö Ü ß); other bytes draw as a blank. Used for the
// viewer's message on the graphics screen and by the title picture's generator.
#pragma once

#include <cstdint>
#include <string_view>

namespace termello::titleviewer {

inline constexpr int kGlyphWidth = 6;   // 5 columns and one blank
inline constexpr int kGlyphHeight = 8;  // 7 rows and one blank

// A block of pixels, one byte each, row after row.
struct PixelTarget {
  std::uint8_t* pixels;
  int width;
  int height;
};

// The five columns of a CP437 character's glyph, bit 0 the top row.
const std::uint8_t* Glyph(std::uint8_t cp437);

// Draws the CP437 text with its top left corner at (x, y), each font pixel as a square of
// scale x scale pixels in `colour`; what falls outside the target is cut off. The background is
// left as it is.
void DrawText(PixelTarget target, int x, int y, std::string_view cp437, std::uint8_t colour, int scale = 1);

// The width in pixels DrawText takes for the text.
inline int TextWidth(std::string_view cp437, int scale = 1) {
  return static_cast<int>(cp437.size()) * kGlyphWidth * scale;
}

}  // namespace termello::titleviewer
