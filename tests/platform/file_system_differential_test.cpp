// The in-memory double against the real file system under long random sequences of positional
// writes, truncations, reads and locks on two open files: every result must be the same.
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>

#include "support/memory_file_system.hpp"
#include "platform/posix_file_system.hpp"
#include "temp_dir.hpp"

namespace termello::platform {
namespace {

// Each step gives both systems the same call with the same arguments. The first difference ends
// the run, since from there on the two files could hold different bytes and later mismatches would
// say little. Each system has its file open twice, so that one file object can meet the locks of
// the other.
TEST(FileSystemDifferential, MemoryDoubleMatchesTheRealFileSystem) {
  const std::uint32_t seed = std::random_device{}();
  // The seed is new on each run, so a failure can only be replayed from the number this trace
  // prints.
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  testing::TempDir dir;
  PosixFileSystem real;
  MemoryFileSystem memory;
  const std::string realName = dir / "KLASSE.DAT";
  auto r1 = real.Create(realName);
  auto m1 = memory.Create("KLASSE.DAT");
  ASSERT_TRUE(r1.ok() && m1.ok());
  // The spelling differs from the one given to Create, so the second file object also depends on
  // the lookup without regard to case.
  auto r2 = real.Open(dir / "klasse.dat", OpenMode::kReadWrite);
  auto m2 = memory.Open("klasse.dat", OpenMode::kReadWrite);
  ASSERT_TRUE(r2.ok() && m2.ok());
  File* realFiles[2] = {r1.value.get(), r2.value.get()};
  File* memFiles[2] = {m1.value.get(), m2.value.get()};

  auto below = [&rng](std::uint32_t n) { return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(rng); };
  for (int step = 0; step < 2000; ++step) {
    const int which = static_cast<int>(below(2));
    File& rf = *realFiles[which];
    File& mf = *memFiles[which];
    // Offsets reach 2999 and lengths 599, so the file never grows past 3598 bytes. Writes past the
    // end, short reads and empty transfers all come up.
    const std::uint64_t offset = below(3000);
    const std::size_t length = below(600);
    switch (below(6)) {
      case 0:
      case 1: {
        std::string bytes(length, '\0');
        for (char& c : bytes) c = static_cast<char>(below(256));
        const auto a = rf.WriteAt(offset, bytes.data(), bytes.size());
        const auto b = mf.WriteAt(offset, bytes.data(), bytes.size());
        ASSERT_EQ(a.error, b.error) << "write at step " << step;
        ASSERT_EQ(a.value, b.value) << "write at step " << step;
        break;
      }
      case 2: {
        ASSERT_EQ(rf.Truncate(offset), mf.Truncate(offset)) << "truncate at step " << step;
        break;
      }
      case 3: {
        // The fills differ, so a byte that is counted as read but never stored shows up as 'a'
        // against 'b'.
        std::string a(length, 'a'), b(length, 'b');
        const auto ra = rf.ReadAt(offset, a.data(), a.size());
        const auto rb = mf.ReadAt(offset, b.data(), b.size());
        ASSERT_EQ(ra.value, rb.value) << "read at step " << step;
        a.resize(ra.value);
        b.resize(rb.value);
        ASSERT_EQ(a, b) << "read at step " << step;
        break;
      }
      case 4: {
        const std::uint64_t len = 1 + below(40);
        ASSERT_EQ(rf.Lock(offset, len), mf.Lock(offset, len)) << "lock at step " << step;
        break;
      }
      case 5: {
        const std::uint64_t len = 1 + below(40);
        ASSERT_EQ(rf.Unlock(offset, len), mf.Unlock(offset, len)) << "unlock at step " << step;
        // The probe has a length of its own, so it can reach past the region just unlocked.
        const std::uint64_t probe = 1 + below(40);
        ASSERT_EQ(rf.IsLockedElsewhere(offset, probe), mf.IsLockedElsewhere(offset, probe))
            << "lock test at step " << step;
        break;
      }
    }
    ASSERT_EQ(rf.Size().value, mf.Size().value) << "size after step " << step;
  }
}

}  // namespace
}  // namespace termello::platform
