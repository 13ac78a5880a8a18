// The capacity and the free space of a file system in bytes, at their full width. The DOS
// figures of FileSystem::FreeSpace stop at 2 GiB; a status display of today's disks needs the
// true figures.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace termello::platform {

struct DiskBytes {
  std::uint64_t total = 0;
  std::uint64_t free = 0;  // the space an ordinary user may still fill
};

// statvfs of the file system that holds `path` in its own units (fragments; f_bsize where a file
// system leaves f_frsize 0); nothing when it cannot be read. The DOS figures are made from these.
struct DiskFragments {
  std::uint64_t fragmentSize = 0;
  std::uint64_t total = 0;
  std::uint64_t free = 0;  // f_bavail: what an ordinary user may still fill
};
std::optional<DiskFragments> DiskFragmentsAt(const std::string& path);

// The same in bytes.
std::optional<DiskBytes> DiskBytesAt(const std::string& path);
// The file system of the process's current directory.
std::optional<DiskBytes> CurrentDiskBytes();

// Where a display takes the disk figures from (tests give a double).
using DiskReader = std::function<std::optional<DiskBytes>()>;

}  // namespace termello::platform
