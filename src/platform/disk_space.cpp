// Disk figures from statvfs (see disk_space.hpp).
#include "platform/disk_space.hpp"

#include <sys/statvfs.h>

namespace termello::platform {

std::optional<DiskFragments> DiskFragmentsAt(const std::string& path) {
  struct statvfs v {};
  if (::statvfs(path.c_str(), &v) != 0) return std::nullopt;
  // The block counts are in fragment units; some file systems leave f_frsize 0.
  return DiskFragments{v.f_frsize != 0 ? v.f_frsize : v.f_bsize, v.f_blocks, v.f_bavail};
}

std::optional<DiskBytes> DiskBytesAt(const std::string& path) {
  const std::optional<DiskFragments> f = DiskFragmentsAt(path);
  if (!f) return std::nullopt;
  return DiskBytes{f->total * f->fragmentSize, f->free * f->fragmentSize};
}

std::optional<DiskBytes> CurrentDiskBytes() { return DiskBytesAt("."); }

}  // namespace termello::platform
