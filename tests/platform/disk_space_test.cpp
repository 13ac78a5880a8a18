// The disk figures at their full width: a folder's file system gives both figures, a path that
// does not exist gives none.
#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include "platform/disk_space.hpp"
#include "temp_dir.hpp"

namespace termello::platform {
namespace {

TEST(DiskBytes, OfAFolderAndOfNothing) {
  testing::TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  const std::optional<DiskBytes> d = DiskBytesAt(dir.Path());
  ASSERT_TRUE(d.has_value());
  EXPECT_GT(d->total, 0u);
  EXPECT_LE(d->free, d->total);
  // Not clipped to the 2 GiB of the DOS figures: the capacity as the system counts it.
  struct statvfs v {};
  ASSERT_EQ(::statvfs(dir.Path().c_str(), &v), 0);
  const std::uint64_t unit = v.f_frsize != 0 ? v.f_frsize : v.f_bsize;
  EXPECT_EQ(d->total, std::uint64_t{v.f_blocks} * unit);

  EXPECT_FALSE(DiskBytesAt(dir / "gibt-es-nicht").has_value());
}

}  // namespace
}  // namespace termello::platform
