// Date, time and waiting. The real clock reads the local time (so e2e tests fix it with
// faketime); ManualClock (tests/support) is the test double whose time moves only when told or
// when slept.
#pragma once

#include <cstdint>

namespace termello::platform {

struct DateTime {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
  int weekday = 2;  // 0 = Sunday, as DOS reports it (1.1.1980 was a Tuesday)
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() = 0;
  // Milliseconds from an arbitrary start; never goes backwards.
  virtual std::uint64_t MonotonicMs() = 0;
  virtual void SleepMs(std::uint32_t ms) = 0;
};

// The process-wide clock (the real one unless a test replaced it).
Clock& TheClock();
void SetClock(Clock* clock);  // nullptr restores the real clock

}  // namespace termello::platform
