// Subject colours on the screen (see farb_attribut.hpp).
#include "records/farb_attribut.hpp"

#include <array>

#include "records/names_tables.hpp"

namespace termello::records {

std::uint8_t FarbAttribut(std::uint8_t colour, std::uint8_t testTyp, bool plain) {
  static constexpr std::array<std::uint8_t, 8> kBase = {0x00, 0x3C, 0x30, 0x39,
                                                        0x3E, 0x3F, 0x36, 0x3D};
  // Returning here keeps the index below within the table; slot 0 only makes the colour number
  // usable as the index.
  if (colour == 0 || colour >= kBase.size()) return 0;
  const std::uint8_t base = kBase[colour];
  if (plain) return base;
  std::uint8_t background = 0x00;
  switch (testTyp) {
    case 1: background = 0x30; break;  // Test: cyan
    case 2: background = 0x50; break;  // Kurztest: magenta
    case 3: background = 0x10; break;  // Mündlich: blue
    case 4: background = 0x40; break;  // Prüfung: red
    default: break;
  }
  // The low four bits hold the foreground. Colour 4 with type 2: 0x3E gives 0x0E, and with 0x50
  // the result is 0x5E.
  return static_cast<std::uint8_t>((base & 0x0F) | background);
}

// Only the sign of step counts, so +5 also moves by one. Step 0 just brings colour into range and
// returns its name. A colour of 9 with step +1 becomes 0 first, then 1.
std::string CycleColour(int step, std::uint8_t& colour) {
  int c = colour <= 7 ? colour : 0;
  if (step > 0) c = c == 7 ? 0 : c + 1;
  if (step < 0) c = c == 0 ? 7 : c - 1;
  colour = static_cast<std::uint8_t>(c);
  return FarbName(colour);
}

}  // namespace termello::records
