// The index browser on a full planner database: 9 999 appointment records (the most the planner
// can hold) in the planner's record layout with its four keys and BuildKey, shown in a window of
// the record browser's size with a 113-character row text. Measures the CPU time of what a user
// does: opening the browser (create, select key 2, first record, draw), Ctrl+PgDn, PgUp and PgDn
// in the middle of the index, a key change (F7: select the next key and show its first record)
// and a search (position on a date, on a subject).
// One line per operation: "<op> n=<records> runs=<k> mean_cpu_ms=<t> max_cpu_ms=<t>".
//
// Usage: index_browser_bench [records]   (100 to 9999, default 9999); runs in a temporary folder of its
// own.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "isam/engine.hpp"
#include "isam/fileblock.hpp"
#include "platform/files_in_use.hpp"
#include "platform/heap_budget.hpp"
#include "records/termin_file.hpp"
#include "records/build_key.hpp"
#include "records/index_browser.hpp"
#include "records/names_tables.hpp"
#include "records/real6.hpp"
#include "records/termin_satz.hpp"
#include "records/workspace.hpp"
#include "bench_args.hpp"
#include "cpu_timing.hpp"
#include "scratch_dir.hpp"

namespace {

using termello::isam::Fileblock;
using termello::records::BrowserRow;
using termello::records::IndexBrowser;

using termello::bench::CpuMs;
using termello::bench::Measure;

// A stored record: date, subject, grade and topic, the rest zero.
void MakeRecord(std::uint8_t* r, std::mt19937& rng) {
  namespace wo = termello::records::wo;
  std::memset(r, 0, termello::records::kStoredLength);
  std::uint8_t* w = r + 4;
  char date[16];
  std::snprintf(date, sizeof date, "%02d.%02d.%04d", 1 + static_cast<int>(rng() % 28),
                1 + static_cast<int>(rng() % 12), 1990 + static_cast<int>(rng() % 9));
  w[wo::kDatum] = 10;
  std::memcpy(w + wo::kDatum + 1, date, 10);
  w[wo::kFach] = static_cast<std::uint8_t>(1 + rng() % 20);
  w[wo::kLehrer] = w[wo::kFach];
  const auto note = termello::records::ToReal6(1.0L + static_cast<long double>(rng() % 11) / 2.0L);
  std::memcpy(w + wo::kNote, note.data(), note.size());
  w[wo::kThemen] = 8;
  std::memcpy(w + wo::kThemen + 1, "Bruchrechnung", 8);
}

}  // namespace

int main(int argc, char** argv) {
  // The names tables and working records the measured code reads, as the planner's session has.
  termello::records::Workspace workspace;
  termello::isam::Engine engine(termello::platform::FilesInUse());
  // The planner numbers at most 9999 records; with fewer than 100 some of the positions below
  // leave the window part empty, and the figures would not be those of full windows.
  const termello::bench::CommandLine cl(argc, argv, "[records]",
                                        "  records  appointments in the database, 100 to 9999 (default 9999)");
  const int n = cl.OptionalSize("records", 9999, 100, 9999);
  const termello::bench::ScratchDir scratch(cl);

  namespace isam = termello::isam;
  namespace rec = termello::records;
  if (isam::EngineInit(engine, 0, static_cast<std::int32_t>(termello::platform::Heap().Free()) - 500000, 13) != 0) {
    std::fprintf(stderr, "engine start failed\n");
    return 1;
  }
  int status = 0;
  {
    Fileblock fb(engine, rec::TerminFileSetup("Bench", "Bench", workspace.names));
    if (rec::DefineTerminKeys(fb) != 0) status = 1;
    termello::bench::Require(fb.SetRetryQuestion([](std::string_view, std::uint8_t) { return true; }, 32), "SetRetryQuestion");

    std::mt19937 rng(4711);
    const double a = CpuMs();
    for (int i = 0; i < n; ++i) {
      termello::bench::Require(fb.ClearRecord(), "ClearRecord");
      MakeRecord(fb.Record(), rng);
      if (fb.AddRecord() != 0) {
        std::fprintf(stderr, "add %d failed\n", i);
        return 1;
      }
    }
    std::printf("fill n=%d cpu_ms=%.1f used=%d keys=%d\n", n, CpuMs() - a, fb.UsedRecs(), fb.UsedKeys(2));

    // The record browser's window (columns 2..79, lines 4..20 on 25 lines) and row text.
    rec::BrowserSpec setup;
    setup.inside = termello::toolkit::Rect{2, 4, 79, 20};
    setup.fileblock = &fb;
    setup.key = 2;
    setup.header = std::string(113, '-');
    setup.title = " BENCH (Klausuren/Termine) ";
    setup.buildRow = [&fb, &workspace](BrowserRow& row) {
      const std::uint8_t* w = fb.Record() + 4;
      std::string text(row.key.view());
      text.resize(25, ' ');
      text += rec::FachName(workspace.names, w[rec::wo::kFach]);
      text.resize(45, ' ');
      text.append(reinterpret_cast<const char*>(w + rec::wo::kDatum + 1), 10);
      text.resize(113, ' ');
      row.lines[0] = text;
    };

    IndexBrowser b;
    // The steps are timed, not checked; the check after the runs looks at the last one.
    Measure(
        "open", n, nullptr,
        [&] {
          if (b.Create(setup) != 0) status = 1;
          b.SelectKey(2);
          (void)b.Position("");
          b.Draw();
        });
    Measure("ctrl_pgdn", n, [&] { (void)b.FirstPage(); }, [&] { (void)b.LastPage(); });
    Measure("pgdn", n, [&] { (void)b.Position("1994.06.01"); }, [&] { (void)b.PageDown(); });
    Measure("pgup", n, [&] { (void)b.Position("1994.06.01"); }, [&] { (void)b.PageUp(); });
    int key = 2;
    Measure("key_change", n, nullptr, [&] {
      key = key == 4 ? 2 : key + 1;
      b.SelectKey(key);
      (void)b.Position("");
    });
    std::uniform_int_distribution<int> year(1990, 1998), month(1, 12);
    char text[32];
    b.SelectKey(2);
    Measure(
        "search_date", n,
        [&] { std::snprintf(text, sizeof text, "%04d.%02d.01/   0", year(rng), month(rng)); },
        [&] { (void)b.Position(text); });
    b.SelectKey(3);
    Measure(
        "search_subject", n, [&] { std::snprintf(text, sizeof text, "%-20s", rec::FachName(workspace.names, 1 + rng() % 20).c_str()); },
        [&] { (void)b.Position(text); });
    // A sanity check that the figures were taken on full windows.
    if (b.Failed() || b.FilledRows() != b.Rows()) status = 1;
    std::printf("rows=%d filled=%d failed=%d\n", b.Rows(), b.FilledRows(), b.Failed() ? 1 : 0);
    b.Dispose();
  }
  (void)isam::EngineExit(engine);  // every figure is taken
  return status;
}
