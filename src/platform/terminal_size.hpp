// Asking the terminal for a size. Terminal emulators open at 80 x 24 more often than not, one
// line short of the planner's 25; many of them (xterm, VTE-based ones, and others) resize their
// window on the xterm window operation ESC [ 8 ; rows ; columns t, while multiplexers such as tmux
// and screen ignore it. The request is only a wish: the caller reads the size again afterwards
// and shows its too-small notice when the terminal stayed small.
//
// Contract:
// - Nothing is sent to a terminal that is at least rows x columns already: the sequence would
//   make a larger window smaller.
// - A terminal smaller in one direction only keeps what it has in the other: 24 x 132 asks for
//   25 x 132, never 25 x 80.
#pragma once

#include <string>
#include <string_view>

#include "platform/function_ref.hpp"

namespace termello::platform {

struct TerminalSize {
  int rows = 0;
  int columns = 0;
};

// ESC [ 8 ; rows ; columns t
std::string WindowSizeSequence(TerminalSize size);

// Sends through `send` the request that grows a terminal of size `current` to at least `wanted`,
// when it is smaller; true when something was sent.
bool RequestTerminalSize(TerminalSize wanted, TerminalSize current, FunctionRef<void(std::string_view)> send);

}  // namespace termello::platform
