// The virtual screen: 80 columns x 25/28/30/50 lines of platform::Cell that every window, menu,
// list and direct screen write draws into and reads back from, with the cursor (position, shape,
// hidden) and the output window (the rectangle that relative writes, Write/WriteLn and ClrScr
// address, and that BigDigits-style drawing takes as its origin).
//
// Contract:
// - Coordinates are 1-based (column x, line y). Every write is clipped at the screen's edges; a
//   read outside the screen gives a blank in attribute 7.
// - Present() hands the cells to the platform::Terminal only when something changed since the last
//   frame (the input loop presents before it waits), so drawing code never flushes by itself.
// - The current screen (TheScreen()) is the one of the desktop in use (desktop.hpp); Install()
//   binds it to a terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal.hpp"

namespace termello::toolkit {

// A rectangle of screen cells, corners included.
struct Rect {
  int x1 = 1, y1 = 1, x2 = 1, y2 = 1;
  int Width() const { return x2 - x1 + 1; }
  int Height() const { return y2 - y1 + 1; }
  bool Contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
  bool operator==(const Rect&) const = default;
};

// The cells of a rectangle as they were when saved (clipped to the screen at that time).
struct SavedRect {
  Rect rect{};
  std::vector<platform::Cell> cells;  // row-major, rect.Width() x rect.Height()
  bool empty() const { return cells.empty(); }
};

class Screen {
 public:
  static constexpr int kColumns = 80;

  // A screen of `rows` lines, shown on `terminal` (none: a screen nobody sees, for computing).
  explicit Screen(platform::Terminal* terminal = nullptr, int rows = 25);

  int Rows() const { return rows_; }
  int Columns() const { return kColumns; }
  platform::Terminal* Terminal() const { return terminal_; }

  // Switches to 25, 28, 30 or 50 lines. A taller mode acts only when the terminal has at least
  // that many rows; otherwise (and for any other number) the screen keeps its lines and the
  // result is false. Cells beyond the old bottom start blank in attribute 7; the output window
  // becomes the whole screen.
  bool SetRows(int rows);

  // --- direct writes and reads (screen coordinates) ---
  platform::Cell At(int x, int y) const;
  // Text in one attribute, from (x, y) to the right; cut at column 80 (no wrapping).
  void WriteText(int x, int y, std::string_view text, std::uint8_t attr);
  // Characters only: the attributes on the screen stay.
  void WriteChars(int x, int y, std::string_view text);
  // Attributes only: count cells from (x, y) get attr, their characters stay.
  void WriteAttr(int x, int y, int count, std::uint8_t attr);
  // Every cell of the rectangle becomes (ch, attr).
  void Fill(const Rect& r, std::uint8_t ch, std::uint8_t attr);
  // Only the attributes of the rectangle change.
  void FillAttr(const Rect& r, std::uint8_t attr);
  // count characters from (x, y), to the right.
  std::string ReadText(int x, int y, int count) const;
  std::uint8_t ReadAttr(int x, int y) const { return At(x, y).attr; }

  SavedRect Save(const Rect& r) const;
  void Restore(const SavedRect& saved);

  // --- cursor ---
  void SetCursor(int x, int y);
  void ShowCursor(bool visible);
  void SetCursorBlock(bool block);  // block shape (insert mode) or the underline
  const platform::CursorState& Cursor() const { return cursor_; }
  void SetCursorState(const platform::CursorState& c);

  // --- output window: relative writes at a text cursor, as text-mode programs do ---
  // The rectangle becomes the output window (clipped to the screen); its cursor goes to (1, 1).
  void SetOutputWindow(const Rect& r);
  void ResetOutputWindow();  // the whole screen
  const Rect& OutputWindow() const { return output_; }
  void SetTextAttr(std::uint8_t attr) { textAttr_ = attr; }
  std::uint8_t TextAttr() const { return textAttr_; }
  // Cursor inside the output window (1-based, relative); moves the screen cursor too.
  void GotoXY(int x, int y);
  int WhereX() const { return outX_; }
  int WhereY() const { return outY_; }
  // Writes at the text cursor in TextAttr; at the window's right edge the text wraps to the next
  // line; below the last line the window scrolls up by one line.
  void Write(std::string_view text);
  // Write, then a line end (cursor to column 1 of the next line, scrolling at the bottom).
  void WriteLn(std::string_view text = {});
  // Output window filled with blanks in TextAttr; cursor to (1, 1).
  void ClrScr();
  // Screen position of an output-window-relative position.
  int AbsX(int x) const { return output_.x1 + x - 1; }
  int AbsY(int y) const { return output_.y1 + y - 1; }

  // --- showing ---
  // Sends the frame to the terminal if anything changed (cells or cursor) since the last one.
  void Present();
  // The next Present sends the frame even when nothing changed (after the terminal was lent to
  // a child program).
  void Invalidate() { dirty_ = true; }
  bool Dirty() const { return dirty_; }
  const std::vector<platform::Cell>& Cells() const { return cells_; }

 private:
  bool Inside(int x, int y) const { return x >= 1 && x <= kColumns && y >= 1 && y <= rows_; }
  platform::Cell& CellAt(int x, int y) { return cells_[(y - 1) * kColumns + (x - 1)]; }
  void NewLine();
  void PlaceCursor();

  platform::Terminal* terminal_;
  int rows_;
  std::vector<platform::Cell> cells_;
  platform::CursorState cursor_{};
  bool dirty_ = true;

  Rect output_{};
  std::uint8_t textAttr_ = 0x07;
  int outX_ = 1, outY_ = 1;
};

// The current screen: the desktop's.
Screen& TheScreen();
// Makes a new current screen of `rows` lines on the terminal and a new event source over it
// (toolkit start-up; tests install a HeadlessTerminal). The terminal must outlive its use.
void Install(platform::Terminal& terminal, int rows = 25);
// Back to a screen of 25 lines on no terminal and an event source without input (test tear-down).
void Uninstall();

}  // namespace termello::toolkit
