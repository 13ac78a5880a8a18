// Whole reads and writes of the engine's files. A DOS error is recorded in the engine's error
// state with the DOS function (read or write), a read or write that moved fewer bytes than asked
// as 10070 / 10075. The result is 0 or the recorded number.
#pragma once

#include <cstddef>
#include <cstdint>

#include "isam/error_numbers.hpp"
#include "platform/file_system.hpp"

namespace termello::isam {

[[nodiscard]] ErrorNumber WriteAll(platform::File& file, std::uint64_t offset, const void* data, std::size_t n);
[[nodiscard]] ErrorNumber ReadAll(platform::File& file, std::uint64_t offset, void* data, std::size_t n);
// Commits an open file (null: nothing to commit); a failure is recorded with the commit function.
[[nodiscard]] ErrorNumber Commit(platform::File* file);

}  // namespace termello::isam
