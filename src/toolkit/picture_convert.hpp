// Date and number conversion by pictures, and the messages of the checks that entry fields run.
//
// Dates: a picture names the day, month and year positions with d, m and y ("dd.mm.yyyy"; a
// two-digit year "yy" means 19yy). Day numbers count days of the proleptic Gregorian calendar,
// 1 = 01.01.0001, so that differences are days and DayNumber % 7 == 0 is a Sunday. Years run from
// 1 to 9999; a day outside its month (31.04., 29.02. of a common year) is invalid.
//
// Numbers: decimal text, blanks around it ignored, an optional leading "-".
//
// Reals: decimal text with "." or "," as the point (a user of German forms types either), blanks
// anywhere ignored, so the template text "2.5 " of a "9.99" field reads 2.5. A real picture has
// its point as a literal; the positions after it give the decimals shown, those before it hold
// the integer part right-aligned. A value too wide for its picture is shown as "*" in every
// position, never cut to other digits.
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

// Reads a real (see the file comment); a text with nothing but blanks and a point is empty.
NumberParse ParseReal(std::string_view text, long double& out);
// Positions after the picture's point (0 when it has none).
int PictureDecimals(std::string_view picture);
// Text of value laid out by the picture (see the file comment), the last decimal rounded half
// away from zero: 2.5 in "9.99" is "2.50", 5.25 in "99.99" is " 5.25".
std::string FormatReal(long double value, std::string_view picture);
// value rounded to the given decimals and counted in their units (2.5 with 2 decimals: 250);
// nothing when it does not fit a 64-bit count (or is not finite).
std::optional<long long> RealUnits(long double value, int decimals);

// The messages the fields hand to the error procedure (CP437).
std::string_view MessageRequired();     // "Feld muß eingegeben werden"
std::string_view MessageInvalidDate();  // "Ungültiges Datum"
std::string_view MessageInvalidNumber();  // "Ungültige Zahl"
// "Wert muß zwischen MIN und MAX liegen"
std::string MessageRange(long long min, long long max);
// The same for real bounds: whole bounds without decimals ("zwischen 0 und 6"), others with the
// decimals they need ("zwischen 0.5 und 6").
std::string MessageRealRange(long double min, long double max);

}  // namespace termello::toolkit
