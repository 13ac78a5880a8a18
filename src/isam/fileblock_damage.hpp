// The object layer's checks for damage: what it knows beyond the file layer (its record length,
// its keys, its record numbers) tells it when files contradict themselves. Used by the open, the
// record reads and the rebuild (fileblock_open.cpp); not part of the engine's interface.
//
// The checks at open read the data file once and every index page once (CheckAtOpen); the checks
// of a record cost nothing beyond the read itself.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "isam/error_numbers.hpp"
#include "isam/file_layer_block.hpp"
#include "isam/fileblock.hpp"
#include "isam/rebuild.hpp"

namespace termello::isam {
class Engine;
}  // namespace termello::isam

namespace termello::isam::detail {

// The size of the data file of fileblock `name`; false when it cannot be had.
bool DataFileSize(const Engine& engine, std::string_view name, std::uint64_t& size);
// A data file shorter than its header slot: nothing in it to rebuild from.
bool HoldsNoSlot(const Engine& engine, std::string_view name, std::uint16_t recordLength);
// A data file whose header gives record length `inFile` and the definition `defined`: true when
// the file fits the header's length slot by slot and not the definition's, so that it is some
// other file rather than a header that lies.
bool MadeWithOtherLength(const Engine& engine, std::string_view name, std::int32_t inFile, std::uint16_t defined);

// True when every record-number field of `record` holds what AddRecord writes there: at least
// its key's start value. A slot in use whose number lies below was never stored by AddRecord (a
// zeroed page reads as such records, all with number 0).
bool NumberedAsAdded(const std::vector<KeyDefinition>& keys, std::span<const std::uint8_t> record);
// A status a fixed-length slot may carry: 0 (in use) or a free-chain link.
bool StatusPossible(const FileLayerBlock& fb, std::int32_t status);

// The slots the header of data file `name` counts that the file does not hold whole (0 when it
// holds them all, or its header gives another record length): a file cut short, whose records
// are gone.
std::int32_t MissingSlots(const Engine& engine, std::string_view name, std::uint16_t recordLength);

// Every index against the data file: each entry points at a distinct record in use whose key
// text (`buildKey`) is the entry's text (not compared for the keys of `textsNotCompared`, bit
// k-1 for key k), in key order; with the counts that CheckAtOpen compares first, every record
// in use then has its entry in every index. 0 or 10010.
[[nodiscard]] ErrorNumber CheckEntriesAgainstData(FileLayerBlock& fb, const BuildKeyFn& buildKey,
                                                  std::uint32_t textsNotCompared);

struct OpenCheck {
  bool varRec = false;
  bool shared = false;
  const BuildKeyFn* buildKey = nullptr;  // null or empty: the entries are not compared
  std::uint32_t textsNotCompared = 0;    // FileblockSetup::keysFromSettings
};

// The checks of a fileblock just opened: the mark of damage (a SaveModus open that found the
// DirtyFlag set; read again under the lock on a shared fileblock), one entry per record in use
// in every index (every record operation adds or removes all keys; not for VarRec, whose
// sections take slots too), the free chains, the outer paths of every index and then every
// entry against the data file (CheckEntriesAgainstData). On a shared fileblock under a read
// lock, so that no other station is halfway through a change; when none can be had now nothing
// is checked (the damage is found when it is met). 0, or the number of the damage found.
[[nodiscard]] ErrorNumber CheckAtOpen(FileLayerBlock& fb, const OpenCheck& check);

}  // namespace termello::isam::detail
