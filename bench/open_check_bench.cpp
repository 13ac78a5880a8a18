// The cost of the open's check of every index against the data file, on a planner database of up
// to 9 999 records (the planner's record, keys and key procedure), in CPU milliseconds:
//   entries_check   the check alone on the open fileblock (every entry of the four indexes
//                   against the record it points at, every page through the page buffer)
//   open            a whole opening as the planner's first operation makes it, check included
//   read_files      the baseline, measured in the same run: the data and index file read whole
//                   through the platform's files, as any check of them must at least read them
// Each as "<what> n=<records> runs=<k> mean_cpu_ms=<t> max_cpu_ms=<t>", then
// "entries_check_over_read_files ratio=<r>" and "entries_check_under_10_ms yes|no".
//
// Usage: open_check_bench [records]   (100 to 9999, default 9999); runs in a temporary folder of
// its own.
#include <cstdio>
#include <vector>

#include "isam/engine.hpp"
#include "isam/fileblock.hpp"
#include "isam/fileblock_damage.hpp"
#include "isam/file_names.hpp"
#include "platform/file_system.hpp"
#include "platform/files_in_use.hpp"
#include "platform/heap_budget.hpp"
#include "platform/system_clock.hpp"
#include "records/termin_file.hpp"
#include "records/termin_satz.hpp"
#include "records/workspace.hpp"
#include "toolkit/picture_convert.hpp"
#include "bench_args.hpp"
#include "cpu_timing.hpp"
#include "scratch_dir.hpp"

namespace {

namespace bench = termello::bench;
namespace isam = termello::isam;
namespace rec = termello::records;

std::unique_ptr<isam::Fileblock> Planner(isam::Engine& engine, const rec::NamesTables& names) {
  auto fb = std::make_unique<isam::Fileblock>(engine, rec::TerminFileSetup("BENCH", "BENCH", names));
  bench::Require(rec::DefineTerminKeys(*fb), "DefineTerminKeys");
  bench::Require(fb->SetRetryQuestion([](std::string_view, std::uint8_t) { return true; }, 32), "SetRetryQuestion");
  return fb;
}

// Dates over two years, every subject, topics in no order: every index has many leaves.
void MakeDatabase(isam::Engine& engine, const rec::NamesTables& names, int n) {
  auto fb = Planner(engine, names);
  const std::int32_t first = termello::toolkit::DayNumber({1, 8, 2026});
  for (int i = 0; i < n; ++i) {
    rec::TerminSatz t = rec::NewTerminSatz(termello::toolkit::DayNumberToDateText(first + (i * 7919) % 730), false);
    t.SetFach(static_cast<std::uint8_t>(1 + i % 20));
    t.SetZeitraum(static_cast<std::uint8_t>(1 + i % 9));
    t.SetThemen("Thema " + std::to_string(i * 37 % 1000));
    bench::Require(fb->ClearRecord(), "ClearRecord");
    rec::ToStored(t, fb->Record());
    bench::Require(fb->AddRecord(), "AddRecord");
  }
}

std::size_t ReadWhole(const std::string& name, std::vector<std::uint8_t>& into) {
  auto f = termello::platform::Files().Open(name, termello::platform::OpenMode::kRead);
  if (!f.ok()) return 0;
  const auto size = f.value->Size();
  if (!size.ok()) return 0;
  into.resize(static_cast<std::size_t>(size.value));
  const auto got = f.value->ReadAt(0, into.data(), into.size());
  return got.ok() ? got.value : 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The names tables and working records the measured code reads, as the planner's session has.
  termello::platform::SystemClock clock;
  termello::records::Workspace workspace;
  workspace.clock = &clock;
  termello::isam::Engine engine(termello::platform::FilesInUse());
  const bench::CommandLine cl(argc, argv, "[records]",
                              "  records  appointments in the database, 100 to 9999 (default 9999)");
  const int n = cl.OptionalSize("records", 9999, 100, 9999);
  const bench::ScratchDir scratch(cl);
  bench::Require(isam::EngineInit(engine, 0, static_cast<std::int32_t>(termello::platform::Heap().Free()) - 500000, 13),
                 "EngineInit");
  MakeDatabase(engine, workspace.names, n);

  const isam::FileNames names = isam::NamesOf("BENCH");
  std::vector<std::uint8_t> data, index;
  const bench::CpuFigures read = bench::Measure("read_files", n, nullptr, [&] {
    bench::Require(ReadWhole(names.data, data) == 0, "read the data file");
    bench::Require(ReadWhole(names.index, index) == 0, "read the index file");
  });

  auto open = Planner(engine, workspace.names);
  bench::Require(open->FileLen() != n + 1, "open");
  const isam::BuildKeyFn buildKey = [&workspace](int key, std::span<const std::uint8_t> record) {
    return rec::TerminKeyText(workspace.names, key, record);
  };
  const std::uint32_t fromSettings = rec::TerminFileSetup("", "", workspace.names).keysFromSettings;
  const bench::CpuFigures check = bench::Measure("entries_check", n, nullptr, [&] {
    bench::Require(isam::detail::CheckEntriesAgainstData(*open->FileLayer(), buildKey, fromSettings), "check");
  });
  open.reset();

  std::unique_ptr<isam::Fileblock> fb;
  bench::Measure("open", n, [&] { fb.reset(); }, [&] {
    fb = Planner(engine, workspace.names);
    bench::Require(fb->FileLen() != n + 1, "open");
  });
  fb.reset();
  bench::Require(isam::EngineExit(engine), "EngineExit");

  std::printf("entries_check_over_read_files ratio=%.2f\n", check.meanCpuMs / std::max(read.meanCpuMs, 1e-6));
  std::printf("entries_check_under_10_ms %s\n", check.meanCpuMs < 10.0 ? "yes" : "no");
  return 0;
}
