// The real clock: local time from the system (localtime_r, so that faketime fixes it in tests of
// the whole program), a monotonic millisecond count, and sleeping.
#pragma once

#include "platform/clock.hpp"

namespace termello::platform {

class SystemClock final : public Clock {
 public:
  DateTime Now() override;
  std::uint64_t MonotonicMs() override;
  void SleepMs(std::uint32_t ms) override;
};

}  // namespace termello::platform
