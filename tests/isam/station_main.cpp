// A station program for the multi-process tests: one process = one station on a database in
// the directory given. Commands:
//   station hold DIR LOCK        open shared; print the station number; with LOCK=1 take the
//                                read lock; wait until standard input closes; close
//   station lockrec DIR N        open shared; lock record N; print "L"; wait until standard
//                                input closes; close (which releases the record lock)
//   station stress DIR ID MS SEED [SAVE [KILL]]
//                                add, delete and walk records for MS milliseconds; every add
//                                and delete is logged to DIR/log-ID after its write lock ended,
//                                and announced there ("a N" / "d N") before it began. SAVE=1
//                                opens in SaveModus; KILL=n kills the station at its nth change
//                                to the files after the open (crash_file_systems.hpp)
//   station edit DIR OP SLOT     open shared; under one write lock: OP=replace deletes record
//                                SLOT with its keys and adds another (which takes SLOT again),
//                                OP=delete deletes it, OP=add adds a record; prints "D<slot
//                                written>"; closes
//   station undone DIR N         open shared in SaveModus; under the write lock add a record
//                                (without keys), killed with SIGKILL right before the add's Nth
//                                change to the files. N=0: no kill; prints "C<changes>"
//   station crash DIR MODE N     one change on the database, the process killing itself with
//                                SIGKILL at its Nth write (or cut) from the change's start.
//                                MODE: shared (Novell, Net, SaveModus), single (SaveModus
//                                alone), plain (neither: the DirtyFlag case)
//   station change DIR CHANGE SAVE NET N
//                                the planner's change CHANGE (add, delete, edit, rebuild, copy:
//                                crash_database.hpp) through the object layer, SAVE=1 in
//                                SaveModus, NET=1 in Novell mode; killed with SIGKILL right
//                                before its Nth change to the files, counted from the change's
//                                start to the engine's end. N=0: no kill; prints "C<changes>"
// Exit code 0 when the command ran through, 2 for an engine error (printed), 3 for bad usage.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "isam/btree.hpp"
#include "isam/data_file_format.hpp"
#include "isam/engine.hpp"
#include "isam/engine_error_state.hpp"
#include "isam/fileblock_ops.hpp"
#include "isam/key_text.hpp"
#include "isam/journal_hook.hpp"
#include "isam/net_lock.hpp"
#include "isam/record_locks.hpp"
#include "platform/file_system.hpp"
#include "platform/heap_budget.hpp"
#include "crash_database.hpp"
#include "crash_file_systems.hpp"

using namespace termello;
using namespace termello::isam;

namespace {

constexpr std::int32_t kRecLen = 238;

// The same record layout and keys as the tests' fixture.
std::string Key(int k, const std::vector<std::uint8_t>& r) { return crash::KeyOf(k, r); }
std::vector<std::uint8_t> Record(std::int32_t n, const std::string& name, const std::string& topic) {
  std::vector<std::uint8_t> r(kRecLen, 0);
  PutLe32(r.data() + 4, n);
  crash::Fill(r.data(), name, topic, "KL");
  return r;
}

int Fail(const char* what, ErrorNumber e) {
  std::cerr << "station " << ::getpid() << ": " << what << " failed with " << e << "\n";
  return 2;
}

using crash::KillingFileSystem;

// Between the engine and the disk for the whole life of the process: the engine's files and its
// exit handling may use them up to the end.
crash::OtherDriveFileSystem otherDrives(platform::Files());
KillingFileSystem killing(otherDrives);

ErrorNumber AddWithKeys(Engine& engine, FileLayerBlock* fb, const std::vector<std::uint8_t>& r, std::int32_t& slot) {
  if (const ErrorNumber e = AddRec(engine, fb, r.data(), slot); e != 0) return e;
  for (int k = 1; k <= 4; ++k)
    if (const ErrorNumber e = AddKey(*fb, k, Key(k, r), slot); e != 0) return e;
  return 0;
}

bool Conflict(ErrorNumber e) { return ErrorClass(e) == 2; }

int Hold(Engine& engine, const std::string& db, bool lock) {
  OpenFlags f;
  f.net = true;
  FileLayerBlock* fb = OpenFileBlock(engine, db, f).fb;
  if (fb == nullptr) {
    std::cout << "E" << engine.ErrorState().errorNumber << std::endl;
    return 0;
  }
  if (lock && engine.Lock().ReadLock(*fb) != 0) return Fail("read lock", engine.ErrorState().errorNumber);
  std::cout << "S" << engine.Lock().StationNumber(*fb) << std::endl;
  char c;
  while (std::cin.get(c)) {
  }
  return CloseFileBlock(engine, fb) == 0 ? 0 : Fail("close", engine.ErrorState().errorNumber);
}

int LockRecord(Engine& engine, const std::string& db, std::int32_t record) {
  OpenFlags f;
  f.net = true;
  FileLayerBlock* fb = OpenFileBlock(engine, db, f).fb;
  if (fb == nullptr) return Fail("open", engine.ErrorState().errorNumber);
  if (const ErrorNumber e = LockRec(engine, fb, record); e != 0) return Fail("record lock", e);
  std::cout << "L" << std::endl;
  char c;
  while (std::cin.get(c)) {
  }
  return CloseFileBlock(engine, fb) == 0 ? 0 : Fail("close", engine.ErrorState().errorNumber);
}

int Edit(Engine& engine, const std::string& db, const std::string& op, std::int32_t slot) {
  OpenFlags f;
  f.net = true;
  FileLayerBlock* fb = OpenFileBlock(engine, db, f).fb;
  if (fb == nullptr) return Fail("open", engine.ErrorState().errorNumber);
  if (engine.Lock().WriteLock(*fb) != 0) return Fail("write lock", engine.ErrorState().errorNumber);
  if (op == "replace" || op == "delete") {
    std::vector<std::uint8_t> r(kRecLen);
    if (const ErrorNumber e = GetRec(engine, fb, slot, r.data()); e != 0) return Fail("get", e);
    for (int k = 1; k <= 4; ++k)
      if (const ErrorNumber e = DeleteKey(*fb, k, Key(k, r), slot); e != 0) return Fail("delete key", e);
    if (const ErrorNumber e = DeleteRec(engine, fb, slot); e != 0) return Fail("delete", e);
  }
  if (op == "replace" || op == "add") {
    if (const ErrorNumber e = AddWithKeys(engine, fb, Record(4242, "Other", "Changed elsewhere"), slot); e != 0)
      return Fail("add", e);
  }
  if (engine.Lock().Unlock(*fb) != 0) return Fail("unlock", engine.ErrorState().errorNumber);
  std::cout << "D" << slot << std::endl;
  return CloseFileBlock(engine, fb) == 0 ? 0 : Fail("close", engine.ErrorState().errorNumber);
}

int Undone(Engine& engine, const std::string& db, long n) {
  OpenFlags f;
  f.net = true;
  f.saveModus = true;
  FileLayerBlock* fb = OpenFileBlock(engine, db, f).fb;
  if (fb == nullptr) return Fail("open", engine.ErrorState().errorNumber);
  if (engine.Lock().WriteLock(*fb) != 0) return Fail("write lock", engine.ErrorState().errorNumber);
  killing.Arm(n);
  std::int32_t slot = 0;
  const ErrorNumber e = AddRec(engine, fb, Record(4343, "Undone", "Killed in its journal").data(), slot);
  const long counted = killing.Counted();
  killing.Arm(0);
  if (e != 0) return Fail("add", e);
  std::cout << "C" << counted << std::endl;
  if (engine.Lock().Unlock(*fb) != 0) return Fail("unlock", engine.ErrorState().errorNumber);
  return CloseFileBlock(engine, fb) == 0 ? 0 : Fail("close", engine.ErrorState().errorNumber);
}

int Stress(Engine& engine, int id, int ms, unsigned seed, bool saveModus, long kill) {
  OpenFlags f;
  f.net = true;
  f.saveModus = saveModus;
  // The open mutex shares its byte with the slot area, so an opening station waits for the
  // write locks of the busy ones; like the object layer it tries again after such a conflict.
  FileLayerBlock* fb = nullptr;
  for (int attempt = 0; fb == nullptr && attempt < 20; ++attempt) {
    fb = OpenFileBlock(engine, "klasse", f).fb;
    if (fb == nullptr && !Conflict(engine.ErrorState().errorNumber)) break;
  }
  if (fb == nullptr) return Fail("open", engine.ErrorState().errorNumber);
  killing.Arm(kill);
  std::ofstream log("log-" + std::to_string(id));
  // What a station that is killed was about to do: its last change may or may not be there.
  std::ofstream intent;
  if (kill > 0) intent.open("intent-" + std::to_string(id));
  std::mt19937 rng(seed);
  std::vector<std::pair<std::int32_t, std::int32_t>> mine;  // (number, slot)
  std::int32_t next = id * 1000000 + 1;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    const unsigned what = rng() % 10;
    if (what < 3) {
      // A walk over key 2 under the read lock: strictly ascending, each entry's record there.
      if (const ErrorNumber e = engine.Lock().ReadLock(*fb); e != 0) {
        if (Conflict(e)) continue;
        return Fail("read lock", e);
      }
      std::int32_t ref = 0;
      std::string text, last;
      (void)ClearKey(*fb, 2);
      ErrorNumber e = 0;
      while ((e = NextKey(*fb, 2, ref, text)) == 0) {
        if (!last.empty() && !(last < text)) return Fail("walk order", 1);
        std::vector<std::uint8_t> r(kRecLen);
        if (GetRec(engine, fb, ref, r.data()) != 0 || GetLe32(r.data()) != 0 || Key(2, r) != text)
          return Fail("walk record", 1);
        last = text;
      }
      if (e != err::kNoNextKey) return Fail("walk", e);
      if (engine.Lock().Unlock(*fb) != 0) return Fail("read unlock", engine.ErrorState().errorNumber);
      continue;
    }
    if (const ErrorNumber e = engine.Lock().WriteLock(*fb); e != 0) {
      if (Conflict(e)) continue;
      return Fail("write lock", e);
    }
    // One change as the planner's object layer makes it: the record and its keys, one journal.
    if (const ErrorNumber e = journal::BeginGroup(*fb); e != 0) return Fail("group", e);
    char kind = 0;
    std::int32_t number = 0;
    if (what < 8 || mine.empty()) {
      number = next++;
      if (intent.is_open()) intent << "a " << number << '\n' << std::flush;
      std::int32_t slot = 0;
      const auto r = Record(number, "S" + std::to_string(id) + "-" + std::to_string(rng() % 5), "T" + std::to_string(number));
      if (const ErrorNumber e = AddWithKeys(engine, fb, r, slot); e != 0) return Fail("add", e);
      mine.emplace_back(number, slot);
      kind = 'A';
    } else {
      const std::size_t pick = rng() % mine.size();
      const auto [n, slot] = mine[pick];
      if (intent.is_open()) intent << "d " << n << '\n' << std::flush;
      std::vector<std::uint8_t> r(kRecLen);
      if (const ErrorNumber e = GetRec(engine, fb, slot, r.data()); e != 0) return Fail("get", e);
      if (GetLe32(r.data() + 4) != n) return Fail("own record changed", 1);
      for (int k = 1; k <= 4; ++k)
        if (const ErrorNumber e = DeleteKey(*fb, k, Key(k, r), slot); e != 0) return Fail("delete key", e);
      if (const ErrorNumber e = DeleteRec(engine, fb, slot); e != 0) return Fail("delete", e);
      mine.erase(mine.begin() + static_cast<std::ptrdiff_t>(pick));
      number = n;
      kind = 'D';
    }
    if (const ErrorNumber e = journal::EndGroup(*fb, err::kAddRecordUndone); e != 0) return Fail("group end", e);
    if (const ErrorNumber e = engine.Lock().Unlock(*fb); e != 0) return Fail("write unlock", e);
    log << kind << ' ' << number << '\n' << std::flush;
  }
  return CloseFileBlock(engine, fb) == 0 ? 0 : Fail("close", engine.ErrorState().errorNumber);
}

int Crash(Engine& engine, const std::string& mode, long n) {
  OpenFlags f;
  f.saveModus = mode != "plain";
  f.net = mode == "shared";
  FileLayerBlock* fb = OpenFileBlock(engine, "klasse", f).fb;
  if (fb == nullptr) return Fail("open", engine.ErrorState().errorNumber);
  if (engine.Lock().WriteLock(*fb) != 0) return Fail("write lock", engine.ErrorState().errorNumber);
  killing.Arm(n);
  ErrorNumber e = 0;
  if (mode == "plain") {
    // A whole record with its keys, then everything written back: the kill falls inside.
    std::int32_t slot = 0;
    e = AddWithKeys(engine, fb, Record(99, "K", "Crash"), slot);
    if (e == 0) e = FlushFileBlock(engine, fb);
  } else {
    e = AddKey(*fb, 1, LongToKey(99), 7);  // splits the full root of key 1
  }
  killing.Arm(0);
  if (e != 0) return Fail("change", e);
  if (engine.Lock().Unlock(*fb) != 0) return Fail("unlock", engine.ErrorState().errorNumber);
  return CloseFileBlock(engine, fb) == 0 ? 0 : Fail("close", engine.ErrorState().errorNumber);
}

// The planner's change through the object layer, with the engine started here (not before).
int Change(Engine& engine, const std::string& name, bool saveModus, bool novell, long n) {
  const auto change = crash::ChangeNamed(name);
  if (!change) return 3;
  const crash::Mode m{saveModus, novell};
  if (crash::StartEngine(engine, m) != 0) return Fail("engine start", static_cast<ErrorNumber>(ErrorValue(engine)));
  auto fb = crash::OpenDatabase(engine, m, crash::DataNameFor(*change), [](std::string_view, std::uint8_t) { return false; });
  if (fb == nullptr || fb->UsedRecs() < 0) return Fail("open", static_cast<ErrorNumber>(ErrorValue(engine)));
  killing.Arm(n);
  const int v = crash::MakeChange(*fb, *change);
  if (v != 0) return Fail("change", static_cast<ErrorNumber>(v));
  fb.reset();
  const int end = EngineExit(engine);
  const long counted = killing.Counted();
  killing.Arm(0);
  if (end != 0) return Fail("engine end", static_cast<ErrorNumber>(end));
  std::cout << "C" << counted << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> a(argv, argv + argc);
  if (a.size() < 3) return 3;
  const std::string& cmd = a[1];
  // The stations work beside the database, as the planner does in its working directory.
  if (::chdir(a[2].c_str()) != 0) return 3;
  platform::SetFiles(&killing);
  Engine engine(killing);
  if (cmd == "change") {
    if (a.size() != 7) return 3;
    return Change(engine, a[3], a[4] == "1", a[5] == "1", std::stol(a[6]));
  }
  const std::uint8_t mode = (cmd == "crash" && a.size() > 3 && a[3] != "shared") ? netmode::kNoNet : netmode::kNovell;
  if (StartFileLayer(engine, mode, static_cast<std::int32_t>(platform::Heap().Free()) - 500000) != 0) return Fail("start", 1);
  int rc = 3;
  if (cmd == "hold" && a.size() == 4) rc = Hold(engine, "klasse", a[3] == "1");
  if (cmd == "lockrec" && a.size() == 4) rc = LockRecord(engine, "klasse", std::stoi(a[3]));
  if (cmd == "edit" && a.size() == 5) rc = Edit(engine, "klasse", a[3], std::stoi(a[4]));
  if (cmd == "undone" && a.size() == 4) rc = Undone(engine, "klasse", std::stol(a[3]));
  if (cmd == "stress" && a.size() >= 6 && a.size() <= 8) {
    rc = Stress(engine, std::stoi(a[3]), std::stoi(a[4]), static_cast<unsigned>(std::stoul(a[5])),
                a.size() > 6 && a[6] == "1", a.size() > 7 ? std::stol(a[7]) : 0);
  }
  if (cmd == "crash" && a.size() == 5) rc = Crash(engine, a[3], std::stol(a[4]));
  StopFileLayer(engine);
  return rc;
}
