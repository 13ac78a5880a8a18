// The viewer's hold on the terminal and its restoration on every way out.
#include "platform/raw_terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace termello::platform {

namespace {

constexpr char kTakeOver[] = "\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J";
constexpr char kGiveBack[] = "\x1b[0m\x1b[2J\x1b[?25h\x1b[?1049l";

// What the signal handlers need to give the terminal back. A signal handler can reach nothing
// but process-wide storage; the one RawTerminal fills it while it holds the terminal.
struct Restore {
  volatile std::sig_atomic_t held = 0;
  int input = -1;
  bool closeInput = false;
  termios modes{};
};
Restore restore;
volatile std::sig_atomic_t resized = 0;  // set by the SIGWINCH handler, which reaches nothing else

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGABRT, SIGSEGV, SIGBUS, SIGFPE};

void WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

// Only async-signal-safe calls: it also runs inside the signal handler.
void GiveBack() {
  if (!restore.held) return;
  restore.held = 0;
  WriteAll(STDOUT_FILENO, kGiveBack, sizeof kGiveBack - 1);
  ::tcsetattr(restore.input, TCSAFLUSH, &restore.modes);
}

void OnEndingSignal(int sig) {
  GiveBack();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void OnResize(int) { resized = 1; }

void Install(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no restart: the wait for a key wakes up
  ::sigaction(sig, &sa, nullptr);
}

}  // namespace

std::unique_ptr<RawTerminal> RawTerminal::Open() {
  if (!::isatty(STDOUT_FILENO)) return nullptr;
  int input = STDIN_FILENO;
  bool own = false;
  if (!::isatty(input)) {
    input = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (input < 0) return nullptr;
    own = true;
  }
  termios modes{};
  if (::tcgetattr(input, &modes) != 0) {
    if (own) ::close(input);
    return nullptr;
  }
  restore.input = input;
  restore.closeInput = own;
  restore.modes = modes;
  for (int sig : kEndingSignals) Install(sig, OnEndingSignal);
  Install(SIGWINCH, OnResize);
  std::atexit(GiveBack);

  termios raw = modes;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  restore.held = 1;
  ::tcsetattr(input, TCSAFLUSH, &raw);
  WriteAll(STDOUT_FILENO, kTakeOver, sizeof kTakeOver - 1);
  return std::unique_ptr<RawTerminal>(new RawTerminal(input));
}

RawTerminal::~RawTerminal() {
  GiveBack();
  if (restore.closeInput) ::close(input_);
  restore.closeInput = false;
}

RawTerminalSize RawTerminal::Size() const {
  RawTerminalSize size;
  winsize ws{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    size.columns = ws.ws_col;
    size.rows = ws.ws_row;
    if (ws.ws_xpixel > 0 && ws.ws_ypixel > 0) {
      size.cellWidth = ws.ws_xpixel / ws.ws_col;
      size.cellHeight = ws.ws_ypixel / ws.ws_row;
    }
  }
  return size;
}

void RawTerminal::Write(std::string_view bytes) const { WriteAll(STDOUT_FILENO, bytes.data(), bytes.size()); }

void RawTerminal::WaitForKey(FunctionRef<void()> redraw) const {
  char buf[64];
  for (;;) {
    if (resized) {
      resized = 0;
      redraw();
    }
    pollfd p{input_, POLLIN, 0};
    const int ready = ::poll(&p, 1, 200);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return;
    if (ready == 0) continue;
    const ssize_t n = ::read(input_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    break;  // a key, or a keyboard that has gone: either ends the wait
  }
  // The rest of the key (an escape sequence comes in pieces) is swallowed too.
  for (;;) {
    pollfd p{input_, POLLIN, 0};
    if (::poll(&p, 1, 40) <= 0) break;
    if (::read(input_, buf, sizeof buf) <= 0) break;
  }
  ::tcflush(input_, TCIFLUSH);
}

}  // namespace termello::platform
