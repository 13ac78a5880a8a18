// Date and number conversion by pictures, and the field checks built on them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/cp437.hpp"
#include "toolkit/entry_field.hpp"
#include "toolkit/picture_convert.hpp"

namespace termello::toolkit {
namespace {

using platform::Cp437;

// Runs texts, dates and numbers through the conversions in both directions, then through the field
// classes that check and store user input. Tables of cases feed the parameterised tests, while the
// loops compare two ways of reading a date or send a date through its day number and back. The
// field tests bind a local variable with AccessOf, so what Store writes shows up in that variable.
struct DateCase {
  const char* text;
  DateParse result;
};

class DateParsing : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateParsing, ReadsTheText) {
  // Only the verdict is compared here; d itself is looked at in the later date tests.
  Date d;
  EXPECT_EQ(ParseDate(GetParam().text, kDatePicture, d), GetParam().result) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DateParsing,
    ::testing::Values(DateCase{"01.05.2024", DateParse::kOk},
                      DateCase{" 1. 5.2024", DateParse::kOk},
                      DateCase{"29.02.2024", DateParse::kOk},   // leap year
                      DateCase{"29.02.2000", DateParse::kOk},   // divisible by 400
                      DateCase{"29.02.1900", DateParse::kInvalid},  // century, not a leap year
                      DateCase{"29.02.2023", DateParse::kInvalid},
                      DateCase{"31.04.2024", DateParse::kInvalid},
                      DateCase{"00.01.2024", DateParse::kInvalid},
                      DateCase{"01.13.2024", DateParse::kInvalid},
                      DateCase{"01.01.0000", DateParse::kInvalid},
                      DateCase{"01.05.    ", DateParse::kInvalid},  // a part missing
                      DateCase{"0x.05.2024", DateParse::kInvalid},
                      DateCase{"  .  .    ", DateParse::kEmpty},
                      DateCase{"", DateParse::kEmpty}));

// The stored form of a date (all eight digits) is read on a shorter way than other texts; a
// picture with other literals reads the same places the long way and must agree.
TEST(DateTexts, FullDatesReadAsTheLongWayReadsThem) {
  std::vector<std::string> texts;
  // Years 0, 100, 1900 and 2000 probe the lower limit and the century rule, and months and days
  // run one past each end, so the list holds impossible dates as well as valid ones.
  for (const int year : {0, 1, 4, 100, 1582, 1900, 1999, 2000, 2023, 2024, 9999})
    for (int month = 0; month <= 13; ++month)
      for (int day = 0; day <= 32; ++day) {
        char t[16];
        std::snprintf(t, sizeof t, "%02d.%02d.%04d", day, month, year);
        texts.emplace_back(t);
      }
  // Near misses of the full form: other literals, trailing text, a year one digit short, a letter
  // in the year, a blank for a leading zero. The loop below asks only that both ways agree, not
  // for a certain verdict.
  for (const char* t : {"01x05y2024", "01.05.2024 and more", "01.05.202", "01.05.202x", " 1.05.2024", "01.05.2024"})
    texts.emplace_back(t);
  for (const std::string& t : texts) {
    Date fast, slow;
    const DateParse a = ParseDate(t, kDatePicture, fast);
    ASSERT_EQ(a, ParseDate(t, "dd-mm-yyyy", slow)) << t;
    // Only an accepted text has a date worth comparing. Each one also goes through its day number
    // and back.
    if (a == DateParse::kOk) {
      ASSERT_EQ(fast, slow) << t;
      ASSERT_EQ(DateOfDayNumber(DayNumber(fast)), fast) << t;
    }
  }
}

TEST(DayNumbers, RoundTripAndKnownDays) {
  // Day 1 is 01.01.0001, and that year has no leap day, so its last day is 365.
  EXPECT_EQ(DayNumber({1, 1, 1}), 1);
  EXPECT_EQ(DayNumber({31, 12, 1}), 365);
  EXPECT_EQ(DayNumber({1, 3, 2024}) - DayNumber({28, 2, 2024}), 2);  // through the 29th
  EXPECT_EQ(DayNumber({1, 3, 2023}) - DayNumber({28, 2, 2023}), 1);
  // Valid days start at 1, which leaves 0 free to mean that the date does not exist.
  EXPECT_EQ(DayNumber({31, 4, 2024}), 0);  // invalid
  // 01.01.1980 was a Tuesday, 05.05.2024 a Sunday.
  EXPECT_EQ(WeekdayOfDayNumber(DayNumber({1, 1, 1980})), 2);
  // Weekdays count from Sunday as 0, which makes the Tuesday above 2.
  EXPECT_EQ(WeekdayOfDayNumber(DayNumber({5, 5, 2024})), 0);
  // Picks both ends of the year range and leap days, among them one in 1600, a century year
  // divisible by 400.
  for (const Date d : {Date{1, 1, 1}, Date{29, 2, 1600}, Date{31, 12, 1899}, Date{1, 1, 1980},
                       Date{29, 2, 2024}, Date{31, 12, 9999}}) {
    EXPECT_EQ(DateOfDayNumber(DayNumber(d)), d) << d.day << "." << d.month << "." << d.year;
  }
  // Every day of four centuries goes back to itself (catches off-by-one at year ends).
  for (std::int32_t n = DayNumber({1, 1, 1900}); n <= DayNumber({31, 12, 2300}); ++n)
    ASSERT_EQ(DayNumber(DateOfDayNumber(n)), n);
}

TEST(DayNumbers, TextConversions) {
  // Writing fills the places with leading zeros, while the reading below also takes blanks there.
  EXPECT_EQ(DayNumberToDateText(DayNumber({1, 5, 2024})), "01.05.2024");
  EXPECT_EQ(DateTextToDayNumber(" 1. 5.2024"), DayNumber({1, 5, 2024}));
  // An impossible date and an empty one both come back without a value; a caller who must tell
  // them apart needs ParseDate, which has separate results.
  EXPECT_FALSE(DateTextToDayNumber("31.02.2024").has_value());
  EXPECT_FALSE(DateTextToDayNumber("  .  .    ").has_value());
  EXPECT_EQ(FormatDate({3, 7, 1985}, "yyyy-mm-dd"), "1985-07-03");
  Date d;
  // With a two-digit year in the picture, 85 is read as 1985, not as the year 85.
  ASSERT_EQ(ParseDate("03.07.85", "dd.mm.yy", d), DateParse::kOk);
  EXPECT_EQ(d, (Date{3, 7, 1985}));
}

TEST(Numbers, ParseAndFormat) {
  long long v = 0;
  // Blanks around the digits are skipped, but a blank between them, as in "4 2" below, makes the
  // text invalid.
  EXPECT_EQ(ParseNumber(" 42 ", v), NumberParse::kOk);
  EXPECT_EQ(v, 42);
  EXPECT_EQ(ParseNumber("-7", v), NumberParse::kOk);
  EXPECT_EQ(v, -7);
  EXPECT_EQ(ParseNumber("   ", v), NumberParse::kEmpty);
  EXPECT_EQ(ParseNumber("4 2", v), NumberParse::kInvalid);
  EXPECT_EQ(ParseNumber("-", v), NumberParse::kInvalid);
  EXPECT_EQ(ParseNumber("9999999999999999999999", v), NumberParse::kInvalid);  // no overflow
  EXPECT_EQ(FormatNumber(-12), "-12");
}

TEST(FieldChecks, NumberRangeAndRequired) {
  int n = 0;
  NumberValue field(AccessOf(n), 0, 6);
  // Check returns the message to show, and an empty string means that the text is accepted. Its
  // second argument says whether the field must be filled in.
  EXPECT_EQ(field.Check("7", false), Cp437("Wert muß zwischen 0 und 6 liegen").str());
  EXPECT_EQ(field.Check("6", false), "");
  EXPECT_EQ(field.Check("", true), Cp437("Feld muß eingegeben werden").str());
  EXPECT_EQ(field.Check("", false), "");
  // Text that is no number gets its own message, not the one about the range.
  EXPECT_EQ(field.Check("x", false), Cp437("Ungültige Zahl").str());
  field.Store("5");
  EXPECT_EQ(n, 5);
  EXPECT_EQ(field.Load(), "5");
}

TEST(FieldChecks, ZeroOutsideTheRangeIsShownEmpty) {
  std::uint8_t jahr = 0;
  // With a range of 1 to 99 a stored 0 can only mean "not filled in", so Load gives an empty text
  // for it and storing an empty text gives 0 again.
  NumberValue field(AccessOf(jahr), 1, 99);
  EXPECT_EQ(field.Load(), "");
  EXPECT_EQ(field.Check(field.Load(), false), "");  // an untouched field may be left
  field.Store("");
  EXPECT_EQ(jahr, 0);
  // Typing the 0 is still refused; only the empty text stands for it.
  EXPECT_EQ(field.Check("0", false), Cp437("Wert muß zwischen 1 und 99 liegen").str());
}

TEST(FieldChecks, DateFieldEmptyInvalidAndStored) {
  platform::PString<40> datum("01.01.1980");
  DateValue field(AccessOf(datum), std::string(kDatePicture));
  EXPECT_EQ(field.Check("31.02.2024", false), Cp437("Ungültiges Datum").str());
  // The blank template still holds its two points, yet it counts as empty and is an error only in
  // a required field.
  EXPECT_EQ(field.Check("  .  .    ", false), "");
  EXPECT_EQ(field.Check("  .  .    ", true), Cp437("Feld muß eingegeben werden").str());
  // Store writes the date in its full form, so the blanks become zeros; an empty date below clears
  // the string.
  field.Store(" 1. 5.2024");
  EXPECT_EQ(datum.view(), "01.05.2024");
  field.Store("  .  .    ");
  EXPECT_EQ(datum.view(), "");
}

struct RealParseCase {
  const char* text;
  NumberParse result;
  long double value;
};

class RealParsing : public ::testing::TestWithParam<RealParseCase> {};

TEST_P(RealParsing, ReadsPointOrComma) {
  // No case expects -99, so a parse that reports success without setting v fails the comparison.
  long double v = -99;
  const auto& c = GetParam();
  ASSERT_EQ(ParseReal(c.text, v), c.result) << c.text;
  if (c.result == NumberParse::kOk) {
    // Exact comparison works because values such as 2.5, 0.5 and 5.25 have exact binary forms.
    EXPECT_EQ(v, c.value) << c.text;
  }
}

// Point and comma both serve as the decimal sign, but only one may appear. Exponents are refused,
// and so is the 19-digit number, although it would fit a 64-bit integer.
INSTANTIATE_TEST_SUITE_P(
    Cases, RealParsing,
    ::testing::Values(RealParseCase{"2.5 ", NumberParse::kOk, 2.5L},  // a "9.99" template
                      RealParseCase{"2,5", NumberParse::kOk, 2.5L},
                      RealParseCase{" .5 ", NumberParse::kOk, 0.5L},
                      RealParseCase{" 5.25", NumberParse::kOk, 5.25L},
                      RealParseCase{"6", NumberParse::kOk, 6.0L},
                      RealParseCase{"-0.5", NumberParse::kOk, -0.5L},
                      RealParseCase{" .  ", NumberParse::kEmpty, 0},
                      RealParseCase{"", NumberParse::kEmpty, 0},
                      RealParseCase{"1.2.3", NumberParse::kInvalid, 0},
                      RealParseCase{"2,5.1", NumberParse::kInvalid, 0},
                      RealParseCase{"-", NumberParse::kInvalid, 0},
                      RealParseCase{"1e3", NumberParse::kInvalid, 0},
                      RealParseCase{"1234567890123456789", NumberParse::kInvalid, 0}));

struct RealFormatCase {
  long double value;
  const char* picture;
  const char* shown;
};

class RealFormatting : public ::testing::TestWithParam<RealFormatCase> {};

TEST_P(RealFormatting, LaysTheValueIntoThePicture) {
  const auto& c = GetParam();
  EXPECT_EQ(FormatReal(c.value, c.picture), c.shown) << static_cast<double>(c.value);
}

// The rounded text must fit the width of the picture: 9.999 becomes 10.00, five characters for the
// four of "9.99", so each 9 turns into a star and the point stays. A sign takes a place too, which
// is why -1.5 fits "99.9" but -1 does not fit "9.99".
INSTANTIATE_TEST_SUITE_P(
    Cases, RealFormatting,
    ::testing::Values(RealFormatCase{2.5L, "9.99", "2.50"},
                      RealFormatCase{0, "9.99", "0.00"},
                      RealFormatCase{6, "9.99", "6.00"},
                      RealFormatCase{1.999L, "9.99", "2.00"},   // rounded, not cut
                      RealFormatCase{1.994L, "9.99", "1.99"},
                      RealFormatCase{5.25L, "99.99", " 5.25"},  // integer part right-aligned
                      RealFormatCase{-1.5L, "99.9", "-1.5"},
                      RealFormatCase{12.5L, "9.99", "*.**"},    // too wide: never other digits
                      RealFormatCase{9.999L, "9.99", "*.**"},   // rounds to 10.00
                      RealFormatCase{-1, "9.99", "*.**"},
                      RealFormatCase{1e30L, "9.99", "*.**"},
                      RealFormatCase{7, "9999", "7"}));         // no point: a whole number

TEST(FieldChecks, RealRangeInThePicturesDecimals) {
  long double note = 0;
  RealValue field(AccessOf(note), 0, 6, "9.99");
  EXPECT_EQ(field.Load(), "0.00");  // 0 lies in the range: shown as a value
  EXPECT_EQ(field.Check("6.00", false), "");
  // One hundredth over the limit is enough to be refused; the message gives the limits without the
  // picture's decimals.
  EXPECT_EQ(field.Check("6.01", false), Cp437("Wert muß zwischen 0 und 6 liegen").str());
  EXPECT_EQ(field.Check(" .  ", true), Cp437("Feld muß eingegeben werden").str());
  field.Store("1.2 ");
  // 1.2 has no exact binary form, so the expected value is divided out of whole hundredths in long
  // double; a plain double 1.2 could differ in the last bits.
  EXPECT_EQ(note, 120 / 100.0L);
  field.Store("");
  EXPECT_EQ(note, 0);
  double wunsch = 0;
  // The same rule as for whole numbers: 0 is below 0.5, so it is shown as an empty field, whereas
  // the field above shows it as 0.00.
  RealValue half(AccessOf(wunsch), 0.5L, 6, "9.99");
  EXPECT_EQ(half.Load(), "");  // 0 lies outside 0.5..6: an empty field
  EXPECT_EQ(half.Check("0.4", false), Cp437("Wert muß zwischen 0.5 und 6 liegen").str());
}

}  // namespace
}  // namespace termello::toolkit
