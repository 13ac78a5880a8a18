// The terminal: where the virtual screen is shown and where keys and mouse events come from.
// NcursesTerminal is the real one; HeadlessTerminal (the test double in tests/support) keeps the
// last frame and plays a key script. Everything above speaks CP437 cells and BIOS key codes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/bios_keys.hpp"

namespace termello::platform {

// One screen cell: CP437 character and PC text attribute (bits 0-3 foreground, 4-6 background,
// 7 blink).
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

struct CursorState {
  int x = 1, y = 1;  // 1-based column and line
  bool visible = true;
  bool block = false;  // block (insert) shape instead of the underline
};

enum class EventKind : std::uint8_t { kKey, kMouseDown, kMouseUp, kResize };

namespace mouse {
inline constexpr std::uint8_t kLeft = 1;
inline constexpr std::uint8_t kRight = 2;
}  // namespace mouse

struct InputEvent {
  EventKind kind = EventKind::kKey;
  KeyCode key = 0;          // kKey
  int x = 0, y = 0;         // mouse: 1-based screen column and line
  std::uint8_t button = 0;  // mouse: mouse::kLeft or mouse::kRight
  bool doubleClick = false;
  bool shift = false;  // kKey: Shift was held (the BIOS code of a cursor key does not show it)
};

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Size of the real terminal in cells.
  virtual int Rows() const = 0;
  virtual int Columns() const = 0;
  virtual bool HasColours() const = 0;
  // Shows a frame of rows x 80 cells (row-major). Only what changed since the last frame is sent.
  virtual void Present(const std::vector<Cell>& cells, int rows, const CursorState& cursor) = 0;
  // The next event, waiting at most timeoutMs (0 = just look). Nothing when none came.
  virtual std::optional<InputEvent> Poll(int timeoutMs) = 0;
  virtual void Bell() = 0;
  // Hands the terminal to a child program and takes it back (the next Present redraws all).
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // Asks the terminal to grow to at least rows x columns when it is smaller (terminal_size.hpp)
  // and takes the size it has then; true when it is big enough. A terminal that cannot be asked
  // only answers.
  [[nodiscard]] virtual bool RequestSize(int rows, int columns) { return Rows() >= rows && Columns() >= columns; }
  // Shows, in place of the frame, the notice that the terminal is too small for 80 columns and
  // rowsNeeded lines (terminal_notice.hpp); escLeaves adds that Esc gives up. It stays until the
  // next Present, which then draws the frame whole. A terminal without a notice shows nothing.
  virtual void ShowTooSmall(int /*rowsNeeded*/, bool /*escLeaves*/) {}
};

}  // namespace termello::platform
