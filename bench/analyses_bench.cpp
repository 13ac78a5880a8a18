// The two analyses that read the whole database before they show anything, on a full planner
// database in a real engine file: opening the annual overview (the walk over every record into
// the DayTable, the calendar drawn on the virtual screen and its legend) and the grade diagram
// (the walk into the table, the sort of every block and page 1 built). As the baseline, in the
// same run, a plain walk that reads every record once: what the analysis costs on top of reading
// the file shows as a ratio. No terminal: the screen is the headless one of 30 lines.
// One line per operation: "<op> n=<records> runs=<k> mean_cpu_ms=<t> max_cpu_ms=<t>" (this
// process's CPU time), then "<op>_over_walk mean=<x>" and a line of sanity counts.
//
// Usage: analyses_bench [records]   (1 to 9999, default 9999); runs in a temporary folder of its own.
#include <cstdio>
#include <random>
#include <string>
#include <string_view>

#include "analyses/diagramm_page.hpp"
#include "analyses/diagramm_table.hpp"
#include "analyses/jahresuebersicht_legend.hpp"
#include "analyses/jahresuebersicht_table.hpp"
#include "analyses/kalender_screen.hpp"
#include "analyses/record_walk.hpp"
#include "isam/engine.hpp"
#include "isam/fileblock.hpp"
#include "support/headless_terminal.hpp"
#include "platform/files_in_use.hpp"
#include "support/headless_terminal.hpp"
#include "platform/heap_budget.hpp"
#include "platform/system_clock.hpp"
#include "records/names_tables.hpp"
#include "records/termin_file.hpp"
#include "records/termin_satz.hpp"
#include "records/workspace.hpp"
#include "toolkit/colours.hpp"
#include "toolkit/screen.hpp"
#include "bench_args.hpp"
#include "cpu_timing.hpp"
#include "scratch_dir.hpp"

namespace {

namespace isam = termello::isam;
namespace rec = termello::records;
namespace ana = termello::analyses;

constexpr int kYear = 1997;
constexpr std::uint8_t kJahrNr = 1;

using termello::bench::CpuFigures;
using termello::bench::Measure;

// Exams of all twenty subjects, of every test type, with periods of 0 to 3 weeks, dated from 1996
// to 1998 and spread over the school years 1 to 3, so that the overview's year and the diagram's
// school year each see about a third of them; every hundredth is an appointment.
void Fill(isam::Fileblock& fb, int n) {
  std::mt19937 rng(4711);
  for (int i = 0; i < n; ++i) {
    char date[16];
    std::snprintf(date, sizeof date, "%02d.%02d.%04d", 1 + static_cast<int>(rng() % 28),
                  1 + static_cast<int>(rng() % 12), 1996 + static_cast<int>(rng() % 3));
    const bool termin = i % 100 == 99;
    rec::TerminSatz t = rec::NewTerminSatz(date, termin);
    const auto fach = static_cast<std::uint8_t>(1 + i % 20);
    t.SetFach(fach);
    t.SetLehrer(fach);
    t.SetFarbe(fach);
    t.SetJahrNr(static_cast<std::uint8_t>(1 + rng() % 3));
    t.SetNote(1.0L + static_cast<long double>(rng() % 21) / 4.0L);
    t.SetWunschNote(1.0L + static_cast<long double>(rng() % 11) / 2.0L);
    t.SetGewichtung(1);
    t.SetTestTyp(static_cast<std::uint8_t>(1 + rng() % 4));
    t.SetZeitraum(static_cast<std::uint8_t>(rng() % 4));
    if (termin) t.SetHilfsmittel(rec::kTerminMarker);
    termello::bench::Require(fb.ClearRecord(), "ClearRecord");
    rec::ToStored(t, fb.Record());
    termello::bench::Require(fb.AddRecord(), "AddRecord");
  }
}

// The overview's screen: 30 lines, the overview window's interior as the output window.
void PrepareOverviewScreen() {
  termello::toolkit::TheScreen().Fill(termello::toolkit::Rect{1, 1, 80, 30}, ' ', 0x07);
  termello::toolkit::TheScreen().SetOutputWindow(termello::toolkit::Rect{2, 2, 79, 28});
}

}  // namespace

int main(int argc, char** argv) {
  // The names tables and working records the measured code reads, as the planner's session has.
  termello::platform::SystemClock clock;
  termello::records::Workspace workspace;
  workspace.clock = &clock;
  termello::isam::Engine engine(termello::platform::FilesInUse());
  const termello::bench::CommandLine cl(argc, argv, "[records]",
                                        "  records  exams in the database, 1 to 9999 (default 9999)");
  const int n = cl.OptionalSize("records", 9999, 1, 9999);
  const termello::bench::ScratchDir scratch(cl);

  termello::platform::HeadlessTerminal terminal(30, 80, true);
  termello::toolkit::Install(terminal, 25);
  termello::toolkit::SetColourDisplay(termello::toolkit::kColourOn);
  if (!termello::toolkit::TheScreen().SetRows(30)) {
    std::fprintf(stderr, "benchmark set-up failed: a screen of 30 lines\n");
    return 1;
  }
  termello::bench::Require(
      isam::EngineInit(engine, 0, static_cast<std::int32_t>(termello::platform::Heap().Free()) - 500000, 13), "EngineInit");
  int status = 0;
  {
    isam::Fileblock fb(engine, rec::TerminFileSetup("BENCH", "BENCH", workspace.names));
    termello::bench::Require(rec::DefineTerminKeys(fb), "DefineTerminKeys");
    termello::bench::Require(fb.SetRetryQuestion([](std::string_view, std::uint8_t) { return true; }, 32),
                             "SetRetryQuestion");
    Fill(fb, n);
    rec::NamesTables names = rec::BuiltInNames();
    for (std::size_t f = 1; f < rec::kNameCount; ++f) names.farben[f] = static_cast<std::uint8_t>(1 + f % 7);
    const termello::toolkit::Date today{18, 6, kYear};

    long walked = 0;
    const CpuFigures walk = Measure(
        "record_walk", n, [&] { walked = 0; },
        [&] {
          const auto end = ana::RecordWalk(fb, [&](isam::Fileblock&) {
            ++walked;
            return true;
          });
          if (end != ana::WalkEnd::kAll) status = 1;
        });
    if (walked != n) status = 1;

    int testDays = 0;
    const CpuFigures overview = Measure("overview_open", n, PrepareOverviewScreen, [&] {
      ana::DayTable table = ana::MakeDayTable(kYear);
      if (!ana::FillDayTable(table, fb, names, {true, false})) status = 1;
      ana::ShowCalendar(table, today);
      ana::ShowLegend(names);
      testDays = static_cast<int>(std::count_if(table.entries.begin(), table.entries.begin() + table.count,
                                                [](const ana::DayEntry& e) { return e.mark != 0; }));
    });

    int slots = 0;
    bool drawn = false;
    const CpuFigures diagram = Measure("diagram_page1", n, nullptr, [&] {
      const ana::DiagrammTabelle t = ana::SammleDiagramm(fb, kJahrNr, false, names);
      if (t.walkFailed) status = 1;
      const ana::DiagrammSeite page = ana::BaueSeite(t, 1, ana::DiagrammZeilen(t), false, names, {});
      drawn = page.gezeichnet;
      slots = 0;
      for (const ana::DiagrammBlock& b : t.block)
        slots += static_cast<int>(std::count_if(b.note.begin(), b.note.end(),
                                                [](long double g) { return g != ana::kLeererSlot; }));
    });

    std::printf("overview_open_over_walk mean=%.1f\ndiagram_page1_over_walk mean=%.1f\n",
                overview.meanCpuMs / walk.meanCpuMs, diagram.meanCpuMs / walk.meanCpuMs);
    // A sanity check that every figure was taken on a whole analysis.
    std::printf("walked=%ld test_days=%d diagram_slots=%d page1_drawn=%d\n", walked, testDays, slots, drawn ? 1 : 0);
    if (n >= 1000 && (testDays == 0 || !drawn)) status = 1;
  }
  (void)isam::EngineExit(engine);  // every figure is taken
  termello::toolkit::Uninstall();
  return status;
}
