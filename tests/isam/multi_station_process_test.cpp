// Real stations: separate processes (the `station` program beside this test) on one database in
// `Novell` mode. Station numbers and the 51st station, a write lock waiting for a reader in
// real time, a bounded stress run of 8 stations, and SaveModus changes killed with SIGKILL at
// every write, replayed by the next open; without SaveModus the DirtyFlag and the rebuild.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "isam/dialog_file.hpp"
#include "isam/net_record.hpp"
#include "isam/object_errors.hpp"
#include "isam/rebuild.hpp"
#include "isam/rebuild_claim.hpp"
#include "crash_child.hpp"
#include "multi_station_fixture.hpp"
#include "platform/forwarding_file_system.hpp"

namespace termello::isam::testing {
namespace {

using crash::StationProgram;  // the station program beside the test program

// A child station with a pipe to its standard input and one from its standard output.
class Child {
 public:
  explicit Child(const std::vector<std::string>& args) {
    int in[2], out[2];
    // Close-on-exec, so that later children do not keep this one's standard input open.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      ::close(in[1]);
      ::close(out[0]);
      std::vector<char*> argv;
      static std::string program;
      program = StationProgram();
      argv.push_back(program.data());
      std::vector<std::string> copy = args;
      for (auto& s : copy) argv.push_back(s.data());
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
  }
  ~Child() { Wait(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  std::string Line() {
    std::string s;
    char c;
    while (::read(fromChild_, &c, 1) == 1 && c != '\n') s += c;
    return s;
  }
  // Closes its standard input and waits; the wait status.
  int Wait() {
    if (pid_ <= 0) return status_;
    if (toChild_ >= 0) ::close(toChild_);
    ::waitpid(pid_, &status_, 0);
    ::close(fromChild_);
    pid_ = -1;
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  int status_ = -1;
};

class MultiStationProcessTest : public StationTest {
 protected:
  void SetUp() override {
    StationTest::SetUp();
    if (StationProgram().empty() || ::access(StationProgram().c_str(), X_OK) != 0)
      GTEST_SKIP() << "station program not found";
  }
  std::string Dir() const { return dir_.string(); }
};

TEST_F(MultiStationProcessTest, StationsGetDistinctNumbersAndTheFiftyFirstGets10306) {
  std::vector<std::unique_ptr<Child>> stations;
  std::set<std::string> numbers;
  for (int i = 0; i < 50; ++i) {
    stations.push_back(std::make_unique<Child>(std::vector<std::string>{"hold", Dir(), "0"}));
    const std::string line = stations.back()->Line();
    ASSERT_EQ(line.substr(0, 1), "S") << line;
    numbers.insert(line);
  }
  EXPECT_EQ(numbers.size(), 50u);
  Child extra({"hold", Dir(), "0"});
  EXPECT_EQ(extra.Line(), "E10306");
  {
    const OpenedFileBlock got = OpenFileBlock(engine_, kDb, Net());
    EXPECT_EQ(got.fb, nullptr);
    EXPECT_EQ(got.error, err::kNoFreeStation);
    EXPECT_EQ(engine_.ErrorState().errorNumber, err::kNoFreeStation);
  }
  // A station that ends gives its number back at once (its presence lock goes with it).
  EXPECT_EQ(stations[3]->Wait(), 0);
  EXPECT_NE(Open(Net()), nullptr);
}

TEST_F(MultiStationProcessTest, WriteLockWaitsAboutThreeSecondsForAReaderInAnotherProcess) {
  platform::SetClock(nullptr);  // real waits
  Child reader({"hold", Dir(), "1"});
  ASSERT_EQ(reader.Line().substr(0, 1), "S");
  FileLayerBlock* fb = Open(Net());
  ASSERT_NE(fb, nullptr);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(engine_.Lock().WriteLock(*fb), err::kWriteLockNotObtained);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(ms, 3000);
  EXPECT_LT(ms, 6000);
  EXPECT_EQ(reader.Wait(), 0);
  EXPECT_EQ(engine_.Lock().WriteLock(*fb), 0);
  EXPECT_EQ(engine_.Lock().Unlock(*fb), 0);
}

TEST_F(MultiStationProcessTest, EightStationsAddDeleteAndWalkAtOnceAndNothingIsLost) {
  constexpr int kStations = 8;
  {
    std::vector<std::unique_ptr<Child>> children;
    for (int i = 1; i <= kStations; ++i) {
      children.push_back(std::make_unique<Child>(
          std::vector<std::string>{"stress", Dir(), std::to_string(i), "1500", std::to_string(1000 + i)}));
    }
    for (auto& c : children) {
      const int st = c->Wait();
      EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "station status " << st;
    }
  }
  std::set<std::int32_t> expected;
  std::size_t operations = 0;
  for (int i = 1; i <= kStations; ++i) {
    std::ifstream log(dir_ / ("log-" + std::to_string(i)));
    char kind;
    std::int32_t number;
    while (log >> kind >> number) {
      ++operations;
      if (kind == 'A') EXPECT_TRUE(expected.insert(number).second) << number;
      else EXPECT_EQ(expected.erase(number), 1u) << number;
    }
  }
  EXPECT_GT(operations, 8u);
  FileLayerBlock* fb = Open(Net());
  ASSERT_NE(fb, nullptr);
  const DatabaseState s = Describe(fb);
  EXPECT_EQ(s.problem, "");
  std::multiset<std::int32_t> present;
  for (const auto& [slot, r] : s.records) present.insert(GetLe32(r.data() + 4));
  EXPECT_EQ(present, std::multiset<std::int32_t>(expected.begin(), expected.end()));
}

// The object layer against a station in another process: the other program's locks are not
// this program's, so after the automatic attempts the user is asked.
class MultiStationObjectTest : public MultiStationProcessTest {
 protected:
  void SetUp() override {
    MultiStationProcessTest::SetUp();
    if (IsSkipped()) return;
    FileLayerBlock* fb = Open(Net());
    ASSERT_NE(fb, nullptr);
    Fill(fb, 3);
    ASSERT_EQ(CloseFileBlock(engine_, fb), 0);
    StopFileLayer(engine_);
    engine_.SetStopHandler([] {});
    engine_.SetDumpSink([](std::string_view) {});
    ASSERT_EQ(EngineInit(engine_, netmode::kNovell, static_cast<std::int32_t>(platform::Heap().Free()) - 500000, 13), 0);
    FileblockSetup setup;
    setup.displayName = "Klasse";
    setup.dataName = kDb;
    setup.net = true;
    setup.recordLength = kRecLen;
    setup.numberOfKeys = 4;
    setup.buildKey = PlannerKey;
    fb_ = std::make_unique<Fileblock>(engine_, setup);
    for (int k = 1; k <= 4; ++k)
      ASSERT_EQ(fb_->DefineKey(k, kPlannerKeys[k - 1].length, kPlannerKeys[k - 1].duplicates != 0), 0);
    (void)fb_->SetRetryQuestion([this](std::string_view, std::uint8_t type) {
      asked_.push_back(type);
      return false;
    }, 32);
  }
  void TearDown() override {
    fb_.reset();
    if (EngineStarted(engine_)) (void)EngineExit(engine_);  // tear-down: a failing end changes no result
    engine_.SetStopHandler({});
    engine_.SetDumpSink({});
    MultiStationProcessTest::TearDown();
  }
  std::unique_ptr<Fileblock> fb_;
  std::vector<std::uint8_t> asked_;
};

TEST_F(MultiStationObjectTest, ARecordLockedInAnotherProcessReadsAsInUseAndLockRecAsksQuestionTwo) {
  Child holder({"lockrec", Dir(), "2"});
  ASSERT_EQ(holder.Line(), "L");
  ASSERT_EQ(fb_->ReadRecord(2), 0);
  EXPECT_EQ(GetLe32(fb_->Record() + 4), 2);
  EXPECT_EQ(fb_->LockRec(2), 2);
  EXPECT_EQ(asked_, std::vector<std::uint8_t>{question::kRecordLock});
  EXPECT_FALSE(fb_->AnyRecordLocked());
  EXPECT_EQ(fb_->LockRec(1), 0);
  // The holder's close releases its record lock.
  EXPECT_EQ(holder.Wait(), 0);
  EXPECT_EQ(fb_->LockRec(2), 0);
  EXPECT_EQ(fb_->LockRec(2), 0);
  EXPECT_EQ(fb_->FileLayer()->netRecord->recordLocks, (std::vector<std::int32_t>{1, 2}));
}

TEST_F(MultiStationObjectTest, AReaderInAnotherProcessMakesTheFileblockLockAskQuestionThree) {
  Child reader({"hold", Dir(), "1"});
  ASSERT_EQ(reader.Line().substr(0, 1), "S");
  EXPECT_EQ(fb_->LockFileBlock(), 2);
  EXPECT_EQ(asked_, std::vector<std::uint8_t>{question::kFileblockLock});
  // A record change takes the write lock implicitly: the same question.
  EXPECT_EQ(fb_->ClearRecord(), 0);
  FillRecord(fb_->Record(), "X", "Y", "KL");
  PutLe32(fb_->Record() + 4, 4);
  EXPECT_EQ(fb_->AddRecord(), 2);
  EXPECT_EQ(asked_, (std::vector<std::uint8_t>{question::kFileblockLock, question::kFileblockLock}));
  // Reading beside the reader needs only the read lock.
  EXPECT_EQ(fb_->UsedRecs(), 3);
  EXPECT_EQ(reader.Wait(), 0);
  EXPECT_EQ(fb_->AddRecord(), 0);
  EXPECT_EQ(fb_->UsedRecs(), 4);
}

// A rebuild sets the data file aside and makes new files: a station that still had the old ones
// open would go on writing into the set-aside file and lose every change.
TEST_F(MultiStationObjectTest, ARebuildWhileAnotherStationAddsIsRefusedAndNothingIsLost) {
  const std::vector<std::uint8_t> before = Bytes("klasse.DAT");
  Child holder({"hold", Dir(), "0"});
  ASSERT_EQ(holder.Line().substr(0, 1), "S");
  EXPECT_EQ(fb_->Rebuild(), 1);
  ASSERT_NE(engine_.ErrorList().Highest(), nullptr);
  EXPECT_EQ(engine_.ErrorList().Highest()->number, err::kRebuildStationsOpen);
  EXPECT_TRUE(asked_.empty());  // a refusal, not a lock to wait for
  EXPECT_FALSE(std::filesystem::exists(dir_ / "klasse.SAV"));
  EXPECT_EQ(Bytes("klasse.DAT"), before);

  // The same while the other station keeps adding and deleting: every change it made stays.
  Child busy({"stress", Dir(), "1", "1200", "77"});
  while (std::filesystem::file_size(dir_ / "klasse.DAT") == before.size()) ::usleep(2000);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(fb_->Rebuild(), 1);
    ::usleep(50000);
  }
  ASSERT_EQ(busy.Wait(), 0);
  ASSERT_EQ(holder.Wait(), 0);
  std::set<std::int32_t> expected{1, 2, 3};
  std::ifstream log(dir_ / "log-1");
  char kind;
  std::int32_t number;
  while (log >> kind >> number) {
    if (kind == 'A') expected.insert(number);
    else expected.erase(number);
  }
  EXPECT_GT(expected.size(), 3u);
  // Alone now, the rebuild runs, and keeps them all.
  EXPECT_EQ(fb_->Rebuild(), 0);
  fb_.reset();
  ASSERT_EQ(EngineExit(engine_), 0);
  ASSERT_EQ(StartFileLayer(engine_, netmode::kNovell, static_cast<std::int32_t>(platform::Heap().Free()) - 500000), 0);
  FileLayerBlock* fb = Open(Net());
  ASSERT_NE(fb, nullptr);
  const DatabaseState s = Describe(fb);
  EXPECT_EQ(s.problem, "");
  std::set<std::int32_t> present;
  for (const auto& [slot, r] : s.records) present.insert(GetLe32(r.data() + 4));
  EXPECT_EQ(present, expected);
}

// The rebuild question after a damaged index follows the same rule: not asked while another
// station has the database open, since its Ja could only be refused.
TEST_F(MultiStationObjectTest, NoRebuildQuestionAtTheOpenWhileAnotherStationHasTheDatabase) {
  Child holder({"hold", Dir(), "0"});
  ASSERT_EQ(holder.Line().substr(0, 1), "S");
  std::filesystem::remove(dir_ / "klasse.IX");
  EXPECT_EQ(fb_->UsedRecs(), -1);
  ASSERT_NE(engine_.ErrorList().Highest(), nullptr);
  EXPECT_EQ(engine_.ErrorList().Highest()->number, err::kRebuildStationsOpen);
  EXPECT_TRUE(asked_.empty());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "klasse.SAV"));
  ASSERT_EQ(holder.Wait(), 0);
  (void)fb_->SetRetryQuestion([this](std::string_view, std::uint8_t type) {
    asked_.push_back(type);
    return true;
  }, 32);
  EXPECT_EQ(fb_->UsedRecs(), 3);
  EXPECT_EQ(asked_, std::vector<std::uint8_t>{question::kIndexDefective});
}

// While a rebuild has the database, a station that opens it waits for the open mutex as for any
// other opening station, and then gives up: it never opens the half-made files.
TEST_F(MultiStationObjectTest, AStationCannotOpenWhileARebuildHasTheDatabase) {
  platform::SetClock(nullptr);  // the other station waits in real time
  RebuildClaim claim(engine_);
  ASSERT_EQ(claim.Take(kDb), 0);
  Child late({"hold", Dir(), "0"});
  EXPECT_EQ(late.Line(), "E10355");
  EXPECT_EQ(late.Wait(), 0);
  claim.Release();
  Child after({"hold", Dir(), "0"});
  EXPECT_EQ(after.Line().substr(0, 1), "S");
}

// Files replaced under an open station (copied back by a user, or a rebuild done while the
// station had closed its files): its next change is refused with kFilesReplaced instead of going
// into a file nobody opens any more, and the change after that goes into the files now there.
TEST_F(MultiStationObjectTest, AStationWhoseFilesWereReplacedNeverWritesIntoTheOldOnes) {
  ASSERT_EQ(fb_->UsedRecs(), 3);
  for (const char* f : {"klasse.DAT", "klasse.IX", "klasse.DIA"}) {
    std::filesystem::rename(dir_ / f, dir_ / (std::string(f) + ".alt"));
    std::filesystem::copy_file(dir_ / (std::string(f) + ".alt"), dir_ / f);
  }
  const std::vector<std::uint8_t> old = Bytes("klasse.DAT.alt");
  ASSERT_EQ(fb_->ClearRecord(), 0);
  FillRecord(fb_->Record(), "X", "Y", "KL");
  PutLe32(fb_->Record() + 4, 4);
  EXPECT_EQ(fb_->AddRecord(), 1);
  ASSERT_NE(engine_.ErrorList().Highest(), nullptr);
  EXPECT_EQ(engine_.ErrorList().Highest()->number, oerr::kFilesReplaced);
  EXPECT_FALSE(fb_->FilesOpen());
  EXPECT_EQ(Bytes("klasse.DAT.alt"), old);
  // An explicit lock finds it out the same way.
  EXPECT_EQ(fb_->LockFileBlock(), 0);
  EXPECT_EQ(fb_->UnlockFileBlock(), 0);
  EXPECT_EQ(fb_->AddRecord(), 0);
  EXPECT_EQ(fb_->UsedRecs(), 4);
  EXPECT_EQ(Bytes("klasse.DAT.alt"), old);
  Child other({"hold", Dir(), "0"});  // a station opening now sees the record
  ASSERT_EQ(other.Line().substr(0, 1), "S");
  ASSERT_EQ(other.Wait(), 0);
  fb_.reset();
  ASSERT_EQ(EngineExit(engine_), 0);
  ASSERT_EQ(StartFileLayer(engine_, netmode::kNovell, static_cast<std::int32_t>(platform::Heap().Free()) - 500000), 0);
  FileLayerBlock* fb = Open(Net());
  ASSERT_NE(fb, nullptr);
  const DatabaseState s = Describe(fb);
  EXPECT_EQ(s.problem, "");
  EXPECT_EQ(s.records.size(), 4u);
}

struct CrashMode {
  const char* name;
  std::uint8_t netMode;
  OpenFlags flags;
};

class MultiStationCrashTest : public MultiStationProcessTest {
 protected:
  // Starts the file layer in `mode`, makes a database whose key 1 has a full root (62 entries)
  // and returns its state; the files are kept as the baseline.
  DatabaseState Baseline(std::uint8_t mode, const OpenFlags& flags) {
    StopFileLayer(engine_);
    EXPECT_EQ(StartFileLayer(engine_, mode, static_cast<std::int32_t>(platform::Heap().Free()) - 500000), 0);
    EXPECT_EQ(MakeFileBlock(engine_, kDb, kRecLen, 4, kPlannerKeys), 0);
    FileLayerBlock* fb = Open(flags);
    Fill(fb, 62);
    DatabaseState s = Describe(fb);
    EXPECT_EQ(CloseFileBlock(engine_, fb), 0);
    std::filesystem::create_directories(dir_ / "base");
    for (const char* f : {"klasse.DAT", "klasse.IX", "klasse.DIA"})
      if (std::filesystem::exists(dir_ / f))
        std::filesystem::copy_file(dir_ / f, dir_ / "base" / f, std::filesystem::copy_options::overwrite_existing);
    return s;
  }
  void Restore() {
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "base"))
      std::filesystem::copy_file(e.path(), dir_ / e.path().filename(), std::filesystem::copy_options::overwrite_existing);
  }
};

TEST_F(MultiStationCrashTest, SaveModusChangeKilledAtAnyWriteIsUndoneByTheNextOpen) {
  OpenFlags shared;
  shared.net = true;
  shared.saveModus = true;
  OpenFlags single;
  single.saveModus = true;
  const CrashMode modes[] = {{"shared", netmode::kNovell, shared}, {"single", netmode::kNoNet, single}};
  for (const CrashMode& m : modes) {
    SCOPED_TRACE(m.name);
    const DatabaseState before = Baseline(m.netMode, m.flags);
    ASSERT_EQ(before.problem, "");
    int kills = 0;
    for (int n = 1;; ++n) {
      ASSERT_LT(n, 40);
      Restore();
      Child c({"crash", Dir(), m.name, std::to_string(n)});
      const int st = c.Wait();
      FileLayerBlock* fb = Open(m.flags);
      ASSERT_NE(fb, nullptr) << engine_.ErrorState().errorNumber;
      const DatabaseState now = Describe(fb);
      ASSERT_EQ(CloseFileBlock(engine_, fb), 0);
      if (WIFSIGNALED(st) && WTERMSIG(st) == SIGKILL) {
        ++kills;
        EXPECT_TRUE(now == before) << "killed at write " << n << ": " << now.problem;
        continue;
      }
      ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << st;
      EXPECT_EQ(now.keys[0].size(), before.keys[0].size() + 1);  // the change went through
      break;
    }
    EXPECT_GE(kills, 4);  // journal, pages and headers, cut
  }
}

// Lets another station run once, at the moment this one is about to take a dialog file's open
// mutex: after it made or opened the file, before it may look at what the file holds.
class BeforeOpenMutex final : public platform::ForwardingFileSystem {
 public:
  BeforeOpenMutex(platform::FileSystem& inner, std::function<void()> other)
      : ForwardingFileSystem(inner), other_(std::move(other)) {}

 protected:
  std::unique_ptr<platform::File> WrapFile(std::unique_ptr<platform::File> f) override {
    return std::make_unique<Dialog>(std::move(f), *this);
  }

 private:
  class Dialog final : public platform::ForwardingFile {
   public:
    Dialog(std::unique_ptr<platform::File> f, BeforeOpenMutex& fs) : ForwardingFile(std::move(f)), fs_(fs) {}
    platform::DosError Lock(std::uint64_t o, std::uint64_t l) override {
      if (o == kOpenMutexOffset && l == 1 && Name().ends_with(".DIA") && fs_.other_) std::exchange(fs_.other_, {})();
      return ForwardingFile::Lock(o, l);
    }

   private:
    BeforeOpenMutex& fs_;
  };
  std::function<void()> other_;
};

// A station opens, and before it has the open mutex another one opens, begins a change and is
// killed at its nth write. What the dialog file holds under the mutex decides: the journal the
// killed one left is undone, whether the first station found the dialog file or had just made
// it (two stations starting on a database without one), and the files' sizes are left to the
// replay.
TEST_F(MultiStationCrashTest, AnOpeningUndoesAJournalLeftBeforeItHadTheOpenMutex) {
  OpenFlags shared;
  shared.net = true;
  shared.saveModus = true;
  const DatabaseState before = Baseline(netmode::kNovell, shared);
  ASSERT_EQ(before.problem, "");
  for (const bool makesTheDialogFile : {true, false}) {
    SCOPED_TRACE(makesTheDialogFile ? "the opening makes the dialog file" : "the dialog file is there");
    int kills = 0;
    for (int n = 1;; ++n) {
      ASSERT_LT(n, 40);
      Restore();
      if (makesTheDialogFile) std::filesystem::remove(dir_ / "klasse.DIA");
      int st = -1;
      BeforeOpenMutex fs(platform::Files(), [&] {
        Child c({"crash", Dir(), "shared", std::to_string(n)});
        st = c.Wait();
      });
      platform::SetFiles(&fs);
      FileLayerBlock* fb = Open(shared);
      const DatabaseState now = fb != nullptr ? Describe(fb) : DatabaseState{};
      if (fb != nullptr) {
        EXPECT_EQ(CloseFileBlock(engine_, fb), 0);
      }
      platform::SetFiles(nullptr);
      ASSERT_NE(fb, nullptr) << "killed at write " << n;
      if (WIFSIGNALED(st) && WTERMSIG(st) == SIGKILL) {
        ++kills;
        EXPECT_TRUE(now == before) << "killed at write " << n << ": " << now.problem;
        continue;
      }
      ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << st;
      EXPECT_EQ(now.keys[0].size(), before.keys[0].size() + 1);  // the change went through
      break;
    }
    EXPECT_GE(kills, 4);
  }
}

TEST_F(MultiStationCrashTest, WithoutSaveModusAKillLeavesTheDirtyFlagAndRebuildRecoversTheRecords) {
  const DatabaseState before = Baseline(netmode::kNoNet, OpenFlags{});
  for (int n : {2, 5}) {
    SCOPED_TRACE(n);
    Restore();
    Child c({"crash", Dir(), "plain", std::to_string(n)});
    const int st = c.Wait();
    ASSERT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == SIGKILL) << st;
    EXPECT_EQ(Bytes("klasse.DAT")[20], 1);
    {
      const OpenedFileBlock got = OpenFileBlock(engine_, kDb, OpenFlags{});
      EXPECT_EQ(got.fb, nullptr);
      EXPECT_EQ(got.error, err::kIndexUnusable);
      EXPECT_EQ(engine_.ErrorState().errorNumber, err::kIndexUnusable);
    }
    ASSERT_EQ(RebuildFileBlock(engine_, PlannerRebuild(kDb)), 0);
    FileLayerBlock* fb = Open(OpenFlags{});
    ASSERT_NE(fb, nullptr);
    const DatabaseState now = Describe(fb);
    EXPECT_EQ(now.problem, "");
    std::set<std::int32_t> numbers;
    for (const auto& [slot, r] : now.records) numbers.insert(GetLe32(r.data() + 4));
    for (const auto& [slot, r] : before.records) EXPECT_EQ(numbers.count(GetLe32(r.data() + 4)), 1u);
    ASSERT_EQ(CloseFileBlock(engine_, fb), 0);
  }
}

}  // namespace
}  // namespace termello::isam::testing
