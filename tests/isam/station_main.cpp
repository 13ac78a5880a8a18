// A station program for the multi-process tests: one process = one station on a database in
// the directory given. Commands:
//   station hold DIR LOCK        open shared; print the station number; with LOCK=1 take the
//                                read lock; wait until standard input closes; close
//   station lockrec DIR N        open shared; lock record N; print "L"; wait until standard
//                                input closes; close (which releases the record lock)
//   station stress DIR ID MS SEED add, delete and walk records for MS milliseconds; every add
//                                and delete is logged to DIR/log-ID after its write lock ended
//   station crash DIR MODE N     one change on the database, the process killing itself with
//                                SIGKILL at its Nth write (or cut) from the change's start.
//                                MODE: shared (Novell, Net, SaveModus), single (SaveModus
//                                alone), plain (neither: the DirtyFlag case)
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
#include "isam/engine_error_state.hpp"
#include "isam/fileblock_ops.hpp"
#include "isam/key_text.hpp"
#include "isam/net_lock.hpp"
#include "isam/record_locks.hpp"
#include "platform/file_system.hpp"
#include "platform/forwarding_file_system.hpp"
#include "platform/heap_budget.hpp"

using namespace termello;
using namespace termello::isam;

namespace {

constexpr std::int32_t kRecLen = 238;

std::string Field(const std::vector<std::uint8_t>& r, std::size_t at, std::size_t n) {
  std::string s(reinterpret_cast<const char*>(r.data() + at), n);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}
// The same record layout and keys as the tests' fixture.
std::string Key(int k, const std::vector<std::uint8_t>& r) {
  const std::string number = LongToKey(GetLe32(r.data() + 4));
  switch (k) {
    case 1: return number;
    case 2: return Field(r, 8, 10) + number;
    case 3: return Field(r, 20, 25) + number;
    default: return Field(r, 50, 4);
  }
}
std::vector<std::uint8_t> Record(std::int32_t n, const std::string& name, const std::string& topic) {
  std::vector<std::uint8_t> r(kRecLen, 0);
  PutLe32(r.data() + 4, n);
  std::copy(name.begin(), name.end(), r.begin() + 8);
  std::copy(topic.begin(), topic.end(), r.begin() + 20);
  r[50] = 'K';
  r[51] = 'L';
  return r;
}

int Fail(const char* what, ErrorNumber e) {
  std::cerr << "station " << ::getpid() << ": " << what << " failed with " << e << "\n";
  return 2;
}

// Kills the process at the Nth write or cut after Arm(), before it reaches the file.
class KillingFileSystem final : public platform::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  void Arm(long n) { left_ = n; }
  void Count() {
    if (left_ > 0 && --left_ == 0) ::raise(SIGKILL);
  }

 protected:
  class KFile final : public platform::ForwardingFile {
   public:
    KFile(KillingFileSystem& fs, std::unique_ptr<platform::File> f) : ForwardingFile(std::move(f)), fs_(fs) {}
    platform::DosResult<std::size_t> WriteAt(std::uint64_t o, const void* b, std::size_t n) override {
      fs_.Count();
      return ForwardingFile::WriteAt(o, b, n);
    }
    platform::DosError Truncate(std::uint64_t s) override {
      fs_.Count();
      return ForwardingFile::Truncate(s);
    }

   private:
    KillingFileSystem& fs_;
  };
  std::unique_ptr<platform::File> WrapFile(std::unique_ptr<platform::File> f) override {
    return std::make_unique<KFile>(*this, std::move(f));
  }

 private:
  long left_ = 0;
};

ErrorNumber AddWithKeys(FileLayerBlock* fb, const std::vector<std::uint8_t>& r, std::int32_t& slot) {
  if (const ErrorNumber e = AddRec(fb, r.data(), slot); e != 0) return e;
  for (int k = 1; k <= 4; ++k)
    if (const ErrorNumber e = AddKey(*fb, k, Key(k, r), slot); e != 0) return e;
  return 0;
}

bool Conflict(ErrorNumber e) { return ErrorClass(e) == 2; }

int Hold(const std::string& db, bool lock) {
  OpenFlags f;
  f.net = true;
  FileLayerBlock* fb = OpenFileBlock(db, f);
  if (fb == nullptr) {
    std::cout << "E" << ErrorState().errorNumber << std::endl;
    return 0;
  }
  if (lock && TheNetLock().ReadLock(*fb) != 0) return Fail("read lock", ErrorState().errorNumber);
  std::cout << "S" << TheNetLock().StationNumber(*fb) << std::endl;
  char c;
  while (std::cin.get(c)) {
  }
  return CloseFileBlock(fb) == 0 ? 0 : Fail("close", ErrorState().errorNumber);
}

int LockRecord(const std::string& db, std::int32_t record) {
  OpenFlags f;
  f.net = true;
  FileLayerBlock* fb = OpenFileBlock(db, f);
  if (fb == nullptr) return Fail("open", ErrorState().errorNumber);
  if (const ErrorNumber e = LockRec(fb, record); e != 0) return Fail("record lock", e);
  std::cout << "L" << std::endl;
  char c;
  while (std::cin.get(c)) {
  }
  return CloseFileBlock(fb) == 0 ? 0 : Fail("close", ErrorState().errorNumber);
}

int Stress(int id, int ms, unsigned seed) {
  OpenFlags f;
  f.net = true;
  // The open mutex shares its byte with the slot area, so an opening station waits for the
  // write locks of the busy ones; like the object layer it tries again after such a conflict.
  FileLayerBlock* fb = nullptr;
  for (int attempt = 0; fb == nullptr && attempt < 20; ++attempt) {
    fb = OpenFileBlock("klasse", f);
    if (fb == nullptr && !Conflict(ErrorState().errorNumber)) break;
  }
  if (fb == nullptr) return Fail("open", ErrorState().errorNumber);
  std::ofstream log("log-" + std::to_string(id));
  std::mt19937 rng(seed);
  std::vector<std::pair<std::int32_t, std::int32_t>> mine;  // (number, slot)
  std::int32_t next = id * 1000000 + 1;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    const unsigned what = rng() % 10;
    if (what < 3) {
      // A walk over key 2 under the read lock: strictly ascending, each entry's record there.
      if (const ErrorNumber e = TheNetLock().ReadLock(*fb); e != 0) {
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
        if (GetRec(fb, ref, r.data()) != 0 || GetLe32(r.data()) != 0 || Key(2, r) != text)
          return Fail("walk record", 1);
        last = text;
      }
      if (e != err::kNoNextKey) return Fail("walk", e);
      if (TheNetLock().Unlock(*fb) != 0) return Fail("read unlock", ErrorState().errorNumber);
      continue;
    }
    if (const ErrorNumber e = TheNetLock().WriteLock(*fb); e != 0) {
      if (Conflict(e)) continue;
      return Fail("write lock", e);
    }
    char kind = 0;
    std::int32_t number = 0;
    if (what < 8 || mine.empty()) {
      number = next++;
      std::int32_t slot = 0;
      const auto r = Record(number, "S" + std::to_string(id) + "-" + std::to_string(rng() % 5), "T" + std::to_string(number));
      if (const ErrorNumber e = AddWithKeys(fb, r, slot); e != 0) return Fail("add", e);
      mine.emplace_back(number, slot);
      kind = 'A';
    } else {
      const std::size_t pick = rng() % mine.size();
      const auto [n, slot] = mine[pick];
      std::vector<std::uint8_t> r(kRecLen);
      if (const ErrorNumber e = GetRec(fb, slot, r.data()); e != 0) return Fail("get", e);
      if (GetLe32(r.data() + 4) != n) return Fail("own record changed", 1);
      for (int k = 1; k <= 4; ++k)
        if (const ErrorNumber e = DeleteKey(*fb, k, Key(k, r), slot); e != 0) return Fail("delete key", e);
      if (const ErrorNumber e = DeleteRec(fb, slot); e != 0) return Fail("delete", e);
      mine.erase(mine.begin() + static_cast<std::ptrdiff_t>(pick));
      number = n;
      kind = 'D';
    }
    if (const ErrorNumber e = TheNetLock().Unlock(*fb); e != 0) return Fail("write unlock", e);
    log << kind << ' ' << number << '\n' << std::flush;
  }
  return CloseFileBlock(fb) == 0 ? 0 : Fail("close", ErrorState().errorNumber);
}

int Crash(const std::string& mode, long n) {
  KillingFileSystem killing(platform::Files());
  platform::SetFiles(&killing);
  OpenFlags f;
  f.saveModus = mode != "plain";
  f.net = mode == "shared";
  FileLayerBlock* fb = OpenFileBlock("klasse", f);
  if (fb == nullptr) return Fail("open", ErrorState().errorNumber);
  if (TheNetLock().WriteLock(*fb) != 0) return Fail("write lock", ErrorState().errorNumber);
  killing.Arm(n);
  ErrorNumber e = 0;
  if (mode == "plain") {
    // A whole record with its keys, then everything written back: the kill falls inside.
    std::int32_t slot = 0;
    e = AddWithKeys(fb, Record(99, "K", "Crash"), slot);
    if (e == 0) e = FlushFileBlock(fb);
  } else {
    e = AddKey(*fb, 1, LongToKey(99), 7);  // splits the full root of key 1
  }
  killing.Arm(0);
  if (e != 0) return Fail("change", e);
  if (TheNetLock().Unlock(*fb) != 0) return Fail("unlock", ErrorState().errorNumber);
  return CloseFileBlock(fb) == 0 ? 0 : Fail("close", ErrorState().errorNumber);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> a(argv, argv + argc);
  if (a.size() < 3) return 3;
  const std::string& cmd = a[1];
  // The stations work beside the database, as the planner does in its working directory.
  if (::chdir(a[2].c_str()) != 0) return 3;
  const std::uint8_t mode = (cmd == "crash" && a.size() > 3 && a[3] != "shared") ? netmode::kNoNet : netmode::kNovell;
  if (StartFileLayer(mode, static_cast<std::int32_t>(platform::Heap().Free()) - 500000) != 0) return Fail("start", 1);
  int rc = 3;
  if (cmd == "hold" && a.size() == 4) rc = Hold("klasse", a[3] == "1");
  if (cmd == "lockrec" && a.size() == 4) rc = LockRecord("klasse", std::stoi(a[3]));
  if (cmd == "stress" && a.size() == 6) rc = Stress(std::stoi(a[3]), std::stoi(a[4]), static_cast<unsigned>(std::stoul(a[5])));
  if (cmd == "crash" && a.size() == 5) rc = Crash(a[3], std::stol(a[4]));
  StopFileLayer();
  return rc;
}
