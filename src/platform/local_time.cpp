// Local time and time_t (see local_time.hpp).
#include "platform/local_time.hpp"

namespace termello::platform {

std::optional<std::time_t> TimeOfLocal(const DateTime& local) {
  std::tm tm{};
  // tm counts years from 1900 and months from 0: March 2024 goes in as 124 and 2.
  tm.tm_year = local.year - 1900;
  tm.tm_mon = local.month - 1;
  tm.tm_mday = local.day;
  tm.tm_hour = local.hour;
  tm.tm_min = local.minute;
  tm.tm_sec = local.second;
  tm.tm_isdst = -1;
  // mktime normalises out-of-range fields instead of refusing them, so 31 April becomes 1 May; the
  // weekday and hundredths of `local` play no part.
  const std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  return t;
}

DateTime DateTimeOf(const std::tm& tm) {
  DateTime dt;
  dt.year = tm.tm_year + 1900;
  dt.month = tm.tm_mon + 1;
  dt.day = tm.tm_mday;
  dt.hour = tm.tm_hour;
  dt.minute = tm.tm_min;
  dt.second = tm.tm_sec;
  dt.hundredths = 0;
  dt.weekday = tm.tm_wday;
  return dt;
}

DateTime LocalToUtc(const DateTime& local) {
  const std::optional<std::time_t> t = TimeOfLocal(local);
  std::tm utc{};
  // Testing t first keeps the empty optional from being dereferenced; this fallback keeps the
  // hundredths, a converted time has 0.
  if (!t || ::gmtime_r(&*t, &utc) == nullptr) return local;
  return DateTimeOf(utc);
}

}  // namespace termello::platform
