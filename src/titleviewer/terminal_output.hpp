// How the VGA is shown in a terminal: which of the terminal's picture protocols or colour depths
// to use, and where the 4:3 screen goes. Pure decisions, kept apart from the terminal and from
// libchafa so that they can be tested as values.
#pragma once

#include <string>

namespace termello::titleviewer {

enum class PixelProtocol { kSymbols, kSixels, kKitty, kIterm2 };
enum class SymbolColours { kTrueColour, k256, k16, k8, kTwoTone };

// What the terminal says it can do: the picture protocols from libchafa's terminal database,
// the colour sequences it knows, COLORTERM and terminfo's number of colours.
struct TerminalAbilities {
  bool kitty = false;
  bool iterm2 = false;
  bool sixels = false;
  bool directColour = false;  // chafa knows the 24-bit colour sequences
  bool indexed256 = false;
  bool indexed16 = false;
  std::string colorterm;  // the environment's COLORTERM
  int colours = 0;        // terminfo "colors" (-1 or 0 when unknown)
  bool utf8 = true;       // the locale's character set is UTF-8 (terminal_locale.hpp)
};

struct OutputChoice {
  PixelProtocol protocol = PixelProtocol::kSymbols;
  SymbolColours colours = SymbolColours::kTwoTone;
  bool blocks = true;  // mosaics of Unicode blocks; else of ASCII signs and blanks
  bool operator==(const OutputChoice&) const = default;
};

// A picture protocol when the terminal has one (kitty, then iTerm2, then sixels); otherwise
// Unicode block mosaics in 24-bit colour when COLORTERM says "truecolor" or "24bit", else in
// 256, 16 or 8 colours as terminfo counts them, else in the two tones of the terminal. The
// mosaic is of blocks where the locale writes UTF-8, else of ASCII, which every character set has.
OutputChoice ChooseOutput(const TerminalAbilities& abilities);

// Where the 320 x 200 screen goes in a terminal of columns x rows cells of cellWidth x
// cellHeight pixels (0 when the terminal does not say: then cells twice as high as wide): as
// large as fits while it keeps the 4:3 of the monitor, centred.
struct Placement {
  int left = 0, top = 0;        // 0-based cell of the top left corner
  int columns = 1, rows = 1;    // size in cells
  int cellWidth = 8, cellHeight = 16;
  bool operator==(const Placement&) const = default;
};
Placement PlaceFourByThree(int columns, int rows, int cellWidth, int cellHeight);

}  // namespace termello::titleviewer
