// The screen attribute of a subject colour (FarbAttribut), used where subjects are drawn in their
// colours (grade diagram, current appointments, annual overview, year calendar), and the colour
// choice of the names screen (CycleColour).
//
// Contract:
// - FarbAttribut(c, t, plain): 0 for c = 0 ("Unsichtbar", nothing is marked) and for a colour
//   number above 7. Otherwise the base attribute of c = 1..7 is the colour on cyan (0x3C, 0x30,
//   0x39, 0x3E, 0x3F, 0x36, 0x3D); with plain it is the result, else its foreground stays and the
//   background follows the test type t: 1 cyan, 2 magenta, 3 blue, 4 red, any other black. The
//   result is a colour attribute; callers pass it through the toolkit's colour/mono mapping.
// - CycleColour(step, colour) moves colour (0..7) by step (+1, -1, 0), wrapping at both ends,
//   and gives FarbNamen of the result. A number outside 0..7 is taken as 0 first.
#pragma once

#include <cstdint>
#include <string>

namespace termello::records {

std::uint8_t FarbAttribut(std::uint8_t colour, std::uint8_t testTyp, bool plain);

std::string CycleColour(int step, std::uint8_t& colour);

}  // namespace termello::records
