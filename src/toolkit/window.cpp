// Windows: frame, headers, scroll bars, saving and restoring what lies below, relative writes.
#include "toolkit/window.hpp"

#include <algorithm>

#include "toolkit/desktop.hpp"
#include "toolkit/status.hpp"

namespace termello::toolkit {

namespace {
constexpr std::uint8_t kBarChar = 0xB1;    // ▒
constexpr std::uint8_t kThumbChar = 0xFE;  // ■
constexpr std::uint8_t kArrowUp = 0x1E, kArrowDown = 0x1F, kArrowLeft = 0x11, kArrowRight = 0x10;
}  // namespace

// Calls Get on each colour once; the window stores the resulting attributes at Init and draws with
// them from then on.
WindowAttrs Resolve(const WindowColours& c) {
  return WindowAttrs{c.frame.Get(), c.header.Get(), c.body.Get(), c.scrollBar.Get(),
                     c.scrollThumb.Get()};
}

Window* CurrentWindow() { return TheDesktop().currentWindow; }

// A shown window puts back what it covered. The second check is needed because Activate also works
// on a window that is not shown, and for such a window Erase would return without clearing the
// desktop's pointer.
Window::~Window() {
  if (shown_) Erase();
  if (desktop_ != nullptr && desktop_->currentWindow == this) desktop_->currentWindow = nullptr;
}

// Binds the window to the current desktop on first use and keeps that one, so later calls,
// including Erase in the destructor, reach the same screen.
Desktop& Window::OnDesktop() const {
  if (desktop_ == nullptr) desktop_ = &TheDesktop();
  return *desktop_;
}

Screen& Window::OnScreen() const { return *OnDesktop().screen; }

Window::Window(Window&& o) noexcept
    : desktop_(o.desktop_), init_(o.init_), shown_(o.shown_), inside_(o.inside_), frame_(o.frame_), attrs_(o.attrs_),
      header_(std::move(o.header_)), bottomHeader_(std::move(o.bottomHeader_)),
      bottomColumn_(o.bottomColumn_), vBar_(o.vBar_),
      hBar_(o.hBar_), vPos_(o.vPos_), vMax_(o.vMax_), hPos_(o.hPos_), hMax_(o.hMax_),
      below_(std::move(o.below_)), reservation_(std::move(o.reservation_)) {
  // The source must no longer count as shown, or its destructor would restore the saved cells a
  // second time. The desktop's pointer follows the window to its new address.
  o.init_ = false;
  o.shown_ = false;
  if (desktop_ != nullptr && desktop_->currentWindow == &o) desktop_->currentWindow = this;
}

Window& Window::operator=(Window&& o) noexcept {
  if (this == &o) return *this;
  // Takes this window's old image off the screen while desktop_ and below_ are still its own;
  // afterwards both are overwritten.
  if (shown_) Erase();
  desktop_ = o.desktop_;
  init_ = o.init_;
  shown_ = o.shown_;
  inside_ = o.inside_;
  frame_ = o.frame_;
  attrs_ = o.attrs_;
  header_ = std::move(o.header_);
  bottomHeader_ = std::move(o.bottomHeader_);
  bottomColumn_ = o.bottomColumn_;
  vBar_ = o.vBar_;
  hBar_ = o.hBar_;
  vPos_ = o.vPos_;
  vMax_ = o.vMax_;
  hPos_ = o.hPos_;
  hMax_ = o.hMax_;
  below_ = std::move(o.below_);
  reservation_ = std::move(o.reservation_);
  o.init_ = false;
  o.shown_ = false;
  if (desktop_ != nullptr && desktop_->currentWindow == &o) desktop_->currentWindow = this;
  return *this;
}

// Coordinates start at 1 and both corners belong to the rectangle. The height is checked against
// the screen's current rows, the width against the fixed column count.
bool Window::FitsScreen(const Rect& r) {
  return r.x1 >= 1 && r.y1 >= 1 && r.x2 <= Screen::kColumns && r.y2 <= OnScreen().Rows() &&
         r.x1 <= r.x2 && r.y1 <= r.y2;
}

// The frame lies one cell outside inside_. This is also the area that Draw saves, so it must not
// change while the window is shown.
Rect Window::FrameRect() const {
  if (!frame_) return inside_;
  return Rect{inside_.x1 - 1, inside_.y1 - 1, inside_.x2 + 1, inside_.y2 + 1};
}

int Window::Init(const Rect& inside, std::optional<FrameChars> frame, const WindowColours& c) {
  return Init(inside, frame, Resolve(c));
}

// Prepares the window without drawing it. A window still shown is erased first, and init_ stays
// false until all checks pass, so after a failure Draw, Clear, Activate and the write methods do
// nothing.
int Window::Init(const Rect& inside, std::optional<FrameChars> frame, const WindowAttrs& attrs) {
  if (shown_) Erase();
  init_ = false;
  if (inside.x2 < inside.x1 || inside.y2 < inside.y1) return status::kBadWindowCoordinates;
  inside_ = inside;
  frame_ = frame;
  if (!FitsScreen(FrameRect())) return status::kBadWindowCoordinates;
  const Rect fr = FrameRect();
  reservation_ = platform::HeapReservation();  // give back the old buffer before asking anew
  // Two bytes per cell, character and attribute, for the framed area: an inside of 10 x 3 with a
  // frame makes 12 x 5 cells and 120 bytes.
  platform::HeapReservation r(static_cast<std::size_t>(fr.Width()) * fr.Height() * 2);
  if (!r.ok()) return status::kInsufficientMemory;
  reservation_ = std::move(r);
  attrs_ = attrs;
  init_ = true;
  return status::kOk;
}

// The bars are drawn on the frame's right and bottom lines, so a window without a frame gets none.
// Call it after Init, since the frame is looked up at this moment.
void Window::EnableScrollBars(bool vertical, bool horizontal) {
  vBar_ = vertical && frame_.has_value();
  hBar_ = horizontal && frame_.has_value();
}

// max is the highest position, not the number of lines: 100 lines in 20 rows give 80. A negative
// max counts as 0, and pos is clamped to the range.
void Window::SetVerticalPosition(int pos, int max) {
  vMax_ = std::max(max, 0);
  vPos_ = std::clamp(pos, 0, vMax_);
  if (shown_) DrawScrollBars();
}

void Window::SetHorizontalPosition(int pos, int max) {
  hMax_ = std::max(max, 0);
  hPos_ = std::clamp(pos, 0, hMax_);
  if (shown_) DrawScrollBars();
}

// Leaves the inside blank, so the contents are to be written after each Draw, and makes the window
// the current one.
void Window::Draw() {
  if (!init_) return;
  // Saved on the first Draw alone: saving again while shown would store the window's own image,
  // and Erase would then bring that back.
  if (!shown_) {
    below_ = OnScreen().Save(FrameRect());
    shown_ = true;
  }
  DrawFrame();
  Clear();
  Activate();
}

// Puts back the cells as they were at the first Draw, so overlapping windows have to be erased in
// reverse order. No other window becomes current by this; the output window goes back to the whole
// screen, and a caller who wants another one must activate it.
void Window::Erase() {
  if (!shown_) return;
  OnScreen().Restore(below_);
  below_ = SavedRect{};
  shown_ = false;
  if (OnDesktop().currentWindow == this) {
    OnDesktop().currentWindow = nullptr;
    OnScreen().ResetOutputWindow();
  }
}

// A column above 0 is a screen column, not one relative to the frame; otherwise the text is
// centred. Both ways keep the corners free.
void Window::DrawHeader(int y, const std::string& text, int column) {
  if (text.empty()) return;
  const Rect fr = FrameRect();
  const int room = fr.Width() - 2;
  if (room <= 0) return;
  if (column > 0) {
    // Placed: cut to what lies between the corners.
    const int from = std::max(column, fr.x1 + 1);
    // Characters that would fall on or left of the corner are skipped: with a frame from 10 to 30
    // and column 8, three are skipped, and the text fills at most columns 11 to 29.
    const int skip = from - column;
    const int n = std::min(static_cast<int>(text.size()) - skip, fr.x2 - from);
    if (n > 0)
      OnScreen().WriteText(from, y, std::string_view(text).substr(static_cast<std::size_t>(skip),
                                                                    static_cast<std::size_t>(n)),
                            attrs_.header);
    return;
  }
  const std::string t = text.substr(0, static_cast<std::size_t>(room));
  // An odd rest goes to the right: 5 characters in a room of 18 get 6 cells before them and 7
  // after.
  const int x = fr.x1 + 1 + (room - static_cast<int>(t.size())) / 2;
  OnScreen().WriteText(x, y, t, attrs_.header);
}

void Window::DrawFrame() {
  if (!init_ || !frame_) return;
  Screen& s = OnScreen();
  const Rect fr = FrameRect();
  const FrameChars& f = *frame_;
  const std::string top(static_cast<std::size_t>(fr.Width() - 2), static_cast<char>(f.top));
  const std::string bottom(static_cast<std::size_t>(fr.Width() - 2), static_cast<char>(f.bottom));
  s.WriteText(fr.x1, fr.y1, std::string(1, static_cast<char>(f.topLeft)) + top +
                                static_cast<char>(f.topRight), attrs_.frame);
  s.WriteText(fr.x1, fr.y2, std::string(1, static_cast<char>(f.bottomLeft)) + bottom +
                                static_cast<char>(f.bottomRight), attrs_.frame);
  for (int y = fr.y1 + 1; y < fr.y2; ++y) {
    s.WriteText(fr.x1, y, std::string(1, static_cast<char>(f.left)), attrs_.frame);
    s.WriteText(fr.x2, y, std::string(1, static_cast<char>(f.right)), attrs_.frame);
  }
  // Headers and bars overwrite the lines just drawn, so they come last. The bars follow the
  // headers, and a horizontal bar covers a bottom header in the same cells.
  DrawHeader(fr.y1, header_);
  DrawHeader(fr.y2, bottomHeader_, bottomColumn_);
  DrawScrollBars();
}

void Window::DrawScrollBars() {
  if (!frame_) return;
  Screen& s = OnScreen();
  const Rect fr = FrameRect();
  // Below three lines there is no room for two arrows and a track, and no bar is drawn.
  if (vBar_ && inside_.Height() >= 3) {
    // Arrows on the first and last inside line, the track between, the thumb on it.
    s.WriteText(fr.x2, inside_.y1, std::string(1, static_cast<char>(kArrowUp)), attrs_.scrollBar);
    s.WriteText(fr.x2, inside_.y2, std::string(1, static_cast<char>(kArrowDown)), attrs_.scrollBar);
    const int track = inside_.Height() - 2;
    // Redrawing the whole track removes the thumb from its former place.
    for (int i = 0; i < track; ++i)
      s.WriteText(fr.x2, inside_.y1 + 1 + i, std::string(1, static_cast<char>(kBarChar)),
                  attrs_.scrollBar);
    // Scales the position to the track, rounded to the nearest cell: with a track of 10 and vMax_
    // 90, position 45 gives (405 + 45) / 90 = 5, and 90 gives 9, the last cell. vMax_ 0 keeps the
    // thumb at the top and avoids a division by zero.
    const int at = vMax_ > 0 ? (vPos_ * (track - 1) + vMax_ / 2) / vMax_ : 0;
    s.WriteText(fr.x2, inside_.y1 + 1 + at, std::string(1, static_cast<char>(kThumbChar)),
                attrs_.scrollThumb);
  }
  if (hBar_ && inside_.Width() >= 3) {
    s.WriteText(inside_.x1, fr.y2, std::string(1, static_cast<char>(kArrowLeft)), attrs_.scrollBar);
    s.WriteText(inside_.x2, fr.y2, std::string(1, static_cast<char>(kArrowRight)), attrs_.scrollBar);
    const int track = inside_.Width() - 2;
    s.WriteText(inside_.x1 + 1, fr.y2, std::string(static_cast<std::size_t>(track), static_cast<char>(kBarChar)),
                attrs_.scrollBar);
    const int at = hMax_ > 0 ? (hPos_ * (track - 1) + hMax_ / 2) / hMax_ : 0;
    s.WriteText(inside_.x1 + 1 + at, fr.y2, std::string(1, static_cast<char>(kThumbChar)),
                attrs_.scrollThumb);
  }
}

void Window::Clear() {
  if (!init_) return;
  OnScreen().Fill(inside_, ' ', attrs_.body);
}

// Directs the screen's cursor-based output into this window: Screen::Write then wraps and scrolls
// within inside_, starting at its upper left cell. Nothing is drawn.
void Window::Activate() {
  if (!init_) return;
  OnScreen().SetOutputWindow(inside_);
  OnScreen().SetTextAttr(attrs_.body);
  OnDesktop().currentWindow = this;
}

void Window::WriteAt(int x, int y, std::string_view text) { WriteAt(x, y, text, attrs_.body); }

// x and y count from 1 within the inside. The text is placed by screen position, so the window
// need not be the current one.
void Window::WriteAt(int x, int y, std::string_view text, std::uint8_t attr) {
  if (!init_ || y < 1 || y > inside_.Height()) return;
  // Clip to the inside: cut what lies left of column 1 and right of the last column.
  if (x < 1) {
    // With x = -1 two characters lie left of the window: "ABCDE" becomes "CDE" at column 1.
    const auto skip = static_cast<std::size_t>(1 - x);
    if (skip >= text.size()) return;
    text.remove_prefix(skip);
    x = 1;
  }
  const int room = inside_.Width() - x + 1;
  if (room <= 0) return;
  if (static_cast<int>(text.size()) > room) text = text.substr(0, static_cast<std::size_t>(room));
  OnScreen().WriteText(inside_.x1 + x - 1, inside_.y1 + y - 1, text, attr);
}

void Window::WriteAttrAt(int x, int y, int count, std::uint8_t attr) {
  if (!init_ || y < 1 || y > inside_.Height()) return;
  const int from = std::max(x, 1);
  // Both ends are clipped, so x = -1 with count 5 covers columns 1 to 3. A count of 0 or less ends
  // before it starts and does nothing.
  const int to = std::min(x + count - 1, inside_.Width());
  if (to < from) return;
  OnScreen().WriteAttr(inside_.x1 + from - 1, inside_.y1 + y - 1, to - from + 1, attr);
}

void Window::FillLine(int y, std::uint8_t ch, std::uint8_t attr) {
  if (!init_ || y < 1 || y > inside_.Height()) return;
  const int sy = inside_.y1 + y - 1;
  OnScreen().Fill(Rect{inside_.x1, sy, inside_.x2, sy}, ch, attr);
}

// Takes screen coordinates and looks at the geometry alone, whether the window is shown or not.
// Without a frame, FrameRect equals the inside, so all other cells are outside.
WindowPart Window::HitTest(int x, int y) const {
  if (!init_) return WindowPart::kOutside;
  if (inside_.Contains(x, y)) return WindowPart::kInside;
  const Rect fr = FrameRect();
  if (!fr.Contains(x, y)) return WindowPart::kOutside;
  if (x == fr.x1 && y == fr.y1) return WindowPart::kMoveSpot;
  if (x == fr.x2 && y == fr.y1) return WindowPart::kZoomSpot;
  if (vBar_ && x == fr.x2 && y >= inside_.y1 && y <= inside_.y2) return WindowPart::kVerticalBar;
  if (hBar_ && y == fr.y2 && x >= inside_.x1 && x <= inside_.x2) return WindowPart::kHorizontalBar;
  return WindowPart::kFrame;
}

// The reverse of the thumb placement in DrawScrollBars, for a click at screen line y. The caller
// passes max itself; the stored vMax_ is not used.
int Window::VerticalPositionAt(int y, int max) const {
  const int track = inside_.Height() - 2;
  // A track of one cell has no second end to scale to, and track - 1 would divide by zero below.
  if (track <= 1 || max <= 0) return 0;
  const int i = std::clamp(y - inside_.y1 - 1, 0, track - 1);
  // With a track of 10 and max 90, cell 5 gives (450 + 4) / 9 = 50, and the last cell, 9, gives
  // exactly 90.
  return (i * max + (track - 1) / 2) / (track - 1);
}

int Window::HorizontalPositionAt(int x, int max) const {
  const int track = inside_.Width() - 2;
  if (track <= 1 || max <= 0) return 0;
  const int i = std::clamp(x - inside_.x1 - 1, 0, track - 1);
  return (i * max + (track - 1) / 2) / (track - 1);
}

// x1 and y1 are the new upper left cell of the inside, not of the frame. If the frame would leave
// the screen, nothing changes. The size stays, so the reservation does too.
bool Window::MoveTo(int x1, int y1) {
  const Rect moved{x1, y1, x1 + inside_.Width() - 1, y1 + inside_.Height() - 1};
  const Rect old = inside_;
  inside_ = moved;
  if (!FitsScreen(FrameRect())) {
    inside_ = old;
    return false;
  }
  if (shown_) {
    // The old position is put back for Erase, and the new one set before Draw saves the cells
    // there. Draw clears the inside, so the caller has to write the contents again.
    inside_ = old;
    Erase();
    inside_ = moved;
    Draw();
  }
  return true;
}

// Like MoveTo it tries the new rectangle in inside_ and puts the old one back before anything is
// erased, so bad coordinates leave the window as it was.
int Window::Resize(const Rect& inside) {
  if (inside.x2 < inside.x1 || inside.y2 < inside.y1) return status::kBadWindowCoordinates;
  const Rect old = inside_;
  inside_ = inside;
  const bool fits = FitsScreen(FrameRect());
  const Rect fr = FrameRect();
  inside_ = old;
  if (!fits) return status::kBadWindowCoordinates;
  const bool wasShown = shown_;
  if (wasShown) Erase();
  // The old buffer is given back before the new one is requested, so the budget need not hold both
  // at once.
  reservation_ = platform::HeapReservation();
  platform::HeapReservation r(static_cast<std::size_t>(fr.Width()) * fr.Height() * 2);
  if (!r.ok()) {
    // Keep the old size: its buffer is still within the budget.
    reservation_ = platform::HeapReservation(static_cast<std::size_t>(FrameRect().Width()) *
                                             FrameRect().Height() * 2);
    // Even when the size is refused, a shown window has been erased and drawn anew, so its
    // contents must be written again in this case as well.
    if (wasShown) Draw();
    return status::kInsufficientMemory;
  }
  reservation_ = std::move(r);
  inside_ = inside;
  if (wasShown) Draw();
  return status::kOk;
}

}  // namespace termello::toolkit
