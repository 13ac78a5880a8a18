// Checks and write-back of the field kinds.
#include "toolkit/entry_field.hpp"

namespace termello::toolkit {

namespace {
// Converts between the text edited in a field and the caller's variable for each kind of value.
// Load supplies the text, Check returns an empty string or a message, and Store writes back
// through access_. Store does not repeat the range test, so Check has to accept the text first.
bool Blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }
}  // namespace

std::string TextValue::Check(std::string_view text, bool required) const {
  if (required && Blank(text)) return std::string(MessageRequired());
  return {};
}

std::string NumberValue::Load() const {
  const long long v = access_.get();
  // With a range of 1 to 99 a stored 0 loads as empty text, which Check accepts unless the field
  // is required.
  if (v == 0 && (min_ > 0 || max_ < 0)) return {};
  return FormatNumber(v);
}

std::string NumberValue::Check(std::string_view text, bool required) const {
  long long v = 0;
  switch (ParseNumber(text, v)) {
    case NumberParse::kEmpty:
      return required ? std::string(MessageRequired()) : std::string();
    case NumberParse::kInvalid:
      return std::string(MessageInvalidNumber());
    case NumberParse::kOk:
      break;
  }
  if (v < min_ || v > max_) return MessageRange(min_, max_);
  return {};
}

void NumberValue::Store(std::string_view text) {
  long long v = 0;
  // Resets v because text that does not parse, an empty field included, is stored as 0.
  if (ParseNumber(text, v) != NumberParse::kOk) v = 0;
  access_.set(v);
}

std::string RealValue::Load() const {
  const long double v = access_.get();
  if (v == 0 && (min_ > 0 || max_ < 0)) return {};
  return FormatReal(v, picture_);
}

std::string RealValue::Check(std::string_view text, bool required) const {
  long double v = 0;
  switch (ParseReal(text, v)) {
    case NumberParse::kEmpty:
      return required ? std::string(MessageRequired()) : std::string();
    case NumberParse::kInvalid:
      return std::string(MessageInvalidNumber());
    case NumberParse::kOk:
      break;
  }
  // Compared in the units of the picture's last decimal, so that a bound is met exactly.
  const int d = PictureDecimals(picture_);
  // A value or bound that RealUnits cannot express counts as out of range; testing this first also
  // keeps the comparisons from reading an empty optional.
  const auto units = RealUnits(v, d), lo = RealUnits(min_, d), hi = RealUnits(max_, d);
  if (!units || !lo || !hi || *units < *lo || *units > *hi) return MessageRealRange(min_, max_);
  return {};
}

void RealValue::Store(std::string_view text) {
  long double v = 0;
  if (ParseReal(text, v) != NumberParse::kOk) v = 0;
  const int d = PictureDecimals(picture_);
  if (const auto units = RealUnits(v, d)) {
    long double scale = 1;
    // Builds the power of ten that turns units back into a value: with two decimals, 1.239 is 124
    // units and is stored as 1.24.
    for (int k = 0; k < d; ++k) scale *= 10;
    v = static_cast<long double>(*units) / scale;
  }
  access_.set(v);
}

bool YesNoValue::TypeChar(std::uint8_t ch) {
  switch (ch) {
    case 'J': case 'j': case 'Y': case 'y':
      access_.set(true);
      return true;
    case 'N': case 'n':
      access_.set(false);
      return true;
    default:
      // Other keys leave the variable alone, and false tells the caller that the key was not used.
      return false;
  }
}

std::string DateValue::Check(std::string_view text, bool required) const {
  Date d;
  switch (ParseDate(text, picture_, d)) {
    case DateParse::kEmpty:
      return required ? std::string(MessageRequired()) : std::string();
    case DateParse::kInvalid:
      return std::string(MessageInvalidDate());
    case DateParse::kOk:
      break;
  }
  return {};
}

void DateValue::Store(std::string_view text) {
  Date d;
  // Writes the parsed date back in the picture's own layout; text that gives no date, an empty
  // field included, clears the variable.
  if (ParseDate(text, picture_, d) == DateParse::kOk) access_.set(FormatDate(d, picture_));
  else access_.set({});
}

}  // namespace termello::toolkit
