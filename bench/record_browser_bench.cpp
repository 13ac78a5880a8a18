// The record browser on a full planner database: 9 999 records (record numbers 1..9999, the most
// key 2 can number) with the four keys, shown in the browser's window on 25 lines. Measures the
// CPU time of what a user does in the browser: opening it (the session's start: files, window,
// bar, key 2 and its first page, drawn), Ctrl+PgDn, PgUp and PgDn in the middle of the list, a key
// change (F7) and the searches of F4 (on a date from key 2, on a subject from key 3, on a grade
// from key 4; the entry screen answered by a stand-in, so only the operation is timed).
// One line per operation: "<op> n=<records> runs=<k> mean_cpu_ms=<t> max_cpu_ms=<t>".
//
// Usage: record_browser_bench [records]   (100 to 9999, default 9999); runs in a temporary folder of its
// own.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "isam/engine.hpp"
#include "isam/fileblock.hpp"
#include "platform/files_in_use.hpp"
#include "platform/heap_budget.hpp"
#include "platform/system_clock.hpp"
#include "records/termin_file.hpp"
#include "records/build_key.hpp"
#include "records/names_tables.hpp"
#include "records/record_browser.hpp"
#include "records/record_browser_env.hpp"
#include "records/record_command.hpp"
#include "records/termin_satz.hpp"
#include "records/workspace.hpp"
#include "bench_args.hpp"
#include "cpu_timing.hpp"
#include "scratch_dir.hpp"

namespace {

namespace isam = termello::isam;
namespace rec = termello::records;

using termello::bench::CpuMs;
using termello::bench::Measure;

rec::TerminSatz RandomRecord(std::mt19937& rng) {
  char date[16];
  std::snprintf(date, sizeof date, "%02d.%02d.%04d", 1 + static_cast<int>(rng() % 28),
                1 + static_cast<int>(rng() % 12), 1990 + static_cast<int>(rng() % 9));
  rec::TerminSatz t = rec::NewTerminSatz(date, false);
  const auto fach = static_cast<std::uint8_t>(1 + rng() % 20);
  t.SetFach(fach);
  t.SetLehrer(fach);
  t.SetFarbe(fach);
  t.SetNote(1.0L + static_cast<long double>(rng() % 21) / 4.0L);
  t.SetThemen("Bruchrechnung");
  t.SetTestTyp(1);
  t.SetGewichtung(1);
  t.SetZeitraum(2);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  // The names tables and working records the measured code reads, as the planner's session has.
  termello::platform::SystemClock clock;
  termello::records::Workspace workspace;
  workspace.clock = &clock;
  termello::isam::Engine engine(termello::platform::FilesInUse());
  // The planner numbers at most 9999 records; with fewer than 100 some of the positions below
  // leave the window part empty, and the figures would not be those of full windows.
  const termello::bench::CommandLine cl(argc, argv, "[records]",
                                        "  records  appointments in the database, 100 to 9999 (default 9999)");
  const int n = cl.OptionalSize("records", 9999, 100, 9999);
  const termello::bench::ScratchDir scratch(cl);

  if (isam::EngineInit(engine, 0, static_cast<std::int32_t>(termello::platform::Heap().Free()) - 500000, 13) != 0) {
    std::fprintf(stderr, "engine start failed\n");
    return 1;
  }
  int status = 0;
  {
    isam::Fileblock fb(engine, rec::TerminFileSetup("Bench", "Bench", workspace.names));
    if (rec::DefineTerminKeys(fb) != 0) status = 1;
    termello::bench::Require(fb.SetRetryQuestion([](std::string_view, std::uint8_t) { return true; }, 32), "SetRetryQuestion");

    std::mt19937 rng(4711);
    const double a = CpuMs();
    for (int i = 0; i < n; ++i) {
      termello::bench::Require(fb.ClearRecord(), "ClearRecord");
      rec::ToStored(RandomRecord(rng), fb.Record());
      if (fb.AddRecord() != 0) {
        std::fprintf(stderr, "add %d failed\n", i);
        return 1;
      }
    }
    std::printf("fill n=%d cpu_ms=%.1f used=%d full=%d\n", n, CpuMs() - a, fb.UsedRecs(),
                rec::AddWouldOverflow(fb) ? 1 : 0);

    workspace.browser.artText = "Klausuren/Termine";
    // The search form's stand-in: the criteria of the next search.
    rec::TerminSatz criteria;
    workspace.browser.hooks.recordEntry = [&criteria](bool, rec::TerminSatz& t, std::string_view, bool, bool,
                                                      std::string_view) {
      t = criteria;
      return 1;
    };

    std::unique_ptr<rec::BrowserSession> session;
    Measure(
        "open", n, [&] { session.reset(); },
        [&] {
          session = std::make_unique<rec::BrowserSession>(workspace, fb, "bench");
          if (!session->Start()) status = 1;
          session->Bar().Draw();
          session->Browser().Draw();
        });
    rec::IndexBrowser& b = session->Browser();
    // The steps are timed, not checked; the check after the runs looks at the last one.
    Measure("ctrl_pgdn", n, [&] { (void)b.FirstPage(); }, [&] { (void)b.LastPage(); });
    Measure("pgdn", n, [&] { (void)b.Position("1994.06.01"); }, [&] { (void)b.PageDown(); });
    Measure("pgup", n, [&] { (void)b.Position("1994.06.01"); }, [&] { (void)b.PageUp(); });
    Measure("key_change", n, nullptr, [&] { session->Dispatch(rec::browser_cmd::kKeyAuf); });
    std::uniform_int_distribution<int> year(1990, 1998), month(1, 12);
    Measure(
        "search_date", n,
        [&] {
          session->ChangeKey(2);
          char date[16];
          std::snprintf(date, sizeof date, "01.%02d.%04d", month(rng), year(rng));
          criteria = rec::TerminSatz{};
          criteria.SetDatum(date);
        },
        [&] { rec::RecordCommand(*session, rec::browser_cmd::kSuche); });
    Measure(
        "search_subject", n,
        [&] {
          session->ChangeKey(3);
          criteria = rec::NewTerminSatz("01.01.1980", false);
          criteria.SetFach(static_cast<std::uint8_t>(1 + rng() % 20));
        },
        [&] { rec::RecordCommand(*session, rec::browser_cmd::kSuche); });
    Measure(
        "search_grade", n,
        [&] {
          session->ChangeKey(4);
          criteria = rec::NewTerminSatz("01.01.1980", false);
          criteria.SetNote(1.0L + static_cast<long double>(rng() % 21) / 4.0L);
        },
        [&] { rec::RecordCommand(*session, rec::browser_cmd::kSuche); });
    // A sanity check that the figures were taken on full windows and real positions.
    if (b.Failed() || b.FilledRows() != b.Rows() || session->CurrentKey() != 4) status = 1;
    std::printf("rows=%d filled=%d failed=%d key=%d\n", b.Rows(), b.FilledRows(), b.Failed() ? 1 : 0,
                session->CurrentKey());
    session.reset();
  }
  (void)isam::EngineExit(engine);  // every figure is taken
  return status;
}
