// The tmux driver of the end-to-end tests.
#include "tmux_session.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace termello::e2e {

namespace {
// An unset and an empty variable both give "", so callers need only one test.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// A missing file and an empty one both read as ""; WaitForExit polls a file that does not exist
// yet and relies on this.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The step of the polling loops and the gap after each key: ten keys take at least half a second.
void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }

using Deadline = std::chrono::steady_clock::time_point;
// The steady clock keeps a deadline in place when the system time is changed during a wait.
Deadline After(int ms) { return std::chrono::steady_clock::now() + std::chrono::milliseconds(ms); }
bool Before(Deadline d) { return std::chrono::steady_clock::now() < d; }
}  // namespace

// CTest passes both directories; when one is missing, the build directory is found from this
// program's place in it (<build>/tests/e2e/test_e2e).
std::string BinaryDir() {
  std::string dir = Env("TERMELLO_BINARY_DIR");
  if (!dir.empty()) return dir;
  char self[4096];
  // readlink writes no terminating zero, so the path is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "";
  std::string path(self, static_cast<std::size_t>(n));
  // Each round cuts one name off the end: /b/tests/e2e/test_e2e becomes /b/tests/e2e, then
  // /b/tests, then /b.
  for (int up = 0; up < 3; ++up) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return "";
    path.resize(slash);
  }
  return path;
}
std::string SourceDir() {
  std::string dir = Env("TERMELLO_SOURCE_DIR");
  if (!dir.empty()) return dir;
  std::ifstream cache(BinaryDir() + "/CMakeCache.txt");
  const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
  std::string line;
  // A cache that cannot be opened yields no line, and the result is "". Searching backwards from
  // position 0 matches the key only at the start of a line.
  while (std::getline(cache, line))
    if (line.rfind(key, 0) == 0) return line.substr(key.size());
  return "";
}

std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    // Inside single quotes the shell takes everything literally but the quote itself, so that one
    // closes the text, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
  }
  return q + "'";
}

std::string FileContents(const std::string& path) { return ReadFile(path); }

std::string WhyNotRunnable() {
  if (BinaryDir().empty() || SourceDir().empty())
    return "TERMELLO_BINARY_DIR / TERMELLO_SOURCE_DIR not set (run through CTest)";
  if (RunCommand("command -v tmux >/dev/null && command -v faketime >/dev/null") != 0)
    return "tmux or faketime missing";
  return "";
}

// Only standard output is caught; a command that wants its errors in the result redirects them
// itself. The pipe is read to its end before pclose, so a command with much to write can finish.
// An end by a signal gives -1 like a failed start, but then the output so far is still handed
// over.
int RunCommand(const std::string& command, std::string* output) {
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  std::string out;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int status = pclose(p);
  if (output) *output = out;
  if (status == -1 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

WorkDir::WorkDir(bool withTitle) {
  if (path().empty()) return;
  const std::string cmd = ShellQuote(SourceDir() + "/scripts/prepare-workdir.sh") + " " +
                          ShellQuote(BinaryDir()) + " " + ShellQuote(path()) + " 2>&1";
  ok_ = RunCommand(cmd) == 0;
  // With the error code a title file that is not there throws nothing, and ok_ stays true.
  std::error_code gone;
  if (ok_ && !withTitle) std::filesystem::remove(path() + "/TMLTitel", gone);
}

// The result ends in a blank, so it can stand directly before a command. Libraries already in
// LD_PRELOAD are kept behind the new one, and the colon is added only when there are some.
std::string AtFixedDate() {
  for (const char* lib : {"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1", "/usr/lib/faketime/libfaketime.so.1"}) {
    if (std::filesystem::exists(lib))
      return "FAKETIME='@2026-12-22 09:05:03' LD_PRELOAD=" + ShellQuote(lib) + "${LD_PRELOAD:+:$LD_PRELOAD} ";
  }
  return "faketime '2026-12-22 09:05:03' ";
}

TmuxSession::TmuxSession(const std::string& dir, const std::string& args, int rows, const std::string& runner,
                         Clock clock)
    : dir_(dir) {
  socket_ = socketDir_ / "server";
  // In the script below, the semicolon after the program lets the recording run whatever its exit
  // code. PROGRAM-ENDED is printed last, so once it shows, both files are complete. The sleep
  // keeps the pane alive for captures after the end.
  const std::string binary = BinaryDir() + "/src/shell/TERMELLO";
  // The program's end is recorded by the wrapper: exit code and the terminal modes it left.
  // The fake clock is preloaded; a sanitizer build must not insist on coming first.
  const std::string script = "cd " + ShellQuote(dir) +
                             " && export ASAN_OPTIONS=verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
                             " && " + (clock == Clock::kFixedDate ? AtFixedDate() : std::string()) + runner +
                             (runner.empty() ? "" : " ") +
                             ShellQuote(binary) + " " + args +
                             "; echo $? > .e2e-exit; stty -a > .e2e-stty 2>&1;"
                             " echo PROGRAM-ENDED; exec sleep 600";
  int status = 0;
  // The script already holds quoted parts; quoting it once more as a whole carries it through the
  // outer shell as a single argument.
  Tmux("new-session -d -s main -x 80 -y " + std::to_string(rows) + " " + ShellQuote(script),
       &status);
  // True means that tmux made the session, not that the program came up; tests wait for its first
  // screen besides.
  started_ = status == 0;
  // Keep the window at its size whatever clients do.
  if (started_) Tmux("set-option -t main window-size manual", nullptr);
}

// The server does not remove its socket when it ends; the socket's folder goes after this.
TmuxSession::~TmuxSession() { Tmux("kill-server", nullptr); }

// Without a configuration file the user's own tmux settings cannot change a test. args goes to the
// shell as it is, so callers quote their values. Errors are dropped: a failed call shows only in
// status.
std::string TmuxSession::Tmux(const std::string& args, int* status) {
  std::string out;
  const int rc = RunCommand("tmux -S " + ShellQuote(socket_) + " -f /dev/null " + args + " 2>/dev/null", &out);
  if (status) *status = rc;
  return out;
}

void TmuxSession::Keys(const std::vector<std::string>& keys) {
  for (const auto& k : keys) {
    Tmux("send-keys -t main " + ShellQuote(k), nullptr);
    Pause();  // the program reads Esc on its own only when the next key does not follow at once
  }
}

std::string TmuxSession::Screen() { return Tmux("capture-pane -p -t main", nullptr); }

std::string TmuxSession::ScreenWithAttributes() { return Tmux("capture-pane -p -e -t main", nullptr); }

// The newline after the last row adds no extra line, but a failed capture gives an empty list, so
// check the size before indexing.
std::vector<std::string> TmuxSession::Lines() {
  std::vector<std::string> lines;
  std::istringstream in(Screen());
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

bool TmuxSession::WaitFor(const std::string& text, int timeoutMs) {
  const Deadline d = After(timeoutMs);
  while (Before(d)) {
    const std::string screen = Screen();
    // Looked for before the end marker, so a text left on the screen by an ended program is still
    // found.
    if (screen.find(text) != std::string::npos) return true;
    // The program has ended: what has not come will not come.
    if (text != "PROGRAM-ENDED" && screen.find("PROGRAM-ENDED") != std::string::npos) return false;
    Pause();
  }
  return false;
}

// Unlike WaitFor, this does not stop early when the program ends; the test is called on each new
// capture until it passes or time runs out.
bool TmuxSession::WaitUntil(const std::function<bool(const std::string& screen)>& shown, int timeoutMs) {
  const Deadline d = After(timeoutMs);
  while (Before(d)) {
    if (shown(Screen())) return true;
    Pause();
  }
  return false;
}

// Succeeds at the first look when the text is absent, so a text that is still to appear must be
// waited for first.
bool TmuxSession::WaitForGone(const std::string& text, int timeoutMs) {
  const Deadline d = After(timeoutMs);
  while (Before(d)) {
    if (Screen().find(text) == std::string::npos) return true;
    Pause();
  }
  return false;
}

std::optional<int> TmuxSession::WaitForExit(int timeoutMs) {
  const Deadline d = After(timeoutMs);
  while (Before(d)) {
    const std::string s = ReadFile(dir_ + "/.e2e-exit");
    // The shell creates the file before it writes the number, so only the closing newline shows
    // that it is whole: "0" and a newline give 0. Waiting for the marker then lets the stty file
    // be finished too. The file belongs to the directory, not the session: where two sessions
    // share one, the first one's file must be removed before the second's end is awaited.
    if (!s.empty() && s.back() == '\n' && WaitFor("PROGRAM-ENDED", 2000)) return std::stoi(s);
    Pause();
  }
  return std::nullopt;
}

void TmuxSession::Resize(int rows) { Tmux("resize-window -t main -x 80 -y " + std::to_string(rows), nullptr); }

// Unquoted, the # that begins a format would start a shell comment. The line end is cut off so
// that the value can be compared directly.
std::string TmuxSession::PaneFormat(const std::string& format) {
  std::string out = Tmux("display-message -p -t main " + ShellQuote(format), nullptr);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// Complete only once WaitForExit has returned a code; before the program ends there is nothing to
// read.
std::string TmuxSession::SttyAfterExit() const { return ReadFile(dir_ + "/.e2e-stty"); }

}  // namespace termello::e2e
