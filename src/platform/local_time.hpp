// The local time of a DateTime and the system's time_t, one way and the other: for file times,
// the clock and the UTC stamps of exported files. Summer time is the system's to decide
// (tm_isdst -1), as the clock shows the local time.
#pragma once

#include <ctime>
#include <optional>

#include "platform/clock.hpp"

namespace termello::platform {

// The moment a local date and time stand for; nothing when the system cannot say.
std::optional<std::time_t> TimeOfLocal(const DateTime& local);
// A broken-down time as a DateTime (to the second, with its weekday; hundredths 0).
DateTime DateTimeOf(const std::tm& tm);
// The local date and time in UTC; the local one itself when it cannot be converted.
DateTime LocalToUtc(const DateTime& local);

}  // namespace termello::platform
