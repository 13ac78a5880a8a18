// The files of a fuzz input: written into the file system the engine runs on, and read back to
// make the seeds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/file_system.hpp"

namespace termello::fuzz {

inline void Put(platform::FileSystem& fs, const char* name, const std::uint8_t* p, std::size_t n) {
  auto f = fs.Create(name);
  if (f.ok() && n > 0) (void)f.value->WriteAt(0, p, n);  // a short file is an input too
}

// The bytes of `name` in the current file system; empty when it cannot be read.
inline std::vector<std::uint8_t> FileBytes(const char* name) {
  std::vector<std::uint8_t> out;
  auto f = platform::Files().Open(name, platform::OpenMode::kRead);
  if (!f.ok()) return out;
  auto size = f.value->Size();
  if (!size.ok()) return out;
  out.resize(size.value);
  if (!out.empty()) (void)f.value->ReadAt(0, out.data(), out.size());  // a short read is what the file holds
  return out;
}

}  // namespace termello::fuzz
