// The program's side of the engine's rebuild: the two entry procedures (variable-length and
// fixed-length record files) that run the file-layer rebuild with the program's record
// procedure, and that procedure, KeepUsedRecord, which carries only records in use into the
// rebuilt file.
//
// Key block: 200 bytes, 100 pairs of key length and duplicates-allowed flag (key 1 first).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "isam/error_numbers.hpp"
#include "isam/rebuild.hpp"

namespace termello::shell {

using KeyBlock = std::array<std::uint8_t, 200>;

// A record whose first four bytes (RecordStatus) are all zero is in use: its `size` bytes are
// copied to dest and the answer is true. Any other record is not copied (false), whatever it
// holds, so deleted and free slots stay out of the rebuilt file.
bool KeepUsedRecord(const std::uint8_t* source, std::uint8_t* dest, std::size_t size);
// The form the variable-length files use, with the size by reference.
bool KeepUsedRecordVar(const std::uint8_t* source, std::uint8_t* dest, std::size_t& size);

// The rebuild of a fixed-length record file: file name (kept whole), record length,
// number of keys, key block and key procedure. The file layer's error number (0 = done).
isam::ErrorNumber RebuildEntry(std::string_view fileName, std::int32_t recordLength, int numberOfKeys,
                               const KeyBlock& keys, const isam::BuildKeyFn& buildKey);
// The same for variable-length record files. The file layer has one rebuild for both kinds of
// record file; the records carried over are tested with the by-reference procedure.
isam::ErrorNumber RebuildEntryVar(std::string_view fileName, std::int32_t recordLength, int numberOfKeys,
                                  const KeyBlock& keys, const isam::BuildKeyFn& buildKey);

}  // namespace termello::shell
