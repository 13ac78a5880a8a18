// terminal_probe: a tiny program on the real terminal for the tmux tests. It draws a frame with
// umlauts, box drawing and colours, and shows (and appends to a log file) every event it decodes,
// one line each: "key XXXX" (hex BIOS code, "+shift" when flagged), "down|up x y button [double]",
// "resize". Ctrl+Q ends it with exit code 0; Ctrl+X calls exit(0) with the terminal still open
// (the at-exit restore); F9 hands the terminal to a child shell command for a moment
// (Suspend/Resume).
//
// Usage: terminal_probe LOGFILE [ROWS]   (ROWS: the frame's lines, default 25)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "platform/bios_keys.hpp"
#include "platform/cp437.hpp"
#include "platform/ncurses_terminal.hpp"

using namespace termello::platform;

namespace {

constexpr int kColumns = 80;

void Put(std::vector<Cell>& cells, int x, int y, std::string_view cp437, std::uint8_t attr) {
  for (std::size_t i = 0; i < cp437.size() && x + static_cast<int>(i) <= kColumns; ++i)
    cells[static_cast<std::size_t>(y - 1) * kColumns + x - 1 + i] = Cell{static_cast<std::uint8_t>(cp437[i]), attr};
}

std::string Describe(const InputEvent& e) {
  char buf[64];
  switch (e.kind) {
    case EventKind::kKey:
      std::snprintf(buf, sizeof buf, "key %04X%s", e.key, e.shift ? "+shift" : "");
      break;
    case EventKind::kMouseDown:
    case EventKind::kMouseUp:
      std::snprintf(buf, sizeof buf, "%s %d %d %d%s", e.kind == EventKind::kMouseDown ? "down" : "up", e.x, e.y,
                    e.button, e.doubleClick ? " double" : "");
      break;
    case EventKind::kResize:
      std::snprintf(buf, sizeof buf, "resize");
      break;
  }
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: terminal_probe LOGFILE [ROWS]\n");
    return 2;
  }
  const int rows = argc > 2 ? std::atoi(argv[2]) : 25;
  FILE* log = std::fopen(argv[1], "a");
  if (log == nullptr) return 2;
  std::fprintf(log, "pid %d\n", static_cast<int>(getpid()));
  std::fflush(log);

  auto terminal = NcursesTerminal::Open();
  if (!terminal) {
    std::fprintf(log, "no terminal\n");
    std::fclose(log);
    return 3;
  }
  std::fprintf(log, "colours %d\n", terminal->HasColours() ? 1 : 0);
  std::fflush(log);

  std::deque<std::string> history;
  bool done = false;
  while (!done) {
    std::vector<Cell> cells(static_cast<std::size_t>(rows) * kColumns, Cell{' ', 0x17});
    Put(cells, 1, 1, Cp437("╔══ Fächer ══╤══ Größe ══╗ «Prüfung» √ ↑ ░▒▓█ ß"), 0x1E);
    Put(cells, 1, 2, Cp437("║ Äpfel Öl Übung │ ─┼─ ║"), 0x70);
    Put(cells, 1, 3, Cp437("Bereit. STRG+Q beendet."), 0x8F);
    Put(cells, 1, rows, Cp437("Letzte Zeile"), 0x4F);
    int line = 5;
    for (const auto& h : history) Put(cells, 3, line++, h, 0x07);
    terminal->Present(cells, rows, CursorState{5, 3, true, false});

    const auto event = terminal->Poll(100);
    if (!event) continue;
    const std::string text = Describe(*event);
    std::fprintf(log, "%s\n", text.c_str());
    std::fflush(log);
    history.push_back(text);
    if (history.size() > static_cast<std::size_t>(rows > 10 ? rows - 6 : 4)) history.pop_front();
    if (event->kind != EventKind::kKey) continue;
    if (event->key == key::Ctrl('Q')) done = true;
    if (event->key == key::Ctrl('X')) {
      std::fclose(log);
      std::exit(0);
    }
    if (event->key == key::F(9)) {
      terminal->Suspend();
      const int rc = std::system("echo Kindprogramm; sleep 1");
      terminal->Resume();
      std::fprintf(log, "child %d\n", rc);
      std::fflush(log);
    }
  }
  terminal.reset();
  std::fprintf(log, "closed\n");
  std::fclose(log);
  return 0;
}
