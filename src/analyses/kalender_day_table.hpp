// The DayTable: one entry per day of a calendar year, in date order, that the annual overview
// fills (the colour of each day, which subject line a test day belongs to) and the year calendar
// draws and prints.
//
// Contract:
// - MakeDayTable(year) gives the 365 or 366 days of the year (leap years by WeekdayOf's rule),
//   each with its toolkit day number, attribute kPlainDay, mark 0 and farbAttribut 0.
// - Entry(day, month) is the entry of that date, entry DaysBefore(month) + day counted from 1;
//   nullptr for a date the year does not have.
// - `attribute` is what the screen shows (possibly mapped for a monochrome display); the printout
//   takes the test type from `farbAttribut`, the FarbAttribut value before any mapping, so that
//   it is the same on colour and monochrome displays. `mark` 0 is no test, otherwise the number
//   of the subject line among the overview's visible lines.
#pragma once

#include <array>
#include <cstdint>

namespace termello::analyses {

inline constexpr std::uint8_t kPlainDay = 0x1F;   // white on blue
inline constexpr std::uint8_t kPeriodDay = 0x7F;  // a day of a learning or warning period
inline constexpr int kMaxDays = 366;

struct DayEntry {
  std::int32_t dayNumber = 0;
  std::uint8_t attribute = kPlainDay;
  std::uint8_t mark = 0;
  std::uint8_t farbAttribut = 0;
};

struct DayTable {
  int year = 0;
  bool leap = false;
  int count = 0;
  std::array<DayEntry, kMaxDays> entries{};

  DayEntry* Entry(int day, int month);
  const DayEntry* Entry(int day, int month) const;
};

DayTable MakeDayTable(int year);

}  // namespace termello::analyses
