// The build tools' one way of writing their output file: all bytes or exit code 1 with the
// system's reason on standard error. The output is replaced whole (durability rule D18 in
// isam/journal.hpp): the bytes go to "<path>.~<pid>" beside it, are synced, and the file is
// renamed over the old one, so that a tool killed half way never leaves a cut output that the
// next build takes for a made one. A failure removes the temporary file.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace termello::tools {

namespace detail {
inline bool WriteAll(int fd, const std::uint8_t* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}
inline void SyncFolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);  // a build folder that cannot commit keeps its names by its own rules
  ::close(fd);
}
}  // namespace detail

// 0 when `bytes` stand in `path` whole (made anew), 1 otherwise.
inline int WriteOutput(const char* path, std::span<const std::uint8_t> bytes) {
  const std::string target = path;
  const std::string temporary = target + ".~" + std::to_string(::getpid());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    std::perror(path);
    return 1;
  }
  bool ok = detail::WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) {
    std::perror(path);
    ::unlink(temporary.c_str());
    return 1;
  }
  detail::SyncFolderOf(target);
  return 0;
}

}  // namespace termello::tools
