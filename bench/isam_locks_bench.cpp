// The engine's costs for many stations and SaveModus: the add workload (a record and its four
// keys per change) in SaveModus against SQLite with synchronous=FULL and autocommit (both
// durable per operation), with its rollback journal and with its write-ahead log, the ratios
// against both (`ratio_rollback`, `ratio_wal`: SaveModus AddRecord / SQLite, the median of the
// ratios of batches that take turns), the fsyncs per change and how many of them the change
// waited for (the others ran at the same time), and a read lock + unlock and a write lock
// cycle with 1 and with 8 stations on one database (stations = fileblocks of this process,
// each with its own open file description). The SaveModus add runs twice: as the planner adds
// (Fileblock::AddRecord, one journal for the record and its keys) and, as the baseline, as five
// file-layer changes with a journal each.
// Usage: isam_locks_bench [records]   (1 to 100000, default 500); runs in a temporary folder of
// its own.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "isam/btree.hpp"
#include "isam/data_file_format.hpp"
#include "isam/engine.hpp"
#include "isam/fileblock.hpp"
#include "isam/fileblock_ops.hpp"
#include "isam/key_text.hpp"
#include "isam/net_lock.hpp"
#include "platform/file_system.hpp"
#include "platform/forwarding_file_system.hpp"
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

// Counts the commits, and those that began while another ran, and does nothing else: the
// fault-injecting double would copy every file at its first write after a commit, which the
// SQLite side does not pay.
class CountingFiles final : public platform::ForwardingFileSystem {
 public:
  explicit CountingFiles(platform::FileSystem& inner) : ForwardingFileSystem(inner) {}
  std::uint64_t Syncs() const { return syncs_; }
  std::uint64_t OverlappedSyncs() const { return overlapped_; }

 private:
  class File final : public platform::ForwardingFile {
   public:
    File(CountingFiles& fs, std::unique_ptr<platform::File> f) : ForwardingFile(std::move(f)), fs_(fs) {}
    platform::DosError BeginSync() override {
      if (begun_) return platform::dos::kOk;
      const platform::DosError e = ForwardingFile::BeginSync();
      if (e == platform::dos::kOk) fs_.Begins();
      begun_ = e == platform::dos::kOk;
      return e;
    }
    platform::DosError Sync() override {
      if (!begun_) fs_.Begins();
      begun_ = false;
      --fs_.underWay_;
      return ForwardingFile::Sync();
    }

   private:
    CountingFiles& fs_;
    bool begun_ = false;
  };
  void Begins() {
    ++syncs_;
    if (underWay_ > 0) ++overlapped_;
    ++underWay_;
  }
  std::unique_ptr<platform::File> WrapFile(std::unique_ptr<platform::File> f) override {
    return std::make_unique<File>(*this, std::move(f));
  }
  std::uint64_t syncs_ = 0, overlapped_ = 0;
  int underWay_ = 0;
};

// The planner's add: one object-layer change per record, on an engine of its own.
class ObjectAdds {
 public:
  ObjectAdds() : engine_(platform::FilesInUse()), counting_(platform::Files()) {
    platform::SetFiles(&counting_);
    const auto keepFree = static_cast<std::int32_t>(platform::Heap().Free()) - 500000;
    bench::Require(EngineInit(engine_, netmode::kNoNet, keepFree, 13), "EngineInit");
    bench::Require(MakeFileBlock(engine_, "object", kRecLen, 4, kKeys), "MakeFileBlock");
    FileblockSetup s;
    s.displayName = "object";
    s.dataName = "object";
    s.saveModus = true;
    s.recordLength = kRecLen;
    s.numberOfKeys = 4;
    s.buildKey = [](int key, std::span<const std::uint8_t> r) {
      return Key(key, std::vector<std::uint8_t>(r.begin(), r.end()));
    };
    fb_ = std::make_unique<Fileblock>(engine_, s);
    for (int k = 1; k <= 4; ++k)
      bench::Require(fb_->DefineKey(k, kKeys[k - 1].length, kKeys[k - 1].duplicates != 0), "DefineKey");
    bench::Require(fb_->FileLen() < 0, "open");
  }
  ~ObjectAdds() {
    fb_.reset();
    (void)EngineExit(engine_);  // every figure is taken
    platform::SetFiles(nullptr);
  }
  // Adds the records first .. first + count - 1; the time it took.
  double Add(int first, int count) {
    const std::uint64_t syncs = counting_.Syncs(), overlapped = counting_.OverlappedSyncs();
    const auto t = Clock::now();
    for (int i = first; i < first + count; ++i) {
      const auto r = Record(i);
      bench::Require(fb_->ClearRecord(), "ClearRecord");
      std::memcpy(fb_->Record(), r.data(), r.size());
      bench::Require(fb_->AddRecord(), "AddRecord");
    }
    const double ms = Ms(t);
    syncs_ += counting_.Syncs() - syncs;
    waits_ += (counting_.Syncs() - syncs) - (counting_.OverlappedSyncs() - overlapped);
    return ms;
  }
  std::uint64_t Syncs() const { return syncs_; }
  std::uint64_t Waits() const { return waits_; }  // syncs that did not overlap another

 private:
  termello::isam::Engine engine_;
  CountingFiles counting_;
  std::unique_ptr<Fileblock> fb_;
  std::uint64_t syncs_ = 0, waits_ = 0;
};

// The baseline: the same add as five file-layer changes, each with its own journal.
void AddSaveModus(termello::isam::Engine& engine, int n) {
  CountingFiles counting(platform::Files());
  platform::SetFiles(&counting);
  bench::Require(MakeFileBlock(engine, "bench", kRecLen, 4, kKeys), "MakeFileBlock");
  OpenFlags f;
  f.saveModus = true;
  FileLayerBlock* fb = OpenFileBlock(engine, "bench", f).fb;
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

// SQLite's add with its rollback journal (`wal` false) or its write-ahead log.
class SqliteAdds {
 public:
  explicit SqliteAdds(bool wal) {
    sqlite3_open(wal ? "bench-wal.sqlite" : "bench.sqlite", &db_);
    sqlite3_exec(db_, wal ? "PRAGMA synchronous=FULL; PRAGMA journal_mode=WAL;" : "PRAGMA synchronous=FULL; PRAGMA journal_mode=DELETE;",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db_,
                 "CREATE TABLE t(n INTEGER PRIMARY KEY, name TEXT, topic TEXT, kind TEXT, rest BLOB);"
                 "CREATE INDEX t2 ON t(name, n); CREATE INDEX t3 ON t(topic, n); CREATE INDEX t4 ON t(kind);",
                 nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db_, "INSERT INTO t VALUES(?,?,?,?,?)", -1, &st_, nullptr);
  }
  ~SqliteAdds() {
    sqlite3_finalize(st_);
    sqlite3_close(db_);
  }
  double Add(int first, int count) {
    const auto t = Clock::now();
    for (int i = first; i < first + count; ++i) {
      const auto r = Record(i);
      sqlite3_bind_int(st_, 1, i);
      sqlite3_bind_text(st_, 2, reinterpret_cast<const char*>(r.data() + 8), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st_, 3, reinterpret_cast<const char*>(r.data() + 20), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st_, 4, "KL", -1, SQLITE_STATIC);
      sqlite3_bind_blob(st_, 5, r.data() + 54, kRecLen - 54, SQLITE_STATIC);
      sqlite3_step(st_);
      sqlite3_reset(st_);
    }
    return Ms(t);
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* st_ = nullptr;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The three adds in turns, a batch each, so that a disk that other work slows slows all three
// alike: per side its time per record, and the ratios of each batch's times, by their median.
void CompareAdds(int n) {
  const int batches = std::min(n, 9);
  const int per = n / batches;
  ObjectAdds object;
  SqliteAdds rollback(false), wal(true);
  std::vector<double> toRollback, toWal;
  double objectMs = 0, rollbackMs = 0, walMs = 0;
  for (int b = 0; b < batches; ++b) {
    const int first = 1 + b * per;
    const double r = rollback.Add(first, per), w = wal.Add(first, per), o = object.Add(first, per);
    objectMs += o;
    rollbackMs += r;
    walMs += w;
    toRollback.push_back(o / r);
    toWal.push_back(o / w);
  }
  const int added = batches * per;
  std::printf("SQLite FULL autocommit, rollback: %8.3f ms per record (%d records)\n", rollbackMs / added, added);
  std::printf("SQLite FULL autocommit, WAL     : %8.3f ms per record (%d records)\n", walMs / added, added);
  std::printf("SaveModus AddRecord:      %8.3f ms per record (%d records), %.1f fsyncs per record (one change), "
              "%.1f waits for the disk\n",
              objectMs / added, added, static_cast<double>(object.Syncs()) / added,
              static_cast<double>(object.Waits()) / added);
  std::printf("SaveModus AddRecord against SQLite FULL (median of %d batches): ratio_rollback=%.2f ratio_wal=%.2f\n",
              batches, Median(toRollback), Median(toWal));
}

void LockCycles(termello::isam::Engine& engine, int stations, int rounds) {
  bench::Require(MakeFileBlock(engine, "locks", kRecLen, 4, kKeys), "MakeFileBlock");
  OpenFlags f;
  f.net = true;
  std::vector<FileLayerBlock*> fbs;
  for (int s = 0; s < stations; ++s) fbs.push_back(OpenFileBlock(engine, "locks", f).fb);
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
  StopFileLayer(engine);
  CompareAdds(n);
  bench::Require(StartFileLayer(engine, netmode::kNovell, static_cast<std::int32_t>(platform::Heap().Free()) - 500000), "StartFileLayer");
  LockCycles(engine, 1, 2000);
  LockCycles(engine, 8, 2000);
  StopFileLayer(engine);
  return 0;
}
