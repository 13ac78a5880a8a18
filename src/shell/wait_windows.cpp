// The three wait windows.
#include "shell/wait_windows.hpp"

#include <array>

#include "platform/cp437.hpp"
#include "shell/session.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/status.hpp"

namespace termello::shell {

namespace {
// Keeps up to three framed output windows in the session, one slot per kind, with kind k in
// waitWindows[k - 1]. Every entry point checks the kind before it indexes that array. An
// uninitialised Window object marks a closed slot, so opening and closing both work by replacing
// the object.
bool ValidKind(int kind) { return kind >= 1 && kind <= 3; }
}  // namespace

int OpenWaitWindow(Session& session, int kind, int x1, int y1, int x2, int y2, std::string_view title) {
  if (!ValidKind(kind)) return toolkit::status::kBadItem;
  // Must come before the slot is overwritten, since Erase needs the old window object.
  CloseWaitWindow(session, kind);
  toolkit::Window& w = session.waitWindows[kind - 1];
  w = toolkit::Window();
  const toolkit::Rect inside{x1, y1, x2, y2};
  const int rows = toolkit::TheScreen().Rows();
  // The frame lies one cell outside the inside rectangle, so each side needs a spare cell; x1 = 1
  // already leaves none.
  const bool roomForFrame = x1 > 1 && y1 > 1 && x2 < toolkit::Screen::kColumns && y2 < rows;
  const toolkit::WindowColours& colours =
      kind == 1 ? toolkit::StandardWindowColours() : toolkit::SecondWindowColours();
  const int status = w.Init(inside, roomForFrame ? std::optional(toolkit::kDoubleFrame) : std::nullopt,
                            colours);
  if (status != toolkit::status::kOk) {
    w = toolkit::Window();
    return status;
  }
  w.SetHeader(title);
  if (kind != 3) w.SetBottomHeader(platform::Cp437(" Weiter mit Taste "));
  w.Draw();
  return toolkit::status::kOk;
}

void CloseWaitWindow(Session& session, int kind) {
  if (!ValidKind(kind)) return;
  toolkit::Window& w = session.waitWindows[kind - 1];
  w.Erase();
  w = toolkit::Window();
}

toolkit::Window* WaitWindow(Session& session, int kind) {
  if (!ValidKind(kind)) return nullptr;
  toolkit::Window& w = session.waitWindows[kind - 1];
  return w.IsInit() ? &w : nullptr;
}

}  // namespace termello::shell
