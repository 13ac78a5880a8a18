// One workload on the engine and on SQLite in the same run: add N planner records (238 bytes,
// keys of lengths 5, 15, 30 and 4, the last with duplicates), look up N random keys, walk one
// index in order, delete half the records, rebuild (SQLite: REINDEX). Up to the rebuild both work
// in one transaction without syncing (SQLite synchronous=OFF; the engine flushes at close) with the
// same cache: the engine's page buffer of about 500000 bytes and SQLite's cache_size of 488 KiB
// (499712 bytes).
// The rebuild is compared at the same durability: the engine's rebuild writes the workload's
// pages out, rebuilds and syncs its files and folder; SQLite's side writes the workload out
// (COMMIT, unsynced like the phases before), then rebuilds in a transaction of its own with
// synchronous=FULL and its rollback journal, which syncs journal, folder and database file.
// One line per operation: "<op> n=<N> isam_ms=<t> sqlite_ms=<t> ratio=<isam/sqlite>".
//
// With --net the engine's side opens its database as the planner does, with Net (engine mode
// NoNet, station 0): every operation then also takes its implicit lock.
//
// Usage: isam_vs_sqlite [--only=isam|sqlite] [--repeat=K] [--io] [--net] [N ...] (see kDetails);
// runs in a temporary folder of its own.
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "isam/data_file_format.hpp"
#include "isam/engine.hpp"
#include "isam/fileblock.hpp"
#include "isam/key_text.hpp"
#include "platform/file_system.hpp"
#include "platform/files_in_use.hpp"
#include "platform/heap_budget.hpp"
#include "bench_args.hpp"
#include "scratch_dir.hpp"

namespace {

using termello::isam::Fileblock;
using termello::isam::FileblockSetup;

constexpr const char* kUsage = "[--only=isam|sqlite] [--repeat=K] [--io] [--net] [N ...]";
constexpr const char* kDetails =
    "  N         records of one run, 1 to 1000000 (default: 10000 and 200000)\n"
    "  --only    one side only, for profiling (its ratios are then meaningless)\n"
    "  --repeat  K runs from 1 to 100, the fastest time of each side counts (default 1)\n"
    "  --io      the read and write calls of each engine phase on standard error\n"
    "  --net     the engine's database opened with Net, as the planner opens it";
constexpr int kMaxRecords = 1000000;
constexpr int kMaxRepeat = 100;

constexpr std::uint16_t kRecLen = 238;
constexpr std::int32_t kPageBufferBytes = 500000;
static_assert(kPageBufferBytes / 1024 == 488, "SQLite's cache_size below must match");

const char* const kKinds[] = {"Test", "Kurz", "Mdl.", "Prf."};

// Record: 0..3 status, 4..7 number, 8..17 name, 20..44 topic, 50..53 kind; the rest filler.
void MakeRecord(std::uint8_t* r, std::int32_t number, std::mt19937& rng) {
  std::memset(r, 0, kRecLen);
  termello::isam::PutLe32(r + 4, number);
  for (int i = 0; i < 10; ++i) r[8 + i] = static_cast<std::uint8_t>('A' + rng() % 26);
  for (int i = 0; i < 25; ++i) r[20 + i] = static_cast<std::uint8_t>('a' + rng() % 26);
  std::memcpy(r + 50, kKinds[rng() % 4], 4);
  for (int i = 60; i < kRecLen; ++i) r[i] = static_cast<std::uint8_t>(i);
}

std::string KeyOf(int key, const std::uint8_t* r) {
  const std::string number = termello::isam::LongToKey(termello::isam::GetLe32(r + 4));
  switch (key) {
    case 1: return number;
    case 2: return std::string(reinterpret_cast<const char*>(r + 8), 10) + number;
    case 3: return std::string(reinterpret_cast<const char*>(r + 20), 25) + number;
    case 4: return std::string(reinterpret_cast<const char*>(r + 50), 4);
    default: return {};
  }
}

// Read and write calls of the process so far (/proc/self/io) and its user and system time, for
// --io.
bool gShowIo = false;
struct IoFigures {
  long reads = 0, writes = 0;
  double userMs = 0, systemMs = 0;
};
IoFigures IoCalls() {
  IoFigures f;
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  f.userMs = static_cast<double>(u.ru_utime.tv_sec) * 1e3 + static_cast<double>(u.ru_utime.tv_usec) / 1e3;
  f.systemMs = static_cast<double>(u.ru_stime.tv_sec) * 1e3 + static_cast<double>(u.ru_stime.tv_usec) / 1e3;
  long r = 0, w = 0;
  if (FILE* f = std::fopen("/proc/self/io", "r")) {
    char name[32];
    long v = 0;
    while (std::fscanf(f, "%31s %ld", name, &v) == 2) {
      if (std::strcmp(name, "syscr:") == 0) r = v;
      if (std::strcmp(name, "syscw:") == 0) w = v;
    }
    std::fclose(f);
  }
  f.reads = r;
  f.writes = w;
  return f;
}
void IoLine(const char* side, const char* op, const IoFigures& before) {
  if (!gShowIo) return;
  const IoFigures now = IoCalls();
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  std::fprintf(stderr, "  %s %s reads=%ld writes=%ld user_ms=%.0f system_ms=%.0f (ends at %ld.%09ld)\n", side, op,
               now.reads - before.reads, now.writes - before.writes, now.userMs - before.userMs,
               now.systemMs - before.systemMs, static_cast<long>(ts.tv_sec), static_cast<long>(ts.tv_nsec));
}

double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Runs one phase: its time in milliseconds, and with --io its line of calls and CPU time.
template <class Body>
double Timed(const char* side, const char* op, Body body) {
  const IoFigures io = IoCalls();
  const auto a = std::chrono::steady_clock::now();
  body();
  const double ms = Ms(a, std::chrono::steady_clock::now());
  IoLine(side, op, io);
  return ms;
}

void Line(const char* op, int n, double isam, double sqlite) {
  std::printf("%s n=%d isam_ms=%.1f sqlite_ms=%.1f ratio=%.2f\n", op, n, isam, sqlite,
              sqlite > 0 ? isam / sqlite : 0.0);
  std::fflush(stdout);
}

// A step of the workload that went wrong ends the run (exit code 1; 2 is the command line's).
[[noreturn]] void Failed(const char* side, const char* what) {
  std::fprintf(stderr, "isam_vs_sqlite: %s %s failed\n", side, what);
  std::exit(1);
}

void Check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite %s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
  }
}

struct Timings {
  double add = 0, lookup = 0, walk = 0, remove = 0, rebuild = 0;
};

Timings Fastest(const Timings& a, const Timings& b, bool first) {
  if (first) return b;
  return {std::min(a.add, b.add), std::min(a.lookup, b.lookup), std::min(a.walk, b.walk),
          std::min(a.remove, b.remove), std::min(a.rebuild, b.rebuild)};
}

Timings RunEngine(int n, const std::vector<std::vector<std::uint8_t>>& records,
                  const std::vector<int>& probes, bool net) {
  using Clock = std::chrono::steady_clock;
  Timings t;
  termello::isam::Engine engine(termello::platform::FilesInUse());
  const auto keepFree = static_cast<std::int32_t>(termello::platform::Heap().Free()) - kPageBufferBytes;
  if (termello::isam::EngineInit(engine, 0, keepFree, 13) != 0) Failed("isam", "start");
  {
    FileblockSetup s;
    s.displayName = "Bench";
    s.dataName = "Bench";
    s.createIfMissing = true;
    s.net = net;
    s.recordLength = kRecLen;
    s.numberOfKeys = 4;
    s.buildKey = [](int key, std::span<const std::uint8_t> r) { return KeyOf(key, r.data()); };
    Fileblock fb(engine, s);
    termello::bench::Require(fb.DefineKey(1, 5, false), "DefineKey");
    termello::bench::Require(fb.DefineKey(2, 15, false), "DefineKey");
    termello::bench::Require(fb.DefineKey(3, 30, false), "DefineKey");
    termello::bench::Require(fb.DefineKey(4, 4, true), "DefineKey");
    termello::bench::Require(fb.SetAutoNumber(1, 4), "SetAutoNumber");
    termello::bench::Require(fb.SetRetryQuestion([](std::string_view, std::uint8_t) { return true; }, 32), "SetRetryQuestion");
    t.add = Timed("isam", "add", [&] {
      for (int i = 0; i < n; ++i) {
        std::memcpy(fb.Record(), records[static_cast<std::size_t>(i)].data(), kRecLen);
        if (fb.AddRecord() != 0) Failed("isam", "add");
      }
    });
    t.lookup = Timed("isam", "lookup", [&] {
      for (int p : probes) {
        const std::string text = KeyOf(2, records[static_cast<std::size_t>(p)].data());
        if (fb.SearchAndRead(2, text) != 0) Failed("isam", "lookup");
      }
    });
    int seen = 0;
    t.walk = Timed("isam", "walk", [&] {
      fb.ReadRecord(1);
      fb.SearchAndRead(3, "");
      for (++seen; fb.NextRecord(3) == 0;) ++seen;
    });
    if (seen != n) std::fprintf(stderr, "engine walk saw %d of %d\n", seen, n);
    t.remove = Timed("isam", "delete_half", [&] {
      for (int i = 2; i <= n; i += 2) {
        if (fb.ReadRecord(i) != 0 || fb.DeleteRecord(0) != 0) Failed("isam", "delete");
      }
    });
    int phaseKey = -1;
    auto phaseStart = Clock::now();
    // Setting the callback cannot fail on a constructed fileblock.
    (void)fb.SetProgressCallback([&](std::string_view, std::uint8_t phase, std::uint16_t key, std::int32_t, std::int32_t,
                               const std::uint8_t*, std::uint16_t) {
      if (!gShowIo) return;
      if (phase == 1 && key != phaseKey) {
        if (phaseKey >= 0) std::fprintf(stderr, "    rebuild key %d: %.1f ms\n", phaseKey, Ms(phaseStart, Clock::now()));
        phaseKey = key;
        phaseStart = Clock::now();
      }
      if (phase == 2) std::fprintf(stderr, "    rebuild key %d: %.1f ms\n", phaseKey, Ms(phaseStart, Clock::now()));
    });
    t.rebuild = Timed("isam", "rebuild", [&] {
      if (fb.Rebuild() != 0) Failed("isam", "rebuild");
      fb.UsedRecs();  // reopen: the rebuild's end
    });
  }
  (void)termello::isam::EngineExit(engine);  // every figure is taken
  return t;
}

Timings RunSqlite(int n, const std::vector<std::vector<std::uint8_t>>& records,
                  const std::vector<int>& probes) {
  Timings t;
  sqlite3* db = nullptr;
  Check(sqlite3_open("bench.sqlite", &db), db, "open");
  Check(sqlite3_exec(db,
                     "PRAGMA journal_mode=DELETE; PRAGMA synchronous=OFF; PRAGMA cache_size=-488;"
                     "CREATE TABLE t(id INTEGER PRIMARY KEY, k1 BLOB, k2 BLOB, k3 BLOB, k4 BLOB, rec BLOB);"
                     "CREATE UNIQUE INDEX i1 ON t(k1); CREATE UNIQUE INDEX i2 ON t(k2);"
                     "CREATE UNIQUE INDEX i3 ON t(k3); CREATE INDEX i4 ON t(k4);"
                     "BEGIN;",
                     nullptr, nullptr, nullptr),
        db, "schema");
  auto blob = [](sqlite3_stmt* st, int col, const std::string& s) {
    sqlite3_bind_blob(st, col, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  };
  // One statement prepared for a phase, finalized after it.
  auto prepare = [db](const char* sql) {
    sqlite3_stmt* st = nullptr;
    Check(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db, "prep");
    return st;
  };
  sqlite3_stmt* ins = prepare("INSERT INTO t VALUES(?,?,?,?,?,?)");
  t.add = Timed("sqlite", "add", [&] {
    std::uint8_t r[kRecLen];  // the record as the engine's AddRecord sees it: copied, numbered
    for (int i = 0; i < n; ++i) {
      std::memcpy(r, records[static_cast<std::size_t>(i)].data(), kRecLen);
      termello::isam::PutLe32(r + 4, i + 1);
      sqlite3_bind_int(ins, 1, i + 1);
      for (int k = 1; k <= 4; ++k) blob(ins, k + 1, KeyOf(k, r));
      sqlite3_bind_blob(ins, 6, r, kRecLen, SQLITE_TRANSIENT);
      Check(sqlite3_step(ins), db, "insert");
      sqlite3_reset(ins);
    }
  });
  sqlite3_finalize(ins);

  sqlite3_stmt* sel = prepare("SELECT rec FROM t WHERE k2=?");
  t.lookup = Timed("sqlite", "lookup", [&] {
    for (int p : probes) {
      blob(sel, 1, KeyOf(2, records[static_cast<std::size_t>(p)].data()));
      if (sqlite3_step(sel) != SQLITE_ROW) Failed("sqlite", "lookup");
      (void)sqlite3_column_blob(sel, 0);
      sqlite3_reset(sel);
    }
  });
  sqlite3_finalize(sel);

  sqlite3_stmt* walk = prepare("SELECT rec FROM t ORDER BY k3");
  t.walk = Timed("sqlite", "walk", [&] {
    while (sqlite3_step(walk) == SQLITE_ROW) (void)sqlite3_column_blob(walk, 0);
  });
  sqlite3_finalize(walk);

  sqlite3_stmt* del = prepare("DELETE FROM t WHERE id=?");
  t.remove = Timed("sqlite", "delete_half", [&] {
    for (int i = 2; i <= n; i += 2) {
      sqlite3_bind_int(del, 1, i);
      Check(sqlite3_step(del), db, "delete");
      sqlite3_reset(del);
    }
  });
  sqlite3_finalize(del);

  // The engine's rebuild first writes out what the workload left in its buffer, unsynced, and
  // ends with its files committed to disk. SQLite is timed the same way: the workload's commit
  // without a sync, then REINDEX as a change that outlives a power cut (synchronous=FULL: the
  // rollback journal synced before the database file is written, the file synced before the
  // journal is deleted).
  t.rebuild = Timed("sqlite", "rebuild", [&] {
    Check(sqlite3_exec(db, "COMMIT; PRAGMA synchronous=FULL; BEGIN; REINDEX; COMMIT;", nullptr, nullptr, nullptr),
          db, "reindex");
  });
  sqlite3_close(db);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  const termello::bench::CommandLine cl(argc, argv, kUsage, kDetails);
  std::vector<int> sizes;
  bool runEngine = true, runSqlite = true, net = false;
  int repeat = 1;
  for (const std::string_view a : cl.Args()) {
    if (a == "--io") {
      gShowIo = true;
    } else if (a == "--net") {
      net = true;
    } else if (const auto only = cl.Value(a, "--only")) {
      if (*only != "isam" && *only != "sqlite") cl.Fail("--only takes isam or sqlite, not \"" + std::string(*only) + "\"");
      (*only == "isam" ? runSqlite : runEngine) = false;
    } else if (const auto k = cl.Value(a, "--repeat")) {
      repeat = cl.Number(*k, "--repeat", 1, kMaxRepeat);
    } else {
      sizes.push_back(cl.Size(a, "N", 1, kMaxRecords));
    }
  }
  if (sizes.empty()) sizes = {10000, 200000};
  // A folder of this run's own: two runs at the same time must not share files.
  const termello::bench::ScratchDir scratch(cl);
  for (int n : sizes) {
    std::mt19937 rng(12345);
    std::vector<std::vector<std::uint8_t>> records(static_cast<std::size_t>(n), std::vector<std::uint8_t>(kRecLen));
    for (int i = 0; i < n; ++i) MakeRecord(records[static_cast<std::size_t>(i)].data(), i + 1, rng);
    std::vector<int> probes(static_cast<std::size_t>(n));
    for (auto& p : probes) p = static_cast<int>(rng() % static_cast<unsigned>(n));
    // With --repeat the fastest of the runs counts on each side: the machine's noise only ever
    // adds time. The two sides take turns, so both see the same machine.
    Timings e, s;
    for (int r = 0; r < repeat; ++r) {
      scratch.Empty(cl);
      if (runEngine) e = Fastest(e, RunEngine(n, records, probes, net), r == 0);
      if (runSqlite) s = Fastest(s, RunSqlite(n, records, probes), r == 0);
    }
    Line("add", n, e.add, s.add);
    Line("lookup", n, e.lookup, s.lookup);
    Line("walk", n, e.walk, s.walk);
    Line("delete_half", n, e.remove, s.remove);
    Line("rebuild", n, e.rebuild, s.rebuild);
  }
  return 0;
}
