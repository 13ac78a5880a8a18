// Checks and write-back of the field kinds.
#include "toolkit/entry_field.hpp"

namespace termello::toolkit {

namespace {
bool Blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }
}  // namespace

std::string TextValue::Check(std::string_view text, bool required) const {
  if (required && Blank(text)) return std::string(MessageRequired());
  return {};
}

std::string NumberValue::Load() const {
  const long long v = access_.get();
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
  if (ParseNumber(text, v) != NumberParse::kOk) v = 0;
  access_.set(v);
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
  if (ParseDate(text, picture_, d) == DateParse::kOk) access_.set(FormatDate(d, picture_));
  else access_.set({});
}

}  // namespace termello::toolkit
