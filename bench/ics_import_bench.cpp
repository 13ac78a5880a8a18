// The iCalendar import of a school's feed of n events into an empty database, against the plain
// adds of the same records: reading the file with libical and making the records (no engine), then
// the import's store (each record one change: the test for the same record through the date key,
// the add), and as the baseline the engine's plain adds of the same records into another empty
// database. Single user, without SaveModus, in a temporary folder of its own.
// One line per operation: "<op> n=<events> runs=<k> mean_cpu_ms=<t> max_cpu_ms=<t>" for the
// reading (this process's CPU time), "<op> n=<records> wall_ms=<t> cpu_ms=<t>" for the stores
// (one run each: a store fills its database), then "store_over_plain_add wall=<x>" and a line of
// sanity counts.
//
// Usage: ics_import_bench [events]   (1 to 9999, default 9999)
#include <time.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "analyses/ics_import_events.hpp"
#include "analyses/ics_import_record.hpp"
#include "analyses/ics_import_store.hpp"
#include "isam/engine.hpp"
#include "isam/fileblock.hpp"
#include "platform/files_in_use.hpp"
#include "platform/heap_budget.hpp"
#include "records/names_tables.hpp"
#include "records/termin_file.hpp"
#include "toolkit/picture_convert.hpp"
#include "bench_args.hpp"
#include "cpu_timing.hpp"
#include "scratch_dir.hpp"

namespace {

namespace isam = termello::isam;
namespace rec = termello::records;
namespace ana = termello::analyses;

double WallMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A feed as a school's system writes it: all-day and timed exams and appointments, short forms
// and full names, every tenth with an alarm, spread over years so that each is a new record.
std::string Feed(int n) {
  static const char* kSubjects[] = {"M", "D", "E", "Bio", "Ch", "Ph", "Ek", "G", "Mu", "Sp", "Rel", "Mathe", "Physik"};
  static const char* kKinds[] = {"Klausur", "Test", "Kurztest", "Ex", "Elternabend", "Wandertag"};
  std::string out = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Schule//Plan//DE\r\n";
  const std::int32_t first = termello::toolkit::DayNumber({1, 8, 2000});
  for (int i = 0; i < n; ++i) {
    const termello::toolkit::Date d = termello::toolkit::DateOfDayNumber(first + i * 3);
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", d.year, d.month, d.day);
    out += "BEGIN:VEVENT\r\nUID:" + std::to_string(i) + "@schule\r\n";
    out += i % 2 == 0 ? "DTSTART;VALUE=DATE:" + std::string(date) + "\r\n"
                      : "DTSTART:" + std::string(date) + "T071500Z\r\n";
    out += "SUMMARY:" + std::string(kSubjects[i % 13]) + " " + kKinds[i % 6] + " Thema " + std::to_string(i) + "\r\n";
    if (i % 10 == 0) out += "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:x\r\nTRIGGER:-P2W\r\nEND:VALARM\r\n";
    out += "END:VEVENT\r\n";
  }
  return out + "END:VCALENDAR\r\n";
}

void MakeEmpty(const std::string& name) {
  isam::Engine engine(termello::platform::FilesInUse());
  termello::bench::Require(
      isam::EngineInit(engine, 0, static_cast<std::int32_t>(termello::platform::Heap().Free()) - 500000, 13), "EngineInit");
  {
    const rec::NamesTables names = rec::BuiltInNames();
    isam::Fileblock fb(engine, rec::TerminFileSetup("BENCH", name, names));
    termello::bench::Require(rec::DefineTerminKeys(fb), "DefineTerminKeys");
    termello::bench::Require(fb.SetRetryQuestion([](std::string_view, std::uint8_t) { return true; }, 32),
                             "SetRetryQuestion");
    // A new index is built by the open: the question asks for it.
    termello::bench::Require(fb.FileLen() < 0 ? 1 : 0, "the new database");
  }
  termello::bench::Require(isam::EngineExit(engine), "EngineExit");
}

}  // namespace

int main(int argc, char** argv) {
  const termello::bench::CommandLine cl(argc, argv, "[events]",
                                        "  events  events in the feed, 1 to 9999 (default 9999)");
  const int n = cl.OptionalSize("events", 9999, 1, 9999);
  const termello::bench::ScratchDir scratch(cl);

  const std::string feed = Feed(n);
  const rec::NamesTables names = rec::BuiltInNames();
  const ana::IcsSubjectTable user;
  const ana::IcsRecordRules rules{&names, &user, 0, 1};
  const ana::IcsDayRange range{termello::toolkit::DayNumber({1, 8, 2026}), termello::toolkit::DayNumber({31, 7, 2027}), false};
  std::vector<rec::TerminSatz> made;
  const termello::bench::CpuFigures read = termello::bench::Measure("read_and_make_records", n, [&] { made.clear(); }, [&] {
    const ana::IcsEvents events = ana::ReadIcsEvents(feed, range);
    for (const ana::IcsImportEvent& e : events.events)
      if (const std::optional<rec::TerminSatz> r = ana::RecordOfEvent(e, rules)) made.push_back(*r);
  });

  MakeEmpty("STORE");
  int stored = 0;
  double wall = WallMs(), cpu = termello::bench::CpuMs();
  {
    isam::Engine storeEngine(termello::platform::FilesInUse());
    ana::IcsImportStore store(storeEngine, "STORE", names, {});
    termello::bench::Require(store.Open() == ana::IcsOpenFailure::kNone ? 0 : 1, "opening for the import");
    for (const rec::TerminSatz& r : made) stored += store.Store(r) == ana::IcsStored::kNew ? 1 : 0;
  }
  const double storeWall = WallMs() - wall, storeCpu = termello::bench::CpuMs() - cpu;
  std::printf("import_store n=%zu wall_ms=%.1f cpu_ms=%.1f\n", made.size(), storeWall, storeCpu);

  MakeEmpty("PLAIN");
  int added = 0;
  isam::Engine engine(termello::platform::FilesInUse());
  termello::bench::Require(
      isam::EngineInit(engine, 0, static_cast<std::int32_t>(termello::platform::Heap().Free()) - 500000, 13), "EngineInit");
  wall = WallMs(), cpu = termello::bench::CpuMs();
  {
    isam::FileblockSetup setup = rec::TerminFileSetup("BENCH", "PLAIN", names);
    setup.net = true;  // as the planner and the import open every database
    isam::Fileblock fb(engine, std::move(setup));
    termello::bench::Require(rec::DefineTerminKeys(fb), "DefineTerminKeys");
    for (const rec::TerminSatz& r : made) {
      termello::bench::Require(fb.ClearRecord(), "ClearRecord");
      rec::ToStored(r, fb.Record());
      added += fb.AddRecord() == 0 ? 1 : 0;
    }
  }
  const double plainWall = WallMs() - wall, plainCpu = termello::bench::CpuMs() - cpu;
  termello::bench::Require(isam::EngineExit(engine), "EngineExit");
  std::printf("plain_add n=%zu wall_ms=%.1f cpu_ms=%.1f\n", made.size(), plainWall, plainCpu);
  std::printf("store_over_plain_add wall=%.2f\n", plainWall > 0 ? storeWall / plainWall : 0.0);
  std::printf("events=%d records=%zu stored=%d added=%d read_mean_cpu_ms=%.1f\n", n, made.size(), stored, added,
              read.meanCpuMs);
  return stored == added && stored == static_cast<int>(made.size()) ? 0 : 1;
}
