// What only the in-memory double has: the controls tests use to lay out a disk, fill it, and
// take its free-space figures away.
#include <gtest/gtest.h>

#include "platform/clock.hpp"
#include "platform/dos_file_time.hpp"
#include "support/manual_clock.hpp"
#include "support/memory_file_system.hpp"

namespace termello::platform {
namespace {

// Capacity counts the bytes files hold, so only growth uses it up: a write that crosses the limit
// is cut short and still succeeds, and one that finds no room at all fails.
TEST(MemoryFileSystem, WritesRunOutOfSpaceAtTheCapacity) {
  MemoryFileSystem fs;
  fs.SetFreeSpace({1, 0, 512, 0});
  fs.SetCapacity(1000);
  auto f = fs.Create("KLASSE.DAT");
  ASSERT_TRUE(f.ok());
  const std::string block(600, 'x');
  EXPECT_EQ(f.value->WriteAt(0, block.data(), block.size()).value, 600u);
  EXPECT_EQ(f.value->WriteAt(0, block.data(), block.size()).value, 600u);  // overwriting is free
  // Free space is given in whole clusters of 1 * 512 bytes, rounded down: the 400 bytes left make
  // 0 clusters.
  EXPECT_EQ(fs.FreeSpace().value.freeClusters, 400u / 512u);
  auto shortWrite = f.value->WriteAt(600, block.data(), block.size());
  ASSERT_TRUE(shortWrite.ok());
  EXPECT_EQ(shortWrite.value, 400u);  // what fits, then nothing
  EXPECT_EQ(f.value->WriteAt(1000, "y", 1).error, dos::kDiskFull);
  // Growing a file by Truncate counts against the capacity too, and the refused call leaves the
  // size at 1000.
  EXPECT_EQ(f.value->Truncate(2000), dos::kDiskFull);
  EXPECT_EQ(f.value->Size().value, 1000u);

  // Removing a file gives its room back.
  f.value.reset();
  ASSERT_EQ(fs.Remove("klasse.dat"), dos::kOk);
  EXPECT_EQ(fs.FreeSpace().value.freeClusters, 1000u / 512u);
}

TEST(MemoryFileSystem, FreeSpaceFiguresAreSettable) {
  MemoryFileSystem fs;
  fs.SetFreeSpace({4, 123, 512, 4567});
  auto s = fs.FreeSpace();
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s.value.sectorsPerCluster, 4u);
  EXPECT_EQ(s.value.freeClusters, 123u);
  EXPECT_EQ(s.value.totalClusters, 4567u);
  // A set error takes the place of the figures until kOk clears it.
  fs.SetFreeSpaceError(dos::kInvalidDrive);
  EXPECT_EQ(fs.FreeSpace().error, dos::kInvalidDrive);
  fs.SetFreeSpaceError(dos::kOk);
  EXPECT_TRUE(fs.FreeSpace().ok());
}

TEST(MemoryFileSystem, FilesTakeTheTimeOfTheClock) {
  ManualClock clock(DateTime{2026, 12, 22, 9, 5, 3, 0, 0});
  SetClock(&clock);
  MemoryFileSystem fs;
  auto f = fs.Create("a.dat");
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(fs.GetFileTime("a.dat").value, PackDosFileTime(clock.Now()));
  // One hour, from 9:05:03 to 10:05:03, is far more than the two-second step of DOS file times, so
  // the packed values must differ.
  clock.AdvanceMs(60 * 60 * 1000);
  ASSERT_TRUE(f.value->WriteAt(0, "x", 1).ok());
  EXPECT_EQ(fs.GetFileTime("A.DAT").value, PackDosFileTime(clock.Now()));
  // The clock is a local of this test, so it is taken out before it is destroyed.
  SetClock(nullptr);
}

TEST(MemoryFileSystem, ARemovedFileStaysUsableWhileOpen) {
  MemoryFileSystem fs;
  ASSERT_EQ(fs.WriteFile("journal.dia", "abc"), dos::kOk);
  auto f = fs.Open("JOURNAL.DIA", OpenMode::kReadWrite);
  ASSERT_TRUE(f.ok());
  ASSERT_EQ(fs.Remove("journal.dia"), dos::kOk);
  EXPECT_FALSE(fs.Exists("journal.dia"));
  char buf[3];
  EXPECT_EQ(f.value->ReadAt(0, buf, 3).value, 3u);
  // Offset 3 is the end of "abc", so the removed file can even grow through the open handle.
  EXPECT_EQ(f.value->WriteAt(3, "d", 1).value, 1u);
}

TEST(MemoryFileSystem, LayOutHelpersTakeNamesLiterally) {
  MemoryFileSystem fs;
  ASSERT_EQ(fs.MakeDirectory("/Plan"), dos::kOk);
  // A missing parent is not created along the way.
  EXPECT_EQ(fs.MakeDirectory("/plan/x/y"), dos::kPathNotFound);
  EXPECT_EQ(fs.MakeDirectory("/Plan"), dos::kAccessDenied);
  ASSERT_EQ(fs.WriteFile("/Plan/a.dat", "lower"), dos::kOk);
  ASSERT_EQ(fs.WriteFile("/Plan/A.DAT", "upper"), dos::kOk);
  EXPECT_EQ(fs.ReadFile("plan\\a.dat").value_or(""), "lower");
  EXPECT_EQ(fs.ReadFile("PLAN\\A.DAT").value_or(""), "upper");
  // Neither stored name matches this spelling exactly. The lookup without regard to case is
  // expected to give A.DAT, although a.dat was written first.
  EXPECT_EQ(fs.ReadFile("plan\\A.dat").value_or(""), "upper");
  EXPECT_FALSE(fs.ReadFile("plan").has_value());
  EXPECT_EQ(fs.WriteFile("/nix/a.dat", "x"), dos::kPathNotFound);
}

TEST(MemoryFileSystem, RenameMovesBetweenDirectoriesButNotIntoItself) {
  MemoryFileSystem fs;
  ASSERT_EQ(fs.MakeDirectory("/a"), dos::kOk);
  ASSERT_EQ(fs.MakeDirectory("/b"), dos::kOk);
  ASSERT_EQ(fs.WriteFile("/a/x.dat", "x"), dos::kOk);
  EXPECT_EQ(fs.Rename("A\\X.DAT", "B\\Y.DAT"), dos::kOk);
  EXPECT_EQ(fs.ReadFile("b\\y.dat").value_or(""), "x");
  EXPECT_EQ(fs.Rename("b\\y.dat", "nix\\y.dat"), dos::kPathNotFound);
  // Moving a directory below itself would cut it off from the root.
  EXPECT_EQ(fs.Rename("a", "a\\inner"), dos::kAccessDenied);
}

}  // namespace
}  // namespace termello::platform
