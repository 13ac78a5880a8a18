// The display settings: the colour choice (`ColourDisplay`: 0 automatic, 1 colour, 2
// monochrome) and the line mode (`ScreenMode`: 0 = 25, 1 = 28, 2 = 30, 4 = 50 lines, with the
// previous mode recorded). The names file and its reading and writing come with the names part of
// the shell; until then the start-up keeps the initial values.
#pragma once

#include <cstdint>

namespace termello::shell {

struct DisplaySettings {
  std::uint8_t ColourDisplay = 0;
  std::uint8_t ScreenMode = 0;
  std::uint8_t PreviousScreenMode = 0;
};

DisplaySettings& Display();

// Sets ColourDisplay and hands it to the toolkit's colour mapping.
void SetColourDisplay(std::uint8_t choice);

}  // namespace termello::shell
