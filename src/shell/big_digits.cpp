// Drawing the big digits into the current output window (the window made current last).
#include "shell/big_digits.hpp"

#include <string>

#include "toolkit/screen.hpp"

namespace termello::shell {

void BigDigits(int x, int y, std::string_view text, std::uint8_t ch, std::uint8_t attr) {
  toolkit::Screen& screen = toolkit::TheScreen();
  screen.ShowCursor(false);
  const toolkit::Rect& out = screen.OutputWindow();
  const std::string on(1, static_cast<char>(ch));
  for (const DigitCell& c : BigDigitCells(x, y, text)) {
    const int sx = screen.AbsX(c.column), sy = screen.AbsY(c.line);
    if (!out.Contains(sx, sy)) continue;  // clipped to the window, as all relative writes are
    screen.WriteText(sx, sy, c.on ? std::string_view(on) : std::string_view(" "), attr);
  }
}

}  // namespace termello::shell
