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

class Engine;

// Creates the data file of a new fileblock: slot 0 as L zero bytes with the header (DirtyFlag 0)
// over its first 21 bytes.
[[nodiscard]] ErrorNumber CreateDataFile(Engine& engine, std::string_view name, std::int32_t recordLength, int numberOfKeys);

// Reads and checks the header of fb.data into descriptor 0 and fb.numberOfKeys (the caller has
// sized nothing yet; descriptors are created here). 10070 a file shorter than the header, 10020
// a record length below 21, 10060 more than 100 keys, 10010 a header that contradicts itself or
// the file size, 10010 DirtyFlag set when `checkDirty`. Without `checkDirty` (SaveModus, where
// no change sets the flag) a DirtyFlag found set marks fb damaged: a session without SaveModus
// ended inside a change, or the engine found damage; the object layer offers the rebuild.
// Without `checkSize` (a journal waits to be replayed, which may restore a header that a power
// cut let land without the slots it counts) the file size is left to the replay (D10).
[[nodiscard]] ErrorNumber LoadDataHeader(FileLayerBlock& fb, bool checkDirty, bool checkSize = true);
// Writes descriptor 0 as the header with the given DirtyFlag (1 whatever is given while fb is
// damaged).
[[nodiscard]] ErrorNumber WriteDataHeader(FileLayerBlock& fb, std::uint8_t dirtyFlag);
// The clean point of changes made without SaveModus, once their pages and records are written
// (D11): the index and data file committed, then the header with DirtyFlag 0, committed too.
[[nodiscard]] ErrorNumber CommitCleanPoint(FileLayerBlock& fb);

// The engine found fb's files contradicting themselves: fb becomes damaged and the data header's
// DirtyFlag is set to 1 and committed at once, so that the next open offers the rebuild even
// when the program has to stop now. Does nothing for a read-only fileblock. Leaves the error
// state as it is (the failure that showed the damage is what the caller reports); a mark that
// cannot be written is set again by the next damage found, or the damage is found again.
void NoteDamage(FileLayerBlock& fb);
// Reads the DirtyFlag again and takes fb's damage mark from it: on a shared fileblock, under a
// read lock, where the read at open may have met another station's change in progress.
[[nodiscard]] ErrorNumber RereadDamageMark(FileLayerBlock& fb);

// The check of the free chain at open (a public file-layer operation under the implicit read
// lock): from FirstFree it is followed at most NumberFree steps; every slot on it must lie in
// 1..NumberAllocated and carry a link of -1 (exactly at the last step) or 1..NumberAllocated.
// A chain that has not ended by then runs in a circle; a slot with status 0 on it is a record in
// use that an add would overwrite. Either is 10170. Costs a 4-byte read per free slot, or with
// more than 64 free slots one pass through the file in 64 KiB reads.
[[nodiscard]] ErrorNumber CheckFreeChain(FileLayerBlock* fb);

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
