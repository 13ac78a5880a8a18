// Windows: a rectangle of the screen with an optional frame one cell around it, headers centred
// on the top and bottom frame lines, colours for frame, headers and body, and optional scroll
// bars on the frame. Drawing saves what lies below the frame rectangle; erasing restores it.
//
// Contract:
// - The coordinates given are those of the inside; the frame (when there is one) is drawn one
//   cell around it, and the whole frame rectangle must lie on the screen (else
//   status::kBadWindowCoordinates). Init reserves the save buffer (2 bytes per cell of the frame
//   rectangle) from platform::Heap(); when that is refused it returns status::kInsufficientMemory.
//   Colours are resolved (colour or mono) at Init.
// - Draw() saves the screen below (once: drawing a shown window again only repaints), paints frame,
//   headers and scroll bars, clears the inside in the body attribute and makes the window current
//   (Activate). Erase() restores what was below; erasing a window not shown does nothing. The
//   destructor erases a window still shown. Overlapping windows are erased in the reverse order
//   of drawing (each restores the cells it covered when it was drawn).
// - Writes inside are window-relative (1-based, column 1 line 1 = top-left of the inside) and are
//   clipped to the inside.
// - Activate() makes the inside the screen's output window (relative Write/WriteLn/ClrScr/GotoXY
//   and BigDigits-style drawing address it) with the body attribute as text attribute.
// - A header longer than the frame line is cut to the line's width minus the two corners.
// - A window draws on one desktop (desktop.hpp): the one it was made on, or (made without one)
//   the desktop in use when it is first initialised or drawn; a moved window keeps it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/heap_budget.hpp"
#include "toolkit/colours.hpp"
#include "toolkit/frame.hpp"
#include "toolkit/screen.hpp"

namespace termello::toolkit {

struct Desktop;

// Resolved attributes of one window.
struct WindowAttrs {
  std::uint8_t frame = 0x07, header = 0x07, body = 0x07, scrollBar = 0x07, scrollThumb = 0x70;
};
WindowAttrs Resolve(const WindowColours& colours);

// Where a screen position lies relative to a window.
enum class WindowPart : std::uint8_t {
  kOutside,
  kInside,
  kFrame,
  kMoveSpot,    // top-left corner
  kZoomSpot,    // top-right corner
  kVerticalBar, // the vertical scroll bar on the right frame column
  kHorizontalBar,
};

class Window {
 public:
  Window() = default;
  explicit Window(Desktop& desktop) : desktop_(&desktop) {}
  ~Window();
  Window(Window&& other) noexcept;
  Window& operator=(Window&& other) noexcept;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // frame: the characters, or none (std::nullopt) for a window without frame.
  int Init(const Rect& inside, std::optional<FrameChars> frame, const WindowColours& colours);
  int Init(const Rect& inside, std::optional<FrameChars> frame, const WindowAttrs& attrs);
  bool IsInit() const { return init_; }

  void SetHeader(std::string_view text) { header_ = text; }
  void SetBottomHeader(std::string_view text) {
    bottomHeader_ = text;
    bottomColumn_ = 0;
  }
  // The bottom header from screen column `column` on instead of centred (for a text that
  // something drawn on the frame line, such as an answer bar, has to cover exactly).
  void SetBottomHeader(std::string_view text, int column) {
    bottomHeader_ = text;
    bottomColumn_ = column;
  }
  const std::string& Header() const { return header_; }
  const std::string& BottomHeader() const { return bottomHeader_; }

  // Scroll bars on the frame (need a frame). The vertical one runs down the right frame column
  // between the corners, the horizontal one along the bottom frame line; the thumb marks
  // position pos of 0..max.
  void EnableScrollBars(bool vertical, bool horizontal);
  void SetVerticalPosition(int pos, int max);
  void SetHorizontalPosition(int pos, int max);

  void Draw();
  void Erase();
  bool Shown() const { return shown_; }
  // Repaints frame and headers (after a header change) without touching the inside.
  void DrawFrame();
  // The inside in the body attribute.
  void Clear();
  void Activate();

  // Window-relative writes, clipped to the inside.
  void WriteAt(int x, int y, std::string_view text);  // body attribute
  void WriteAt(int x, int y, std::string_view text, std::uint8_t attr);
  void WriteAttrAt(int x, int y, int count, std::uint8_t attr);
  void FillLine(int y, std::uint8_t ch, std::uint8_t attr);

  const Rect& Inside() const { return inside_; }
  Rect FrameRect() const;
  bool HasFrame() const { return frame_.has_value(); }
  const WindowAttrs& Attrs() const { return attrs_; }
  void SetAttrs(const WindowAttrs& attrs) { attrs_ = attrs; }

  // The desktop the window draws on (see the contract above), and its screen.
  Desktop& OnDesktop() const;
  Screen& OnScreen() const;

  WindowPart HitTest(int x, int y) const;
  // Thumb position (0..max) that a click at line y of the vertical bar means.
  int VerticalPositionAt(int y, int max) const;
  int HorizontalPositionAt(int x, int max) const;

  // Moves the window (inside keeps its size) so that its inside starts at (x1, y1); a shown
  // window is erased and drawn again there. False (nothing moved) when the frame would leave the
  // screen.
  bool MoveTo(int x1, int y1);
  // New inside rectangle (same rules as MoveTo); the save buffer grows from the heap budget.
  int Resize(const Rect& inside);

 private:
  // column 0: centred on the frame line; otherwise the screen column of its first character.
  void DrawHeader(int y, const std::string& text, int column = 0);
  void DrawScrollBars();
  bool FitsScreen(const Rect& frameRect);

  // nullptr: not bound yet; OnDesktop binds it at the first use, even of a const window.
  mutable Desktop* desktop_ = nullptr;
  bool init_ = false;
  bool shown_ = false;
  Rect inside_{};
  std::optional<FrameChars> frame_;
  WindowAttrs attrs_{};
  std::string header_, bottomHeader_;
  int bottomColumn_ = 0;
  bool vBar_ = false, hBar_ = false;
  int vPos_ = 0, vMax_ = 0, hPos_ = 0, hMax_ = 0;
  SavedRect below_;
  platform::HeapReservation reservation_;
};

// The window made current last (Draw/Activate), or nullptr.
Window* CurrentWindow();

}  // namespace termello::toolkit
