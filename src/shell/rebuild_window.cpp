// The rebuild progress window on a read-only entry screen.
#include "shell/rebuild_window.hpp"

#include <memory>
#include <optional>

#include "platform/cp437.hpp"
#include "shell/date_time_line.hpp"
#include "shell/session.hpp"
#include "toolkit/entry_screen.hpp"
#include "toolkit/event_source.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/status.hpp"

namespace termello::shell {

using platform::Cp437;

namespace {

// A protected field: shown, never entered.
void Protect(toolkit::EntryField& f) { f.isProtected = true; }

// The fields are bound to the session's values, so phase 1 only has to assign these and redraw.
// The values must therefore stay in place as long as the screen exists.
bool OpenWindow(RebuildWindowState& s) {
  const int rows = toolkit::TheScreen().Rows();
  // A screen of 25 rows gives top = 9 and the bottom row 16.
  const int top = (rows - 6) / 2;
  auto screen = std::make_unique<toolkit::EntryScreen>();
  if (screen->Init({14, top, 65, rows - top}, toolkit::kDoubleFrame) != toolkit::status::kOk) return false;
  screen->SetHeader(Cp437(" Wiederaufbau "));
  RebuildValues& v = s.values;
  Protect(screen->AddString(2, 2, Cp437("Datei"), 8, 2, v.fileName, toolkit::Picture::AnyOf(40), 0));
  Protect(screen->AddNumber(2, 4, Cp437("Schlüssel"), 12, 4, v.key, toolkit::Picture("999"), -32768, 32767, 0));
  Protect(screen->AddNumber(29, 4, Cp437("Satzlänge"), 39, 4, v.recordLength, toolkit::Picture("99999"), 0,
                            65535, 0));
  Protect(screen->AddNumber(2, 6, Cp437("Referenz alt "), 16, 6, v.oldRef, toolkit::Picture("9999999999"),
                            INT32_MIN, INT32_MAX, 0));
  Protect(screen->AddNumber(29, 6, Cp437("Referenz neu"), 42, 6, v.newRef, toolkit::Picture("9999999999"),
                            INT32_MIN, INT32_MAX, 0));
  screen->Draw();
  // The screen is handed over only when complete, so a non-null s.screen means a window that was
  // built and drawn; after a failed Init it stays null.
  s.screen = std::move(screen);
  return true;
}

}  // namespace

void RebuildProgress(Session& session, std::string_view name, std::uint8_t phase, std::int16_t key, std::int32_t oldRef,
                     std::int32_t newRef, std::uint16_t /*other1*/, std::uint16_t /*other2*/,
                     std::uint16_t recordLength) {
  DateTimeLine(session);
  RebuildWindowState& s = session.rebuildWindow;
  switch (phase) {
    case 0:
      // The pointer's state is recorded only once until phase 2. If phase 0 comes twice in a row,
      // the second would otherwise record the pointer as hidden, and phase 2 would never show it
      // again.
      if (!s.mouseSaved) s.mouseWasShown = toolkit::Input().MouseShown();
      s.mouseSaved = true;
      toolkit::Input().ShowMouse(false);
      s.screen.reset();
      s.values = RebuildValues{};
      // The result can be ignored, since phases 1 and 2 test s.screen themselves.
      OpenWindow(s);
      break;
    case 1:
      if (!s.screen) break;
      s.values.fileName = name;
      s.values.key = key;
      s.values.recordLength = recordLength;
      s.values.oldRef = oldRef;
      s.values.newRef = newRef;
      s.screen->Redraw();
      break;
    case 2:
      // Erase needs the living screen object, so it comes before the reset.
      if (s.screen) s.screen->Erase();
      s.screen.reset();
      // The pointer is given back even when the window could not be opened, but is left alone if
      // no phase 0 came before.
      if (s.mouseSaved) toolkit::Input().ShowMouse(s.mouseWasShown);
      s.mouseSaved = false;
      break;
    default:
      break;
  }
}

bool RebuildWindowOpen(Session& session) { return session.rebuildWindow.screen != nullptr; }
// The last values remain readable after phase 2, until the next phase 0 clears them. Without a
// window they stay cleared, because phase 1 then stores nothing.
const RebuildValues& RebuildWindowValues(Session& session) { return session.rebuildWindow.values; }

}  // namespace termello::shell
