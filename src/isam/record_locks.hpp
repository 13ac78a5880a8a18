// Record locks (`LockRec`, `UnlockRec`) and their queries. A record lock is an exclusive lock
// of the record's 4 status bytes in the data file (slot * L, length 4, 768 ms), kept in the
// station's lock list; it is independent of the fileblock locks. Close releases them all.
//
// - LockRec adds the number to the list (a lock already held is not taken twice), then locks;
//   on failure the number is removed again: 10335 when another station holds it. The list
//   keeps 4 numbers in the NetRecord and 4 in each further node of 21 bytes taken from the heap
//   budget: 10337 when a node cannot be had (nothing is locked then).
// - `timeoutMs` 0 makes one attempt: a lock held elsewhere is 10335 at once.
// - UnlockRec removes the number and unlocks: 10345 when it was not held or the release failed.
// - The tolerant read (GetRecTolerant in fileblock_ops.hpp) of a record another station has
//   locked reads its bytes 4..L-1 only and reports 10205; the object layer takes it as a record
//   in use.
// For a fileblock without `NetRecord` or with no-lock read the operations do nothing.
//
// Contract: like every file-layer operation they clear the error state, check the handle
// (10455, 10445) and return 0 or the number they recorded.
#pragma once

#include <cstdint>

#include "isam/error_numbers.hpp"
#include "isam/file_layer_block.hpp"
#include "isam/novell_lock.hpp"

namespace termello::isam {

class Engine;

[[nodiscard]] ErrorNumber LockRec(Engine& engine, FileLayerBlock* fb, std::int32_t record,
                                  std::uint32_t timeoutMs = locktime::kRecordLockMs);
[[nodiscard]] ErrorNumber UnlockRec(Engine& engine, FileLayerBlock* fb, std::int32_t record);
bool RecordLockedByStation(const Engine& engine, const FileLayerBlock* fb, std::int32_t record);
bool AnyRecordLockHeld(const Engine& engine, const FileLayerBlock* fb);
bool FileblockShared(const Engine& engine, const FileLayerBlock* fb);
bool WriteLockHeld(const Engine& engine, const FileLayerBlock* fb);
bool ReadLockHeld(const Engine& engine, const FileLayerBlock* fb);

// Close: releases every record lock of fb (10323 when one could not be released).
[[nodiscard]] ErrorNumber ReleaseAllRecordLocks(FileLayerBlock& fb);
// True when another station holds the lock of `record` (the tolerant read's test).
bool RecordLockedElsewhere(FileLayerBlock& fb, std::int32_t record);

}  // namespace termello::isam
