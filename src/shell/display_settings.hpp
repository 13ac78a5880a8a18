// The display settings: the colour choice (`ColourDisplay`: 0 automatic, 1 colour, 2
// monochrome) and the line mode (`ScreenMode`: 0 = 25, 1 = 28, 2 = 30, 4 = 50 lines, with the
// previous mode recorded), and ApplyDisplaySettings, which turns the two bytes read from
// Termello.loc into the display of this run.
#pragma once

#include <cstdint>

namespace termello::shell {

class Session;

struct DisplaySettings {
  std::uint8_t ColourDisplay = 0;
  std::uint8_t ScreenMode = 0;
  std::uint8_t PreviousScreenMode = 0;
};

// Sets ColourDisplay and hands it to the toolkit's colour mapping.
void SetColourDisplay(Session& session, std::uint8_t choice);

// After the names file's display bytes were put into the session's settings: ColourDisplay becomes
// 1 when the stored byte is not zero, else 2 (never automatic after a names file), and the stored
// ScreenMode selects the line mode without the menu handling: 0 25 lines, 1 28, 2 30, 4 50. A
// stored 3 (a 30-line variant this program never writes) is taken as 30 lines; any other number
// leaves the screen and the number as they are.
void ApplyDisplaySettings(Session& session);

// Byte 0 of Termello.loc: 1 for a colour display. An automatic choice is stored as what it
// resolved to, so that a user who never chose keeps the colours a colour terminal gave him
// (a stored 0 would mean monochrome from the next start on).
std::uint8_t StoredColourByte(Session& session);

}  // namespace termello::shell
