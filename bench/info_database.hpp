// The database the Info-run benchmarks start on: n appointments with dates from a year ago to a
// year ahead of today and preparation periods of 1 to 9 weeks (about one record in seven is due),
// spread over the data file, in BENCH.DAT of the current folder. The same appointments can be
// written as a reminder file (REM <date> +<days ahead> MSG ...), where the days ahead are the
// preparation period: the same records become due on the same day.
#pragma once

#include <time.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "isam/engine.hpp"
#include "isam/fileblock.hpp"
#include "platform/files_in_use.hpp"
#include "platform/heap_budget.hpp"
#include "records/names_tables.hpp"
#include "records/termin_file.hpp"
#include "records/termin_satz.hpp"
#include "toolkit/picture_convert.hpp"
#include "bench_args.hpp"

namespace termello::bench {

struct InfoAppointment {
  std::int32_t day = 0;
  std::uint8_t fach = 0;
  std::uint8_t weeks = 0;
};

inline std::int32_t TodayDayNumber() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const time_t secs = now.tv_sec;
  tm local{};
  localtime_r(&secs, &local);
  return toolkit::DayNumber({local.tm_mday, local.tm_mon + 1, local.tm_year + 1900});
}

inline std::vector<InfoAppointment> InfoAppointments(int n) {
  const std::int32_t today = TodayDayNumber();
  std::vector<InfoAppointment> list;
  for (int i = 0; i < n; ++i)
    list.push_back({today - 365 + (i * 7919) % 730, static_cast<std::uint8_t>(1 + i % 20),
                    static_cast<std::uint8_t>(1 + i % 9)});
  return list;
}

inline void MakeInfoDatabase(const std::vector<InfoAppointment>& list) {
  isam::Engine engine(platform::FilesInUse());
  Require(isam::EngineInit(engine, 0, static_cast<std::int32_t>(platform::Heap().Free()) - 500000, 13), "EngineInit");
  {
    const records::NamesTables names = records::BuiltInNames();
    isam::Fileblock fb(engine, records::TerminFileSetup("BENCH", "BENCH", names));
    Require(records::DefineTerminKeys(fb), "DefineTerminKeys");
    Require(fb.SetRetryQuestion([](std::string_view, std::uint8_t) { return true; }, 32), "SetRetryQuestion");
    for (const InfoAppointment& a : list) {
      records::TerminSatz t = records::NewTerminSatz(toolkit::DayNumberToDateText(a.day), false);
      t.SetFach(a.fach);
      t.SetZeitraum(a.weeks);
      t.SetThemen("Bruchrechnung");
      Require(fb.ClearRecord(), "ClearRecord");
      records::ToStored(t, fb.Record());
      Require(fb.AddRecord(), "AddRecord");
    }
  }
  Require(isam::EngineExit(engine), "EngineExit");
}

// The same appointments for a reminder program, in `file`.
inline void WriteReminders(const std::vector<InfoAppointment>& list, const char* file) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::FILE* f = std::fopen(file, "w");
  if (f == nullptr) Require(1, "writing the reminder file");
  const records::NamesTables names = records::BuiltInNames();
  for (const InfoAppointment& a : list) {
    const toolkit::Date d = toolkit::DateOfDayNumber(a.day);
    std::fprintf(f, "REM %d %s %d +%d MSG %s: Bruchrechnung%%\n", d.day, kMonths[d.month - 1], d.year, 7 * a.weeks,
                 names.fach[a.fach].str().c_str());
  }
  if (std::fclose(f) != 0) Require(1, "writing the reminder file");
}

}  // namespace termello::bench
