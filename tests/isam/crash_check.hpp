// The invariant check a reopened database must pass, independent of the code that wrote it, and
// its records as the user sees them:
// - the data file: the free chain has exactly "number free" slots, each once, each free; every
//   slot that is not in use lies on the chain;
// - every index passes CheckIndex (index_check.hpp);
// - every record in use has exactly one entry in each of its four keys, with the text its key
//   builder gives, and every entry points at a record in use with that text;
// - no record number (SatzNr) is there twice.
// The records are given by their number with their data bytes (the status bytes left out), so
// that a rebuild, which renumbers the slots, leaves the same set.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "crash_database.hpp"
#include "isam/btree.hpp"
#include "isam/index_check.hpp"
#include "isam/net_lock.hpp"

namespace termello::isam::crash {

using RecordSet = std::map<std::int32_t, std::vector<std::uint8_t>>;

struct DatabaseCheck {
  std::string problem;  // the first broken rule, empty when the database is sound
  RecordSet records;
};

inline void Broken(DatabaseCheck& c, const std::string& what) {
  if (c.problem.empty()) c.problem = what;
}

// The slots in use (by slot number) after checking the data file's rules.
inline std::map<std::int32_t, std::vector<std::uint8_t>> CheckSlots(FileLayerBlock& fb, DatabaseCheck& c) {
  const FileDescriptor& d = fb.descriptors[0];
  std::set<std::int32_t> chain;
  for (std::int32_t at = d.firstFree; at != -1;) {
    if (at < 1 || at > d.numberAllocated || !chain.insert(at).second) {
      Broken(c, "free chain leaves the file or loops at " + std::to_string(at));
      break;
    }
    if (ReadStatus(*fb.engine, &fb, at, at) != 0) {
      Broken(c, "free chain unreadable");
      break;
    }
  }
  if (static_cast<std::int32_t>(chain.size()) != d.numberFree)
    Broken(c, "free chain holds " + std::to_string(chain.size()) + " slots, the header " +
                  std::to_string(d.numberFree));
  std::map<std::int32_t, std::vector<std::uint8_t>> inUse;
  for (std::int32_t slot = 1; slot <= d.numberAllocated; ++slot) {
    std::vector<std::uint8_t> r(kRecordLength);
    if (GetRec(*fb.engine, &fb, slot, r.data()) != 0) {
      Broken(c, "slot " + std::to_string(slot) + " unreadable");
      continue;
    }
    const bool used = GetLe32(r.data()) == 0;
    if (used && chain.count(slot) != 0) Broken(c, "slot " + std::to_string(slot) + " in use and on the free chain");
    if (!used && chain.count(slot) == 0) Broken(c, "free slot " + std::to_string(slot) + " off the chain");
    if (used) inUse.emplace(slot, std::move(r));
  }
  return inUse;
}

inline void CheckKeys(FileLayerBlock& fb, const std::map<std::int32_t, std::vector<std::uint8_t>>& inUse,
                      DatabaseCheck& c) {
  for (int k = 1; k <= fb.numberOfKeys; ++k) {
    const std::string key = "key " + std::to_string(k);
    const IndexCheckResult ic = CheckIndex(fb, k);
    if (!ic.ok) Broken(c, key + ": " + ic.problem);
    std::map<std::int32_t, int> entriesOf;
    (void)ClearKey(fb, k);  // positioning cannot fail on an open fileblock
    std::int32_t ref = 0;
    std::string text;
    ErrorNumber e = 0;
    while ((e = NextKey(fb, k, ref, text)) == 0) {
      ++entriesOf[ref];
      const auto it = inUse.find(ref);
      if (it == inUse.end()) {
        Broken(c, key + " points at slot " + std::to_string(ref) + ", which holds no record");
      } else if (KeyOf(k, it->second) != text) {
        Broken(c, key + " of slot " + std::to_string(ref) + " has a text its record does not give");
      }
    }
    if (e != err::kNoNextKey) Broken(c, key + ": walk stopped with " + std::to_string(e));
    for (const auto& [slot, r] : inUse)
      if (entriesOf[slot] != 1)
        Broken(c, "record in slot " + std::to_string(slot) + " has " + std::to_string(entriesOf[slot]) +
                      " entries in " + key);
  }
}

inline DatabaseCheck CheckDatabase(FileLayerBlock& fb) {
  DatabaseCheck c;
  const bool lock = fb.netRecord && !fb.Lock().HoldsLock(fb);
  if (lock && fb.Lock().ReadLock(fb) != 0) {
    Broken(c, "no read lock");
    return c;
  }
  const auto inUse = CheckSlots(fb, c);
  CheckKeys(fb, inUse, c);
  for (const auto& [slot, r] : inUse) {
    const std::int32_t number = GetLe32(r.data() + kNumberAt);
    if (!c.records.emplace(number, std::vector<std::uint8_t>(r.begin() + 4, r.end())).second)
      Broken(c, "record number " + std::to_string(number) + " twice");
  }
  if (lock) (void)fb.Lock().Unlock(fb);  // a read lock's release: nothing was changed
  return c;
}

}  // namespace termello::isam::crash
