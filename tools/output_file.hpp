// The build tools' one way of writing their output file: all bytes or exit code 1 with the
// system's reason on standard error.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>

namespace termello::tools {

// 0 when `bytes` stand in `path` whole (made anew), 1 otherwise.
inline int WriteOutput(const char* path, std::span<const std::uint8_t> bytes) {
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) {
    std::perror(path);
    return 1;
  }
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (std::fclose(f) != 0 || !ok) {
    std::perror(path);
    return 1;
  }
  return 0;
}

}  // namespace termello::tools
