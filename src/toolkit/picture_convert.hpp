// Date and number conversion by pictures, and the messages of the checks that entry fields run.
//
// Dates: a picture names the day, month and year positions with d, m and y ("dd.mm.yyyy"; a
// two-digit year "yy" means 19yy). Day numbers count days of the proleptic Gregorian calendar,
// 1 = 01.01.0001, so that differences are days and DayNumber % 7 == 0 is a Sunday. Years run from
// 1 to 9999; a day outside its month (31.04., 29.02. of a common year) is invalid.
//
// Numbers: decimal text, blanks around it ignored, an optional leading "-".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace termello::toolkit {

inline constexpr std::string_view kDatePicture = "dd.mm.yyyy";

struct Date {
  int day = 1, month = 1, year = 1;
  bool operator==(const Date&) const = default;
};

bool IsLeapYear(int year);
int DaysInMonth(int month, int year);  // 0 for a month outside 1..12
bool IsValidDate(const Date& d);

// Day number of a valid date (see the file comment); 0 for an invalid one.
std::int32_t DayNumber(const Date& d);
// The date of a day number >= 1.
Date DateOfDayNumber(std::int32_t n);
// 0 = Sunday .. 6 = Saturday.
int WeekdayOfDayNumber(std::int32_t n);

// Outcome of reading a date text.
enum class DateParse { kOk, kEmpty, kInvalid };
// Reads text laid out by the picture (blanks inside a part are ignored: " 1. 5.2024" is valid).
DateParse ParseDate(std::string_view text, std::string_view picture, Date& out);
// Day number of a date text; nothing when empty or invalid.
std::optional<std::int32_t> DateTextToDayNumber(std::string_view text,
                                                std::string_view picture = kDatePicture);
// Text of a date in the picture, with leading zeros ("01.05.2024").
std::string FormatDate(const Date& d, std::string_view picture = kDatePicture);
std::string DayNumberToDateText(std::int32_t n, std::string_view picture = kDatePicture);

// Outcome of reading a number text.
enum class NumberParse { kOk, kEmpty, kInvalid };
NumberParse ParseNumber(std::string_view text, long long& out);
std::string FormatNumber(long long value);

// The messages the fields hand to the error procedure (CP437).
std::string_view MessageRequired();     // "Feld muß eingegeben werden"
std::string_view MessageInvalidDate();  // "Ungültiges Datum"
std::string_view MessageInvalidNumber();  // "Ungültige Zahl"
// "Wert muß zwischen MIN und MAX liegen"
std::string MessageRange(long long min, long long max);

}  // namespace termello::toolkit
