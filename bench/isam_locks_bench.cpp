// The engine's costs for many stations and SaveModus: the add workload (a record and its four
// keys per change) in SaveModus against SQLite with synchronous=FULL and autocommit (both
// durable per operation), with its rollback journal and with its write-ahead log, the ratios
// against both (`ratio_rollback`, `ratio_wal`: SaveModus AddRecord / SQLite), the fsyncs per
// change, and a read lock + unlock and a write lock
// cycle with 1 and with 8 stations on one database (stations = fileblocks of this process,
// each with its own open file description). The SaveModus add runs twice: as the planner adds
// (Fileblock::AddRecord, one journal for the record and its keys) and, as the baseline, as five
// file-layer changes with a journal each.
// Usage: isam_locks_bench [records]   (1 to 100000, default 500); runs in a temporary folder of
// its own.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "isam/btree.hpp"
#include "isam/data_file_format.hpp"
#include "isam/engine.hpp"
#include "isam/fileblock.hpp"
#include "isam/fileblock_ops.hpp"
#include "isam/key_text.hpp"
#include "isam/net_lock.hpp"
#include "support/faulty_file_system.hpp"
#include "platform/file_system.hpp"
#include "platform/files_in_use.hpp"
#include "platform/heap_budget.hpp"
#include "bench_args.hpp"
#include "scratch_dir.hpp"

using namespace termello;
using namespace termello::isam;

namespace {

constexpr std::int32_t kRecLen = 238;
constexpr KeyInfo kKeys[4] = {{5, 0}, {15, 0}, {30, 0}, {4, 1}};
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a) { return std::chrono::duration<double, std::milli>(Clock::now() - a).count(); }

std::vector<std::uint8_t> Record(int i) {
  std::vector<std::uint8_t> r(kRecLen, 0);
  PutLe32(r.data() + 4, i);
  std::snprintf(reinterpret_cast<char*>(r.data() + 8), 10, "N%d", i % 13);
  std::snprintf(reinterpret_cast<char*>(r.data() + 20), 25, "Thema %d", i * 7 % 1000);
  std::memcpy(r.data() + 50, "KL", 2);
  return r;
}
std::string Key(int k, const std::vector<std::uint8_t>& r) {
  const std::string n = LongToKey(GetLe32(r.data() + 4));
  if (k == 1) return n;
  if (k == 2) return std::string(reinterpret_cast<const char*>(r.data() + 8)) + n;
  if (k == 3) return std::string(reinterpret_cast<const char*>(r.data() + 20)) + n;
  return "KL";
}

// The planner's add: one object-layer change per record; its time per record.
double AddSaveModusObject(int n) {
  termello::isam::Engine engine(termello::platform::FilesInUse());
  platform::FaultyFileSystem counting(platform::Files());  // no faults armed: it only counts
  platform::SetFiles(&counting);
  const auto keepFree = static_cast<std::int32_t>(platform::Heap().Free()) - 500000;
  bench::Require(EngineInit(engine, netmode::kNoNet, keepFree, 13), "EngineInit");
  bench::Require(MakeFileBlock(engine, "object", kRecLen, 4, kKeys), "MakeFileBlock");
  double perRecord = 0;
  {
    FileblockSetup s;
    s.displayName = "object";
    s.dataName = "object";
    s.saveModus = true;
    s.recordLength = kRecLen;
    s.numberOfKeys = 4;
    s.buildKey = [](int key, std::span<const std::uint8_t> r) {
      return Key(key, std::vector<std::uint8_t>(r.begin(), r.end()));
    };
    Fileblock fb(engine, s);
    for (int k = 1; k <= 4; ++k) bench::Require(fb.DefineKey(k, kKeys[k - 1].length, kKeys[k - 1].duplicates != 0), "DefineKey");
    bench::Require(fb.FileLen() < 0, "open");
    const auto syncs0 = counting.Syncs();
    const auto t = Clock::now();
    for (int i = 1; i <= n; ++i) {
      const auto r = Record(i);
      bench::Require(fb.ClearRecord(), "ClearRecord");
      std::memcpy(fb.Record(), r.data(), r.size());
      bench::Require(fb.AddRecord(), "AddRecord");
    }
    const double ms = Ms(t);
    std::printf("SaveModus AddRecord:      %8.3f ms per record (%d records), %.1f fsyncs per record (one change)\n",
                ms / n, n, static_cast<double>(counting.Syncs() - syncs0) / n);
    perRecord = ms / n;
  }
  (void)EngineExit(engine);  // every figure is taken
  platform::SetFiles(nullptr);
  return perRecord;
}

// The baseline: the same add as five file-layer changes, each with its own journal.
void AddSaveModus(termello::isam::Engine& engine, int n) {
  platform::FaultyFileSystem counting(platform::Files());  // no faults armed: it only counts
  platform::SetFiles(&counting);
  bench::Require(MakeFileBlock(engine, "bench", kRecLen, 4, kKeys), "MakeFileBlock");
  OpenFlags f;
  f.saveModus = true;
  FileLayerBlock* fb = OpenFileBlock(engine, "bench", f);
  const auto syncs0 = counting.Syncs();
  const auto t = Clock::now();
  for (int i = 1; i <= n; ++i) {
    const auto r = Record(i);
    std::int32_t slot = 0;
    bench::Require(AddRec(engine, fb, r.data(), slot), "AddRec");
    for (int k = 1; k <= 4; ++k) bench::Require(AddKey(*fb, k, Key(k, r), slot), "AddKey");
  }
  const double ms = Ms(t);
  std::printf("SaveModus 5 changes:      %8.3f ms per record (%d records), %.1f fsyncs per record (5 changes)\n",
              ms / n, n, static_cast<double>(counting.Syncs() - syncs0) / n);
  bench::Require(CloseFileBlock(engine, fb), "CloseFileBlock");
  platform::SetFiles(nullptr);
}

// SQLite's add with its rollback journal (`wal` false) or its write-ahead log; its time per record.
double AddSqlite(int n, bool wal) {
  const char* file = wal ? "bench-wal.sqlite" : "bench.sqlite";
  sqlite3* db = nullptr;
  sqlite3_open(file, &db);
  sqlite3_exec(db, wal ? "PRAGMA synchronous=FULL; PRAGMA journal_mode=WAL;" : "PRAGMA synchronous=FULL; PRAGMA journal_mode=DELETE;",
               nullptr, nullptr, nullptr);
  sqlite3_exec(db,
               "CREATE TABLE t(n INTEGER PRIMARY KEY, name TEXT, topic TEXT, kind TEXT, rest BLOB);"
               "CREATE INDEX t2 ON t(name, n); CREATE INDEX t3 ON t(topic, n); CREATE INDEX t4 ON t(kind);",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?,?,?,?,?)", -1, &st, nullptr);
  const auto t = Clock::now();
  for (int i = 1; i <= n; ++i) {
    const auto r = Record(i);
    sqlite3_bind_int(st, 1, i);
    sqlite3_bind_text(st, 2, reinterpret_cast<const char*>(r.data() + 8), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, reinterpret_cast<const char*>(r.data() + 20), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 4, "KL", -1, SQLITE_STATIC);
    sqlite3_bind_blob(st, 5, r.data() + 54, kRecLen - 54, SQLITE_STATIC);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  const double perRecord = Ms(t) / n;
  std::printf("SQLite FULL autocommit, %s: %8.3f ms per record (%d records)\n", wal ? "WAL     " : "rollback", perRecord, n);
  sqlite3_finalize(st);
  sqlite3_close(db);
  return perRecord;
}

void LockCycles(termello::isam::Engine& engine, int stations, int rounds) {
  bench::Require(MakeFileBlock(engine, "locks", kRecLen, 4, kKeys), "MakeFileBlock");
  OpenFlags f;
  f.net = true;
  std::vector<FileLayerBlock*> fbs;
  for (int s = 0; s < stations; ++s) fbs.push_back(OpenFileBlock(engine, "locks", f));
  auto t = Clock::now();
  for (int i = 0; i < rounds; ++i) {
    FileLayerBlock* fb = fbs[static_cast<std::size_t>(i % stations)];
    engine.Lock().ReadLock(*fb);
    engine.Lock().Unlock(*fb);
  }
  const double readMs = Ms(t) / rounds;
  t = Clock::now();
  for (int i = 0; i < rounds; ++i) {
    FileLayerBlock* fb = fbs[static_cast<std::size_t>(i % stations)];
    engine.Lock().WriteLock(*fb);
    const auto r = Record(i + 1);
    std::int32_t slot = 0;
    bench::Require(AddRec(engine, fb, r.data(), slot), "AddRec");  // a change, so that the unlock writes back and broadcasts
    engine.Lock().Unlock(*fb);
  }
  const double writeMs = Ms(t) / rounds;
  std::printf("%d station(s): read lock + unlock %7.1f us, write lock + AddRec + unlock %7.1f us\n", stations,
              readMs * 1000, writeMs * 1000);
  for (auto* fb : fbs) bench::Require(CloseFileBlock(engine, fb), "CloseFileBlock");
}

}  // namespace

int main(int argc, char** argv) {
  termello::isam::Engine engine(termello::platform::FilesInUse());
  const bench::CommandLine cl(argc, argv, "[records]",
                              "  records  records added one by one on each side, 1 to 100000 (default 500)");
  const int n = cl.OptionalSize("records", 500, 1, 100000);
  const bench::ScratchDir scratch(cl);
  bench::Require(StartFileLayer(engine, netmode::kNoNet, static_cast<std::int32_t>(platform::Heap().Free()) - 500000), "StartFileLayer");
  AddSaveModus(engine, n);
  const double rollback = AddSqlite(n, false);
  const double wal = AddSqlite(n, true);
  StopFileLayer(engine);
  const double object = AddSaveModusObject(n);
  std::printf("SaveModus AddRecord against SQLite FULL: ratio_rollback=%.2f ratio_wal=%.2f\n", object / rollback,
              object / wal);
  bench::Require(StartFileLayer(engine, netmode::kNovell, static_cast<std::int32_t>(platform::Heap().Free()) - 500000), "StartFileLayer");
  LockCycles(engine, 1, 2000);
  LockCycles(engine, 8, 2000);
  StopFileLayer(engine);
  return 0;
}
