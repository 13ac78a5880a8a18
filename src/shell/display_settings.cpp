// The display settings and their hand-over to the toolkit.
#include "shell/display_settings.hpp"

#include "toolkit/colours.hpp"

namespace termello::shell {

DisplaySettings& Display() {
  static DisplaySettings settings;
  return settings;
}

void SetColourDisplay(std::uint8_t choice) {
  Display().ColourDisplay = choice;
  toolkit::SetColourDisplay(choice);
}

}  // namespace termello::shell
