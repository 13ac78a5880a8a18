// The region-lock primitive of the network mode `Novell`, on open-file-description byte-range
// locks (exclusive): lock (file, offset, length, timeout) and unlock (file, offset, length). A
// lock that is refused is tried again every 64 ms until the accumulated delays reach the
// timeout; timeout 0 is one attempt. In mode `NoNet` every lock and unlock succeeds at once.
//
// Regions (offsets in the dialog file unless said otherwise):
//   open mutex          1 byte at 3, while a fileblock is being opened
//   read lock of s      its own slot, 3 + s * S, length S
//   write lock          the whole slot area, 3, length S * (N + 1)
//   presence of s       1 byte at 2147483647 - s, from open to close (beyond the end of the file)
//   record lock         4 bytes at slot * L in the data file (the record's status bytes)
// Lock order: open mutex, then slots; record locks are independent of fileblock locks.
//
// Contract: the functions return a DOS code: kOk, kLockViolation when the region stays held
// elsewhere, or the DOS error of a primitive that could not be reached (the caller keeps it).
#pragma once

#include <cstdint>

#include "platform/dos_error.hpp"
#include "platform/file_system.hpp"

namespace termello::isam {

class Engine;

namespace locktime {
inline constexpr std::uint32_t kRetryDelayMs = 64;
inline constexpr std::uint32_t kRecordLockMs = 768;
inline constexpr std::uint32_t kOwnSlotMs = 768;
inline constexpr std::uint32_t kSlotAreaMs = 4 * 768;  // write lock and open mutex
inline constexpr std::uint32_t kOpenMutexMs = 4 * 768;
inline constexpr std::uint32_t kOnce = 0;  // presence and recovery locks
}  // namespace locktime

inline constexpr std::uint64_t kPresenceBase = 2147483647u;

[[nodiscard]] platform::DosError LockRegion(const Engine& engine, platform::File& file, std::uint64_t offset, std::uint64_t length,
                              std::uint32_t timeoutMs);
[[nodiscard]] platform::DosError UnlockRegion(const Engine& engine, platform::File& file, std::uint64_t offset, std::uint64_t length);
// True when another station holds a lock overlapping the region (always false in `NoNet`).
bool RegionLockedElsewhere(const Engine& engine, platform::File& file, std::uint64_t offset, std::uint64_t length);

}  // namespace termello::isam
