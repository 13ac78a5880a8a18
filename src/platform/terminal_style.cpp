// The attribute → colour pair / video flags mapping of terminal_style.hpp.
#include "platform/terminal_style.hpp"

namespace termello::platform {

namespace {
// PC order (black blue green cyan red magenta brown grey) to curses order (black red green
// yellow blue magenta cyan white).
constexpr int kCursesOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int kNormal = 7 * 8 + 0;  // grey on black

int PairNumber(int fg, int bg) {
  const int n = fg * 8 + bg;
  if (n == kNormal) return 0;
  if (n == 0) return kNormal;  // black on black takes the number grey on black gave up
  return n;
}
}  // namespace

bool BrightColours(const ColourCaps& caps) { return caps.colours >= 16 && caps.pairs >= 128; }

int TerminalColour(int pcColour) { return kCursesOf[pcColour & 7] + (pcColour & 8); }

CellStyle StyleFor(std::uint8_t attr, const ColourCaps& caps) {
  CellStyle s;
  const int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  if (attr & 0x80) s.flags |= video::kBlink;
  if (!caps.colour) {
    if (fg == 0 && bg == 0) s.flags |= video::kInvisible;
    if (bg != 0) s.flags |= video::kReverse;
    if (fg & 8) s.flags |= video::kBold;
    if ((fg & 7) == 1 && bg == 0) s.flags |= video::kUnderline;
    return s;
  }
  int colourFg = fg;
  if (!BrightColours(caps)) {
    if (fg & 8) s.flags |= video::kBold;
    colourFg = fg & 7;
  }
  s.pair = PairNumber(colourFg, bg);
  if (s.pair >= caps.pairs) s.pair = 0;  // a terminal with too few pairs shows grey on black
  return s;
}

std::vector<PairDefinition> PairsToDefine(const ColourCaps& caps) {
  std::vector<PairDefinition> out;
  if (!caps.colour) return out;
  const int foregrounds = BrightColours(caps) ? 16 : 8;
  for (int fg = 0; fg < foregrounds; ++fg)
    for (int bg = 0; bg < 8; ++bg) {
      const int pair = PairNumber(fg, bg);
      if (pair == 0 || pair >= caps.pairs) continue;
      out.push_back({pair, TerminalColour(fg), TerminalColour(bg)});
    }
  return out;
}

bool ColoursWanted(bool terminalHasColours, const char* noColorValue) {
  return terminalHasColours && noColorValue == nullptr;
}

}  // namespace termello::platform
