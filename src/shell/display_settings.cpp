// The display settings and their hand-over to the toolkit.
#include "shell/display_settings.hpp"

#include "shell/screen_mode.hpp"
#include "shell/session.hpp"
#include "toolkit/colours.hpp"

namespace termello::shell {

DisplaySettings& Display() { return TheSession().display; }

void SetColourDisplay(std::uint8_t choice) {
  Display().ColourDisplay = choice;
  toolkit::SetColourDisplay(choice);
}

void ApplyDisplaySettings() {
  DisplaySettings& d = Display();
  SetColourDisplay(d.ColourDisplay != 0 ? toolkit::kColourOn : toolkit::kColourMono);
  switch (d.ScreenMode) {
    case 0: SetLineMode(0); break;
    case 1: SetLineMode(1); break;
    case 2:
    case 3: SetLineMode(2); break;
    case 4: SetLineMode(3); break;
    default: break;
  }
}

std::uint8_t StoredColourByte() {
  const std::uint8_t c = Display().ColourDisplay;
  if (c == toolkit::kColourOn) return 1;
  if (c == toolkit::kColourMono) return 0;
  return toolkit::IsColourDisplay() ? 1 : 0;
}

}  // namespace termello::shell
