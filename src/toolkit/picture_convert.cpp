// Date and number conversion by pictures; the calendar arithmetic of the day numbers.
#include "toolkit/picture_convert.hpp"

#include <cctype>
#include <cmath>

#include "platform/cp437.hpp"

namespace termello::toolkit {

// 2024 and 2000 are leap years, 1900 is not: a full century needs to divide by 400.
bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int m, int y) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Guards the table index. The 0 also makes IsValidDate refuse the month, as no day from 1
  // upwards is within it.
  if (m < 1 || m > 12) return 0;
  return (m == 2 && IsLeapYear(y)) ? 29 : kDays[m - 1];
}

bool IsValidDate(const Date& d) {
  return d.year >= 1 && d.year <= 9999 && d.day >= 1 && d.day <= DaysInMonth(d.month, d.year);
}

namespace {
// Days in the complete years before y, with one leap day for every fourth year, less the
// centuries, plus every 400th year. Year 1 gives 0; year 5 gives 4 * 365 + 1 = 1461.
std::int32_t DaysBeforeYear(int y) {
  const std::int32_t p = y - 1;
  return p * 365 + p / 4 - p / 100 + p / 400;
}
// m in 1..12.
std::int32_t DaysBeforeMonth(int m, int y) {
  // Entry 0 is a filler so that the month indexes directly. The leap day counts only from March
  // on: 59 + 1 = 60 days lie before March 2024.
  static constexpr std::int16_t kBefore[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  return kBefore[m] + ((m > 2 && IsLeapYear(y)) ? 1 : 0);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int Digit(char c) { return c - '0'; }

// A date as every record stores it, all eight digits in the places of the default picture, read
// without the general walk over the picture.
bool ReadFullDefaultDate(std::string_view text, std::string_view picture, Date& d) {
  // False only means that this short cut does not apply. Texts with blanks such as " 1. 5.2024" go
  // on to the general walk in ParseDate. The bytes at 2 and 5 are not tested, and the general walk
  // skips them too.
  if (picture != kDatePicture || text.size() < 10) return false;
  for (const std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
    if (!IsDigit(text[i])) return false;
  d = Date{Digit(text[0]) * 10 + Digit(text[1]), Digit(text[3]) * 10 + Digit(text[4]),
           Digit(text[6]) * 1000 + Digit(text[7]) * 100 + Digit(text[8]) * 10 + Digit(text[9])};
  return true;
}
}  // namespace

std::int32_t DayNumber(const Date& d) {
  if (!IsValidDate(d)) return 0;
  return DaysBeforeYear(d.year) + DaysBeforeMonth(d.month, d.year) + d.day;
}

Date DateOfDayNumber(std::int32_t n) {
  // Anything below the first day counts as day 1, so the result is never before 01.01.0001.
  if (n < 1) n = 1;
  // Estimate the year, then correct: at most one step either way.
  int y = static_cast<int>((static_cast<std::int64_t>(n) * 400) / 146097) + 1;
  while (y > 1 && DaysBeforeYear(y) >= n) --y;
  while (DaysBeforeYear(y + 1) < n) ++y;
  // The 1-based day within year y, from which whole months are then taken off. For n = 60 in year
  // 1: 60 - 31 = 29, 29 - 28 = 1, which leaves 1 March.
  std::int32_t rest = n - DaysBeforeYear(y);
  int m = 1;
  while (rest > DaysInMonth(m, y)) rest -= DaysInMonth(m++, y);
  return Date{static_cast<int>(rest), m, y};
}

// In C++ the remainder takes the sign of n, so 7 is added and reduced again to stay in 0..6: n =
// -1 gives -1 + 7 = 6.
int WeekdayOfDayNumber(std::int32_t n) { return static_cast<int>(((n % 7) + 7) % 7); }

DateParse ParseDate(std::string_view text, std::string_view picture, Date& out) {
  // Each part's digits are summed up as they come, with no text of their own: the check at open
  // and the due list read a date of every record this way. A part beyond 6 digits holds no valid
  // date, so its value stops growing there.
  if (Date full; ReadFullDefaultDate(text, picture, full)) {
    // Digits alone do not make a date: "31.04.2024" passes the reader and is refused here. As on
    // the other failing paths, out keeps its old value.
    if (!IsValidDate(full)) return DateParse::kInvalid;
    out = full;
    return DateParse::kOk;
  }
  int parts[3] = {0, 0, 0};  // d, m, y
  int digits[3] = {0, 0, 0};
  bool anyDigitPart = false;
  for (std::size_t i = 0; i < picture.size(); ++i) {
    const char p = picture[i];
    const int idx = p == 'd' ? 0 : p == 'm' ? 1 : p == 'y' ? 2 : -1;
    if (idx < 0) continue;
    // A text shorter than the picture is read as if filled up with blanks.
    const char c = i < text.size() ? text[i] : ' ';
    if (c == ' ') continue;
    if (!std::isdigit(static_cast<unsigned char>(c))) return DateParse::kInvalid;
    if (parts[idx] < 1000000) parts[idx] = parts[idx] * 10 + (c - '0');
    // Digits are counted apart from the value, because a typed "00" must differ from a part left
    // blank.
    ++digits[idx];
    anyDigitPart = true;
  }
  if (!anyDigitPart) return DateParse::kEmpty;
  // A partly filled date is an error, not an empty field: "01.05." with a blank year ends here.
  if (digits[0] == 0 || digits[1] == 0 || digits[2] == 0) return DateParse::kInvalid;
  Date d{parts[0], parts[1], parts[2]};
  std::size_t yearDigits = 0;
  for (char p : picture) yearDigits += p == 'y';
  // What counts is the year width of the picture, not the digits typed: "24" under "yy" is 1924,
  // but under "yyyy" it stays the year 24.
  if (yearDigits <= 2) d.year += 1900;
  if (!IsValidDate(d)) return DateParse::kInvalid;
  out = d;
  return DateParse::kOk;
}

std::optional<std::int32_t> DateTextToDayNumber(std::string_view text, std::string_view picture) {
  Date d;
  if (ParseDate(text, picture, d) != DateParse::kOk) return std::nullopt;
  return DayNumber(d);
}

std::string FormatDate(const Date& d, std::string_view picture) {
  // Starts as a copy of the picture, so the separators are already in place and only the d, m and
  // y positions are overwritten.
  std::string out(picture);
  // Fill each part from its last position backwards, so "dd" gets two digits, "yyyy" four.
  auto fill = [&](char part, int value) {
    // Tests i before lowering it, as an unsigned index cannot go below 0. Digits without a
    // position are dropped: 2024 in "yy" gives "24".
    for (std::size_t i = out.size(); i-- > 0;) {
      if (picture[i] != part) continue;
      out[i] = static_cast<char>('0' + value % 10);
      value /= 10;
    }
  };
  fill('d', d.day);
  fill('m', d.month);
  fill('y', d.year);
  return out;
}

std::string DayNumberToDateText(std::int32_t n, std::string_view picture) {
  return FormatDate(DateOfDayNumber(n), picture);
}

NumberParse ParseNumber(std::string_view text, long long& out) {
  std::size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  if (b == e) return NumberParse::kEmpty;
  bool negative = false;
  if (text[b] == '-') {
    negative = true;
    ++b;
  }
  // A lone "-" has nothing left here. At most 18 digits, leading zeros included, keep v below
  // 10^18, so the sum cannot overflow.
  if (b == e || e - b > 18) return NumberParse::kInvalid;
  long long v = 0;
  for (std::size_t i = b; i < e; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return NumberParse::kInvalid;
    v = v * 10 + (text[i] - '0');
  }
  out = negative ? -v : v;
  return NumberParse::kOk;
}

std::string FormatNumber(long long value) { return std::to_string(value); }

NumberParse ParseReal(std::string_view text, long double& out) {
  std::string t;
  // Blanks go from the middle as well, so "1 2.5" reads as 12.5.
  for (char c : text)
    if (c != ' ') t += c;
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && t[i] == '-') {
    negative = true;
    ++i;
  }
  long long mantissa = 0;
  int digits = 0, decimals = 0;
  bool point = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '.' || c == ',') {
      if (point) return NumberParse::kInvalid;
      point = true;
      continue;
    }
    if (!std::isdigit(static_cast<unsigned char>(c))) return NumberParse::kInvalid;
    // Digits on both sides of the point share the limit of 18, which keeps mantissa within long
    // long.
    if (++digits > 18) return NumberParse::kInvalid;
    mantissa = mantissa * 10 + (c - '0');
    if (point) ++decimals;
  }
  // A bare point is a template nobody has filled in, hence empty; a minus sign shows that
  // something was typed, hence invalid.
  if (digits == 0) return negative ? NumberParse::kInvalid : NumberParse::kEmpty;
  // One division by an exact power of ten: the nearest value to the decimal typed.
  long double scale = 1;
  // For "2.50" the mantissa is 250 with 2 decimals, so scale becomes 100 and the result 2.5.
  for (int k = 0; k < decimals; ++k) scale *= 10;
  const long double v = static_cast<long double>(mantissa) / scale;
  out = negative ? -v : v;
  return NumberParse::kOk;
}

namespace {
// The position of a real picture's point (npos when it has none).
std::size_t PointOf(std::string_view picture) { return picture.find('.'); }
// n must not exceed 18, as 10^19 does not fit a long long. Zero or less gives 1.
long long PowerOf10(int n) {
  long long p = 1;
  while (n-- > 0) p *= 10;
  return p;
}
}  // namespace

int PictureDecimals(std::string_view picture) {
  const std::size_t p = PointOf(picture);
  // "9.99" has its point at index 1, so 4 - 1 - 1 = 2 decimals.
  return p == std::string_view::npos ? 0 : static_cast<int>(picture.size() - p - 1);
}

std::optional<long long> RealUnits(long double value, int decimals) {
  const long double scaled = value * static_cast<long double>(PowerOf10(decimals));
  // Must come before the rounding, whose result is unspecified outside the range of long long. The
  // bound lies below that range's end, so FormatReal can also negate the units.
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.0e18L) return std::nullopt;
  return std::llroundl(scaled);
}

std::string FormatReal(long double value, std::string_view picture) {
  const std::size_t point = PointOf(picture);
  const int decimals = PictureDecimals(picture);
  const std::size_t intWidth = point == std::string_view::npos ? picture.size() : point;
  std::string stars(picture);
  for (char& c : stars)
    if (c != '.') c = '*';
  const auto units = RealUnits(value, decimals);
  if (!units) return stars;
  const long long scale = PowerOf10(decimals);
  // Splitting the magnitude keeps the sign out of the fraction. It is put back on the text, as a
  // whole part of 0 would lose it: -0.5 in "99.99" becomes "-0.50".
  const long long magnitude = *units < 0 ? -*units : *units;
  std::string whole = std::to_string(magnitude / scale);
  if (*units < 0) whole.insert(0, 1, '-');
  // The sign takes a position too: -12 in "99.9" needs three before the point and is shown as
  // "**.*".
  if (whole.size() > intWidth) return stars;
  if (point == std::string_view::npos) return whole;  // a free field: left-aligned
  std::string frac = std::to_string(magnitude % scale);
  // Restores the zeros the number text lacks: 2.05 in "9.99" is 205 units with remainder 5, which
  // must read "05".
  frac.insert(0, static_cast<std::size_t>(decimals) - frac.size(), '0');
  return std::string(intWidth - whole.size(), ' ') + whole + "." + frac;
}

namespace {
constexpr auto kRequired = platform::Cp437("Feld muß eingegeben werden");
constexpr auto kInvalidDate = platform::Cp437("Ungültiges Datum");
constexpr auto kInvalidNumber = platform::Cp437("Ungültige Zahl");
// The bounds go between these three pieces, and the blanks at their ends are the only gaps between
// words and numbers.
constexpr auto kRangeFrom = platform::Cp437("Wert muß zwischen ");
constexpr auto kRangeAnd = platform::Cp437(" und ");
constexpr auto kRangeEnd = platform::Cp437(" liegen");
}  // namespace

std::string_view MessageRequired() { return kRequired; }
std::string_view MessageInvalidDate() { return kInvalidDate; }
std::string_view MessageInvalidNumber() { return kInvalidNumber; }

std::string MessageRealRange(long double min, long double max) {
  // The shortest text of a bound, with at most four decimals.
  auto text = [](long double v) {
    // Takes the first number of decimals at which the scaled bound is already whole: 0.5 fails
    // with none (it rounds to 1) and fits with one (5 units), giving "0.5".
    for (int d = 0; d < 4; ++d) {
      const auto units = RealUnits(v, d);
      if (units && static_cast<long double>(*units) ==
                       v * static_cast<long double>(PowerOf10(d)))
        return d == 0 ? FormatNumber(*units) : FormatReal(v, "9999999999." + std::string(d, '9'));
    }
    return FormatReal(v, "9999999999.9999");
  };
  auto trim = [](std::string s) {
    // FormatReal pads the whole part to the ten positions of the picture, and that padding would
    // show up inside the sentence.
    s.erase(0, s.find_first_not_of(' '));
    return s;
  };
  return kRangeFrom.str() + trim(text(min)) + kRangeAnd.str() + trim(text(max)) + kRangeEnd.str();
}

std::string MessageRange(long long min, long long max) {
  return kRangeFrom.str() + FormatNumber(min) + kRangeAnd.str() + FormatNumber(max) +
         kRangeEnd.str();
}

}  // namespace termello::toolkit
