// The network part of an open fileblock (`NetRecord`): which fileblock locks the station holds,
// its station number and slot geometry, and its record locks. A fileblock opened with Net always
// has one, also in mode `NoNet` (station 0, where every lock succeeds at once); a fileblock
// opened without Net has none and takes part in no locking.
//
// Invariants (checked by CheckNetRecord in debug builds):
// - at most one of writeLockHeld / readLockHeld / implicitReadLock is set;
// - a station with noLockRead holds no lock at all and has station number 0;
// - recordLocks holds every record number at most once.
#pragma once

#include <cassert>
#include <cstdint>
#include <vector>

#include "platform/heap_budget.hpp"

namespace termello::isam {

struct NetRecord {
  bool writeLockHeld = false;
  bool readLockHeld = false;
  bool implicitReadLock = false;  // taken by the current file-layer operation
  bool noLockRead = false;        // the station takes no locks at all
  bool reloadAll = false;         // reread every part at the next lock
  bool broadcastAll = false;      // tell every station that everything changed, at the next write unlock
  std::int32_t slotAreaLength = 0;  // S * (N + 1)
  std::uint16_t slotSize = 0;       // S
  std::uint16_t station = 0;        // 0 when not shared or no-lock read
  std::vector<std::int32_t> recordLocks;
  // The lock list holds 4 numbers here and 4 more per further node of 21 bytes; the nodes are
  // counted on the heap budget.
  std::vector<platform::HeapReservation> lockNodes;
  // Bookkeeping of this implementation.
  bool dialogLocks = false;   // shared and not no-lock read: the region locks are real
  bool presenceHeld = false;  // the presence byte of `station` is locked
  std::uint16_t stations = 0;  // N of the mode (50 or 0)

  bool HoldsFileblockLock() const { return writeLockHeld || readLockHeld; }
};

inline bool CheckNetRecord(const NetRecord& nr) {
  const int held = int(nr.writeLockHeld) + int(nr.readLockHeld) + int(nr.implicitReadLock);
  if (held > 1) return false;
  if (nr.noLockRead && (held != 0 || nr.station != 0 || !nr.recordLocks.empty())) return false;
  for (std::size_t i = 0; i < nr.recordLocks.size(); ++i)
    for (std::size_t j = i + 1; j < nr.recordLocks.size(); ++j)
      if (nr.recordLocks[i] == nr.recordLocks[j]) return false;
  return true;
}

}  // namespace termello::isam
