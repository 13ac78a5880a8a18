// Disk figures from statvfs (see disk_space.hpp).
#include "platform/disk_space.hpp"

#include <sys/statvfs.h>

namespace termello::platform {

std::optional<DiskBytes> DiskBytesAt(const std::string& path) {
  struct statvfs v {};
  if (::statvfs(path.c_str(), &v) != 0) return std::nullopt;
  // The block counts are in fragment units; some file systems leave f_frsize 0.
  const std::uint64_t unit = v.f_frsize != 0 ? v.f_frsize : v.f_bsize;
  return DiskBytes{std::uint64_t{v.f_blocks} * unit, std::uint64_t{v.f_bavail} * unit};
}

std::optional<DiskBytes> CurrentDiskBytes() { return DiskBytesAt("."); }

}  // namespace termello::platform
