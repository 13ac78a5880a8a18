// ManualClock: local time kept as milliseconds from 1.1.1970, turned into a DateTime on demand.
#include "support/manual_clock.hpp"

#include "platform/civil_date.hpp"

namespace termello::platform {

namespace {
// Midnight falls on multiples of this count, with no zone or daylight correction, so splitting a
// time into date and time of day is plain division.
constexpr std::int64_t kMsPerDay = 86400000;
}

ManualClock::ManualClock() { Set(DateTime{}); }

void ManualClock::Set(const DateTime& t) {
  const std::int64_t days = DaysFromCivil(t.year, t.month, t.day);
  msSinceEpoch_ = days * kMsPerDay + std::int64_t{t.hour} * 3600000 +
                  std::int64_t{t.minute} * 60000 + std::int64_t{t.second} * 1000 +
                  std::int64_t{t.hundredths} * 10;
}

// Both counters move by the same step, so an interval measured with MonotonicMs matches the change
// in Now.
void ManualClock::AdvanceMs(std::uint64_t ms) {
  msSinceEpoch_ += static_cast<std::int64_t>(ms);
  monotonicMs_ += ms;
}

DateTime ManualClock::Now() {
  std::int64_t days = msSinceEpoch_ / kMsPerDay;
  std::int64_t ms = msSinceEpoch_ % kMsPerDay;
  // Division truncates toward zero, so times before 1970 leave a negative remainder. Borrowing a
  // day turns -1 ms into day -1 at 86399999 ms, which is 23:59:59.99.
  if (ms < 0) {
    ms += kMsPerDay;
    --days;
  }
  const CivilDate d = CivilFromDays(days);
  DateTime t;
  t.year = d.year;
  t.month = d.month;
  t.day = d.day;
  t.hour = static_cast<int>(ms / 3600000);
  t.minute = static_cast<int>(ms / 60000 % 60);
  t.second = static_cast<int>(ms / 1000 % 60);
  t.hundredths = static_cast<int>(ms / 10 % 100);
  t.weekday = WeekdayOfDays(days);
  return t;
}

}  // namespace termello::platform
