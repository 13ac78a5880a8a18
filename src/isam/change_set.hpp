// Change notification between stations: the change set a write lock leaves (a `StationSlot` bit
// set over the file parts: bit 0 the data file, bit k key k, bit K + 1 "something changed"),
// its broadcast into the other stations' slots, and processing the own slot at the next lock.
//
// - The change set of a write unlock: in SaveModus all bits when a change's journal replaced the
//   slot area during the lock, else empty; otherwise empty when nothing changed during the
//   lock, else {K + 1} and every part whose header changed or was written during the lock.
// - Broadcast: the slot area is read in chunks of 513 div S slots, the set is OR-ed into every
//   slot of stations 1..N but the own, the own slot is zeroed, the chunks are written back, the
//   first one from offset 1 together with the ChangeMark. A set of all bits is written without
//   reading.
// - Processing the own slot: nothing unless bit K + 1 is set; then the own slot is written as
//   zero (unless read only) and every part whose bit is set is reloaded: its header reread and,
//   for a key, its cached pages forgotten, its position marked invalid and the rows-allocated
//   count raised to its page count.
//
// Contract: functions return 0 or the error number recorded in the EngineErrorState.
#pragma once

#include <cstdint>
#include <vector>

#include "isam/error_numbers.hpp"
#include "isam/file_layer_block.hpp"

namespace termello::isam {

class ChangeSet {
 public:
  explicit ChangeSet(std::uint16_t slotSize) : bits_(slotSize, 0) {}
  static ChangeSet All(std::uint16_t slotSize) {
    ChangeSet s(slotSize);
    for (auto& b : s.bits_) b = 0xFF;
    return s;
  }
  void Set(int bit) {
    if (bit >= 0 && static_cast<std::size_t>(bit / 8) < bits_.size()) bits_[bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
  }
  bool Test(int bit) const { return Test(bits_.data(), bits_.size(), bit); }
  static bool Test(const std::uint8_t* slot, std::size_t size, int bit) {
    return bit >= 0 && static_cast<std::size_t>(bit / 8) < size && (slot[bit / 8] & (1u << (bit % 8))) != 0;
  }
  bool Empty() const {
    for (auto b : bits_) if (b != 0) return false;
    return true;
  }
  bool IsAll() const {
    for (auto b : bits_) if (b != 0xFF) return false;
    return true;
  }
  void OrInto(std::uint8_t* slot) const {
    for (std::size_t i = 0; i < bits_.size(); ++i) slot[i] |= bits_[i];
  }
  const std::vector<std::uint8_t>& Bytes() const { return bits_; }

 private:
  std::vector<std::uint8_t> bits_;
};

// The change set of the write lock that is ending on fb.
ChangeSet BuildChangeSet(const FileLayerBlock& fb);
// Broadcasts `set` to the other stations (see above).
[[nodiscard]] ErrorNumber Broadcast(FileLayerBlock& fb, const ChangeSet& set);
// Processes the own slot as read (S bytes).
[[nodiscard]] ErrorNumber ProcessOwnSlot(FileLayerBlock& fb, const std::uint8_t* slot);
// Reloads part `part` (0 = data file) / every part.
[[nodiscard]] ErrorNumber ReloadPart(FileLayerBlock& fb, int part);
[[nodiscard]] ErrorNumber ReloadAll(FileLayerBlock& fb);

}  // namespace termello::isam
