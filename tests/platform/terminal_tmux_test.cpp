// The real terminal under tmux: the probe program (terminal_probe_main.cpp) draws a frame and
// logs every event it decodes; the tests send keys with tmux send-keys, read the screen with
// capture-pane and check that the terminal is given back after the end and after SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string Run(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int rc = pclose(p);
  if (status) *status = rc;
  return out;
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string ProbePath() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  std::string path(self, static_cast<std::size_t>(n));
  return path.substr(0, path.rfind('/')) + "/terminal_probe";
}

bool Poll(const std::function<bool()>& done, int timeoutMs = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

// One probe in a detached tmux session on its own server. The shell around it records the
// terminal modes before and after and the probe's exit status.
class ProbeSession {
 public:
  explicit ProbeSession(int frameRows, int rows = 25, int columns = 80, const std::string& env = "") {
    static int counter = 0;
    const std::string id = std::to_string(getpid()) + "-" + std::to_string(++counter);
    dir_ = "/tmp/termello-terminal-" + id;
    Run("mkdir -p " + dir_);
    // The socket in the probe's folder: a tmux server leaves its socket behind when it ends.
    tmux_ = "tmux -S " + dir_ + "/tmux.socket -f /dev/null";
    const std::string script = "ulimit -c 0; stty -g > " + dir_ + "/before; env TERM=tmux-256color " + env + " " +
                               Quote(ProbePath()) + " " + dir_ + "/log " + std::to_string(frameRows) +
                               "; echo \"ENDE rc=$?\"; stty -g > " + dir_ + "/after; sleep 600";
    int status = 0;
    Run(tmux_ + " new-session -d -s probe -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " " +
            Quote(script),
        &status);
    started_ = status == 0;
  }
  ~ProbeSession() {
    Run(tmux_ + " kill-server");
    Run("rm -rf " + dir_);
  }
  bool started() const { return started_; }

  void Keys(const std::string& keys) { Run(tmux_ + " send-keys -t probe " + keys); }
  void Literal(const std::string& text) { Run(tmux_ + " send-keys -t probe -l " + Quote(text)); }
  void Hex(const std::string& bytes) { Run(tmux_ + " send-keys -t probe -H " + bytes); }
  void Resize(int rows, int columns) {
    Run(tmux_ + " resize-window -t probe -x " + std::to_string(columns) + " -y " + std::to_string(rows));
  }
  std::string Screen() { return Run(tmux_ + " capture-pane -p -t probe"); }
  // One screen line with its attributes as escape sequences.
  std::string StyledLine(int line) {
    std::istringstream in(Run(tmux_ + " capture-pane -e -p -t probe"));
    std::string text;
    for (int i = 0; i < line && std::getline(in, text);) ++i;
    return text;
  }
  std::string Format(const std::string& f) {
    std::string s = Run(tmux_ + " display -p -t probe " + Quote(f));
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }
  std::string Log() const { return ReadFile(dir_ + "/log"); }
  int Pid() const {
    const std::string log = Log();
    return log.rfind("pid ", 0) == 0 ? std::atoi(log.c_str() + 4) : 0;
  }
  bool WaitScreen(const std::string& text) {
    return Poll([&] { return Screen().find(text) != std::string::npos; });
  }
  bool WaitLog(const std::string& text) {
    return Poll([&] { return Log().find(text) != std::string::npos; });
  }
  // Waits until the shell has taken the terminal back.
  bool WaitEnd() { return WaitScreen("ENDE rc=") && Poll([&] { return !ReadFile(dir_ + "/after").empty(); }); }
  std::string ModesBefore() const { return ReadFile(dir_ + "/before"); }
  std::string ModesAfter() const { return ReadFile(dir_ + "/after"); }

 private:
  std::string dir_, tmux_;
  bool started_ = false;
};

bool HaveTmux() {
  int status = -1;
  Run("tmux -V", &status);
  return status == 0;
}

// The decoded events after the "colours" line of the log.
std::vector<std::string> Events(const std::string& log) {
  std::vector<std::string> out;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("key ", 0) == 0 || line.rfind("down ", 0) == 0 || line.rfind("up ", 0) == 0) out.push_back(line);
  return out;
}

#define REQUIRE_PROBE(session)                                       \
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";          \
  ASSERT_TRUE(session.started());                                    \
  ASSERT_TRUE(session.WaitScreen("Bereit.")) << session.Screen();

TEST(TerminalTmuxTest, ShowsUmlautsAndBoxDrawing) {
  ProbeSession s(25);
  REQUIRE_PROBE(s);
  const std::string screen = s.Screen();
  EXPECT_NE(screen.find("╔══ Fächer ══╤══ Größe ══╗ «Prüfung» √ ↑ ░▒▓█ ß"), std::string::npos) << screen;
  EXPECT_NE(screen.find("║ Äpfel Öl Übung │ ─┼─ ║"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Letzte Zeile"), std::string::npos) << screen;
  EXPECT_EQ(s.Format("#{alternate_on} #{mouse_sgr_flag} #{mouse_button_flag}"), "1 1 1");
  EXPECT_EQ(s.Format("#{cursor_x} #{cursor_y}"), "4 2");  // 0-based: column 5, line 3
}

TEST(TerminalTmuxTest, DecodesKeysAsBiosCodes) {
  ProbeSession s(25);
  REQUIRE_PROBE(s);
  s.Keys("F1 S-F7 C-F1 M-F10 S-F10 C-Left C-Right Home End PPage NPage C-PPage C-NPage BTab Tab Enter C-j");
  s.Keys("Escape");
  ASSERT_TRUE(s.WaitLog("key 011B"));  // Esc alone, without waiting for more
  s.Keys("x M-b C-k C-d C-c C-z C-s BSpace DC IC Up Down");
  s.Literal("äÖß«");
  s.Hex("1b 5b 3c 30 3b 31 30 3b 35 4d");                    // left press at 10,5
  s.Hex("1b 5b 3c 30 3b 31 30 3b 35 6d");                    // release
  s.Hex("1b 5b 3c 32 3b 38 30 3b 32 35 4d");                 // right press at 80,25
  s.Keys("C-q");
  ASSERT_TRUE(s.WaitEnd()) << s.Screen();
  const std::vector<std::string> want = {
      "key 3B00", "key 5A00+shift", "key 5E00", "key 7100", "key 5D00+shift", "key 7300", "key 7400",
      "key 4700", "key 4F00", "key 4900", "key 5100", "key 8400", "key 7600", "key 0F00+shift", "key 0F09",
      "key 1C0D", "key 1C0A", "key 011B", "key 2D78", "key 3000", "key 250B", "key 2004", "key 2E03",
      "key 2C1A", "key 1F13", "key 0E08", "key 5300", "key 5200", "key 4800", "key 5000", "key 0084",
      "key 0099", "key 00E1", "key 00AE", "down 10 5 1", "up 10 5 1", "down 80 25 2", "key 1011"};
  EXPECT_EQ(Events(s.Log()), want) << s.Log();
}

TEST(TerminalTmuxTest, RestoresTheTerminalAfterTheEnd) {
  ProbeSession s(25);
  REQUIRE_PROBE(s);
  s.Keys("C-q");
  ASSERT_TRUE(s.WaitEnd()) << s.Screen();
  EXPECT_NE(s.Screen().find("ENDE rc=0"), std::string::npos);
  EXPECT_EQ(s.Screen().find("Bereit."), std::string::npos);  // the main screen is back
  EXPECT_EQ(s.ModesAfter(), s.ModesBefore());
  EXPECT_EQ(s.Format("#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag} #{cursor_flag}"), "0 0 0 1");
  EXPECT_NE(s.Log().find("closed"), std::string::npos);
}

TEST(TerminalTmuxTest, RestoresTheTerminalAfterExitCall) {
  ProbeSession s(25);
  REQUIRE_PROBE(s);
  s.Keys("C-x");  // exit(0) with the terminal still open: the at-exit restore runs
  ASSERT_TRUE(s.WaitEnd()) << s.Screen();
  EXPECT_NE(s.Screen().find("ENDE rc=0"), std::string::npos) << s.Screen();
  EXPECT_EQ(s.ModesAfter(), s.ModesBefore());
  EXPECT_EQ(s.Format("#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag} #{cursor_flag}"), "0 0 0 1");
}

TEST(TerminalTmuxTest, RestoresTheTerminalAfterFatalSignals) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const struct {
    int signal;
    const char* status;  // the shell's $? for a process the signal killed
  } cases[] = {{SIGTERM, "143"}, {SIGINT, "130"}, {SIGHUP, "129"}, {SIGQUIT, "131"}};
  for (const auto& c : cases) {
    ProbeSession s(25);
    ASSERT_TRUE(s.started());
    ASSERT_TRUE(s.WaitScreen("Bereit.")) << s.Screen();
    ASSERT_GT(s.Pid(), 0);
    ASSERT_EQ(kill(s.Pid(), c.signal), 0);
    ASSERT_TRUE(s.WaitEnd()) << c.signal << "\n" << s.Screen();
    EXPECT_NE(s.Screen().find(std::string("ENDE rc=") + c.status), std::string::npos) << s.Screen();
    EXPECT_EQ(s.ModesAfter(), s.ModesBefore()) << c.signal;
    EXPECT_EQ(s.Format("#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag} #{cursor_flag}"), "0 0 0 1")
        << c.signal;
  }
}

TEST(TerminalTmuxTest, SuspendHandsTheTerminalToAChildAndResumeRedraws) {
  ProbeSession s(25);
  REQUIRE_PROBE(s);
  s.Keys("F9");
  ASSERT_TRUE(s.WaitScreen("Kindprogramm")) << s.Screen();
  // The child has the normal screen, without our mouse reporting.
  EXPECT_EQ(s.Format("#{alternate_on} #{mouse_any_flag}"), "0 0");
  ASSERT_TRUE(s.WaitLog("child 0")) << s.Log();
  ASSERT_TRUE(s.WaitScreen("Bereit.")) << s.Screen();
  EXPECT_NE(s.Screen().find("Fächer"), std::string::npos) << s.Screen();
  EXPECT_EQ(s.Format("#{alternate_on} #{mouse_sgr_flag}"), "1 1");
  s.Keys("a");
  EXPECT_TRUE(s.WaitLog("key 1E61")) << s.Log();
}

TEST(TerminalTmuxTest, CtrlCIsAKeyNotASignal) {
  ProbeSession s(25);
  REQUIRE_PROBE(s);
  s.Hex("03 1c 1a 13");  // Ctrl+C, Ctrl+Backslash, Ctrl+Z, Ctrl+S: INTR, QUIT, SUSP, XOFF in cooked mode
  ASSERT_TRUE(s.WaitLog("key 1F13")) << s.Log();
  EXPECT_NE(s.Log().find("key 2E03\nkey 2B1C\nkey 2C1A\n"), std::string::npos) << s.Log();
  EXPECT_NE(s.Screen().find("Bereit."), std::string::npos);
}

TEST(TerminalTmuxTest, TooSmallTerminalShowsOnlyTheNotice) {
  ProbeSession s(30, 25, 80);
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.WaitScreen("80 x 30")) << s.Screen();
  std::string screen = s.Screen();
  EXPECT_NE(screen.find("Das Terminal ist zu klein"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Fächer"), std::string::npos) << screen;

  s.Resize(30, 80);
  ASSERT_TRUE(s.WaitScreen("Bereit.")) << s.Screen();
  screen = s.Screen();
  EXPECT_EQ(screen.find("zu klein"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Letzte Zeile"), std::string::npos) << screen;
  EXPECT_NE(screen.find("resize"), std::string::npos) << screen;

  s.Resize(30, 60);  // too narrow: the notice again, wrapped to the width
  ASSERT_TRUE(s.WaitScreen("zu klein")) << s.Screen();
  EXPECT_EQ(s.Screen().find("Bereit."), std::string::npos) << s.Screen();

  s.Resize(30, 100);  // wider than needed: the whole frame comes back
  ASSERT_TRUE(s.WaitScreen("Bereit.")) << s.Screen();
  EXPECT_NE(s.Screen().find("Größe"), std::string::npos);
}

TEST(TerminalTmuxTest, NoColorGivesMonochrome) {
  ProbeSession colour(25), mono(25, 25, 80, "NO_COLOR=1");
  REQUIRE_PROBE(colour);
  REQUIRE_PROBE(mono);
  EXPECT_NE(colour.Log().find("colours 1"), std::string::npos);
  EXPECT_NE(mono.Log().find("colours 0"), std::string::npos);
  // Line 1 is yellow (bright brown) on blue, line 3 bright white blinking on black.
  const std::string yellowOnBlue = colour.StyledLine(1), blinking = colour.StyledLine(3);
  EXPECT_NE(yellowOnBlue.find("[93m"), std::string::npos) << yellowOnBlue;
  EXPECT_NE(yellowOnBlue.find("[44m"), std::string::npos) << yellowOnBlue;
  EXPECT_NE(blinking.find("5m"), std::string::npos) << blinking;
  // In monochrome the blue background is reverse video and the bright foreground bold.
  const std::string monoLine = mono.StyledLine(1);
  EXPECT_NE(monoLine.find("[1;7m"), std::string::npos) << monoLine;
  EXPECT_EQ(monoLine.find("[44m"), std::string::npos) << monoLine;
}

}  // namespace
