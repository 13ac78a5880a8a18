// Waiting for a terminal tall enough for a taller line mode. A command that is drawn on 30 or 50
// lines (the annual overview, the grade diagram) must never be shown cut off: when the terminal
// has fewer rows, it is asked to grow, and when it stays small the too-small notice stands in
// place of the screen until the user enlarges the window or gives up with Esc.
//
// Contract:
// - A terminal of at least rows x 80 cells is ready at once: nothing is asked or shown.
// - Otherwise the terminal is asked to grow (Terminal::RequestSize); one that did is ready.
// - One that stayed small shows the notice naming 80 x rows and Esc (Terminal::ShowTooSmall),
//   laid out anew after every resize, until a resize makes it large enough (kReady) or Esc is
//   pressed (kCancelled). Other keys and the mouse are ignored meanwhile; the event source's
//   queue is left alone.
// - After a notice the screen is marked changed, so the next Present draws it whole.
// - A screen on no terminal is ready only for the 25 lines every screen has.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/screen.hpp"

namespace termello::toolkit {

enum class RowsWait : std::uint8_t { kReady, kCancelled };

// See the contract above.
[[nodiscard]] RowsWait WaitForRows(Screen& screen, int rows);

// The hint after the user gave up waiting (message-box text, CP437): `what` (CP437, with its
// article) is not shown, and the terminal size it needs.
std::string NotShownHint(std::string_view what, int rows);

}  // namespace termello::toolkit
