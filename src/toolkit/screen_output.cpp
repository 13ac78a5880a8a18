// The screen's output window: text written at a cursor relative to a rectangle, wrapping at its
// right edge and scrolling at its bottom, as the analyses write their pages.
#include <algorithm>

#include "toolkit/screen.hpp"

namespace termello::toolkit {

void Screen::SetOutputWindow(const Rect& r) {
  output_ = Rect{std::clamp(r.x1, 1, kColumns), std::clamp(r.y1, 1, rows_),
                 std::clamp(r.x2, 1, kColumns), std::clamp(r.y2, 1, rows_)};
  if (output_.x2 < output_.x1) output_.x2 = output_.x1;
  if (output_.y2 < output_.y1) output_.y2 = output_.y1;
  GotoXY(1, 1);
}

void Screen::ResetOutputWindow() { SetOutputWindow(Rect{1, 1, kColumns, rows_}); }

void Screen::GotoXY(int x, int y) {
  outX_ = std::clamp(x, 1, output_.Width());
  outY_ = std::clamp(y, 1, output_.Height());
  PlaceCursor();
}

void Screen::PlaceCursor() { SetCursor(AbsX(outX_), AbsY(outY_)); }

void Screen::NewLine() {
  outX_ = 1;
  if (outY_ < output_.Height()) {
    ++outY_;
    return;
  }
  // Scroll the output window up by one line.
  for (int y = output_.y1; y < output_.y2; ++y)
    for (int x = output_.x1; x <= output_.x2; ++x) CellAt(x, y) = CellAt(x, y + 1);
  Fill(Rect{output_.x1, output_.y2, output_.x2, output_.y2}, ' ', textAttr_);
}

void Screen::Write(std::string_view text) {
  for (const char c : text) {
    if (outX_ > output_.Width()) NewLine();
    const int x = AbsX(outX_), y = AbsY(outY_);
    if (Inside(x, y)) CellAt(x, y) = platform::Cell{static_cast<std::uint8_t>(c), textAttr_};
    ++outX_;
  }
  dirty_ = true;
  // The cursor stays on the last line when the text ended exactly at the right edge.
  SetCursor(AbsX(std::min(outX_, output_.Width())), AbsY(outY_));
}

void Screen::WriteLn(std::string_view text) {
  Write(text);
  NewLine();
  PlaceCursor();
}

void Screen::ClrScr() {
  Fill(output_, ' ', textAttr_);
  GotoXY(1, 1);
}

}  // namespace termello::toolkit
