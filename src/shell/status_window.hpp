// The status window: capacity and free space of the file system of the current directory, the
// largest free heap block, the engine's page buffer and network mode, and one line per open
// fileblock with its record counts, record length and flags. The record browser opens it on F8.
//
// Contract:
// - StatusWindow(helpBase) uses helpBase .. helpBase + 12 as the help topics of its fields and
//   of F1; a base of 0 leaves "<F1> Hilfe" out of the bottom header.
// - It shows ten fileblocks a page; Esc or the right mouse button leaves a page, and the next
//   page follows while fileblocks are left. Every page takes its figures anew (figures that do
//   not exist, as the lines past the last fileblock or disk figures that cannot be read, are
//   marked fields: blank). The help window is set up for the call, as for every screen with help.
// - Gives 0, or the toolkit's status number when the window cannot be built (nothing is shown).
#pragma once

#include "platform/disk_space.hpp"
#include "toolkit/window.hpp"

namespace termello::shell {

class Session;

// The inside of the window on a screen of `rows` lines: columns 2 to 79, lines
// (rows - 14) div 2 to rows minus that.
toolkit::Rect StatusWindowRect(int rows);

[[nodiscard]] int StatusWindow(Session& session, int helpBase,
                               const platform::DiskReader& disk = platform::CurrentDiskBytes);

}  // namespace termello::shell
