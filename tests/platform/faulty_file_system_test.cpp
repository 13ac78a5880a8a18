// The fault-injecting wrapper: failures, short writes and crashes happen exactly where armed,
// and a crash leaves every file as it was at its last Sync (or at a sync under way that the
// crash lets land).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/faulty_file_system.hpp"
#include "support/memory_file_system.hpp"

namespace termello::platform {
namespace {

// Changes files through a FaultyFileSystem and checks the outcome in the MemoryFileSystem beneath
// it. Disk bypasses the wrapper, so it still answers after a crash, when the wrapper itself
// refuses work until Restart. Make spends one write if it is given bytes and none for an empty
// string, which matters to tests that count writes. Armed counts start at one and run from the
// moment of arming. memory_ is declared before faulty_ because the wrapper is built over it and
// has to be destroyed first.
class FaultyFileSystemTest : public ::testing::Test {
 protected:
  std::unique_ptr<File> Make(const std::string& name, const std::string& bytes) {
    auto f = faulty_.Create(name);
    EXPECT_TRUE(f.ok());
    if (!bytes.empty()) {
      EXPECT_EQ(f.value->WriteAt(0, bytes.data(), bytes.size()).value, bytes.size());
    }
    return std::move(f.value);
  }
  std::string Disk(const std::string& name) { return memory_.ReadFile(name).value_or("<none>"); }

  MemoryFileSystem memory_;
  FaultyFileSystem faulty_{memory_};
};

TEST_F(FaultyFileSystemTest, FailsTheNthOperationCountedFromArming) {
  auto f = Make("a.dat", "abcd");  // one write before arming does not count
  faulty_.FailWrite(2, dos::kWriteFault);
  EXPECT_EQ(f->WriteAt(0, "1", 1).value, 1u);
  EXPECT_EQ(f->WriteAt(1, "2", 1).error, dos::kWriteFault);
  EXPECT_EQ(f->WriteAt(2, "3", 1).value, 1u);  // one-shot
  // Position 1 still holds "b": the failed write stored nothing, while its neighbours landed.
  EXPECT_EQ(Disk("a.dat"), "1b3d");

  char buf[4];
  // The third argument is the number of reads in a row that fail, so the third read succeeds.
  faulty_.FailRead(1, dos::kReadFault, 2);
  EXPECT_EQ(f->ReadAt(0, buf, 4).error, dos::kReadFault);
  EXPECT_EQ(f->ReadAt(0, buf, 4).error, dos::kReadFault);
  EXPECT_EQ(f->ReadAt(0, buf, 4).value, 4u);

  faulty_.FailSync(1, dos::kGeneralFailure);
  EXPECT_EQ(f->Sync(), dos::kGeneralFailure);
  EXPECT_EQ(f->Sync(), dos::kOk);
}

TEST_F(FaultyFileSystemTest, CountsOverAllFiles) {
  auto a = Make("a.dat", "");
  auto b = Make("b.dat", "");
  const std::uint64_t before = faulty_.Writes();
  faulty_.FailWrite(3, dos::kDiskFull);
  EXPECT_TRUE(a->WriteAt(0, "a", 1).ok());
  EXPECT_TRUE(b->WriteAt(0, "b", 1).ok());
  EXPECT_EQ(a->WriteAt(1, "a", 1).error, dos::kDiskFull);
  // The failed write is counted too, and the count runs across both files: a, b, then a again.
  EXPECT_EQ(faulty_.Writes(), before + 3);
}

TEST_F(FaultyFileSystemTest, CutsAWriteShort) {
  auto f = Make("a.dat", "");
  faulty_.CutWrite(1, 3);
  // A cut write is reported as a success with a smaller count, here 3 of 6, so a caller has to
  // compare the value with the length it asked for.
  auto w = f->WriteAt(0, "abcdef", 6);
  ASSERT_TRUE(w.ok());
  EXPECT_EQ(w.value, 3u);
  EXPECT_EQ(Disk("a.dat"), "abc");
  EXPECT_EQ(f->WriteAt(3, "def", 3).value, 3u);
  EXPECT_EQ(Disk("a.dat"), "abcdef");
}

TEST_F(FaultyFileSystemTest, CrashDropsEverythingSinceEachFilesLastSync) {
  auto synced = Make("klasse.dat", "old");
  ASSERT_EQ(synced->Sync(), dos::kOk);
  ASSERT_TRUE(synced->WriteAt(0, "new", 3).ok());        // lost: written after the sync
  auto fresh = Make("klasse.ix", "index");               // created, never synced
  auto kept = Make("klasse.dia", "journal");
  ASSERT_EQ(kept->Sync(), dos::kOk);                     // durable
  // This file is written beneath the wrapper, so a crash has nothing of it to take back.
  ASSERT_EQ(memory_.WriteFile("/other.dat", "untouched"), dos::kOk);

  // Counting starts here: the write to klasse.ix is the first, and the one to klasse.dat is the
  // second and sets off the crash.
  faulty_.CrashAtWrite(2);
  ASSERT_TRUE(fresh->WriteAt(5, "more", 4).ok());
  EXPECT_EQ(synced->WriteAt(3, "!", 1).error, FaultyFileSystem::kCrashError);  // the crash
  EXPECT_TRUE(faulty_.Crashed());

  // Neither "new" nor the "!" of the crashing write is left.
  EXPECT_EQ(Disk("klasse.dat"), "old");
  // The file is empty but still there, since undoing names has not been switched on in this test.
  EXPECT_EQ(Disk("klasse.ix"), "");
  EXPECT_EQ(Disk("klasse.dia"), "journal");
  EXPECT_EQ(Disk("other.dat"), "untouched");

  // Everything fails afterwards.
  char buf[8];
  EXPECT_EQ(kept->ReadAt(0, buf, 8).error, FaultyFileSystem::kCrashError);
  EXPECT_EQ(kept->Sync(), FaultyFileSystem::kCrashError);
  EXPECT_EQ(kept->Lock(0, 1), FaultyFileSystem::kCrashError);
  EXPECT_EQ(faulty_.Open("klasse.dat", OpenMode::kRead).error, FaultyFileSystem::kCrashError);
  EXPECT_EQ(faulty_.Create("x.dat").error, FaultyFileSystem::kCrashError);
  EXPECT_EQ(faulty_.Remove("klasse.dat"), FaultyFileSystem::kCrashError);
  // Exists has no error code to return, so after a crash it answers false even for a file that is
  // on the disk.
  EXPECT_FALSE(faulty_.Exists("klasse.dat"));

  // The next start works over what survived; the old process's files stay dead.
  faulty_.Restart();
  EXPECT_FALSE(faulty_.Crashed());
  auto reopened = faulty_.Open("KLASSE.DAT", OpenMode::kRead);
  ASSERT_TRUE(reopened.ok());
  // Eight bytes are asked for and three arrive, the length of "old".
  EXPECT_EQ(reopened.value->ReadAt(0, buf, 8).value, 3u);
  EXPECT_EQ(kept->ReadAt(0, buf, 8).error, FaultyFileSystem::kCrashError);
}

TEST_F(FaultyFileSystemTest, CrashRestoresTruncationAndCreateOverAnExistingFile) {
  // Files laid out directly in memory_ count as durable, so their contents are what the crash must
  // bring back.
  ASSERT_EQ(memory_.WriteFile("/start.dat", "template"), dos::kOk);
  ASSERT_EQ(memory_.WriteFile("/klasse.dat", "records"), dos::kOk);
  auto f = faulty_.Open("klasse.dat", OpenMode::kReadWrite);
  ASSERT_TRUE(f.ok());
  ASSERT_EQ(f.value->Truncate(2), dos::kOk);
  auto over = faulty_.Create("START.DAT");  // empties the file, not yet durable
  ASSERT_TRUE(over.ok());
  // Neither the Truncate nor the Create before this uses up the count; the next WriteAt is write
  // number one.
  faulty_.CrashAtWrite(1);
  EXPECT_FALSE(over.value->WriteAt(0, "x", 1).ok());
  EXPECT_EQ(Disk("klasse.dat"), "records");
  EXPECT_EQ(Disk("start.dat"), "template");
}

// With random landing every unsynced write and truncation lands or not, in the order made, on
// top of the synced contents: over many draws each of them is seen landed and lost, the synced
// contents always stay under them, and a write lands whole.
TEST_F(FaultyFileSystemTest, APowerCutWithRandomLandingKeepsAnySubsetOfTheUnsyncedWrites) {
  std::set<std::string> seen;
  for (std::uint64_t seed = 1; seed <= 64; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ASSERT_EQ(memory_.WriteFile("/klasse.dat", "abcdef"), dos::kOk);
    FaultyFileSystem faulty(memory_);
    faulty.LandAtRandom(seed);
    auto f = faulty.Open("klasse.dat", OpenMode::kReadWrite);
    ASSERT_TRUE(f.ok());
    ASSERT_TRUE(f.value->WriteAt(0, "AB", 2).ok());
    ASSERT_EQ(f.value->Sync(), dos::kOk);             // durable from here
    ASSERT_TRUE(f.value->WriteAt(2, "CD", 2).ok());
    ASSERT_EQ(f.value->Truncate(5), dos::kOk);
    ASSERT_TRUE(f.value->WriteAt(6, "GH", 2).ok());   // behind the end: a gap of zeros
    faulty.CrashNow();
    const std::string disk = Disk("klasse.dat");
    seen.insert(disk);
    EXPECT_EQ(disk.substr(0, 2), "AB");
    const std::string mid = disk.substr(2, 2);
    EXPECT_TRUE(mid == "CD" || mid == "cd") << disk;  // whole or not at all
  }
  // 2^3 draws over the three unsynced changes; the truncation lost leaves the synced tail.
  const std::set<std::string> all = {"ABcdef",   "ABCDef",   "ABcde", "ABCDe", std::string("ABcde\0GH", 8),
                                     "ABcdefGH", "ABCDefGH", std::string("ABCDe\0GH", 8)};
  EXPECT_EQ(seen, all);
}

// Files committed together: a power cut while any of their syncs runs leaves each file with or
// without its unsynced writes, as the bits of `landed` choose for the syncs under way; the
// syncs that had not begun yet lose theirs. In SyncTogether(a, b, c) a and b begin first
// (syncs 1 and 2), then c commits (sync 3) while they run.
TEST_F(FaultyFileSystemTest, APowerCutDuringCommitsTogetherLeavesEachFileWithOrWithoutItsWrites) {
  struct Case {
    std::uint64_t sync;
    std::uint32_t landed;
    const char* a;
    const char* b;
    const char* c;
  };
  const Case cases[] = {
      {1, 0b000, "a0", "b0", "c0"}, {1, 0b001, "a1", "b0", "c0"}, {2, 0b000, "a0", "b0", "c0"},
      {2, 0b010, "a0", "b1", "c0"}, {2, 0b011, "a1", "b1", "c0"}, {3, 0b100, "a0", "b0", "c1"},
      {3, 0b101, "a1", "b0", "c1"}, {3, 0b111, "a1", "b1", "c1"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE("crash at sync " + std::to_string(k.sync) + ", landed " + std::to_string(k.landed));
    MemoryFileSystem memory;
    FaultyFileSystem faulty(memory);
    std::unique_ptr<File> files[3];
    for (int i = 0; i < 3; ++i) {
      const std::string name = std::string(1, static_cast<char>('a' + i));
      ASSERT_EQ(memory.WriteFile("/" + name, name + "0"), dos::kOk);
      auto f = faulty.Open(name, OpenMode::kReadWrite);
      ASSERT_TRUE(f.ok());
      ASSERT_TRUE(f.value->WriteAt(1, "1", 1).ok());
      files[i] = std::move(f.value);
    }
    faulty.CrashAtSync(k.sync, k.landed);
    File* const all[3] = {files[0].get(), files[1].get(), files[2].get()};
    EXPECT_EQ(SyncTogether(all), FaultyFileSystem::kCrashError);
    EXPECT_TRUE(faulty.Crashed());
    EXPECT_EQ(memory.ReadFile("/a").value_or(""), k.a);
    EXPECT_EQ(memory.ReadFile("/b").value_or(""), k.b);
    EXPECT_EQ(memory.ReadFile("/c").value_or(""), k.c);
  }
}

// Without a fault every file is committed, the syncs after the first counted as overlapping it;
// a sync that fails is reported while the others still commit, and null files are skipped.
TEST_F(FaultyFileSystemTest, CommitsTogetherCommitEveryFileAndReportTheFirstFailure) {
  auto a = Make("a.dat", "a");
  auto b = Make("b.dat", "b");
  auto c = Make("c.dat", "c");
  const std::uint64_t syncs = faulty_.Syncs(), overlapped = faulty_.OverlappedSyncs();
  File* const all[4] = {a.get(), nullptr, b.get(), c.get()};
  EXPECT_EQ(SyncTogether(all), dos::kOk);
  EXPECT_EQ(faulty_.Syncs() - syncs, 3u);
  EXPECT_EQ(faulty_.OverlappedSyncs() - overlapped, 2u);
  ASSERT_TRUE(a->WriteAt(0, "A", 1).ok());
  ASSERT_TRUE(b->WriteAt(0, "B", 1).ok());
  ASSERT_TRUE(c->WriteAt(0, "C", 1).ok());
  faulty_.FailSync(2, dos::kWriteFault);  // b's
  EXPECT_EQ(SyncTogether(all), dos::kWriteFault);
  File* const none[2] = {nullptr, nullptr};
  EXPECT_EQ(SyncTogether(none), dos::kOk);
  faulty_.CrashNow();
  EXPECT_EQ(Disk("a.dat"), "A");
  EXPECT_EQ(Disk("b.dat"), "b");
  EXPECT_EQ(Disk("c.dat"), "C");
}

TEST_F(FaultyFileSystemTest, CrashRevertsAFileOpenedForWritingOnly) {
  ASSERT_EQ(memory_.WriteFile("/Termello.loc", "names"), dos::kOk);
  // A handle opened with kWrite cannot be read, so the old contents to restore cannot come through
  // it.
  auto f = faulty_.Open("termello.loc", OpenMode::kWrite);
  ASSERT_TRUE(f.ok());
  ASSERT_TRUE(f.value->WriteAt(0, "NAMES", 5).ok());
  faulty_.CrashAtWrite(1);
  (void)f.value->WriteAt(0, "x", 1);
  EXPECT_EQ(Disk("termello.loc"), "names");
}

TEST_F(FaultyFileSystemTest, UnsyncedContentsFollowARename) {
  auto f = Make("klasse.dat", "v1");
  ASSERT_EQ(f->Sync(), dos::kOk);
  ASSERT_TRUE(f->WriteAt(0, "v2", 2).ok());
  // The handle is gone before the rename, so the record of what was last synced has to outlive it
  // and move to the new name.
  f.reset();
  ASSERT_EQ(faulty_.Rename("klasse.dat", "klasse.sav"), dos::kOk);
  // A second file supplies the write that the crash is armed on, leaving the renamed file alone.
  auto other = Make("b.dat", "");
  faulty_.CrashAtWrite(1);
  (void)other->WriteAt(0, "b", 1);
  EXPECT_EQ(Disk("klasse.sav"), "v1");
  // The rename itself stays in force, because undoing names is off here.
  EXPECT_EQ(Disk("klasse.dat"), "<none>");
}

TEST_F(FaultyFileSystemTest, FailsTheNthCloseAndTheNthFolderCommit) {
  auto a = Make("a.dat", "a");
  auto b = Make("b.dat", "b");
  faulty_.FailClose(2, dos::kWriteFault);
  EXPECT_EQ(a->Close(), dos::kOk);
  EXPECT_EQ(b->Close(), dos::kWriteFault);
  EXPECT_EQ(b->WriteAt(0, "x", 1).error, dos::kInvalidHandle);  // closed all the same
  // The close that reported a failure is counted as well.
  EXPECT_EQ(faulty_.Closes(), 2u);
  faulty_.FailDirectorySync(1, dos::kGeneralFailure);
  EXPECT_EQ(faulty_.SyncDirectory("a.dat"), dos::kGeneralFailure);
  EXPECT_EQ(faulty_.SyncDirectory("a.dat"), dos::kOk);
  EXPECT_EQ(faulty_.DirectorySyncs(), 2u);
}

// With names tracked, a power cut takes back what no folder commit covered: the new file is
// gone, the removed one is back with its committed contents, the renamed one has its old name;
// in a folder committed since, the changes stay.
TEST_F(FaultyFileSystemTest, ACrashUndoesTheFolderChangesNotCommitted) {
  ASSERT_EQ(memory_.MakeDirectory("/save"), dos::kOk);
  ASSERT_EQ(memory_.WriteFile("/klasse.dat", "records"), dos::kOk);
  ASSERT_EQ(memory_.WriteFile("/klasse.ix", "index"), dos::kOk);
  ASSERT_EQ(memory_.WriteFile("/save/alt.sav", "old"), dos::kOk);
  // This is switched on after the files are laid out and before the first change that the crash is
  // to undo.
  faulty_.UndoUnsyncedNames(true);
  {
    auto ix = faulty_.Open("klasse.ix", OpenMode::kReadWrite);
    ASSERT_TRUE(ix.ok());
    ASSERT_TRUE(ix.value->WriteAt(0, "INDEX", 5).ok());  // not committed: lost with the file
  }
  auto fresh = Make("neu.dat", "new");
  ASSERT_EQ(fresh->Sync(), dos::kOk);  // its contents are durable, its name is not
  ASSERT_EQ(faulty_.Remove("klasse.ix"), dos::kOk);
  ASSERT_EQ(faulty_.Rename("klasse.dat", "klasse.sav"), dos::kOk);
  ASSERT_EQ(faulty_.Remove("save/alt.sav"), dos::kOk);
  // Only the folder part of the name counts; save/x need not exist. This commits the removal in
  // save and leaves the changes in the root folder open.
  ASSERT_EQ(faulty_.SyncDirectory("save/x"), dos::kOk);
  faulty_.CrashNow();
  EXPECT_TRUE(faulty_.Crashed());
  EXPECT_EQ(Disk("neu.dat"), "<none>");
  // The removed file returns with its last committed bytes, not the "INDEX" written before it was
  // removed.
  EXPECT_EQ(Disk("klasse.ix"), "index");
  EXPECT_EQ(Disk("klasse.dat"), "records");
  EXPECT_EQ(Disk("klasse.sav"), "<none>");
  EXPECT_EQ(Disk("save/alt.sav"), "<none>");
  faulty_.Restart();

  // Committed, the same changes survive.
  auto kept = Make("neu.dat", "new");
  ASSERT_EQ(kept->Sync(), dos::kOk);
  ASSERT_EQ(faulty_.Rename("klasse.dat", "klasse.sav"), dos::kOk);
  // One commit of the root folder covers both the new neu.dat and the rename, as both names lie in
  // it.
  ASSERT_EQ(faulty_.SyncDirectory("klasse.sav"), dos::kOk);
  faulty_.CrashNow();
  EXPECT_EQ(Disk("neu.dat"), "new");
  EXPECT_EQ(Disk("klasse.sav"), "records");
  EXPECT_EQ(Disk("klasse.dat"), "<none>");
}

// A power cut before each step of a set-aside: the step is not made, and what was neither
// synced nor committed goes with it.
TEST_F(FaultyFileSystemTest, CrashAtStepCutsBeforeWritesCommitsAndChangesOfNames) {
  struct Case {
    std::uint64_t step;  // 0: no crash at a step, the power fails after the last one
    const char* dat;
    const char* sav;
  };
  const Case cases[] = {
      {1, "old", "<none>"},  // before the write
      {2, "old", "<none>"},  // before its sync: the write is lost
      {3, "new", "<none>"},  // before the rename
      {4, "new", "<none>"},  // before the folder's commit: the rename is taken back
      {5, "<none>", "new"},  // before the removal
      {0, "<none>", "new"},  // the removal was never committed
  };
  for (const Case& c : cases) {
    MemoryFileSystem memory;
    FaultyFileSystem faulty(memory);
    ASSERT_EQ(memory.WriteFile("/klasse.dat", "old"), dos::kOk);
    faulty.UndoUnsyncedNames(true);
    auto f = faulty.Open("klasse.dat", OpenMode::kReadWrite);
    ASSERT_TRUE(f.ok());
    if (c.step != 0) faulty.CrashAtStep(c.step);
    const std::uint64_t before = faulty.Steps();
    const bool made[] = {f.value->WriteAt(0, "new", 3).ok(), f.value->Sync() == dos::kOk,
                         faulty.Rename("klasse.dat", "klasse.sav") == dos::kOk,
                         faulty.SyncDirectory("klasse.sav") == dos::kOk, faulty.Remove("klasse.sav") == dos::kOk};
    for (std::uint64_t i = 0; i < 5; ++i) EXPECT_EQ(made[i], c.step == 0 || i + 1 < c.step) << "step " << c.step;
    if (c.step == 0) {
      EXPECT_EQ(faulty.Steps() - before, 5u);
    }
    faulty.CrashNow();
    EXPECT_EQ(memory.ReadFile("/klasse.dat").value_or("<none>"), c.dat) << "step " << c.step;
    EXPECT_EQ(memory.ReadFile("/klasse.sav").value_or("<none>"), c.sav) << "step " << c.step;
  }
}

TEST_F(FaultyFileSystemTest, DisarmCancelsArmedFaults) {
  auto f = Make("a.dat", "");
  faulty_.FailWrite(1, dos::kWriteFault);
  faulty_.CrashAtWrite(1);
  // The next write would have met both faults, so one call has to clear the two of them.
  faulty_.Disarm();
  EXPECT_TRUE(f->WriteAt(0, "a", 1).ok());
  EXPECT_FALSE(faulty_.Crashed());
}

TEST_F(FaultyFileSystemTest, ServesAsTheProcessWideFileSystem) {
  SetFiles(&faulty_);
  ASSERT_EQ(&Files(), &faulty_);
  // The drive letter and backslash go through the wrapper as a DOS name.
  auto f = Files().Create("c:\\KLASSE.DAT");
  ASSERT_TRUE(f.ok());
  faulty_.FailWrite(1, dos::kDiskFull);
  EXPECT_EQ(f.value->WriteAt(0, "x", 1).error, dos::kDiskFull);
  // The fixture destroys faulty_ after the test, so it must no longer be the process-wide file
  // system by then.
  SetFiles(nullptr);
  EXPECT_NE(&Files(), &faulty_);
}

}  // namespace
}  // namespace termello::platform
