// ManualClock: the test double of the clock. Its time stands still until a test sets it,
// advances it, or the code under test sleeps (sleeping advances it by the time slept, so waits
// and timeouts run at once and exactly). Dates carry over midnight, month and year ends and leap
// days; the weekday is always the one of the date.
#pragma once

#include <cstdint>

#include "platform/clock.hpp"

namespace termello::platform {

class ManualClock final : public Clock {
 public:
  ManualClock();  // 1.1.1980 00:00:00.00, a Tuesday
  explicit ManualClock(const DateTime& t) { Set(t); }

  // Sets the date and time (the weekday given is ignored; fields out of range carry over).
  // The monotonic count is not moved back.
  void Set(const DateTime& t);
  void AdvanceMs(std::uint64_t ms);

  DateTime Now() override;
  std::uint64_t MonotonicMs() override { return monotonicMs_; }
  void SleepMs(std::uint32_t ms) override { AdvanceMs(ms); }

 private:
  std::int64_t msSinceEpoch_ = 0;  // local time, milliseconds from 1.1.1970 00:00
  std::uint64_t monotonicMs_ = 0;
};

}  // namespace termello::platform
