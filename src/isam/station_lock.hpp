// The fileblock locks of a station (`ReadLockFileBlock`, `LockFileBlock`, `UnlockFileBlock`) and
// the implicit lock steps of the file-layer operations, on the dialog file's slots. This is the
// NetLock the file layer runs with in every mode; for a fileblock without `NetRecord`, or with
// no-lock read, everything succeeds and nothing is locked.
//
//   Per fileblock:   UNLOCKED ──ReadLock──► READ ◄──ReadLock── WRITE ◄──WriteLock── UNLOCKED
//                    READ ──WriteLock (read lock released first)──► WRITE
//                    READ / WRITE ──Unlock──► UNLOCKED
//   A reading file-layer operation in UNLOCKED holds READ for its own duration (implicit);
//   a changing one requires WRITE (10398).
//
// Read lock: lock the own slot (768 ms; 10332), read the ChangeMark and the own slot; a missing
// mark means a journal is present: lock every other slot at once (10330 while another station
// is active), replay it, reload every part, set every other slot to all bits; otherwise process
// the own slot (change_set.hpp). A failing processing reloads everything at the next lock.
// Write lock: lock the whole slot area (3072 ms; 10330), read it, handle a journal as above (in
// SaveModus the broadcast waits for the unlock), process the own slot; clear every part's
// header-written mark. It writes nothing: in SaveModus a change's journal starts at offset 1
// over the mark with its first record (journal.hpp D12).
// Write unlock: build the change set; when it is not empty, without SaveModus write back every
// changed page and header, commit, write the data header with DirtyFlag 0 and commit (D11);
// broadcast; release the slot area (10340). A lock that changed nothing writes nothing.
//
// The DOS errors of these steps are recorded in the EngineErrorState (10140 becomes 10397 on a
// shared fileblock); the implicit read lock reports every failure as 10399.
#pragma once

#include <cstdint>

#include "isam/net_lock.hpp"

namespace termello::isam {

class StationLock final : public NetLock {
 public:
  std::uint16_t StationNumber(const FileLayerBlock& fb) const override;
  bool HoldsLock(const FileLayerBlock& fb) const override;
  bool HoldsWriteLock(const FileLayerBlock& fb) const override;
  std::uint16_t ReadLock(FileLayerBlock& fb) override;
  std::uint16_t WriteLock(FileLayerBlock& fb) override;
  std::uint16_t Unlock(FileLayerBlock& fb) override;
  std::uint16_t BeginRead(FileLayerBlock& fb, bool& taken) override;
  std::uint16_t EndRead(FileLayerBlock& fb, bool taken) override;
  std::uint16_t RequireWrite(FileLayerBlock& fb) override;
};

// True when fb is shared: it has a `NetRecord` and the engine runs a network mode.
bool IsShared(const FileLayerBlock& fb);
// The fileblock lock released inside close (10340 on failure), without clearing the error state.
std::uint16_t ReleaseFileblockLock(FileLayerBlock& fb);

}  // namespace termello::isam
