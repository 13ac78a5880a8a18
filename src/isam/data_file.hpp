// The data file of an open fileblock: its header in descriptor 0, slot reads and writes, and the
// free chain (format in data_file_format.hpp).
//
// Free-chain rules: a slot taken from the chain must carry a link of -1 or 1..NumberAllocated,
// and the chain must end exactly when NumberFree reaches 0; anything else (0 included) is 10170
// and leaves the header unchanged. Allocation takes the first slot of the chain, or appends
// (NumberAllocated + 1) without writing the slot before the record is written. Freeing writes
// the current FirstFree into the slot's first 4 bytes, then FirstFree := slot, NumberFree + 1:
// freed slots are reused last-freed first.
//
// Contract: every function returns 0 or an engine error number and records it in the
// EngineErrorState (the first failure of an operation is kept). Nothing read from the file is
// trusted: a header that contradicts itself or the file's size is 10010.
#pragma once

#include <cstdint>
#include <string_view>

#include "isam/data_file_format.hpp"
#include "isam/error_numbers.hpp"
#include "isam/file_layer_block.hpp"

namespace termello::isam {

// Creates the data file of a new fileblock: slot 0 as L zero bytes with the header (DirtyFlag 0)
// over its first 21 bytes.
[[nodiscard]] ErrorNumber CreateDataFile(std::string_view name, std::int32_t recordLength, int numberOfKeys);

// Reads and checks the header of fb.data into descriptor 0 and fb.numberOfKeys (the caller has
// sized nothing yet; descriptors are created here). 10070 a file shorter than the header, 10020
// a record length below 21, 10060 more than 100 keys, 10010 a header that contradicts itself or
// the file size, 10010 DirtyFlag set when `checkDirty`.
[[nodiscard]] ErrorNumber LoadDataHeader(FileLayerBlock& fb, bool checkDirty);
// Writes descriptor 0 as the header with the given DirtyFlag.
[[nodiscard]] ErrorNumber WriteDataHeader(FileLayerBlock& fb, std::uint8_t dirtyFlag);

// Reads / writes `n` bytes of slot `slot` at its start (n <= L).
[[nodiscard]] ErrorNumber ReadSlot(FileLayerBlock& fb, std::int32_t slot, std::uint8_t* buf, std::size_t n);
[[nodiscard]] ErrorNumber WriteSlot(FileLayerBlock& fb, std::int32_t slot, const std::uint8_t* buf,
                      std::size_t n);
// The first 4 bytes of a slot.
[[nodiscard]] ErrorNumber ReadSlotStatus(FileLayerBlock& fb, std::int32_t slot, std::int32_t& status);

// Takes a slot for a new record (from the chain or appended); `fromChain` and `link` say how to
// give it back. The header is changed in memory only.
[[nodiscard]] ErrorNumber TakeSlot(FileLayerBlock& fb, std::int32_t& slot, bool& fromChain);
// Undoes TakeSlot after the record could not be written.
void GiveSlotBack(FileLayerBlock& fb, std::int32_t slot, bool fromChain);
// Frees slot `slot` (in use): writes the link, then updates the header in memory.
[[nodiscard]] ErrorNumber FreeSlot(FileLayerBlock& fb, std::int32_t slot);
// Appends `count` slots (count * L bytes of `slots`) behind the last slot with one write, for a
// data file whose free chain is empty: the same slots and bytes as one AddRec each. `first`
// receives the first new slot number. Marks the fileblock changed first.
[[nodiscard]] ErrorNumber AppendSlots(FileLayerBlock& fb, const std::uint8_t* slots, std::int32_t count,
                        std::int32_t& first);
// Frees a continuation section of a variable-length record, whose status is not 0; the caller
// has checked that it belongs to the chain it frees.
[[nodiscard]] ErrorNumber FreeSectionSlot(FileLayerBlock& fb, std::int32_t slot);

}  // namespace termello::isam
