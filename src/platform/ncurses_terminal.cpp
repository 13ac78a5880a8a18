// NcursesTerminal: rendering through ncursesw, input through poll/read and the KeyDecoder, and
// the restore of the terminal on every way out (destructor, exit, fatal signals).
#include "platform/ncurses_terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string_view>

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

#include "platform/terminal_locale.hpp"
#include "platform/terminal_notice.hpp"
#include "platform/terminal_size.hpp"

namespace termello::platform {

namespace {

constexpr int kFrameColumns = 80;
// How long a size request waits for the terminal to answer with SIGWINCH: a window manager takes
// a moment to resize; a terminal that ignores the request should not hold up the start for long.
constexpr std::int64_t kResizeWaitMs = 400;
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

// State the signal handlers read, which is why it is process-wide: a handler reaches nothing
// else. Only plain data: the handlers use nothing but write(2), tcsetattr(3), sigaction(2) and
// raise(3).
volatile sig_atomic_t gActive = 0;    // an NcursesTerminal owns the terminal
volatile sig_atomic_t gResized = 0;   // SIGWINCH came
int gWakePipe[2] = {-1, -1};          // SIGWINCH wakes the poll through it
struct termios gShellModes;           // the terminal as the program found it
bool gHaveShellModes = false;
char gResetBytes[512];                // mouse off, attributes off, cursor on, main screen back
std::size_t gResetLength = 0;

constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void AddResetBytes(const char* s) {
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return;
  const std::size_t n = std::strlen(s);
  if (gResetLength + n > sizeof gResetBytes) return;
  std::memcpy(gResetBytes + gResetLength, s, n);
  gResetLength += n;
}

// The async-signal-safe restore: what endwin would do, from saved bytes and modes.
void RestoreRaw() {
  const int saved = errno;
  WriteAll(STDOUT_FILENO, gResetBytes, gResetLength);
  if (gHaveShellModes) tcsetattr(STDIN_FILENO, TCSADRAIN, &gShellModes);
  errno = saved;
}

void OnFatalSignal(int sig) {
  if (gActive) {
    gActive = 0;
    RestoreRaw();
  }
  struct sigaction dfl{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);  // taken with the default action once this handler returns
}

void OnWinch(int) {
  const int saved = errno;
  gResized = 1;
  if (gWakePipe[1] >= 0) {
    const char c = 'w';
    [[maybe_unused]] const ssize_t n = write(gWakePipe[1], &c, 1);
  }
  errno = saved;
}

void RestoreAtExit() {
  if (!gActive) return;
  gActive = 0;
  WriteAll(STDOUT_FILENO, kMouseOff, sizeof kMouseOff - 1);
  endwin();
}

std::int64_t NowMs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// The locale's character set has the character (wcrtomb can write it).
bool InLocale(char32_t cp) {
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  return std::wcrtomb(bytes, static_cast<wchar_t>(cp), &state) != static_cast<std::size_t>(-1);
}

// The terminal's own character for a line glyph; valid once ncurses has read the terminfo entry
// (a terminal without line drawing gets ncurses' ASCII stand-ins, "+", "-", "|").
chtype AcsOf(LineGlyph line) {
  switch (line) {
    case LineGlyph::kNone: break;
    case LineGlyph::kHLine: return ACS_HLINE;
    case LineGlyph::kVLine: return ACS_VLINE;
    case LineGlyph::kUpperLeft: return ACS_ULCORNER;
    case LineGlyph::kUpperRight: return ACS_URCORNER;
    case LineGlyph::kLowerLeft: return ACS_LLCORNER;
    case LineGlyph::kLowerRight: return ACS_LRCORNER;
    case LineGlyph::kLeftTee: return ACS_LTEE;
    case LineGlyph::kRightTee: return ACS_RTEE;
    case LineGlyph::kTopTee: return ACS_TTEE;
    case LineGlyph::kBottomTee: return ACS_BTEE;
    case LineGlyph::kCross: return ACS_PLUS;
    case LineGlyph::kShade: return ACS_CKBOARD;
    case LineGlyph::kBlock: return ACS_BLOCK;
    case LineGlyph::kBullet: return ACS_BULLET;
    case LineGlyph::kDiamond: return ACS_DIAMOND;
    case LineGlyph::kUpArrow: return ACS_UARROW;
    case LineGlyph::kDownArrow: return ACS_DARROW;
    case LineGlyph::kLeftArrow: return ACS_LARROW;
    case LineGlyph::kRightArrow: return ACS_RARROW;
    case LineGlyph::kDegree: return ACS_DEGREE;
    case LineGlyph::kPlusMinus: return ACS_PLMINUS;
    case LineGlyph::kLessEqual: return ACS_LEQUAL;
    case LineGlyph::kGreaterEqual: return ACS_GEQUAL;
    case LineGlyph::kPi: return ACS_PI;
  }
  return '?';
}

attr_t VideoAttrs(std::uint8_t flags) {
  attr_t a = A_NORMAL;
  if (flags & video::kBold) a |= A_BOLD;
  if (flags & video::kBlink) a |= A_BLINK;
  if (flags & video::kReverse) a |= A_REVERSE;
  if (flags & video::kUnderline) a |= A_UNDERLINE;
  return a;
}

}  // namespace

void NcursesTerminal::ScreenDeleter::operator()(screen* s) const { delscreen(s); }

std::unique_ptr<NcursesTerminal> NcursesTerminal::Open() {
  if (gActive || !isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return nullptr;
  std::unique_ptr<NcursesTerminal> t(new NcursesTerminal());
  if (!t->Start()) return nullptr;
  return t;
}

bool NcursesTerminal::Start() {
  const TerminalCharset charset = SetUpTerminalLocale();
  gHaveShellModes = tcgetattr(STDIN_FILENO, &gShellModes) == 0;
  screen* s = newterm(nullptr, stdout, stdin);
  if (s == nullptr) return false;
  screen_.reset(s);
  set_term(s);
  // UTF-8 has every character of the frame; another set gets what it has, and line drawing.
  glyphs_ = charset == TerminalCharset::kUtf8 ? GlyphTable([](char32_t) { return true; })
                                                   : GlyphTable([](char32_t cp) { return InLocale(cp); });
  raw();  // Ctrl+C, Ctrl+Z, Ctrl+S, Ctrl+Q are keys of the program, not signals or flow control
  noecho();
  nonl();  // CR stays CR (Enter) and LF stays LF (Ctrl+Enter)
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);

  caps_.colour = ColoursWanted(has_colors(), std::getenv("NO_COLOR"));
  if (caps_.colour) {
    start_color();
    caps_.colours = COLORS;
    caps_.pairs = COLOR_PAIRS;
    for (const PairDefinition& p : PairsToDefine(caps_))
      init_pair(static_cast<short>(p.pair), static_cast<short>(p.foreground), static_cast<short>(p.background));
  }
  decoder_ = KeyDecoder(FlavourForTerm(std::getenv("TERM") ? std::getenv("TERM") : ""));

  gResetLength = 0;
  AddResetBytes(kMouseOff);
  AddResetBytes(tigetstr(const_cast<char*>("sgr0")));
  AddResetBytes(tigetstr(const_cast<char*>("cnorm")));
  AddResetBytes(tigetstr(const_cast<char*>("rmcup")));

  if (pipe2(gWakePipe, O_CLOEXEC | O_NONBLOCK) != 0) gWakePipe[0] = gWakePipe[1] = -1;
  struct sigaction sa{};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnFatalSignal;
  for (int i = 0; i < 4; ++i) sigaction(kFatalSignals[i], &sa, &previousFatal_[i]);
  sa.sa_handler = OnWinch;
  sa.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &sa, &previousWinch_);
  // atexit takes a plain function and cannot take it back: once per process, for every terminal.
  static bool atExitRegistered = false;
  if (!atExitRegistered) {
    atExitRegistered = true;
    std::atexit(RestoreAtExit);
  }
  gActive = 1;

  ReadSize();
  erase();
  refresh();
  WriteAll(STDOUT_FILENO, kMouseOn, sizeof kMouseOn - 1);
  return true;
}

NcursesTerminal::~NcursesTerminal() {
  if (!screen_) return;
  if (gActive) {
    gActive = 0;
    WriteAll(STDOUT_FILENO, kMouseOff, sizeof kMouseOff - 1);
    endwin();
  }
  for (int i = 0; i < 4; ++i) sigaction(kFatalSignals[i], &previousFatal_[i], nullptr);
  sigaction(SIGWINCH, &previousWinch_, nullptr);
  for (int& fd : gWakePipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  screen_.reset();
}

void NcursesTerminal::ReadSize() {
  struct winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    if (ws.ws_row != LINES || ws.ws_col != COLS) resizeterm(ws.ws_row, ws.ws_col);
  }
  rows_ = LINES;
  columns_ = COLS;
}

bool NcursesTerminal::TakeResize() {
  if (!gResized) return false;
  gResized = 0;
  char drain[64];
  while (gWakePipe[0] >= 0 && read(gWakePipe[0], drain, sizeof drain) > 0) {
  }
  ReadSize();
  redrawAll_ = true;
  return true;
}

void NcursesTerminal::DrawCell(int row, int column, const Cell& cell) {
  const CellStyle style = StyleFor(cell.attr, caps_);
  const Glyph& glyph = glyphs_[cell.ch];
  wchar_t text[2] = {static_cast<wchar_t>(glyph.ch), 0};
  attr_t attrs = VideoAttrs(style.flags);
  if (glyph.line != LineGlyph::kNone) {
    const chtype acs = AcsOf(glyph.line);
    text[0] = static_cast<wchar_t>(acs & A_CHARTEXT);
    attrs |= acs & (A_ATTRIBUTES & ~A_COLOR);
  }
  if (style.flags & video::kInvisible) {
    text[0] = L' ';
    attrs &= ~A_ALTCHARSET;
  }
  cchar_t cc;
  setcchar(&cc, text, attrs, static_cast<short>(style.pair), nullptr);
  // The bottom-right cell cannot move the cursor on; ncurses reports that but draws the cell.
  mvadd_wch(row, column, &cc);
}

void NcursesTerminal::ShowNotice(int rowsNeeded, bool escLeaves) {
  erase();
  const std::string text = TooSmallNotice(rowsNeeded, escLeaves);
  for (const NoticeLine& line : LayOutNotice(text, rows_, columns_)) {
    for (std::size_t k = 0; k < line.text.size(); ++k)
      DrawCell(line.row, line.column + static_cast<int>(k),
               Cell{static_cast<std::uint8_t>(line.text[k]), 0x07});
  }
  if (cursorMode_ != 0) {
    curs_set(0);
    cursorMode_ = 0;
  }
  refresh();
  noticeRows_ = rowsNeeded;
  noticeEsc_ = escLeaves;
}

void NcursesTerminal::ShowTooSmall(int rowsNeeded, bool escLeaves) {
  if (suspended_ || rowsNeeded <= 0) return;
  TakeResize();  // laid out for the size the terminal has now
  ShowNotice(rowsNeeded, escLeaves);
  redrawAll_ = false;
  shownRows_ = 0;  // the frame must come back whole
}

void NcursesTerminal::PlaceCursor(const CursorState& cursor, int rows) {
  const bool inside = cursor.visible && cursor.x >= 1 && cursor.x <= kFrameColumns && cursor.y >= 1 &&
                      cursor.y <= rows;
  const int mode = inside ? (cursor.block ? 2 : 1) : 0;
  if (inside) move(cursor.y - 1, cursor.x - 1);
  if (mode != cursorMode_) {
    // A terminal without the shape falls back to the visible cursor.
    if (curs_set(mode) == ERR && mode == 2) curs_set(1);
    cursorMode_ = mode;
  }
}

void NcursesTerminal::Present(const std::vector<Cell>& cells, int rows, const CursorState& cursor) {
  if (suspended_ || rows <= 0) return;
  TakeResize();
  if (columns_ < kFrameColumns || rows_ < rows) {
    // Nothing of the frame is drawn half: only the notice until the terminal is big enough.
    if (noticeRows_ != rows || noticeEsc_ || redrawAll_) ShowNotice(rows, false);
    redrawAll_ = false;
    shownRows_ = 0;  // the frame must come back whole
    return;
  }
  const bool all = redrawAll_ || noticeRows_ != 0 || shownRows_ != rows ||
                   shown_.size() != static_cast<std::size_t>(rows) * kFrameColumns;
  if (all) {
    erase();
    shown_.assign(static_cast<std::size_t>(rows) * kFrameColumns, Cell{});
    if (redrawAll_) clearok(curscr, TRUE);  // the terminal's picture is unknown: repaint it
  }
  const Cell blank{};
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < kFrameColumns; ++c) {
      const std::size_t i = static_cast<std::size_t>(r) * kFrameColumns + c;
      const Cell& cell = i < cells.size() ? cells[i] : blank;
      if (!all && cell == shown_[i]) continue;
      DrawCell(r, c, cell);
      shown_[i] = cell;
    }
  shownRows_ = rows;
  noticeRows_ = 0;
  redrawAll_ = false;
  PlaceCursor(cursor, rows);
  refresh();
}

bool NcursesTerminal::ReadInput(int waitMs) {
  struct pollfd fds[2];
  int count = 0;
  if (!inputEnded_) fds[count++] = {STDIN_FILENO, POLLIN, 0};
  if (gWakePipe[0] >= 0) fds[count++] = {gWakePipe[0], POLLIN, 0};
  if (count == 0) {
    if (waitMs > 0) usleep(static_cast<useconds_t>(waitMs) * 1000);
    return false;
  }
  const int ready = poll(fds, static_cast<nfds_t>(count), waitMs);
  if (ready <= 0) return !inputEnded_;
  if (!inputEnded_ && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
    char buffer[4096];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n > 0) decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), NowMs());
    else if (n == 0 || (errno != EINTR && errno != EAGAIN)) inputEnded_ = true;
  }
  return !inputEnded_;
}

std::optional<InputEvent> NcursesTerminal::Poll(int timeoutMs) {
  const std::int64_t deadline = NowMs() + (timeoutMs > 0 ? timeoutMs : 0);
  for (;;) {
    if (TakeResize()) {
      InputEvent e;
      e.kind = EventKind::kResize;
      return e;
    }
    if (auto e = decoder_.Next()) return e;
    const std::int64_t now = NowMs();
    if (decoder_.Flush(now)) continue;
    std::int64_t wait = deadline - now;
    if (wait < 0) wait = 0;
    const int held = decoder_.TimeoutMs(now);
    if (held >= 0 && held < wait) wait = held;
    ReadInput(static_cast<int>(wait));
    if (decoder_.HasEvent() || gResized) continue;
    const std::int64_t after = NowMs();
    if (decoder_.Flush(after)) continue;
    if (after >= deadline) return std::nullopt;
  }
}

bool NcursesTerminal::RequestSize(int rows, int columns) {
  if (suspended_) return false;
  TakeResize();
  const auto fits = [&] { return rows_ >= rows && columns_ >= columns; };
  const auto send = [](std::string_view bytes) { WriteAll(STDOUT_FILENO, bytes.data(), bytes.size()); };
  if (!RequestTerminalSize({rows, columns}, {rows_, columns_}, send)) return true;
  // A terminal may grow in steps, each with its SIGWINCH: the wait goes on until it is big enough.
  const std::int64_t deadline = NowMs() + kResizeWaitMs;
  for (;;) {
    if (TakeResize() && fits()) break;
    const std::int64_t left = deadline - NowMs();
    if (left <= 0) break;
    if (gWakePipe[0] < 0) {
      usleep(static_cast<useconds_t>(left) * 1000);
      continue;
    }
    struct pollfd wake = {gWakePipe[0], POLLIN, 0};
    poll(&wake, 1, static_cast<int>(left));
  }
  ReadSize();  // also when the terminal grew without a signal
  redrawAll_ = true;
  return fits();
}

void NcursesTerminal::Bell() { beep(); }

void NcursesTerminal::Suspend() {
  if (suspended_) return;
  suspended_ = true;
  WriteAll(STDOUT_FILENO, kMouseOff, sizeof kMouseOff - 1);
  def_prog_mode();
  endwin();
  gActive = 0;  // the child owns the terminal; a signal now has nothing of ours to restore
}

void NcursesTerminal::Resume() {
  if (!suspended_) return;
  suspended_ = false;
  reset_prog_mode();
  gActive = 1;
  refresh();
  WriteAll(STDOUT_FILENO, kMouseOn, sizeof kMouseOn - 1);
  ReadSize();  // the child may have seen the terminal change size
  redrawAll_ = true;
  cursorMode_ = -1;
  decoder_ = KeyDecoder(FlavourForTerm(std::getenv("TERM") ? std::getenv("TERM") : ""));
}

}  // namespace termello::platform
