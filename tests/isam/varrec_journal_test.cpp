// Variable-length records (VarRec) in SaveModus: adding a record whose sections come from the
// free chain or are appended, and deleting a chain of sections, are undone from the journal
// when any write or commit fails and at the next open after a crash at any write; every write
// to the data file inside such a change comes after the journal was committed (write-ahead).
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>

#include "isam/data_file_format.hpp"
#include "isam/dialog_file.hpp"
#include "isam/engine_error_state.hpp"
#include "isam/fileblock_ops.hpp"
#include "isam/net_lock.hpp"
#include "isam/test_engine.hpp"
#include "isam/varrec.hpp"
#include "isam_data_fixture.hpp"
#include "platform/forwarding_file_system.hpp"
#include "support/faulty_file_system.hpp"
#include "support/memory_file_system.hpp"

namespace termello::isam::testing {
namespace {

constexpr const char* kName = "V";
const char* const kFiles[] = {"V.DAT", "V.DIA"};
constexpr std::int32_t kSlot = 40;  // first section 34 bytes, continuations 33

// Counts writes to the data file made while the dialog file holds bytes not yet committed.
class WriteAheadWatch final : public platform::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  bool armed = false;
  int violations = 0;

 protected:
  class WFile final : public platform::ForwardingFile {
   public:
    WFile(WriteAheadWatch& w, std::unique_ptr<platform::File> f) : ForwardingFile(std::move(f)), w_(w) {
      const std::string& n = Name();
      dialog_ = n.size() >= 3 && std::toupper(static_cast<unsigned char>(n[n.size() - 1])) == 'A' &&
                std::toupper(static_cast<unsigned char>(n[n.size() - 2])) == 'I';
    }
    platform::DosResult<std::size_t> WriteAt(std::uint64_t o, const void* b, std::size_t n) override {
      if (dialog_) w_.dialogDirty_ = true;
      else if (w_.armed && w_.dialogDirty_) ++w_.violations;
      return ForwardingFile::WriteAt(o, b, n);
    }
    platform::DosError Truncate(std::uint64_t s) override {
      if (dialog_) w_.dialogDirty_ = true;
      return ForwardingFile::Truncate(s);
    }
    platform::DosError Sync() override {
      const platform::DosError e = ForwardingFile::Sync();
      if (dialog_ && e == platform::dos::kOk) w_.dialogDirty_ = false;
      return e;
    }

   private:
    WriteAheadWatch& w_;
    bool dialog_ = false;
  };
  std::unique_ptr<platform::File> WrapFile(std::unique_ptr<platform::File> f) override {
    return std::make_unique<WFile>(*this, std::move(f));
  }

 private:
  bool dialogDirty_ = false;
};

// A record of `length` bytes whose bytes tell record and position apart.
std::vector<std::uint8_t> VarRecord(int n, std::size_t length) {
  std::vector<std::uint8_t> r(length);
  for (std::size_t i = 4; i < length; ++i) r[i] = static_cast<std::uint8_t>(1 + (n * 31 + i) % 250);
  return r;
}

// What the data file holds: the header counts, the first 4 bytes of every slot (status, chain
// link or continuation mark) and every record in use as read back.
struct VarState {
  std::int32_t allocated = 0, numberFree = 0, firstFree = 0;
  std::vector<std::int32_t> statuses;
  std::map<std::int32_t, std::vector<std::uint8_t>> records;
  std::string problem;
  bool operator==(const VarState&) const = default;
};

VarState Describe(FileLayerBlock* fb) {
  VarState s;
  const bool lock = fb->netRecord && !fb->Lock().HoldsLock(*fb);
  if (lock && fb->Lock().ReadLock(*fb) != 0) s.problem = "no read lock";
  const FileDescriptor& d = fb->descriptors[0];
  s.allocated = d.numberAllocated;
  s.numberFree = d.numberFree;
  s.firstFree = d.firstFree;
  for (std::int32_t slot = 1; slot <= d.numberAllocated; ++slot) {
    std::int32_t status = 0;
    if (ReadStatus(*fb->engine, fb, slot, status) != 0) s.problem = "status unreadable";
    s.statuses.push_back(status);
    if (status != 0) continue;
    std::vector<std::uint8_t> buf(400);
    std::size_t length = 0;
    if (GetVarRec(*fb->engine, fb, slot, buf, length) != 0) s.problem = "record " + std::to_string(slot) + " unreadable";
    buf.resize(length);
    s.records[slot] = buf;
  }
  if (lock) (void)fb->Lock().Unlock(*fb);
  return s;
}

struct Change {
  const char* what;
  bool withDeletes;  // the baseline has freed records, so the free chain holds sections
  ErrorNumber undone;
  std::function<ErrorNumber(FileLayerBlock*)> run;
};

const std::vector<Change>& Changes() {
  static const std::vector<Change> changes = {
      {"AddVarRec takes its sections from the free chain", true, err::kAddRecordUndone,
       [](FileLayerBlock* fb) {
         std::int32_t slot = 0;
         const auto r = VarRecord(99, 130);  // 4 sections
         return AddVarRec(*fb->engine, fb, r.data(), r.size(), slot);
       }},
      {"AddVarRec appends its sections", false, err::kAddRecordUndone,
       [](FileLayerBlock* fb) {
         std::int32_t slot = 0;
         const auto r = VarRecord(98, 130);
         return AddVarRec(*fb->engine, fb, r.data(), r.size(), slot);
       }},
      {"DeleteVarRec frees a chain of sections", true, err::kDeleteRecordUndone,
       [](FileLayerBlock* fb) {
         // The record added last is the first slot of the highest chain: 5 sections.
         return DeleteVarRec(*fb->engine, fb, fb->descriptors[0].numberAllocated);
       }},
  };
  return changes;
}

struct Mode {
  const char* what;
  OpenFlags flags;
};
std::vector<Mode> Modes() {
  OpenFlags single;
  single.saveModus = true;
  OpenFlags net = single;
  net.net = true;  // in NoNet: station 0, the write lock still required
  return {{"single user", single}, {"Net in NoNet", net}};
}

class VarRecJournalTest : public ::testing::Test {
 protected:
  // Declared first, so that it ends after every fileblock of the test.
  TestEngine engine_;

  void SetUp() override {
    platform::SetFiles(&watch_);
    platform::SetClock(&clock_);
    platform::SetRandom(&random_);
    ASSERT_EQ(StartFileLayer(engine_, netmode::kNoNet, static_cast<std::int32_t>(platform::Heap().Free()) - 500000), 0);
  }
  void TearDown() override {
    StopFileLayer(engine_);
    platform::SetFiles(nullptr);
    platform::SetClock(nullptr);
    platform::SetRandom(nullptr);
  }

  // Eight records of 1 to 8 sections; with deletes the ones of 4 and 2 sections are freed
  // again, so the chain holds 6 sections. Then a record of 5 sections is added last.
  void MakeBaseline(bool withDeletes, const OpenFlags& flags) {
    ASSERT_EQ(MakeFileBlock(engine_, kName, kSlot, 0, {}), 0);
    FileLayerBlock* fb = OpenFileBlock(engine_, kName, flags).fb;
    ASSERT_NE(fb, nullptr);
    ASSERT_EQ(engine_.Lock().WriteLock(*fb), 0);
    std::vector<std::int32_t> slots;
    for (int i = 1; i <= 8; ++i) {
      const auto r = VarRecord(i, 34 + 33 * (i - 1));
      std::int32_t slot = 0;
      ASSERT_EQ(AddVarRec(engine_, fb, r.data(), r.size(), slot), 0);
      slots.push_back(slot);
    }
    if (withDeletes) {
      ASSERT_EQ(DeleteVarRec(engine_, fb, slots[3]), 0);
      ASSERT_EQ(DeleteVarRec(engine_, fb, slots[1]), 0);
    }
    const auto last = VarRecord(50, 34 + 33 * 4);
    std::int32_t slot = 0;
    ASSERT_EQ(AddVarRec(engine_, fb, last.data(), last.size(), slot), 0);
    ASSERT_EQ(engine_.Lock().Unlock(*fb), 0);
    before_ = Describe(fb);
    ASSERT_EQ(before_.problem, "");
    ASSERT_EQ(CloseFileBlock(engine_, fb), 0);
    for (int i = 0; i < 2; ++i) baseline_[i] = Read(kFiles[i]);
  }
  std::string Read(const char* name) { return memory_.ReadFile(name).value_or(std::string()); }
  void Restore() {
    for (int i = 0; i < 2; ++i) ASSERT_EQ(memory_.WriteFile(kFiles[i], baseline_[i]), platform::dos::kOk);
  }
  FileLayerBlock* OpenLocked(const OpenFlags& flags) {
    FileLayerBlock* fb = OpenFileBlock(engine_, kName, flags).fb;
    EXPECT_NE(fb, nullptr) << engine_.ErrorState().errorNumber;
    if (fb != nullptr) {
      EXPECT_EQ(engine_.Lock().WriteLock(*fb), 0);
    }
    return fb;
  }

  platform::MemoryFileSystem memory_;
  platform::FaultyFileSystem faulty_{memory_};
  WriteAheadWatch watch_{faulty_};
  StillClock clock_;
  TopRandom random_;
  VarState before_;
  std::string baseline_[2];
};

TEST_F(VarRecJournalTest, EveryDataWriteOfAChangeFollowsTheCommittedJournal) {
  for (const Mode& m : Modes()) {
    for (const Change& c : Changes()) {
      SCOPED_TRACE(std::string(m.what) + ": " + c.what);
      MakeBaseline(c.withDeletes, m.flags);
      FileLayerBlock* fb = OpenLocked(m.flags);
      ASSERT_NE(fb, nullptr);
      const VarState start = Describe(fb);
      watch_.violations = 0;
      watch_.armed = true;
      EXPECT_EQ(c.run(fb), 0);
      watch_.armed = false;
      EXPECT_EQ(watch_.violations, 0);
      EXPECT_FALSE(Describe(fb) == start);  // the change was made
      EXPECT_FALSE(HoldsJournal(Read("V.DIA")));
      ASSERT_EQ(CloseFileBlock(engine_, fb), 0);
    }
  }
}

TEST_F(VarRecJournalTest, AChangeThatFailsAtAnyWriteOrCommitIsUndoneAtOnce) {
  for (const Mode& m : Modes()) {
    for (const Change& c : Changes()) {
      SCOPED_TRACE(std::string(m.what) + ": " + c.what);
      MakeBaseline(c.withDeletes, m.flags);
      int undone = 0;
      for (int kind = 0; kind < 2; ++kind) {
        for (std::uint64_t n = 1;; ++n) {
          ASSERT_LT(n, 100u);
          Restore();
          FileLayerBlock* fb = OpenLocked(m.flags);
          ASSERT_NE(fb, nullptr);
          if (kind == 0) faulty_.FailWrite(n, platform::dos::kWriteFault);
          else faulty_.FailSync(n, platform::dos::kWriteFault);
          const ErrorNumber e = c.run(fb);
          faulty_.Disarm();
          if (e == 0) {
            ASSERT_EQ(CloseFileBlock(engine_, fb), 0);
            break;
          }
          SCOPED_TRACE("fault at " + std::string(kind == 0 ? "write " : "commit ") + std::to_string(n));
          EXPECT_EQ(e, c.undone);
          if (e == c.undone) ++undone;
          EXPECT_FALSE(HoldsJournal(Read("V.DIA")));
          const VarState after = Describe(fb);
          EXPECT_TRUE(after == before_) << "error " << e << ", " << after.problem;
          ASSERT_EQ(CloseFileBlock(engine_, fb), 0);
          fb = OpenFileBlock(engine_, kName, m.flags).fb;
          ASSERT_NE(fb, nullptr);
          EXPECT_TRUE(Describe(fb) == before_);
          ASSERT_EQ(CloseFileBlock(engine_, fb), 0);
        }
      }
      EXPECT_GT(undone, 1);
    }
  }
}

TEST_F(VarRecJournalTest, AChangeCutOffByACrashIsUndoneAtTheNextOpen) {
  for (const Mode& m : Modes()) {
    for (const Change& c : Changes()) {
      SCOPED_TRACE(std::string(m.what) + ": " + c.what);
      MakeBaseline(c.withDeletes, m.flags);
      int crashes = 0;
      for (std::uint64_t n = 1;; ++n) {
        ASSERT_LT(n, 100u);
        Restore();
        FileLayerBlock* fb = OpenLocked(m.flags);
        ASSERT_NE(fb, nullptr);
        faulty_.CrashAtWrite(n);
        const ErrorNumber e = c.run(fb);
        const bool crashed = faulty_.Crashed();
        faulty_.Disarm();
        (void)CloseFileBlock(engine_, fb);  // the process that crashed is gone
        if (!crashed) {
          ASSERT_EQ(e, 0);
          break;
        }
        ++crashes;
        faulty_.Restart();
        SCOPED_TRACE("crash at write " + std::to_string(n));
        fb = OpenFileBlock(engine_, kName, m.flags).fb;
        ASSERT_NE(fb, nullptr) << engine_.ErrorState().errorNumber;
        const VarState after = Describe(fb);
        EXPECT_TRUE(after == before_) << after.problem;
        ASSERT_EQ(CloseFileBlock(engine_, fb), 0);
      }
      EXPECT_GT(crashes, 1);
    }
  }
}

}  // namespace
}  // namespace termello::isam::testing
