// The viewer's screen: the title picture drawn into the VGA, or the message that it cannot be
// opened. The VGA must be in mode 13h.
#pragma once

#include <string_view>

#include "platform/clock.hpp"
#include "titleviewer/pcx_status.hpp"
#include "titleviewer/vga.hpp"
#include "titleviewer/video_state.hpp"

namespace termello::titleviewer {

inline constexpr std::string_view kTitlePicture = "TMLTitel.PCX";
inline constexpr std::string_view kNotFound = "PCX file: TMLTitel.PCX not found.";
inline constexpr int kMessageColumn = 10;
inline constexpr int kMessageRow = 15;
inline constexpr std::uint8_t kMessageColour = 15;  // white in the colours of mode 13h

// Opens, decodes, colours and draws the picture; the status is left in `status`. A picture that
// cannot be opened gets the message at pixel (10, 15) instead; one that cannot be decoded leaves
// the screen as the mode switch left it. True when the picture could be opened. A picture too
// large for the heap goes through a swap file named after the time of `clock`.
bool PaintTitleScreen(Vga& vga, VideoState& video, std::string_view picture, PcxStatus& status,
                      platform::Clock& clock);

}  // namespace termello::titleviewer
