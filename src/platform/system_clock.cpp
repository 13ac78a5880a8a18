// SystemClock and the process-wide clock.
#include "platform/system_clock.hpp"

#include <cerrno>
#include <ctime>

#include "platform/local_time.hpp"
#include "platform/services.hpp"

namespace termello::platform {

DateTime SystemClock::Now() {
  struct timespec ts {};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  const std::time_t secs = ts.tv_sec;
  std::tm tm {};
  if (::localtime_r(&secs, &tm) == nullptr) return DateTime{};
  DateTime t = DateTimeOf(tm);
  if (t.second > 59) t.second = 59;  // a leap second is shown as :59, as DOS cannot say :60
  t.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
  return t;
}

std::uint64_t SystemClock::MonotonicMs() {
  struct timespec ts {};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
         static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}

void SystemClock::SleepMs(std::uint32_t ms) {
  struct timespec left {};
  left.tv_sec = ms / 1000;
  left.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  // A signal cuts nanosleep short; the rest is slept so that waits keep their length.
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

Clock& TheClock() {
  Services& s = TheServices();
  return s.clock != nullptr ? *s.clock : s.realClock;
}

void SetClock(Clock* clock) { TheServices().clock = clock; }

}  // namespace termello::platform
