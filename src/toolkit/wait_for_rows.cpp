// Waiting for a terminal tall enough (see wait_for_rows.hpp).
#include "toolkit/wait_for_rows.hpp"

#include "platform/bios_keys.hpp"
#include "platform/cp437.hpp"
#include "toolkit/event_source.hpp"

namespace termello::toolkit {

namespace {

bool Fits(const platform::Terminal& t, int rows) { return t.Rows() >= rows && t.Columns() >= Screen::kColumns; }

}  // namespace

RowsWait WaitForRows(Screen& screen, int rows) {
  platform::Terminal* t = screen.Terminal();
  if (t == nullptr) return rows <= 25 ? RowsWait::kReady : RowsWait::kCancelled;
  if (Fits(*t, rows) || t->RequestSize(rows, Screen::kColumns)) return RowsWait::kReady;
  t->ShowTooSmall(rows, true);
  screen.Invalidate();  // whatever comes next replaces the notice whole
  for (;;) {
    // The size is looked at after every poll, not only after a resize event: showing the notice
    // may already have taken a resize that came in the meantime.
    const auto ev = t->Poll(EventSource::kPollMs);
    if (Fits(*t, rows)) return RowsWait::kReady;
    if (!ev) continue;
    if (ev->kind == platform::EventKind::kResize) t->ShowTooSmall(rows, true);
    if (ev->kind == platform::EventKind::kKey && ev->key == platform::key::kEsc) return RowsWait::kCancelled;
  }
}

std::string NotShownHint(std::string_view what, int rows) {
  std::string hint = "^ ";
  hint += what;
  hint += " wird nicht angezeigt:^ ";
  hint += platform::Cp437("Dafür ist ein Terminal von mindestens 80 x ").str();
  hint += std::to_string(rows);
  hint += platform::Cp437(" Zeichen nötig.").str();
  return hint;
}

}  // namespace termello::toolkit
