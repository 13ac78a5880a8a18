// Variable-length records of a fileblock with `VarRec`: a record longer than one slot is kept as
// a chain of sections (layout in data_file_format.hpp). The first section is the record's slot
// and its number is the record number; continuation sections carry the mark 1 in byte 0, so a
// scan by RecordStatus never takes them for records.
//
// Contract (file layer, like fileblock_ops.hpp): each operation clears the EngineErrorState,
// checks the file layer (10455) and the handle (10445), goes through the lock step (reading:
// implicit read lock; changing: write lock required) and returns 0 or the error number it left
// in the error state.
// - AddVarRec splits the record into a first part of L - 6 bytes and continuation parts of
//   L - 7 bytes and writes the sections from the last part to the first, each slot taken when
//   its section is written, so that every link is known when its slot is written. The first
//   section is taken last: its slot number is the record number. A failure gives back every
//   slot taken, in reverse order, so the free chain is as it was.
// - GetVarRec follows the chain. A chain that leaves 1..NumberAllocated, meets a slot that is
//   not a continuation section, carries a part longer than its section, is longer than the
//   slots of the file (a cycle) or longer than the caller's buffer is 10415, and nothing is
//   returned.
// - DeleteVarRec checks the whole chain first (10415, nothing freed), then frees the first
//   section and the continuation sections in chain order. Since freed slots are reused
//   last-freed first, a record of the same length added next takes the same slots again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "isam/error_numbers.hpp"
#include "isam/file_layer_block.hpp"

namespace termello::isam {

class Engine;

// Stores bytes 0..length-1 of `record` (RecordStatus 0 in bytes 0..3; a length below 4 counts
// as 4) as a chain; `slot` receives the record number. 10040 without memory for the section
// buffer.
[[nodiscard]] ErrorNumber AddVarRec(Engine& engine, FileLayerBlock* fb, const std::uint8_t* record, std::size_t length,
                      std::int32_t& slot);
// Reads the record of slot `slot` (1..NumberAllocated, else 10135) into `buffer` and zeroes the
// rest of it; `length` receives the record's length. A slot that is not a record in use is
// returned as its first L - 6 bytes (the caller tests the RecordStatus).
[[nodiscard]] ErrorNumber GetVarRec(Engine& engine, FileLayerBlock* fb, std::int32_t slot, std::span<std::uint8_t> buffer,
                      std::size_t& length);
// Frees every slot of the record's chain (slot 1..NumberAllocated and in use, else 10135).
[[nodiscard]] ErrorNumber DeleteVarRec(Engine& engine, FileLayerBlock* fb, std::int32_t slot);

// Reads slot n (L bytes) into the buffer; 0 or the error number (recorded in the error state).
using SectionReader = std::function<ErrorNumber(std::int32_t slot, std::uint8_t* section)>;

// Assembles the record whose first section (L bytes, RecordStatus 0) is `first`, reading the
// continuation sections through `read`; slots above `lastSlot` are outside the file. Fills
// `out` (zero behind the record), `length`, and, when given, `chain` with the continuation
// slots in chain order. 10415 for a corrupted chain (see above), recorded in `es`.
[[nodiscard]] ErrorNumber AssembleVarRecord(EngineErrorState& es, std::span<const std::uint8_t> first, std::int32_t lastSlot,
                              const SectionReader& read, std::span<std::uint8_t> out,
                              std::size_t& length, std::vector<std::int32_t>* chain = nullptr);

}  // namespace termello::isam
