// The region-lock primitive (see novell_lock.hpp). The waits between attempts go through the
// platform clock, so that tests with a still clock do not wait.
#include "isam/novell_lock.hpp"

#include "isam/fileblock_ops.hpp"
#include "platform/clock.hpp"

namespace termello::isam {

namespace {
bool RealLocks() { return FileLayerNetMode() == netmode::kNovell; }
}  // namespace

platform::DosError LockRegion(platform::File& file, std::uint64_t offset, std::uint64_t length,
                              std::uint32_t timeoutMs) {
  if (!RealLocks()) return platform::dos::kOk;
  platform::DosError e = file.Lock(offset, length);
  std::uint32_t waited = 0;
  while (e == platform::dos::kLockViolation && waited < timeoutMs) {
    platform::TheClock().SleepMs(locktime::kRetryDelayMs);
    waited += locktime::kRetryDelayMs;
    e = file.Lock(offset, length);
  }
  return e;
}

platform::DosError UnlockRegion(platform::File& file, std::uint64_t offset, std::uint64_t length) {
  if (!RealLocks()) return platform::dos::kOk;
  return file.Unlock(offset, length);
}

bool RegionLockedElsewhere(platform::File& file, std::uint64_t offset, std::uint64_t length) {
  if (!RealLocks()) return false;
  return file.IsLockedElsewhere(offset, length);
}

}  // namespace termello::isam
