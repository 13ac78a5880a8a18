// The printouts on a full planner database, with the printer set to a file: the averages (F10:
// the walk over every record, the window's lines and the printout) and the full record list
// (F6 in the order of key 2, no bounds), every question answered by a script, no terminal. As the
// baseline, in the same run, a plain walk that reads every record once: what a printout costs on
// top of reading the file shows as a ratio. The list is timed in both character sets, as the
// UTF-8 form converts every line, and once more with the abort check looking for a key as the
// program does, on a terminal where no key comes: a look that waited would cost its wait per
// record (list_key_check_over_list far above 1).
// One line per operation: "<op> n=<records> runs=<k> mean_ms=<t> min_ms=<t> max_ms=<t>
// mean_cpu_ms=<t>" (wall clock and this process's CPU time), then "<op>_over_walk mean=<x>".
//
// Usage: printing_bench [records]   (1 to 9999, default 9999); runs in a temporary folder of its own.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "analyses/record_walk.hpp"
#include "analyses/schnitte.hpp"
#include "isam/engine.hpp"
#include "isam/fileblock.hpp"
#include "platform/files_in_use.hpp"
#include "platform/heap_budget.hpp"
#include "platform/printer_target.hpp"
#include "printing/noten_liste.hpp"
#include "printing/print_env.hpp"
#include "platform/system_clock.hpp"
#include "platform/terminal.hpp"
#include "toolkit/event_source.hpp"
#include "records/build_key.hpp"
#include "records/names_tables.hpp"
#include "records/termin_file.hpp"
#include "records/termin_satz.hpp"
#include "records/workspace.hpp"
#include "bench_args.hpp"
#include "cpu_timing.hpp"
#include "scratch_dir.hpp"

namespace {

namespace isam = termello::isam;
namespace rec = termello::records;
namespace prn = termello::printing;

constexpr int kPrintRuns = 20;
constexpr int kKeyCheckRuns = 5;
constexpr const char* kPrintFile = "DRUCKER.PRN";
constexpr std::string_view kThema = "Bruchrechnung";

double WallMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Figures {
  double meanMs = 0;
  double minMs = 0;
  double maxMs = 0;
  double meanCpuMs = 0;
};

// The operation `runs` times, each after its (untimed) preparation.
Figures Measure(const char* op, int n, const std::function<void()>& prepare, const std::function<void()>& run,
                int runs = kPrintRuns) {
  std::vector<double> wall;
  double cpu = 0;
  for (int i = 0; i < runs; ++i) {
    if (prepare) prepare();
    const double c = termello::bench::CpuMs();
    const double w = WallMs();
    run();
    wall.push_back(WallMs() - w);
    cpu += termello::bench::CpuMs() - c;
  }
  Figures f;
  for (double v : wall) f.meanMs += v;
  f.meanMs /= runs;
  f.minMs = *std::min_element(wall.begin(), wall.end());
  f.maxMs = *std::max_element(wall.begin(), wall.end());
  f.meanCpuMs = cpu / runs;
  std::printf("%s n=%d runs=%d mean_ms=%.3f min_ms=%.3f max_ms=%.3f mean_cpu_ms=%.3f\n", op, n, runs,
              f.meanMs, f.minMs, f.maxMs, f.meanCpuMs);
  std::fflush(stdout);
  return f;
}

// Graded records of school year 1 over all twenty subjects, dates from 1990 to 1998.
void Fill(isam::Fileblock& fb, int n) {
  std::mt19937 rng(4711);
  for (int i = 0; i < n; ++i) {
    char date[16];
    std::snprintf(date, sizeof date, "%02d.%02d.%04d", 1 + static_cast<int>(rng() % 28),
                  1 + static_cast<int>(rng() % 12), 1990 + static_cast<int>(rng() % 9));
    rec::TerminSatz t = rec::NewTerminSatz(date, false);
    const auto fach = static_cast<std::uint8_t>(1 + i % 20);
    t.SetFach(fach);
    t.SetLehrer(fach);
    t.SetFarbe(fach);
    t.SetJahrNr(1);
    t.SetNote(1.0L + static_cast<long double>(rng() % 21) / 4.0L);
    t.SetGewichtung(static_cast<std::uint8_t>(1 + rng() % 3));
    t.SetThemen(kThema);
    t.SetTestTyp(1);
    t.SetZeitraum(2);
    termello::bench::Require(fb.ClearRecord(), "ClearRecord");
    rec::ToStored(t, fb.Record());
    termello::bench::Require(fb.AddRecord(), "AddRecord");
  }
}

// The answers a user gives to print everything: the preselection of every box, except that a
// printer that is not ready is given up on (the run is then spoilt), and no bounds are typed. Any
// hint (not ready, printer error, no data) spoils the run as well.
struct ScriptedUser {
  int hints = 0;

  void Attach(prn::PrintEnvironment& env) {
    env.dialogs.askYesNo = [this](std::string_view text, bool ja, int) {
      if (text.find("abbrechen") != std::string_view::npos) {
        ++hints;
        return termello::toolkit::Answer::kJa;
      }
      return termello::toolkit::AnswerOf(ja);
    };
    env.dialogs.showHint = [this](std::string_view) { ++hints; };
    // Enter on the empty box: no bound.
    env.dialogs.askText = [](std::string_view, std::string_view, std::string_view, int) { return std::string(); };
  }
};

// A terminal at which nobody types: a look for a key that waits, waits its whole time.
class IdleTerminal final : public termello::platform::Terminal {
 public:
  int Rows() const override { return 25; }
  int Columns() const override { return 80; }
  bool HasColours() const override { return false; }
  void Present(const std::vector<termello::platform::Cell>&, int, const termello::platform::CursorState&) override {}
  std::optional<termello::platform::InputEvent> Poll(int timeoutMs) override {
    if (timeoutMs > 0) {
      const timespec wait{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
      nanosleep(&wait, nullptr);
    }
    return std::nullopt;
  }
  void Bell() override {}
  void Suspend() override {}
  void Resume() override {}
};

prn::PrintEnvironment FileEnvironment(termello::platform::Clock& clock, bool utf8) {
  return prn::PrintEnvironment{{}, prn::PrinterChannel(termello::platform::MakePrinterTarget(kPrintFile), utf8), &clock};
}

void RemovePrintFile() {
  std::error_code ignored;  // there is none before the first run
  std::filesystem::remove(kPrintFile, ignored);
}

// Lines of the last printout that contain the text: a check that the printout was complete.
long LinesWith(std::string_view text) {
  std::ifstream in(kPrintFile, std::ios::binary);
  long count = 0;
  for (std::string line; std::getline(in, line);) count += line.find(text) != std::string::npos ? 1 : 0;
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  // The names tables and working records the measured code reads, as the planner's session has.
  termello::platform::SystemClock clock;
  termello::records::Workspace workspace;
  workspace.clock = &clock;
  termello::isam::Engine engine(termello::platform::FilesInUse());
  const termello::bench::CommandLine cl(argc, argv, "[records]",
                                        "  records  graded records in the database, 1 to 9999 (default 9999)");
  const int n = cl.OptionalSize("records", 9999, 1, 9999);
  const termello::bench::ScratchDir scratch(cl);

  termello::bench::Require(
      isam::EngineInit(engine, 0, static_cast<std::int32_t>(termello::platform::Heap().Free()) - 500000, 13), "EngineInit");
  int status = 0;
  {
    isam::Fileblock fb(engine, rec::TerminFileSetup("BENCH", "BENCH", workspace.names));
    termello::bench::Require(rec::DefineTerminKeys(fb), "DefineTerminKeys");
    termello::bench::Require(fb.SetRetryQuestion([](std::string_view, std::uint8_t) { return true; }, 32),
                             "SetRetryQuestion");
    Fill(fb, n);
    // Every subject counts, so that the averages printout has all its lines.
    for (std::size_t f = 1; f < rec::kNameCount; ++f) workspace.names.farben[f] = 1;

    long walked = 0;
    const Figures walk = Measure(
        "record_walk", n, [&] { walked = 0; },
        [&] {
          const auto end = termello::analyses::RecordWalk(fb, [&](isam::Fileblock&) {
            ++walked;
            return true;
          });
          if (end != termello::analyses::WalkEnd::kAll) status = 1;
        });
    if (walked != n) status = 1;

    ScriptedUser user;
    prn::PrintEnvironment env = FileEnvironment(clock, false);
    user.Attach(env);
    termello::analyses::SchnitteScreen screen;
    screen.askNumber = [](std::string_view, std::string_view, std::string_view, std::uint8_t, int) {
      return std::string("1");
    };
    const Figures averages = Measure("averages_to_file", n, RemovePrintFile,
                                     [&] { termello::analyses::Schnitte(env, screen, fb, workspace.names, rec::KindOptions{}); });
    const long averageLines = LinesWith("Gesamtschnitt:");

    const Figures list = Measure("list_to_file", n, RemovePrintFile,
                                 [&] { prn::NotenListeDrucken(env, fb, workspace.names, rec::kDatumKey); });
    const long listed = LinesWith(kThema);

    prn::PrintEnvironment utf8Env = FileEnvironment(clock, true);
    user.Attach(utf8Env);
    const Figures utf8List = Measure("list_to_file_utf8", n, RemovePrintFile,
                                     [&] { prn::NotenListeDrucken(utf8Env, fb, workspace.names, rec::kDatumKey); });
    const long utf8Listed = LinesWith(kThema);

    IdleTerminal idle;
    termello::toolkit::EventSource keys(&idle);
    prn::PrintEnvironment keyEnv = FileEnvironment(clock, false);
    user.Attach(keyEnv);
    long keyChecks = 0;
    keyEnv.dialogs.keyWaiting = [&] {
      ++keyChecks;
      return keys.EventWaitingNow();
    };
    const Figures keyList = Measure(
        "list_to_file_key_check", n, RemovePrintFile, [&] { prn::NotenListeDrucken(keyEnv, fb, workspace.names, rec::kDatumKey); },
        kKeyCheckRuns);
    const long keyListed = LinesWith(kThema);

    std::printf(
        "averages_over_walk mean=%.1f\nlist_over_walk mean=%.1f\nlist_utf8_over_walk mean=%.1f\n"
        "list_key_check_over_list mean=%.2f\n",
        averages.meanMs / walk.meanMs, list.meanMs / walk.meanMs, utf8List.meanMs / walk.meanMs,
        keyList.meanMs / list.meanMs);
    // A sanity check that every figure was taken on a whole printout.
    std::printf("walked=%ld average_totals=%ld listed=%ld listed_utf8=%ld listed_key_check=%ld key_checks=%ld hints=%d\n",
                walked, averageLines, listed, utf8Listed, keyListed, keyChecks, user.hints);
    if (averageLines != 1 || listed != n || utf8Listed != n || keyListed != n ||
        keyChecks != static_cast<long>(n) * kKeyCheckRuns || user.hints != 0)
      status = 1;
    RemovePrintFile();
  }
  (void)isam::EngineExit(engine);  // every figure is taken
  return status;
}
