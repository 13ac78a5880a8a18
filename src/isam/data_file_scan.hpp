// Reading the records of a data file alone, slot by slot, as the rebuild reads them: for a
// reader that needs no index and writes nothing, beside a single user's program that keeps the
// DirtyFlag set while it has the database open, or beside an index found defective.
//
// Contract:
// - ScanDataFile is an operation of its own: it clears the engine's error state first and records
//   its failure there. It opens `name` read-only on the engine's files (no other engine state)
//   and checks its header: a file shorter than the header is 10070, a header whose record
//   length is not `recordLength` is 10010.
// - It calls `record` with the L bytes of every slot in use (RecordStatus 0), in slot order, from
//   slot 1 to the last whole slot in the file: a header that lags behind the slots a running
//   program has appended is no limit, and the DirtyFlag is not looked at. `record` returns false
//   to stop the scan.
// - The file is read in pieces of about 64 KiB; a failing open or read is the DOS error's number.
// - No slot is checked beyond its status: a record a running program is writing at the moment
//   may be read half old, half new. Readers that must not see that take the engine's locks.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "isam/error_numbers.hpp"
#include "platform/function_ref.hpp"

namespace termello::isam {

class Engine;

[[nodiscard]] ErrorNumber ScanDataFile(Engine& engine, std::string_view name, std::int32_t recordLength,
                                       platform::FunctionRef<bool(std::span<const std::uint8_t>)> record);

}  // namespace termello::isam
