// Day arithmetic on the proleptic Gregorian calendar: day numbers counted from 1.1.1970, the
// weekday of a day number (0 = Sunday), and back. Used by the manual clock and the file times.
#pragma once

#include <cstdint>

namespace termello::platform {

struct CivilDate {
  int year = 1970, month = 1, day = 1;
};

// Day number of a date; months outside 1..12 and days outside the month carry over.
constexpr std::int64_t DaysFromCivil(int year, int month, int day) {
  // Normalise the month first so that month 13 is January of the next year.
  const std::int64_t m0 = month - 1;
  const std::int64_t carry = m0 >= 0 ? m0 / 12 : -((11 - m0) / 12);
  std::int64_t y = year + carry;
  const std::int64_t m = m0 - carry * 12 + 1;
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + (day - 1);
}

constexpr CivilDate CivilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(yoe + era * 400 + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// 0 = Sunday; 1.1.1970 was a Thursday.
constexpr int WeekdayOfDays(std::int64_t z) {
  const std::int64_t w = (z + 4) % 7;
  return static_cast<int>(w < 0 ? w + 7 : w);
}

static_assert(DaysFromCivil(1970, 1, 1) == 0);
static_assert(WeekdayOfDays(DaysFromCivil(1980, 1, 1)) == 2);
static_assert(DaysFromCivil(2000, 13, 1) == DaysFromCivil(2001, 1, 1));
static_assert(DaysFromCivil(2024, 2, 30) == DaysFromCivil(2024, 3, 1));

}  // namespace termello::platform
