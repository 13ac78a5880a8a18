// The virtual screen: cells, direct writes and reads, saved rectangles, cursor, presenting.
#include "toolkit/screen.hpp"

#include <algorithm>
#include <memory>

#include "toolkit/desktop.hpp"
#include "toolkit/event_source.hpp"

namespace termello::toolkit {

namespace {
// The constructor replaces any other height by 25, while SetRows refuses it and changes nothing.
bool ValidRows(int rows) { return rows == 25 || rows == 28 || rows == 30 || rows == 50; }
}  // namespace

Screen::Screen(platform::Terminal* terminal, int rows)
    : terminal_(terminal), rows_(ValidRows(rows) ? rows : 25) {
  cells_.assign(static_cast<std::size_t>(rows_) * kColumns, platform::Cell{});
  output_ = Rect{1, 1, kColumns, rows_};
}

bool Screen::SetRows(int rows) {
  if (!ValidRows(rows)) return false;
  // Taller modes need a terminal with room for them. 25 lines pass without this test, even with no
  // terminal.
  if (rows > 25 && (terminal_ == nullptr || terminal_->Rows() < rows)) return false;
  if (rows != rows_) {
    // Lines lie one after another at a fixed width, so resizing adds or cuts lines at the bottom
    // and leaves the rest in place: 25 to 50 lines is 2000 to 4000 cells.
    cells_.resize(static_cast<std::size_t>(rows) * kColumns, platform::Cell{});
    rows_ = rows;
    cursor_.y = std::min(cursor_.y, rows_);
    dirty_ = true;
  }
  // Runs even when the height stays the same, so a successful call always resets the output
  // window.
  ResetOutputWindow();
  return true;
}

platform::Cell Screen::At(int x, int y) const {
  if (!Inside(x, y)) return platform::Cell{};
  return cells_[(y - 1) * kColumns + (x - 1)];
}

void Screen::WriteText(int x, int y, std::string_view text, std::uint8_t attr) {
  if (y < 1 || y > rows_) return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int cx = x + static_cast<int>(i);
    if (cx > kColumns) break;
    // Text may start left of the screen: "ABCD" at x = -1 loses A and B and shows C in column 1.
    // Hence skipping on this side, but stopping at the right edge.
    if (cx < 1) continue;
    CellAt(cx, y) = platform::Cell{static_cast<std::uint8_t>(text[i]), attr};
  }
  dirty_ = true;
}

void Screen::WriteChars(int x, int y, std::string_view text) {
  if (y < 1 || y > rows_) return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int cx = x + static_cast<int>(i);
    if (cx > kColumns) break;
    if (cx < 1) continue;
    CellAt(cx, y).ch = static_cast<std::uint8_t>(text[i]);
  }
  dirty_ = true;
}

void Screen::WriteAttr(int x, int y, int count, std::uint8_t attr) {
  if (y < 1 || y > rows_) return;
  // The end is reckoned from the unclipped x, so the hidden part uses up count: x = -1 with 4
  // cells changes only columns 1 and 2.
  for (int cx = std::max(x, 1); cx < x + count && cx <= kColumns; ++cx) CellAt(cx, y).attr = attr;
  dirty_ = true;
}

void Screen::Fill(const Rect& r, std::uint8_t ch, std::uint8_t attr) {
  // Clipping in the loop bounds also means that a rectangle with swapped corners, or one off the
  // screen, changes no cell.
  for (int y = std::max(r.y1, 1); y <= std::min(r.y2, rows_); ++y)
    for (int x = std::max(r.x1, 1); x <= std::min(r.x2, kColumns); ++x)
      CellAt(x, y) = platform::Cell{ch, attr};
  dirty_ = true;
}

void Screen::FillAttr(const Rect& r, std::uint8_t attr) {
  for (int y = std::max(r.y1, 1); y <= std::min(r.y2, rows_); ++y)
    for (int x = std::max(r.x1, 1); x <= std::min(r.x2, kColumns); ++x) CellAt(x, y).attr = attr;
  dirty_ = true;
}

std::string Screen::ReadText(int x, int y, int count) const {
  std::string out;
  out.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
  // At answers for positions off the screen too, so the text has count characters even when it
  // runs over the edge.
  for (int i = 0; i < count; ++i) out.push_back(static_cast<char>(At(x + i, y).ch));
  return out;
}

SavedRect Screen::Save(const Rect& r) const {
  SavedRect s;
  s.rect = Rect{std::max(r.x1, 1), std::max(r.y1, 1), std::min(r.x2, kColumns), std::min(r.y2, rows_)};
  // Nothing of the rectangle is on the screen. The empty result is one that Restore ignores.
  if (s.rect.x2 < s.rect.x1 || s.rect.y2 < s.rect.y1) return SavedRect{};
  s.cells.reserve(static_cast<std::size_t>(s.rect.Width()) * s.rect.Height());
  // Restore walks the cells in this same order, line by line, so the two loops must be changed
  // together.
  for (int y = s.rect.y1; y <= s.rect.y2; ++y)
    for (int x = s.rect.x1; x <= s.rect.x2; ++x) s.cells.push_back(At(x, y));
  return s;
}

void Screen::Restore(const SavedRect& saved) {
  if (saved.empty()) return;
  std::size_t i = 0;
  // i advances for cells that are skipped as well, otherwise the cells after them would land in
  // the wrong place.
  for (int y = saved.rect.y1; y <= saved.rect.y2; ++y)
    for (int x = saved.rect.x1; x <= saved.rect.x2; ++x, ++i)
      if (Inside(x, y)) CellAt(x, y) = saved.cells[i];  // the screen may have lost lines since
  dirty_ = true;
}

void Screen::SetCursor(int x, int y) {
  cursor_.x = std::clamp(x, 1, kColumns);
  cursor_.y = std::clamp(y, 1, rows_);
  dirty_ = true;
}

void Screen::ShowCursor(bool visible) {
  cursor_.visible = visible;
  dirty_ = true;
}

void Screen::SetCursorBlock(bool block) {
  cursor_.block = block;
  dirty_ = true;
}

void Screen::SetCursorState(const platform::CursorState& c) {
  cursor_ = c;
  // The copied position may lie below the last line if the height has changed since it was taken,
  // so it is clamped here. This call also marks the frame as changed.
  SetCursor(c.x, c.y);
}

void Screen::Present() {
  // Without a terminal the dirty mark stays set, as no frame has been shown.
  if (!dirty_ || terminal_ == nullptr) return;
  terminal_->Present(cells_, rows_, cursor_);
  dirty_ = false;
}

namespace {
// A reference to the desktop's pointer itself, so that Install and Uninstall can put a new screen
// in its place.
std::unique_ptr<Screen>& CurrentScreen() { return TheDesktop().screen; }
}  // namespace

Screen& TheScreen() { return *CurrentScreen(); }

void Install(platform::Terminal& terminal, int rows) {
  // The assignment destroys the previous screen, so a reference taken from TheScreen() earlier
  // must not be used afterwards.
  CurrentScreen() = std::make_unique<Screen>(&terminal, rows);
  SetInput(EventSource(&terminal));
}

void Uninstall() {
  // Puts a terminal-less screen in place instead of leaving the pointer null, because TheScreen()
  // dereferences it without a test.
  CurrentScreen() = std::make_unique<Screen>();
  SetInput(EventSource());
}

}  // namespace termello::toolkit
