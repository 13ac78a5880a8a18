// The planner killed at its writes, as a user's power button or a closed terminal window does:
// the real TERMELLO runs in tmux under strace, which kills it right before its Nth write (or
// rename, removal, truncation) in one run of "create two databases, open one, change the names,
// switch the monitor, ENDE". After each kill the program must start again to its menu without a
// hint, and each of the shell's own files (Termello.loc, LastDBs.Txt, the option files) must be
// one of the versions that run gives it, byte for byte: never empty, never half written.
//
// The normal suite kills at the writes to those files only; TERMELLO_SHELL_FILES_SWEEP=all (set
// by scripts/crash-sweep.sh) kills at every change the run makes, the engine's included.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "planner_steps.hpp"
#include "tmux_session.hpp"

namespace termello::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNamesHeader = " > Fächer/Termine <    > Lehrer/Firma(Ort) <    > Farbe < ";
// The calls that change a file: a kill right before one of them is a state of the disk that no
// kill before any other call leaves.
constexpr const char* kChanges = "pwrite64,write,rename,renameat,renameat2,unlink,unlinkat,ftruncate";
const std::vector<std::string> kShellFiles = {"Termello.loc", "LastDBs.Txt", "anna.opt", "berta.opt"};

// One step of the run: wait for a text (and for another to be gone), then the keys; a step
// with `snapshot` records the files once its text is there.
struct Step {
  std::string waitFor;
  std::vector<std::string> keys;
  std::string waitGone = {};
  bool snapshot = false;
};

std::vector<Step> TheRun(bool colourByteSet) {
  std::vector<Step> steps = {{kMenuHeader, {}, {}, true}};
  const auto newDatabase = [&](const std::string& name, bool both) {
    steps.push_back({kMenuHeader, {"D", "Enter"}, "!! ABFRAGE !!"});
    std::vector<std::string> typed = Typed(name);
    typed.push_back("Enter");
    steps.push_back({"> Neue Datenbank <", typed});
    steps.push_back({"Wollen Sie wählbar Klausuren und Termine", {both ? "j" : "n"}});
    steps.push_back({both ? "Vorauswahl auf Klausur ?" : "Möchten Sie nur Klausuren verwalten ?", {"n"}});
    steps.push_back({"Datenbank im SaveModus bearbeiten ?", {"n"}});
    steps.push_back({"Index defekt, gelöscht oder ungültig. Neuaufbau ?", {"j"}});
    steps.push_back({"Sortiert nach", {"Escape"}});
    steps.push_back({"Zurück zum Hauptmenü ?", {"j"}});
    steps.push_back({kMenuHeader, {}, "!! ABFRAGE !!", true});
  };
  newDatabase("anna", true);
  newDatabase("berta", false);
  // Vorhandene: [..], ANNA, BERTA, Start.dat; anna goes on top of the recent list.
  steps.push_back({kMenuHeader, {"D", "Down", "Enter"}});
  steps.push_back({"Start.dat", {"Down", "Enter"}});
  steps.push_back({"Datenbank im SaveModus bearbeiten ?", {"n"}});
  steps.push_back({"Sortiert nach", {"Escape"}});
  steps.push_back({"Zurück zum Hauptmenü ?", {"j"}});
  steps.push_back({kMenuHeader, {}, "!! ABFRAGE !!", true});
  // The names screen: the first subject becomes Latein.
  steps.push_back({kMenuHeader, {"F"}});
  std::vector<std::string> names = Typed("Latein");
  names.push_back("C-j");
  steps.push_back({kNamesHeader, names});
  steps.push_back({kMenuHeader, {}, kNamesHeader, true});
  // The other colour choice, stored at the end.
  steps.push_back({kMenuHeader, {"K", "M"}});
  steps.push_back({"Bildschirm-Darstellung in Farbe ?", {colourByteSet ? "n" : "j"}});
  steps.push_back({kMenuHeader, {"E"}, "!! ABFRAGE !!"});
  steps.push_back({"Wollen Sie Termello beenden ?", {"j"}});
  return steps;
}

using Versions = std::map<std::string, std::set<std::string>>;

// The file's bytes, or "<none>" when it is not there; the recent list's full names are taken
// with the working directory's name left out, which is another one for every run.
std::string Bytes(const fs::path& dir, const std::string& name) {
  if (!fs::exists(dir / name)) return "<none>";
  std::string bytes = FileContents((dir / name).string());
  const std::string folder = dir.string();
  for (std::size_t at; (at = bytes.find(folder)) != std::string::npos;) bytes.replace(at, folder.size(), "<dir>");
  return bytes;
}

void Record(const fs::path& dir, Versions& v) {
  for (const auto& f : kShellFiles) v[f].insert(Bytes(dir, f));
}

// Runs the steps until they end or the program has gone; true when all ran.
bool Drive(TmuxSession& s, const std::vector<Step>& steps, const fs::path& dir, Versions* versions) {
  for (const Step& step : steps) {
    if (!step.waitGone.empty() && !s.WaitForGone(step.waitGone)) return false;
    if (!s.WaitFor(step.waitFor)) return false;
    if (step.snapshot && versions) Record(dir, *versions);
    s.Keys(step.keys);
  }
  return true;
}

// (The leak checker of a sanitizer build cannot work under a tracer and would fail every end.)
std::string Strace(const std::string& log, const std::string& inject) {
  return "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -f -qq -y -o " + ShellQuote(log) + " -e trace=" + kChanges + inject;
}

// One change call of the reference run: the call's name, its number among the calls of that
// name, and the file it touches.
struct Point {
  std::string call;
  int nth = 0;
  std::string file;
};

// strace -y lines: "PID call(FD</path>, ..." for a write or truncation, "PID rename(\"from\",
// ..." or "PID unlinkat(AT_FDCWD</dir>, \"name\", ..." for a name; writes to the terminal and
// to pipes are no change of a file.
std::vector<Point> ChangePoints(const std::string& log) {
  std::vector<Point> points;
  std::map<std::string, int> counts;
  std::istringstream in(log);
  std::string line;
  const std::regex call(R"re(^\d+\s+(\w+)\((.*))re");
  std::smatch m;
  while (std::getline(in, line)) {
    if (!std::regex_search(line, m, call)) continue;
    const std::string name = m[1];
    const std::string args = m[2];
    const int nth = ++counts[name];
    std::string file;
    const bool byName = name.rfind("rename", 0) == 0 || name.rfind("unlink", 0) == 0;
    const std::size_t q = args.find('"');
    const std::size_t lt = args.find('<');
    if (byName && q != std::string::npos) {
      file = args.substr(q + 1, args.find('"', q + 1) - q - 1);
    } else if (lt != std::string::npos) {
      file = args.substr(lt + 1, args.find('>', lt) - lt - 1);
    }
    if (file.empty() || file.rfind("/dev/", 0) == 0 || file.find(':') != std::string::npos) continue;
    points.push_back({name, nth, file});
  }
  return points;
}

bool IsShellFile(const std::string& path) {
  const std::string leaf = fs::path(path).filename().string();
  for (const auto& f : kShellFiles)
    if (leaf.rfind(f, 0) == 0) return true;
  return false;
}

// The writes and renames of the shell's files (the probe's removal of its empty temporary file
// is left to the long form).
bool IsShellFileWrite(const Point& p) {
  if (p.call.rfind("unlink", 0) == 0) return false;
  return IsShellFile(p.file);
}

struct Outcome {
  Point point;
  int exitCode = -1;
  std::string screen;  // when it did not end
  bool killed = false;
  bool restarted = false;
  std::vector<std::string> wrongFiles;
  std::vector<std::string> leftOver;  // temporary files a kill left behind
};

class ShellFilesKillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
    if (RunCommand("command -v strace >/dev/null") != 0) GTEST_SKIP() << "strace missing";
    // strace needs ptrace, which some containers do not allow.
    if (RunCommand("strace -qq -o /dev/null true") != 0) GTEST_SKIP() << "strace cannot trace here";
  }
};

// The exit code the session's wrapper wrote (-1 when none came within 10 s).
int ExitCode(const fs::path& dir) {
  for (int i = 0; i < 200; ++i) {
    const std::string s = FileContents((dir / ".e2e-exit").string());
    if (!s.empty() && s.back() == '\n') return std::stoi(s);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

Outcome KillAt(const Point& p, const std::vector<Step>& steps, const Versions& versions) {
  Outcome o;
  o.point = p;
  WorkDir dir;
  if (!dir.ok()) return o;
  const fs::path d = dir.path();
  {
    TmuxSession s(dir.path(), "/O", 25,
                  Strace((d / ".strace").string(), " -e inject=" + p.call + ":signal=KILL:when=" + std::to_string(p.nth)));
    if (!s.started()) return o;
    Drive(s, steps, d, nullptr);
    // A killed program leaves the terminal as it was, so the end is read from the wrapper's
    // file, not from the screen.
    o.exitCode = ExitCode(d);
    if (o.exitCode < 0) o.screen = s.Screen();
    o.killed = o.exitCode == 128 + 9;
  }
  for (const auto& f : kShellFiles) {
    const auto& allowed = versions.at(f);
    if (!allowed.contains(Bytes(d, f))) o.wrongFiles.push_back(f + " (" + std::to_string(Bytes(d, f).size()) + " bytes)");
  }
  for (const auto& e : fs::directory_iterator(d))
    if (e.path().filename().string().find(".~") != std::string::npos) o.leftOver.push_back(e.path().filename());
  TmuxSession again(dir.path(), "/O", 25);
  o.restarted = again.started() && again.WaitFor(kMenuHeader, 15000);
  return o;
}

TEST_F(ShellFilesKillTest, AfterAKillAtAnyWriteThePlannerStartsAndItsFilesAreTheOldOrTheNewOnes) {
  const bool all = [] {
    const char* v = std::getenv("TERMELLO_SHELL_FILES_SWEEP");
    return v != nullptr && std::string(v) == "all";
  }();
  // The reference run: every change it makes, and every version of the shell's files.
  Versions versions;
  std::vector<Step> steps;
  std::vector<Point> points;
  {
    WorkDir dir;
    ASSERT_TRUE(dir.ok());
    const fs::path d = dir.path();
    const std::string loc = Bytes(d, "Termello.loc");
    ASSERT_EQ(loc.size(), 905u);
    steps = TheRun(loc[0] != 0);
    {
      TmuxSession s(dir.path(), "/O", 25, Strace((d / ".strace").string(), ""));
      ASSERT_TRUE(s.started());
      ASSERT_TRUE(Drive(s, steps, d, &versions)) << s.Screen();
      const auto code = s.WaitForExit();
      ASSERT_TRUE(code.has_value()) << s.Screen();
      ASSERT_EQ(*code, 0);
    }
    Record(d, versions);
    for (const auto& f : kShellFiles) ASSERT_GE(versions[f].size(), 2u) << f << " was never written";
    for (const Point& p : ChangePoints(FileContents((d / ".strace").string())))
      if (all || IsShellFileWrite(p)) points.push_back(p);
  }
  ASSERT_FALSE(points.empty());

  // The kills, a few at once.
  std::vector<Outcome> outcomes(points.size());
  std::size_t next = 0;
  std::mutex m;
  const auto worker = [&] {
    for (;;) {
      std::size_t i;
      {
        std::lock_guard<std::mutex> lock(m);
        if (next == points.size()) return;
        i = next++;
      }
      outcomes[i] = KillAt(points[i], steps, versions);
    }
  };
  std::vector<std::thread> workers;
  for (int w = 0; w < 8; ++w) workers.emplace_back(worker);
  for (auto& w : workers) w.join();

  int killed = 0, leftOver = 0;
  for (const Outcome& o : outcomes) {
    const std::string where = o.point.call + " #" + std::to_string(o.point.nth) + " on " + o.point.file;
    EXPECT_TRUE(o.killed) << where << ": exit code " << o.exitCode << "\n" << o.screen;
    EXPECT_TRUE(o.restarted) << "no menu after the kill at " << where;
    EXPECT_TRUE(o.wrongFiles.empty()) << where << ": " << ::testing::PrintToString(o.wrongFiles);
    killed += o.killed;
    leftOver += !o.leftOver.empty();
  }
  std::printf("[shell files kill sweep] %zu points (%s), %d killed, %d left a temporary file\n", points.size(),
              all ? "every change" : "the shell's files", killed, leftOver);
}

}  // namespace
}  // namespace termello::e2e
