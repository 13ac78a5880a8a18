// The year calendar's fixed tables (see kalender_tables.hpp).
#include "analyses/kalender_tables.hpp"

#include "platform/cp437.hpp"

namespace termello::analyses {

namespace {

// Answers lookups of month lengths and names from constant arrays. The day tables are cumulative
// and DaysOfMonth subtracts neighbouring entries, which is why they need a thirteenth: December is
// 365 - 334 = 31. Numbers count from 1 and the arrays from 0, so each function checks the range
// before it subtracts 1.
constexpr std::array<int, 13> kCommon = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr std::array<int, 13> kLeap = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

constexpr std::array<std::string_view, kWeekdays> kWeekdayNames = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};

// The "ä" takes two bytes in UTF-8 but one in CP437, so the converted name keeps the common width.
constexpr auto kMaerz = platform::Cp437("März     ");
constexpr std::array<std::string_view, kMonths> kMonthNames = {
    "Januar   ", "Februar  ", kMaerz.view(), "April    ", "Mai      ", "Juni     ",
    "Juli     ", "August   ", "September", "Oktober  ", "November ", "Dezember "};

}  // namespace

int DaysBefore(int month, bool leap) {
  if (month < 1 || month > 13) return 0;
  return (leap ? kLeap : kCommon)[static_cast<std::size_t>(month - 1)];
}

int DaysOfMonth(int month, bool leap) {
  // Month 13 must stop here, since DaysBefore(14) is 0 and the difference would be negative.
  if (month < 1 || month > kMonths) return 0;
  return DaysBefore(month + 1, leap) - DaysBefore(month, leap);
}

std::string_view WeekdayName(int weekday) {
  if (weekday < 1 || weekday > kWeekdays) return {};
  return kWeekdayNames[static_cast<std::size_t>(weekday - 1)];
}

std::string_view MonthName(int month) {
  if (month < 1 || month > kMonths) return {};
  return kMonthNames[static_cast<std::size_t>(month - 1)];
}

}  // namespace termello::analyses
