// Whole reads and writes of the engine's files, and the checked close of a file written. A DOS
// error is recorded in the error state given (the engine's) with the DOS function (read, write or close), a
// read or write that moved fewer bytes than asked as 10070 / 10075. The result is 0 or the
// recorded number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "isam/engine_error_state.hpp"
#include "isam/error_numbers.hpp"
#include "platform/file_system.hpp"

namespace termello::isam {

[[nodiscard]] ErrorNumber WriteAll(EngineErrorState& es, platform::File& file, std::uint64_t offset, const void* data, std::size_t n);
[[nodiscard]] ErrorNumber ReadAll(EngineErrorState& es, platform::File& file, std::uint64_t offset, void* data, std::size_t n);
// Commits an open file (null: nothing to commit); a failure is recorded with the commit function.
[[nodiscard]] ErrorNumber Commit(EngineErrorState& es, platform::File* file);
// Commits the two files together (platform::SyncTogether; a null one has nothing to commit):
// the data and index file of a change, at the same time where their commits overlap.
[[nodiscard]] ErrorNumber CommitTogether(EngineErrorState& es, platform::File* a, platform::File* b);
// Closes `file` and lets it go (nothing when it is null). A network drive may report only here
// that a write was not stored.
[[nodiscard]] ErrorNumber CloseFile(EngineErrorState& es, std::unique_ptr<platform::File>& file);

}  // namespace termello::isam
