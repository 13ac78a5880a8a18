// The display settings and their hand-over to the toolkit.
#include "shell/display_settings.hpp"

#include "shell/screen_mode.hpp"
#include "shell/session.hpp"
#include "toolkit/colours.hpp"

namespace termello::shell {


void SetColourDisplay(Session& session, std::uint8_t choice) {
  session.display.ColourDisplay = choice;
  toolkit::SetColourDisplay(choice);
}

// Call it once per loading of the stored bytes: ColourDisplay is rewritten from the file's meaning
// (0 monochrome) to the setting's (2 monochrome), and a second call would take that 2 for colour.
void ApplyDisplaySettings(Session& session) {
  DisplaySettings& d = session.display;
  SetColourDisplay(session, d.ColourDisplay != 0 ? toolkit::kColourOn : toolkit::kColourMono);
  // SetLineMode counts differently from the stored number: a stored 4 is passed as 3.
  switch (d.ScreenMode) {
    case 0: SetLineMode(session, 0); break;
    case 1: SetLineMode(session, 1); break;
    case 2:
    case 3: SetLineMode(session, 2); break;
    case 4: SetLineMode(session, 3); break;
    default: break;
  }
}

std::uint8_t StoredColourByte(Session& session) {
  const std::uint8_t c = session.display.ColourDisplay;
  if (c == toolkit::kColourOn) return 1;
  if (c == toolkit::kColourMono) return 0;
  // Only the automatic choice gets here.
  return toolkit::IsColourDisplay() ? 1 : 0;
}

}  // namespace termello::shell
