// The choice of output and the 4:3 placement.
#include "titleviewer/terminal_output.hpp"

#include <algorithm>
#include <cmath>

namespace termello::titleviewer {

OutputChoice ChooseOutput(const TerminalAbilities& a) {
  OutputChoice choice;
  if (a.kitty) {
    choice.protocol = PixelProtocol::kKitty;
  } else if (a.iterm2) {
    choice.protocol = PixelProtocol::kIterm2;
  } else if (a.sixels) {
    choice.protocol = PixelProtocol::kSixels;
  }
  // COLORTERM alone does not select 24-bit colour: without directColour the choice falls through
  // to terminfo's count. The colours are chosen even when a picture protocol was found.
  const bool trueColourEnv = a.colorterm == "truecolor" || a.colorterm == "24bit";
  if (trueColourEnv && a.directColour)
    choice.colours = SymbolColours::kTrueColour;
  else if (a.colours >= 256 && a.indexed256)
    choice.colours = SymbolColours::k256;
  else if (a.colours >= 16 && a.indexed16)
    choice.colours = SymbolColours::k16;
  else if (a.colours >= 8)
    choice.colours = SymbolColours::k8;
  else
    choice.colours = SymbolColours::kTwoTone;
  choice.blocks = a.utf8;
  return choice;
}

Placement PlaceFourByThree(int columns, int rows, int cellWidth, int cellHeight) {
  Placement p;
  // Both cell sizes must be known; if either is missing, the 8 x 16 defaults of Placement stay for
  // both.
  if (cellWidth > 0 && cellHeight > 0) {
    p.cellWidth = cellWidth;
    p.cellHeight = cellHeight;
  }
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  // Rows for the full width: width x 3/4 in pixels, divided by the cell height.
  const double cw = p.cellWidth, ch = p.cellHeight;
  int w = columns;
  // For 80 x 25 cells of 8 x 16 pixels this gives 80 * 8 * 3 / 64 = 30 rows, too many; from 25
  // rows the width becomes 66.7, rounded to 67, and left is (80 - 67) / 2 = 6.
  int h = static_cast<int>(std::lround(w * cw * 3.0 / (4.0 * ch)));
  if (h > rows) {
    h = rows;
    w = std::min(columns, static_cast<int>(std::lround(h * ch * 4.0 / (3.0 * cw))));
  }
  // Rounding can reach 0: a single 8 x 16 column gives 0.375 rows, which is raised to 1 here.
  p.columns = std::max(w, 1);
  p.rows = std::max(h, 1);
  p.left = (columns - p.columns) / 2;
  p.top = (rows - p.rows) / 2;
  return p;
}

}  // namespace termello::titleviewer
