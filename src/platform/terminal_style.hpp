// How a PC text attribute is shown on a Linux terminal: the colour pair and the video flags of a
// cell, in colour and in monochrome. Pure; the ncurses renderer turns the result into its pairs
// and A_* attributes, and defines the pairs listed by PairsToDefine once at start.
//
// Contract:
// - Colour: PC colours 0 black 1 blue 2 green 3 cyan 4 red 5 magenta 6 brown 7 grey, 8..15 their
//   bright forms. With at least 16 terminal colours and 128 pairs the bright foregrounds are
//   colours 8..15; otherwise a bright foreground is its dark colour in bold. Background bit 3 does
//   not exist (bit 7 is blink), so backgrounds are 0..7.
// - Pair numbers: grey on black, the PC's normal text, is pair 0 (the terminal's default pair);
//   every other combination has its own pair below the terminal's COLOR_PAIRS.
// - Monochrome: background other than black → reverse; bright foreground → bold; blue (1 or 9) on
//   black → underline (as a monochrome adapter shows it); black on black → invisible.
// - Bit 7 → blink, in both.
#pragma once

#include <cstdint>
#include <vector>

namespace termello::platform {

// What the terminal offers and whether colours are used at all.
struct ColourCaps {
  bool colour = true;  // the terminal has colours and NO_COLOR is unset
  int colours = 8;     // the terminal's COLORS
  int pairs = 64;      // the terminal's COLOR_PAIRS
};

namespace video {
inline constexpr std::uint8_t kBold = 0x01;
inline constexpr std::uint8_t kBlink = 0x02;
inline constexpr std::uint8_t kReverse = 0x04;
inline constexpr std::uint8_t kUnderline = 0x08;
inline constexpr std::uint8_t kInvisible = 0x10;  // draw a blank instead of the character
}  // namespace video

struct CellStyle {
  int pair = 0;
  std::uint8_t flags = 0;
  bool operator==(const CellStyle&) const = default;
};

struct PairDefinition {
  int pair;
  int foreground, background;  // terminal colour numbers (curses order)
};

// True when the bright foregrounds get colours of their own (else bold).
bool BrightColours(const ColourCaps& caps);
// The terminal (curses) colour number of PC colour 0..15.
int TerminalColour(int pcColour);
CellStyle StyleFor(std::uint8_t attr, const ColourCaps& caps);
// Every pair StyleFor can answer except pair 0, with its colours.
std::vector<PairDefinition> PairsToDefine(const ColourCaps& caps);
// The automatic colour choice: colours when the terminal has them and NO_COLOR is unset.
bool ColoursWanted(bool terminalHasColours, const char* noColorValue);

}  // namespace termello::platform
