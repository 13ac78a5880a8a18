// The region-lock primitive (see novell_lock.hpp). The waits between attempts go through the
// engine's clock, so that tests with a still clock do not wait.
#include "isam/novell_lock.hpp"

#include "isam/engine.hpp"
#include "isam/fileblock_ops.hpp"
#include "platform/clock.hpp"

namespace termello::isam {

namespace {
bool RealLocks(const Engine& engine) { return FileLayerNetMode(engine) == netmode::kNovell; }
}  // namespace

platform::DosError LockRegion(const Engine& engine, platform::File& file, std::uint64_t offset, std::uint64_t length,
                              std::uint32_t timeoutMs) {
  if (!RealLocks(engine)) return platform::dos::kOk;
  platform::DosError e = file.Lock(offset, length);
  std::uint32_t waited = 0;
  while (e == platform::dos::kLockViolation && waited < timeoutMs) {
    engine.Clock().SleepMs(locktime::kRetryDelayMs);
    waited += locktime::kRetryDelayMs;
    e = file.Lock(offset, length);
  }
  return e;
}

platform::DosError UnlockRegion(const Engine& engine, platform::File& file, std::uint64_t offset, std::uint64_t length) {
  if (!RealLocks(engine)) return platform::dos::kOk;
  return file.Unlock(offset, length);
}

bool RegionLockedElsewhere(const Engine& engine, platform::File& file, std::uint64_t offset, std::uint64_t length) {
  if (!RealLocks(engine)) return false;
  return file.IsLockedElsewhere(offset, length);
}

}  // namespace termello::isam
