// Files written over whole: every failure leaves the old file and no temporary file, a power cut
// at any step leaves the old file or the new one, and a device is written into, not replaced.
#include "platform/whole_file_replace.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>

#include "support/faulty_file_system.hpp"
#include "platform/forwarding_file_system.hpp"
#include "support/memory_file_system.hpp"
#include "platform/posix_file_system.hpp"
#include "temp_dir.hpp"

namespace termello::platform {
namespace {

constexpr const char* kOld = "Auswahl=J\r\nVorgabe=K\r\n";
constexpr const char* kNew = "Auswahl=N\r\nVorgabe=T\r\n";

class WholeFileReplaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(memory_.MakeDirectory("/plan"), dos::kOk);
    ASSERT_EQ(memory_.ChangeDirectory("/plan"), dos::kOk);
    ASSERT_EQ(memory_.WriteFile("/plan/klasse.opt", kOld), dos::kOk);
  }
  // The names in the folder: nothing but the target may stay behind.
  std::vector<std::string> Folder() {
    std::vector<std::string> names;
    for (const DirEntry& e : memory_.List("/plan").value) names.push_back(e.name);
    return names;
  }

  MemoryFileSystem memory_;
  FaultyFileSystem faulty_{memory_};
};

TEST_F(WholeFileReplaceTest, PutsTheNewBytesInPlaceAndCommitsTheFolder) {
  const std::uint64_t folderSyncs = faulty_.DirectorySyncs();
  ASSERT_TRUE(ReplaceWhole(faulty_, "KLASSE.OPT", kNew).ok());
  EXPECT_EQ(memory_.ReadFile("klasse.opt"), kNew);
  // The disk's spelling stays: no second file beside the old one.
  EXPECT_EQ(Folder(), std::vector<std::string>{"klasse.opt"});
  EXPECT_EQ(faulty_.DirectorySyncs(), folderSyncs + 1);

  ASSERT_TRUE(ReplaceWhole(faulty_, "neu.opt", kOld).ok());  // a missing file is made
  EXPECT_EQ(memory_.ReadFile("neu.opt"), kOld);
}

TEST_F(WholeFileReplaceTest, AFailureLeavesTheOldFileAndNoTemporaryFile) {
  struct Case {
    const char* what;
    std::function<void(FaultyFileSystem&, MemoryFileSystem&)> arm;
    ReplaceStep step;
  };
  const Case cases[] = {
      {"write fails", [](auto& f, auto&) { f.FailWrite(1, dos::kWriteFault); }, ReplaceStep::kWrite},
      {"disk full", [](auto& f, auto&) { f.CutWrite(1, 5); }, ReplaceStep::kWrite},
      {"sync fails", [](auto& f, auto&) { f.FailSync(1, dos::kWriteFault); }, ReplaceStep::kCommit},
      {"close fails", [](auto& f, auto&) { f.FailClose(1, dos::kWriteFault); }, ReplaceStep::kCommit},
      {"read-only target", [](auto&, auto& m) { (void)m.SetAttributes("klasse.opt", attr::kReadOnly); },
       ReplaceStep::kCommit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(memory_.SetAttributes("klasse.opt", 0), dos::kOk);
    c.arm(faulty_, memory_);
    const ReplaceResult r = ReplaceWhole(faulty_, "klasse.opt", kNew);
    faulty_.Disarm();
    EXPECT_EQ(r.failed, c.step);
    EXPECT_NE(r.error, dos::kOk);
    EXPECT_EQ(memory_.ReadFile("klasse.opt"), kOld);
    EXPECT_EQ(Folder(), std::vector<std::string>{"klasse.opt"});
  }
  // A folder that cannot be made: nothing made anywhere.
  EXPECT_EQ(ReplaceWhole(faulty_, "fehlt/klasse.opt", kNew).failed, ReplaceStep::kCreate);
}

TEST_F(WholeFileReplaceTest, AFolderThatCannotBeCommittedIsReportedWithTheNewFileInPlace) {
  faulty_.FailDirectorySync(1, dos::kWriteFault);
  EXPECT_EQ(ReplaceWhole(faulty_, "klasse.opt", kNew).failed, ReplaceStep::kFolder);
  EXPECT_EQ(memory_.ReadFile("klasse.opt"), kNew);
  EXPECT_EQ(Folder(), std::vector<std::string>{"klasse.opt"});
}

// Cuts the power right before the nth call of any kind (file made, written, synced, closed,
// replaced, folder committed).
class PowerCutBefore final : public ForwardingFileSystem {
 public:
  PowerCutBefore(FaultyFileSystem& faulty, int n) : ForwardingFileSystem(faulty), faulty_(faulty), left_(n) {}
  void Tick() {
    if (--left_ == 0) faulty_.CrashNow();
  }
  DosResult<std::unique_ptr<File>> Create(std::string_view n) override {
    Tick();
    return ForwardingFileSystem::Create(n);
  }
  DosError Replace(std::string_view a, std::string_view b) override {
    Tick();
    return ForwardingFileSystem::Replace(a, b);
  }
  DosError SyncDirectory(std::string_view n) override {
    Tick();
    return ForwardingFileSystem::SyncDirectory(n);
  }
  DosError Remove(std::string_view n) override {
    Tick();
    return ForwardingFileSystem::Remove(n);
  }
  bool Done() const { return left_ > 0; }

 private:
  class TickingFile final : public ForwardingFile {
   public:
    TickingFile(PowerCutBefore& fs, std::unique_ptr<File> f) : ForwardingFile(std::move(f)), fs_(fs) {}
    DosResult<std::size_t> WriteAt(std::uint64_t o, const void* b, std::size_t n) override {
      fs_.Tick();
      return ForwardingFile::WriteAt(o, b, n);
    }
    DosError Sync() override {
      fs_.Tick();
      return ForwardingFile::Sync();
    }
    DosError Close() override {
      fs_.Tick();
      return ForwardingFile::Close();
    }

   private:
    PowerCutBefore& fs_;
  };
  std::unique_ptr<File> WrapFile(std::unique_ptr<File> f) override {
    return std::make_unique<TickingFile>(*this, std::move(f));
  }
  FaultyFileSystem& faulty_;
  int left_;
};

TEST_F(WholeFileReplaceTest, APowerCutAtAnyStepLeavesTheOldFileOrTheNewOne) {
  faulty_.UndoUnsyncedNames(true);
  int points = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("power cut before call " + std::to_string(n));
    ASSERT_EQ(memory_.WriteFile("/plan/klasse.opt", kOld), dos::kOk);
    PowerCutBefore cut(faulty_, n);
    (void)ReplaceWhole(cut, "klasse.opt", kNew);  // what it says after the cut does not matter
    const bool finished = cut.Done() && !faulty_.Crashed();
    if (!faulty_.Crashed()) faulty_.CrashNow();  // the power fails right after the end
    faulty_.Restart();
    const auto after = memory_.ReadFile("klasse.opt");
    ASSERT_TRUE(after == kOld || after == kNew) << after.value_or("<none>");
    // Once the folder is committed, the new file stays.
    if (finished) {
      EXPECT_EQ(after, kNew);
      break;
    }
    ++points;
    ASSERT_LT(n, 20) << "the replace never finished";
  }
  EXPECT_GE(points, 6);  // made, written, synced, closed, replaced, folder committed
}

TEST(WholeFileReplacePosixTest, ReplacesARealFileAndWritesIntoADevice) {
  testing::TempDir dir;
  PosixFileSystem fs;
  const std::string target = dir / "Termello.loc";
  ASSERT_TRUE(ReplaceWhole(fs, target, "alt").ok());
  ASSERT_TRUE(ReplaceWhole(fs, dir / "TERMELLO.LOC", "neu").ok());
  auto list = fs.List(dir.Path());
  ASSERT_TRUE(list.ok());
  ASSERT_EQ(list.value.size(), 1u);
  EXPECT_EQ(list.value[0].name, "Termello.loc");
  auto f = fs.Open(target, OpenMode::kRead);
  ASSERT_TRUE(f.ok());
  char buf[8];
  EXPECT_EQ(f.value->ReadAt(0, buf, sizeof buf).value, 3u);
  EXPECT_EQ(std::string(buf, 3), "neu");

  ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
  EXPECT_EQ(ReplaceWhole(fs, target, "x").failed, ReplaceStep::kCommit);
  EXPECT_EQ(CanReplaceWhole(fs, target).failed, ReplaceStep::kCommit);
  EXPECT_EQ(fs.List(dir.Path()).value.size(), 1u);

  // A calendar exported to /dev/null must not put a plain file in the device's place.
  ASSERT_TRUE(ReplaceWhole(fs, "/dev/null", "BEGIN:VCALENDAR\r\n").ok());
  struct stat st {};
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(WholeFileReplaceTest, TemporaryFilesOfKilledProcessesOfThisMachineGoAtTheNextReplace) {
  const std::string mine = "klasse.opt.~" + HostNameForTemporaryFiles() + "-";
  // Process numbers never go this high: these processes are gone.
  ASSERT_EQ(memory_.WriteFile("/plan/" + mine + "999999999", "alt"), dos::kOk);
  ASSERT_EQ(memory_.WriteFile("/plan/" + mine + "999999998-2", "alt"), dos::kOk);
  const std::vector<std::string> kept = {
      "klasse.opt.~anderer-rechner-999999999",  // a station on a network drive may be writing it
      mine + "1",                               // process 1 runs
      mine + "notiz",                           // no temporary name
      "andere.opt.~" + HostNameForTemporaryFiles() + "-999999999",
  };
  for (const auto& k : kept) ASSERT_EQ(memory_.WriteFile("/plan/" + k, "x"), dos::kOk);
  ASSERT_TRUE(ReplaceWhole(faulty_, "/plan/klasse.opt", kNew).ok());
  std::vector<std::string> expected = kept;
  expected.push_back("klasse.opt");
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> now = Folder();
  std::sort(now.begin(), now.end());
  EXPECT_EQ(now, expected);
}

// The writer in pieces: the pieces make the new file in order; until the commit the target is the
// old file, and a writer let go half way or after a failed piece leaves nothing beside it.
TEST_F(WholeFileReplaceTest, AFileWrittenInPiecesReplacesTheOldOneOnlyAtTheCommit) {
  {
    WholeFileWriter w(faulty_, "klasse.opt");
    ASSERT_TRUE(w.Write("Auswahl=N\r\n").ok());
    ASSERT_TRUE(w.Write("").ok());
    ASSERT_TRUE(w.Write("Vorgabe=T\r\n").ok());
    EXPECT_EQ(memory_.ReadFile("klasse.opt"), kOld);
    ASSERT_TRUE(w.Commit().ok());
    EXPECT_FALSE(w.Write("mehr").ok());  // committed: nothing more goes in
  }
  EXPECT_EQ(memory_.ReadFile("klasse.opt"), kNew);
  EXPECT_EQ(Folder(), std::vector<std::string>{"klasse.opt"});

  struct Case {
    const char* what;
    std::function<void(FaultyFileSystem&)> arm;
    int pieces;  // written before the writer is let go (or fails)
  };
  const Case cases[] = {
      {"let go before the first piece", [](auto&) {}, 0},
      {"let go after two pieces", [](auto&) {}, 2},
      {"the second piece fails", [](auto& f) { f.FailWrite(2, dos::kWriteFault); }, 3},
      {"the disk fills in the second piece", [](auto& f) { f.CutWrite(2, 3); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(memory_.WriteFile("/plan/klasse.opt", kOld), dos::kOk);
    c.arm(faulty_);
    {
      WholeFileWriter w(faulty_, "klasse.opt");
      bool failed = false;
      for (int i = 0; i < c.pieces; ++i) failed = !w.Write("Zeile\r\n").ok() || failed;
      if (failed) {
        EXPECT_EQ(w.Write("Zeile\r\n").failed, ReplaceStep::kWrite);  // the failure stays
        EXPECT_EQ(w.Commit().failed, ReplaceStep::kWrite);
      }
    }
    faulty_.Disarm();
    EXPECT_EQ(memory_.ReadFile("klasse.opt"), kOld);
    EXPECT_EQ(Folder(), std::vector<std::string>{"klasse.opt"});
  }

  // Nothing written: the commit makes an empty file, as ReplaceWhole does for no bytes.
  WholeFileWriter empty(faulty_, "leer.opt");
  ASSERT_TRUE(empty.Commit().ok());
  EXPECT_EQ(memory_.ReadFile("leer.opt"), "");
}

TEST_F(WholeFileReplaceTest, TheProbeMakesNothingAndRefusesWhatCannotBeReplaced) {
  EXPECT_TRUE(CanReplaceWhole(faulty_, "klasse.opt").ok());
  EXPECT_TRUE(CanReplaceWhole(faulty_, "neu.opt").ok());
  EXPECT_EQ(Folder(), std::vector<std::string>{"klasse.opt"});
  EXPECT_EQ(memory_.ReadFile("klasse.opt"), kOld);
  EXPECT_EQ(CanReplaceWhole(faulty_, "fehlt/neu.opt").failed, ReplaceStep::kCreate);
  ASSERT_EQ(memory_.SetAttributes("klasse.opt", attr::kReadOnly), dos::kOk);
  EXPECT_EQ(CanReplaceWhole(faulty_, "klasse.opt").failed, ReplaceStep::kCommit);
}

}  // namespace
}  // namespace termello::platform
